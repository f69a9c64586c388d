/*
 * Builds the program's folders from environment variables, which are read again on every call.
 * QUORLEN_DATA_HOME comes first, then the XDG variable if it is an absolute path, then a folder
 * under HOME. If HOME is unset or empty, "/" is used. ConfigFolder and ProgramDataFolder both lie
 * below LocalAppDataFolder. CreateParentFolders makes the folder above a file before that file is
 * written.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quorlen {

namespace {

fs::path envPath(const char* name) {
    const char* v = std::getenv(name);
    // An empty value counts as unset, so the caller falls through to its next choice.
    return (v && *v) ? fs::path(v) : fs::path();
}

fs::path homeFolder() {
    fs::path home = envPath("HOME");
    return home.empty() ? fs::path("/") : home;
}

} // namespace

fs::path LocalAppDataFolder() {
    if (fs::path q = envPath("QUORLEN_DATA_HOME"); !q.empty()) {
        return q / "data";
    }
    if (fs::path x = envPath("XDG_DATA_HOME"); !x.empty() && x.is_absolute()) {
        return x;
    }
    return homeFolder() / ".local" / "share";
}

fs::path ConfigFolder() {
    return LocalAppDataFolder() / "Quorlen Controller" / "Config";
}

fs::path TempFolder() {
    if (fs::path q = envPath("QUORLEN_DATA_HOME"); !q.empty()) {
        return q / "cache";
    }
    if (fs::path x = envPath("XDG_CACHE_HOME"); !x.empty() && x.is_absolute()) {
        return x / "quorlen-controller";
    }
    return homeFolder() / ".cache" / "quorlen-controller";
}

fs::path ModuleDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        // If /proc/self/exe cannot be read, the working folder is used instead.
        return fs::current_path(ec);
    }
    return exe.parent_path();
}

fs::path ProgramDataFolder() {
    return LocalAppDataFolder() / "Quorlen Controller" / "Program";
}

bool CreateParentFolders(const fs::path& file) {
    const fs::path parent = file.parent_path();
    if (parent.empty()) {
        return true;
    }
    std::error_code ec;
    if (fs::is_directory(parent, ec)) {
        return true;
    }
    fs::create_directories(parent, ec);
    return !ec && fs::is_directory(parent, ec);
}

} // namespace quorlen
