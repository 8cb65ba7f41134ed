// What the shell's files share.
#pragma once
#include "w32.h"

// The program's own module: set by WinMain before anything else, read for every resource.
extern HINSTANCE appInstance;
