#pragma once
// What every fuzz target shares: a private data home for the stores that live in per-user folders, a
// place for the input as a file, and the stop on a round trip that changed what it read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorlen::fuzz {

// Sets QUORLEN_DATA_HOME to a fresh folder (removed at exit), makes the application context, which binds
// its parts for the process's life, and drops notices, so nothing waits for an operator. Call at the start
// of each input; only the first call does anything.
void Setup();
const std::filesystem::path& Home();

std::string_view AsText(const std::uint8_t* data, std::size_t size);
// Replaces the file at `path` with `bytes`.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

// Ends the run (so the fuzzer keeps the input) when a format did not read back what was written.
[[noreturn]] void Fail(const char* target, const std::string& what);

} // namespace quorlen::fuzz

#define FUZZ_EXPECT(target, condition)                                                                       \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::quorlen::fuzz::Fail(target, #condition);                                                       \
        }                                                                                                    \
    } while (false)
