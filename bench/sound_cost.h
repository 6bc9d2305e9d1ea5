#pragma once
// quovera-bench sound: the CPU the balance view's sound adds, fed frames at the line's rate.
namespace bench {

// seconds: the span of each case.
void soundCost(double seconds);

}  // namespace bench
