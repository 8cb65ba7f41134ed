// A first, bounded look at the X display, before SDL connects to it with no time limit.
#pragma once
#include <string>

namespace w32 {

// Connects to the X display that DISPLAY names. Empty when the server answered; else what stood
// in the way, in words for the player ("... does not answer"), a screen the game cannot draw on
// among it (visual.h). Gives up after timeoutMs: a server that is stopped, or a socket
// nobody serves, never answers.
std::string probeX11Display(int timeoutMs);
// Ends the connection of a probe that answered, once SDL has connected.
void endX11Probe();

// Why xcb could not connect to `display`, in words for the player: from xcb's connection error,
// errno right after the connect, and the words the server sent back with a refusal (empty when
// it sent none).
std::string x11ConnectFailure(const char* display, int xcbError, int systemError, const std::string& serverWords);

}  // namespace w32
