// The tools the tests run, and one rule for a tool that is missing: the test fails, with a
// message that names the Debian package that brings the tool. No test is skipped for it: the
// README's test command (scripts/test, through scripts/deps.sh test) installs every one, so a
// missing tool is a missing install step, which a skip would hide.
#pragma once

#include <string>
#include <vector>

namespace testkit {

// The Debian package that installs `tool` (a program run by its bare name), empty when the
// toolkit does not know it.
std::string debianPackage(const std::string& tool);
bool onPath(const std::string& tool);  // an executable of that name in a folder of PATH
// The message of a failure for tools that are not installed, each with its package.
std::string missingTools(const std::vector<std::string>& tools);
// Throws std::runtime_error with that message when any of the tools is not on PATH.
void requireTools(const std::vector<std::string>& tools);

}  // namespace testkit
