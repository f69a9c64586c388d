#include "base/LogManager.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "base/DeviceFolder.h"
#include "platform/ContextPart.h"
#include "platform/CrashHandler.h"
#include "platform/WorkerThread.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

std::mutex g_appendMutex; // lines from all threads are written whole, one after the other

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

// The log's file work runs on a thread of its own, off the exchange path. Callers stamp their lines and
// put them, in call order, into a ring of records: a path record whenever the target file changes, then
// the lines. The ring has a fixed size and lives until the process ends, so that the crash path can
// write what is queued without allocating or locking.
class LogWriter {
public:
    LogWriter() : m_ring(new char[kRingBytes]) {
        m_thread.Start(
            "log writer", [this] { run(); }, [this] { requestStop(); });
        std::atexit([] { CLogManager::Flush(); });
    }

    // Under g_appendMutex, which keeps the records of one call together and in call order.
    void Queue(const std::string& path, std::string_view lines) {
        if (path != m_queuedPath) {
            std::string record = path;
            record += '\0';
            push(kPathRecord, record);
            m_queuedPath = path;
        }
        // A long text goes in pieces so that a record always fits; no other record comes in between.
        while (!lines.empty()) {
            const std::string_view piece = lines.substr(0, kMaxPiece);
            push(kLinesRecord, piece);
            lines.remove_prefix(piece.size());
            // Once a quit has stopped the writer thread, the caller writes its own lines.
            if (m_stopped.load()) {
                Flush();
            }
        }
    }

    void Flush() {
        std::lock_guard drainLock(m_drainMutex);
        if (!beginDrain()) {
            return; // the crash path writes them
        }
        drain();
        endDrain();
    }

    void SetHeld(bool held) {
        std::lock_guard lock(m_mutex);
        m_held = held;
        m_changed.notify_all();
    }

    // Async-signal-safe: atomics, open, write, close and nanosleep only.
    void FlushForCrash() {
        const int self = static_cast<int>(::syscall(SYS_gettid));
        // A writer in the middle of a batch finishes it first; one stuck for long is not waited for.
        for (int waited = 0; waited < kCrashWaitMs; ++waited) {
            int expected = 0;
            if (m_drainOwner.compare_exchange_strong(expected, self) || expected == self) {
                break;
            }
            const timespec pause{0, 1000000};
            ::nanosleep(&pause, nullptr);
        }
        m_drainOwner.store(self); // kept: the writer thread and Flush leave the file alone from now on
        std::uint64_t tail = m_tail.load();
        const std::uint64_t head = m_head.load();
        int fd = m_fd >= 0 ? m_fd : openForCrash(m_path);
        while (tail < head) {
            std::uint32_t header[2];
            copyOut(tail, reinterpret_cast<char*>(header), sizeof header);
            const std::uint64_t payload = tail + sizeof header;
            if (header[0] == kPathRecord) {
                static char path[kMaxPathBytes];
                const std::size_t length = header[1] < kMaxPathBytes ? header[1] : 0;
                copyOut(payload, path, length);
                path[length > 0 ? length - 1 : 0] = '\0';
                if (fd >= 0 && fd != m_fd) {
                    ::close(fd);
                }
                fd = openForCrash(path);
            } else if (fd >= 0) {
                const std::size_t at = static_cast<std::size_t>(payload % kRingBytes);
                const std::size_t first = header[1] < kRingBytes - at ? header[1] : kRingBytes - at;
                writeAll(fd, m_ring.get() + at, first);
                writeAll(fd, m_ring.get(), header[1] - first);
            }
            tail = payload + header[1];
        }
        m_tail.store(tail);
    }

private:
    static constexpr std::size_t kRingBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxPiece = kRingBytes / 4;
    static constexpr std::size_t kMaxPathBytes = 4096;
    static constexpr std::uint32_t kLinesRecord = 1;
    static constexpr std::uint32_t kPathRecord = 2;
    static constexpr int kCrashWaitMs = 1000;
    static constexpr std::chrono::milliseconds kBatchPause{5};

    // Waits for room (a full queue makes the caller wait; no line is dropped), copies, then publishes.
    void push(std::uint32_t kind, std::string_view payload) {
        const std::uint32_t header[2] = {kind, static_cast<std::uint32_t>(payload.size())};
        const std::uint64_t need = sizeof header + payload.size();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return kRingBytes - (m_head.load() - m_tail.load()) >= need; });
        const std::uint64_t head = m_head.load();
        copyIn(head, reinterpret_cast<const char*>(header), sizeof header);
        copyIn(head + sizeof header, payload.data(), payload.size());
        m_head.store(head + need);
        if (m_writerWaiting) {
            m_changed.notify_all();
        }
    }

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_writerWaiting = true;
            m_changed.wait(
                lock, [this] { return m_stopped.load() || (!m_held && m_head.load() != m_tail.load()); });
            m_writerWaiting = false;
            const bool last = m_stopped.load();
            lock.unlock();
            {
                std::lock_guard drainLock(m_drainMutex);
                if (!beginDrain()) {
                    return; // the process is crashing
                }
                drain();
                endDrain();
            }
            if (last) {
                return;
            }
            // Lines that come meanwhile wait for the next batch, and their callers wake no one: under
            // steady traffic the exchange path makes no system call for its log lines.
            std::this_thread::sleep_for(kBatchPause);
            lock.lock();
        }
    }

    void requestStop() {
        std::lock_guard lock(m_mutex);
        m_stopped.store(true);
        m_changed.notify_all();
    }

    bool beginDrain() {
        int expected = 0;
        return m_drainOwner.compare_exchange_strong(expected, static_cast<int>(::syscall(SYS_gettid)));
    }

    void endDrain() { m_drainOwner.store(0); }

    // Holds the drain: writes the records queued so far, one write per file and batch.
    void drain() {
        std::uint64_t tail = m_tail.load();
        const std::uint64_t head = m_head.load();
        std::string batch;
        while (tail < head) {
            std::uint32_t header[2];
            copyOut(tail, reinterpret_cast<char*>(header), sizeof header);
            std::string payload(header[1], '\0');
            copyOut(tail + sizeof header, payload.data(), payload.size());
            tail += sizeof header + payload.size();
            if (header[0] == kPathRecord) {
                writeBatch(batch);
                batch.clear();
                switchTo(payload.c_str());
            } else {
                batch += payload;
            }
        }
        writeBatch(batch);
        std::lock_guard lock(m_mutex);
        m_tail.store(tail);
        m_changed.notify_all();
    }

    void switchTo(const char* path) {
        if (std::strcmp(path, m_path) == 0) {
            return;
        }
        closeFile();
        const std::size_t length = std::strlen(path);
        // A path too long to keep is left empty: its lines are lost like those of an unwritable log.
        if (length < kMaxPathBytes) {
            std::memcpy(m_path, path, length + 1);
        } else {
            m_path[0] = '\0';
        }
    }

    void writeBatch(const std::string& bytes) {
        if (bytes.empty()) {
            return;
        }
        int fd = openCurrent();
        if (fd >= 0 && fileFull(fd, bytes.size())) {
            rotate();
            fd = openCurrent();
        }
        if (fd >= 0) {
            // One write on an O_APPEND descriptor: the lines land whole at the end of the file.
            writeAll(fd, bytes.data(), bytes.size());
        }
    }

    static bool fileFull(int fd, std::size_t adding) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && st.st_size > 0 &&
               static_cast<std::uintmax_t>(st.st_size) + adding > kLogFileCapBytes;
    }

    // The full file becomes the one older file ("kdtrix.log.1", replacing the last), so that a log
    // written without end holds at most twice the cap.
    void rotate() {
        closeFile();
        std::string older(m_path);
        older += ".1";
        ::rename(m_path, older.c_str());
    }

    // The file stays open between batches; it is reopened when the file was removed or replaced.
    int openCurrent() {
        if (m_path[0] == '\0') {
            return -1;
        }
        if (m_fd >= 0) {
            struct stat named {};
            if (::stat(m_path, &named) == 0 && named.st_ino == m_openInode && named.st_dev == m_openDevice) {
                return m_fd;
            }
            closeFile();
        }
        const int fd = ::open(m_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        m_fd = fd;
        m_openInode = st.st_ino;
        m_openDevice = st.st_dev;
        return m_fd;
    }

    void closeFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    static int openForCrash(const char* path) {
        if (path[0] == '\0') {
            return -1;
        }
        const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    static void writeAll(int fd, const char* data, std::size_t length) {
        while (length > 0) {
            const ssize_t n = ::write(fd, data, length);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return;
            }
            data += n;
            length -= static_cast<std::size_t>(n);
        }
    }

    // Byte loops rather than memcpy: the crash path uses them too.
    void copyIn(std::uint64_t at, const char* data, std::size_t length) {
        char* ring = m_ring.get();
        for (std::size_t i = 0; i < length; ++i) {
            ring[(at + i) % kRingBytes] = data[i];
        }
    }

    void copyOut(std::uint64_t at, char* data, std::size_t length) const {
        const char* ring = m_ring.get();
        for (std::size_t i = 0; i < length; ++i) {
            data[i] = ring[(at + i) % kRingBytes];
        }
    }

    const std::unique_ptr<char[]> m_ring;
    // Byte positions since the start; head - tail bytes are queued.
    std::atomic<std::uint64_t> m_head{0};
    std::atomic<std::uint64_t> m_tail{0};
    std::mutex m_mutex; // head and tail moves, the waits below
    std::condition_variable m_changed;
    bool m_writerWaiting = false;
    bool m_held = false;
    std::atomic<bool> m_stopped{false};
    WorkerThread m_thread;    // never joined but by a quit: the writer lives until the process ends
    std::string m_queuedPath; // under g_appendMutex

    // The drain: the writer thread and Flush take turns by the mutex; the crash path takes the owner id
    // without it and keeps it.
    std::mutex m_drainMutex;
    std::atomic<int> m_drainOwner{0};
    int m_fd = -1;
    char m_path[kMaxPathBytes] = {};
    std::uint64_t m_openInode = 0;
    std::uint64_t m_openDevice = 0;
};

std::atomic<LogWriter*> g_writerForCrash{nullptr};

// Never destroyed: lines may be logged until the process ends.
LogWriter& writer() {
    static LogWriter* instance = [] {
        auto* w = new LogWriter;
        g_writerForCrash.store(w);
        SetCrashLogFlush(&FlushLogForCrash);
        return w;
    }();
    return *instance;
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

std::string CLogManager::AppendLogs(std::span<const std::string_view> texts) {
    std::lock_guard lock(g_appendMutex);
    std::string lines;
    for (std::string_view text : texts) {
        if (!text.empty()) {
            appendLine(lines, text);
        }
    }
    if (lines.empty()) {
        return lines;
    }
    // The path is taken now: a line belongs to the file of the connection state it was logged in.
    CopyPathText(m_pathText);
    writer().Queue(m_pathText, lines);
    return lines;
}

void CLogManager::Flush() {
    writer().Flush();
}

void CLogManager::appendLine(std::string& out, std::string_view text) const {
    // Most lines carry no credential: they are written as they are, without a copy.
    std::string masked;
    if (text.find("rtsp://") != std::string_view::npos || text.find("OVPW,") != std::string_view::npos) {
        masked = MaskCredentials(text);
        text = masked;
    }
    std::string_view body = text.substr(0, text.find('\0'));
    // Lines come many per second; the stamp is formatted once per second.
    const std::time_t now = std::chrono::system_clock::to_time_t(m_clock());
    if (m_stamp.empty() || now != m_stampTime) {
        std::tm tm{};
        localtime_r(&now, &tm);
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "[%d-%d-%d %d:%d:%d] ", tm.tm_year + 1900, tm.tm_mon + 1,
                      tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        m_stamp = stamp;
        m_stampTime = now;
    }
    out += m_stamp;
    out.reserve(out.size() + body.size() + 8);
    // Line feeds become CR LF, as a text-mode write on the original platform made them.
    for (std::size_t feed = body.find('\n'); feed != std::string_view::npos; feed = body.find('\n')) {
        out.append(body.substr(0, feed));
        out += "\r\n";
        body.remove_prefix(feed + 1);
    }
    out.append(body);
    out += "\r\n";
}

CLogManager::~CLogManager() {
    Flush();
}

void FlushLogForCrash() {
    if (LogWriter* w = g_writerForCrash.load()) {
        w->FlushForCrash();
    }
}

void HoldLogWriter(bool held) {
    writer().SetHeld(held);
}

CLogManager* GetLogManager() {
    return ContextBinding<ContextPart<CLogManager>>::Get().get();
}

} // namespace quorlen
