#include "app/shutdown_signals.h"

// On Windows the end of a session reaches the program as window messages, not as signals, and
// there is neither SIGHUP nor SIGPIPE.
void closeOnTerminationSignals(TForm1&) {}
