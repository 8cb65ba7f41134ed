// The program's lines on standard error, never waited for: a reader that stopped reading (a full
// pipe) costs the line, never the game. Plain system calls, safe in a signal handler, and nothing
// of the platform: the API and the back ends write their failure lines through here.
#pragma once
#include <cstddef>

namespace w32 {

// Where standard error is a pipe, gives the process a non-blocking description of its own on it,
// opened anew under the same descriptor, so that every writer in the process (the libraries'
// lines too) gets "try again" from a full pipe instead of waiting for ever. The description the
// process was started with is shared with whoever started it and is left as it is. Run once, at
// the start, before anything writes.
void ownStderrNonBlocking();

// Writes the line (its newline included) to stderr in one write: whole, or not at all where
// stderr cannot take it now; a line up to PIPE_BUF bytes is never cut on a pipe.
void writeStderrLine(const char* line, std::size_t length);

// Writes "PROGRAM: WHAT" as one line, PROGRAM being the name the program was started by (the
// last part of argv[0]): the form of every failure line of the game.
void writeFailureLine(const char* what);
// Writes the failure line and ends the process at once with 1: timed actions may run on their
// threads, so no static destructor may run under them. Flushes the C library's streams first, so
// not for a signal handler.
[[noreturn]] void endWithFailureLine(const char* what);

}  // namespace w32
