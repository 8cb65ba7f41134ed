// What the shell's files share.
#pragma once
#include "w32.h"

// The program's own module: set by WinMain before anything else, read for every resource.
extern HINSTANCE appInstance;
// The game window: set when it is created; the timers, the repaints and the frames use it.
extern HWND gameWindow;
