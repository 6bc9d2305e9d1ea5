#pragma once
// Wakes the user-interface thread for the worker's handed-over calls with a posted event, so that
// they run in the event loop, nested loops included.
void connectHandOverToEventLoop();
