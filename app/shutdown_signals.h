#pragma once
// The ways the system ends the program: SIGTERM (shut-down, log-out, kill) and SIGHUP (a closed
// terminal) close the window on the UI thread as its close button does, so that the settings
// file is written and the recording and the port are closed; a settings file that cannot be
// written does not keep the program from ending, as nobody is there to answer. SIGPIPE is ignored:
// a reader that goes away makes a write fail instead of ending the program.
class TForm1;

void closeOnTerminationSignals(TForm1& window);
