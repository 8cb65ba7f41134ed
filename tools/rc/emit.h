// The two files vorlapine-rc writes: the assembler file that embeds the resources' bytes and
// the C++ table that lists them for FindResourceA.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "script.h"

namespace rc {

// A GNU assembler string literal holding `text`, any byte outside plain printable ASCII, a
// quote and a backslash written as an octal escape.
std::string assemblerString(std::string_view text);

// The assembler file: each resource's file from its offset, aligned, in a read-only section.
// `source` names the script in the header comment.
std::string assemblyFile(const std::vector<Resource>& resources, const std::string& source);

// The C++ file defining w32ResourceTable and w32ResourceCount.
std::string tableFile(const std::vector<Resource>& resources, const std::string& source);

}  // namespace rc
