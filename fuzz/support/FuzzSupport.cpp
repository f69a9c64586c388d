#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "platform/Notice.h"
#include "shell/AppContext.h"

namespace fs = std::filesystem;

namespace quorlen::fuzz {

namespace {

fs::path g_home;

void removeHome() {
    std::error_code ec;
    fs::remove_all(g_home, ec);
}

} // namespace

void Setup() {
    if (!g_home.empty()) {
        return;
    }
    // Memory-backed where there is such a folder: the stores sync every file they replace.
    std::error_code ec;
    const fs::path base = ::access("/dev/shm", W_OK) == 0 && fs::is_directory("/dev/shm", ec)
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string pattern = (base / "quorlen-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_home = pattern;
    ::setenv("QUORLEN_DATA_HOME", g_home.c_str(), 1);
    std::atexit(removeHome);
    // Notices are dropped as they come: a run sees millions of inputs.
    SetNoticeSink([](const Notice&) {});
    // The managers a target reaches live in an application context, as in the program; a target reaches
    // them through the context's bindings. It is never freed, so no input ever meets a released manager.
    static AppContext* const context = new AppContext();
    (void)context;
}

const fs::path& Home() {
    return g_home;
}

std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Fail(const char* target, const std::string& what) {
    std::fprintf(stderr, "%s: round trip failed: %s\n", target, what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace quorlen::fuzz
