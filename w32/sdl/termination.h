// SIGTERM, SIGINT and SIGHUP, from the program's start to its end, and SIGPIPE.
#pragma once

namespace w32 {

// Takes SIGTERM, SIGINT and SIGHUP (each unless it was ignored when the program started), and
// ignores SIGPIPE. Until armTermination the three end the process at once, as if there were no
// handler: nothing is open that could be lost, and a display that hangs in its connect cannot
// hold the program.
void installTerminationHandlers();
// From now on a termination signal is a request that the event pump hands to the windows
// (takeTerminationRequest). Should the program still be running a few seconds later, stuck
// in a display that stopped answering, it says so in one line on stderr and ends with code 0.
void armTermination();
// True when one or more termination signals arrived since the last call: any number of them
// make one request.
bool takeTerminationRequest();

}  // namespace w32
