#pragma once
// Closes a window as a window manager's close button does: the X server hands the window the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS, and the program decides what follows.
#include <string>

// False when the display cannot be opened or the message not sent.
bool askWindowToClose(const std::string& displayName, unsigned long window);
