// Closing a window as a window manager would, for the tests on an X server.
#pragma once
#include <string>

// Sends the window WM_PROTOCOLS / WM_DELETE_WINDOW on `display` (empty: $DISPLAY); false when
// the display cannot be opened.
bool closeAsWindowManager(const std::string& display, unsigned long window);
