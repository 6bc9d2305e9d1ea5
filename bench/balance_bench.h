#pragma once
// quovera-bench balance: the balance view's cost, throughput, latency and memory.
#include <cstdint>

namespace bench {

// seconds: each cost and throughput span (latency runs twice as long); sentences: the memory run.
void balanceView(double seconds, uint64_t sentences);

}  // namespace bench
