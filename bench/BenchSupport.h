#pragma once
// Shared set-up of the benchmark programs.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace quorlen::bench {

// Per-user files (the communication log, settings) go to a throw-away folder.
inline std::filesystem::path MakeDataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorlen-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    setenv("QUORLEN_DATA_HOME", pattern.c_str(), 1);
    return pattern;
}

} // namespace quorlen::bench
