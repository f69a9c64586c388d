#pragma once
// Traces for a developer watching the program: written to standard error, and only while the
// environment variable QUORLEN_DEBUG_OUTPUT is set (or a test turns them on), so they cost nothing else.
#include <string_view>

namespace quorlen {

bool DebugOutputWanted();
// The text as it stands; nothing when traces are off.
void DebugOutput(std::string_view text);
// Tests: on or off whatever the environment says.
void SetDebugOutputWanted(bool wanted);

} // namespace quorlen
