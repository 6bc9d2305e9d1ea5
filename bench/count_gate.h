#pragma once
// quovera-bench gate: counts, not times, at the line's 72 sentences a second, each against its
// budget, so that it gives the same verdict on an idle and on a busy machine.
namespace bench {

// Streams at 72/s for `seconds` with the balance view closed and as long again with it open, a
// recording running; prints each count and its budget. 0 when every count is within its budget,
// 1 otherwise.
int countGate(double seconds);

}  // namespace bench
