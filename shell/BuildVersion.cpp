/*
 * Builds the "Build Version:" text from a program file's modification time in local time; a failed
 * stat or time conversion yields an empty string.
 */
#include "shell/BuildVersion.h"

#include <sys/stat.h>

#include <cstdio>

namespace quorlen {

std::string FormatBuildVersion(const std::tm& t) {
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    std::snprintf(text, sizeof text, "%s:%d%02d%02d-%02d:%02d:%02d", "Build Version", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string BuildVersionOf(const std::filesystem::path& programFile) {
    struct stat info {};
    if (::stat(programFile.c_str(), &info) != 0) {
        return {};
    }
    std::tm local{};
    if (!::localtime_r(&info.st_mtime, &local)) {
        return {};
    }
    return FormatBuildVersion(local);
}

} // namespace quorlen
