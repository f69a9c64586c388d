/*
 * Gives each file one process-wide mutex, reads whole files up to a size limit, and rewrites files
 * through a temporary file renamed over the old one.
 */
#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace quorlen {

std::mutex& FileMutex(const fs::path& path) {
    static std::mutex registryMutex;
    // Entries are never erased, so returned references stay valid for the whole process; keyed by
    // the normalised absolute path, different spellings of one file share a lock.
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    // The same spelling finds its lock without normalising the path again (settings are read often).
    static std::map<std::string, std::mutex*, std::less<>> bySpelling;
    {
        std::lock_guard guard(registryMutex);
        if (const auto it = bySpelling.find(path.native()); it != bySpelling.end()) {
            return *it->second;
        }
    }
    std::error_code ec;
    fs::path key = fs::absolute(path, ec);
    // Without an absolute form the spelling as given becomes the key.
    if (ec) {
        key = path;
    }
    std::lock_guard guard(registryMutex);
    auto& slot = locks[key.lexically_normal().string()];
    if (!slot) {
        slot = std::make_unique<std::mutex>();
    }
    // A relative spelling names another file once the working folder changes.
    if (path.is_absolute()) {
        bySpelling[path.native()] = slot.get();
    }
    return *slot;
}

std::optional<std::string> ReadFileBytes(const fs::path& path, std::uintmax_t maxSize) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // A missing file, a size error or a file above maxSize gives nothing before any byte is read.
    if (ec || size > maxSize) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return ss.str();
}

bool ReplaceFileBytes(const fs::path& path, std::string_view bytes) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The same folder keeps the rename within one file system, so it replaces the file in one
    // step.
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        if (ok) {
            done += static_cast<std::size_t>(n);
        }
    }
    struct stat st {};
    // Without an existing file the temporary keeps the owner-only mode mkostemp gave it.
    if (ok && ::stat(path.c_str(), &st) == 0) {
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
    }
    // The data reaches the disk before the rename makes the name point at it.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    // On any failure the temporary is removed and the old file stays as it was.
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

} // namespace quorlen
