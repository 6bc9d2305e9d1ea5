#pragma once
// What writing one record line costs: each line handed to the operating system as it comes, the
// former 64 KiB buffer for comparison, and the close with its fdatasync.
namespace bench {

void recordLineCost();

}  // namespace bench
