#pragma once
// quovera-bench balance: the balance view's cost, throughput, latency and memory.
#include <cstdint>

class BalanceWindow;
class TForm1;

namespace bench {

// Opens the window's balance view and gives it; throws when it does not open.
BalanceWindow& openView(TForm1& form);
// Closes the open view and deletes it.
void closeView();

// seconds: each cost and throughput span (latency runs twice as long); sentences: the memory run.
void balanceView(double seconds, uint64_t sentences);

}  // namespace bench
