#include "base/LogManager.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "base/DeviceFolder.h"
#include "platform/SingletonSlot.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

std::mutex g_appendMutex; // lines from all threads are written whole, one after the other

constinit SingletonSlot<CLogManager> g_instance;

bool isAuthorityEnd(char c) {
    return c == ',' || c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"';
}

// "rtsp://user:password@host" -> "rtsp://user:****@host"; a user without password stays as it is.
void maskStreamPasswords(std::string& text) {
    static constexpr std::string_view kScheme = "rtsp://";
    std::size_t pos = 0;
    while ((pos = text.find(kScheme, pos)) != std::string::npos) {
        const std::size_t start = pos + kScheme.size();
        std::size_t end = start;
        while (end < text.size() && !isAuthorityEnd(text[end])) {
            ++end;
        }
        pos = end;
        const std::size_t at = end > start ? text.rfind('@', end - 1) : std::string::npos;
        if (at != std::string::npos && at >= start) {
            const std::size_t colon = text.find(':', start);
            if (colon != std::string::npos && colon < at) {
                text.replace(colon + 1, at - colon - 1, "****");
                pos = colon + 1 + 4 + 1;
            }
        }
    }
}

// Camera login "<[prefix,]OVPW,camera,user,password>": everything after the user name is secret.
void maskCameraLogin(std::string& text) {
    static constexpr std::string_view kCode = "OVPW,";
    std::size_t pos = 0;
    while ((pos = text.find(kCode, pos)) != std::string::npos) {
        const bool codeStart = pos == 0 || text[pos - 1] == '<' || text[pos - 1] == ',';
        std::size_t cursor = pos + kCode.size();
        if (!codeStart) {
            pos = cursor;
            continue;
        }
        const std::size_t afterCamera = text.find(',', cursor);
        if (afterCamera == std::string::npos) {
            break;
        }
        const std::size_t afterUser = text.find(',', afterCamera + 1);
        if (afterUser == std::string::npos) {
            break;
        }
        std::size_t close = text.rfind('>');
        if (close == std::string::npos || close <= afterUser) {
            close = text.size();
        }
        if (close > afterUser + 1) {
            text.replace(afterUser + 1, close - afterUser - 1, "****");
        }
        pos = afterUser + 1;
    }
}

} // namespace

std::string MaskCredentials(std::string_view text) {
    std::string out(text);
    maskStreamPasswords(out);
    maskCameraLogin(out);
    return out;
}

CLogManager::CLogManager() : m_clock([] { return std::chrono::system_clock::now(); }) {
    SetPath(InitialPath());
}

int CLogManager::Load(const fs::path*, int) {
    return 1;
}

int CLogManager::Save(const fs::path*, int) {
    return 1;
}

fs::path CLogManager::InitialPath() {
    // The device folder name is empty at start-up, which makes this the common log.
    const std::string folder = GetDeviceFolderName();
    return folder.empty() ? DeviceInfoFolder() / "kdtrix.log" : DeviceInfoFolder() / (folder + "kdtrix.log");
}

fs::path CLogManager::DevicePath(const std::string& folderName) {
    return DeviceInfoFolder() / folderName / "Log" / "kdtrix.log";
}

fs::path CLogManager::DisconnectedPath() {
    return DeviceInfoFolder() / "kdtrix.log";
}

void CLogManager::SetClock(ClockFn clock) {
    std::lock_guard lock(g_appendMutex);
    m_clock = std::move(clock);
}

void CLogManager::AppendLog(const char* text, int length) {
    if (length < 1 || text == nullptr) {
        return;
    }
    const std::string_view one(text, static_cast<std::size_t>(length));
    AppendLogs(std::span<const std::string_view>(&one, 1));
}

void CLogManager::AppendLogs(std::span<const std::string_view> texts) {
    std::lock_guard lock(g_appendMutex);
    std::string lines;
    for (std::string_view text : texts) {
        if (!text.empty()) {
            appendLine(lines, text);
        }
    }
    if (lines.empty()) {
        return;
    }
    const int fd = openFor(GetPath());
    if (fd < 0) {
        return;
    }
    // One write on an O_APPEND descriptor: the lines land whole at the end of the file.
    std::size_t done = 0;
    while (done < lines.size()) {
        const ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        done += static_cast<std::size_t>(n);
    }
}

void CLogManager::appendLine(std::string& out, std::string_view text) const {
    std::string body = MaskCredentials(text);
    if (const auto nul = body.find('\0'); nul != std::string::npos) {
        body.resize(nul);
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(m_clock());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[%d-%d-%d %d:%d:%d] ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    out += stamp;
    out.reserve(out.size() + body.size() + 8);
    // Line feeds become CR LF, as a text-mode write on the original platform made them.
    for (char c : body + "\n") {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
}

CLogManager::~CLogManager() {
    std::lock_guard lock(g_appendMutex);
    closeFile();
}

void CLogManager::closeFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_openPath.clear();
}

// The file stays open between lines (opening it per line costs more than the exchange it records); it is
// reopened when the path changes or the file was removed or replaced under us.
int CLogManager::openFor(const fs::path& path) {
    if (m_fd >= 0 && m_openPath == path) {
        // Still the file at that path: one stat, no reopen. A moved or deleted log gets a fresh file.
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && named.st_ino == m_openInode &&
            named.st_dev == m_openDevice) {
            return m_fd;
        }
    }
    closeFile();
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    m_fd = fd;
    m_openPath = path;
    m_openInode = st.st_ino;
    m_openDevice = st.st_dev;
    return m_fd;
}

CLogManager* GetLogManager() {
    return g_instance.Get();
}

void DestroyLogManager() {
    g_instance.Destroy();
}

} // namespace quorlen
