#pragma once
// The communication log "kdtrix.log": one time-stamped line per request, reply and link event. A file
// that would grow past kLogFileCapBytes is renamed "kdtrix.log.1" (replacing the older one) and a new
// one begun, so that an endless run of exchanges cannot fill the disk.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/BaseFileManager.h"

namespace quorlen {

inline constexpr std::uintmax_t kLogFileCapBytes = std::uintmax_t{16} << 20;

class CLogManager : public CBaseFileManager {
public:
    // Starts on the common log of the "DeviceInfo" folder (no device known yet).
    CLogManager();
    // Writes the lines still queued.
    ~CLogManager() override;

    int Load(const std::filesystem::path* path, int flag) override;
    int Save(const std::filesystem::path* path, int flag) override;

    // Appends "[y-m-d h:m:s] text" and a line end; nothing when length < 1. Credentials in the text are
    // masked first. Lines from several threads never interleave.
    // The line is stamped and queued for the log's writer thread, to the file of the path set at the
    // time of the call; a full queue makes the caller wait, it never drops a line.
    void AppendLog(const char* text, int length);
    void AppendLog(std::string_view text) { AppendLog(text.data(), static_cast<int>(text.size())); }
    // Several lines written together (a request and its reply); empty texts are skipped. Returns the
    // lines as they go to the file, stamps and line ends included.
    std::string AppendLogs(std::span<const std::string_view> texts);

    // Writes every line queued so far (by any instance) before it returns. The process calls it before
    // it ends; readers of the log file call it before they read.
    static void Flush();

    // Log file paths by connection state.
    static std::filesystem::path InitialPath();                             // before any device is known
    static std::filesystem::path DevicePath(const std::string& folderName); // a device was identified
    static std::filesystem::path DisconnectedPath();                        // after the link closed

    // Tests fix the clock to check the stamp.
    using ClockFn = std::function<std::chrono::system_clock::time_point()>;
    void SetClock(ClockFn clock);

private:
    void appendLine(std::string& out, std::string_view text) const;

    ClockFn m_clock;
    // Under the append lock.
    mutable std::string m_stamp;
    std::string m_pathText;
    mutable std::time_t m_stampTime = 0;
};

// Writes the queued log lines from inside a fatal-signal handler: async-signal-safe calls only. Lines a
// writer is writing at that moment are waited for (a short while at most).
void FlushLogForCrash();

// Tests: while held, the writer thread leaves queued lines alone (Flush and the crash path still write
// them), so that lines can be caught in the queue.
void HoldLogWriter(bool held);

// Replaces the secret parts of a logged frame or text: the password of "rtsp://user:password@host"
// and the credential arguments of requests that carry them (camera login).
std::string MaskCredentials(std::string_view text);

// The log the running application's context keeps; fails loudly once the context has released it.
CLogManager* GetLogManager();

} // namespace quorlen
