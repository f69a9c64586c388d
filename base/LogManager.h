#pragma once
// The communication log "kdtrix.log": one time-stamped line per request, reply and link event.
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/BaseFileManager.h"

namespace quorlen {

class CLogManager : public CBaseFileManager {
public:
    // Starts on the common log of the "DeviceInfo" folder (no device known yet).
    CLogManager();
    ~CLogManager() override;

    int Load(const std::filesystem::path* path, int flag) override;
    int Save(const std::filesystem::path* path, int flag) override;

    // Appends "[y-m-d h:m:s] text" and a line end; nothing when length < 1. Credentials in the text are
    // masked first. Lines from several threads never interleave.
    void AppendLog(const char* text, int length);
    void AppendLog(std::string_view text) { AppendLog(text.data(), static_cast<int>(text.size())); }
    // Several lines written together (a request and its reply); empty texts are skipped.
    void AppendLogs(std::span<const std::string_view> texts);

    // Log file paths by connection state.
    static std::filesystem::path InitialPath();                             // before any device is known
    static std::filesystem::path DevicePath(const std::string& folderName); // a device was identified
    static std::filesystem::path DisconnectedPath();                        // after the link closed

    // Tests fix the clock to check the stamp.
    using ClockFn = std::function<std::chrono::system_clock::time_point()>;
    void SetClock(ClockFn clock);

private:
    int openFor(const std::filesystem::path& path);
    void appendLine(std::string& out, std::string_view text) const;
    void closeFile();

    ClockFn m_clock;
    int m_fd = -1;
    std::filesystem::path m_openPath;
    std::uint64_t m_openInode = 0;
    std::uint64_t m_openDevice = 0;
};

// Replaces the secret parts of a logged frame or text: the password of "rtsp://user:password@host"
// and the credential arguments of requests that carry them (camera login).
std::string MaskCredentials(std::string_view text);

CLogManager* GetLogManager();
// Deletes the instance at exit; a later GetLogManager() makes a fresh one.
void DestroyLogManager();

} // namespace quorlen
