#pragma once
// The list a batch command file turns into: raw device requests mixed with pauses, sent as often as the
// file's loop line asks, and the running flag that the dialog and the worker share.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

struct BatchEntry {
    // A request frame ("<" to ">", upper case, device bytes) or, when empty, a pause.
    std::string request;
    std::chrono::milliseconds pause{0};

    bool IsPause() const { return request.empty(); }
    bool operator==(const BatchEntry&) const = default;
};

// Loop count of a list that repeats until it is stopped.
constexpr int kBatchLoopEndless = -1;

class CBatchCommandList {
public:
    // Appends the entries of a batch file's text (8-bit, line by line):
    // - "//" starts a comment to the end of its line;
    // - a line holding "<" adds the text from its first "<" to its first ">", upper-cased; a line
    //   without a ">" after its "<" adds nothing;
    // - any other line, lower-cased: "loop(n)" sets the loop count, "delay(n)" adds a pause of n ms
    //   (the number between the first "(" and the first ")"; no number reads 0, a negative pause is 0).
    void AppendText(std::string_view text);

    const std::vector<BatchEntry>& Entries() const { return m_entries; }
    // −1 repeat until stopped; n ≥ 0 send the list n + 1 times; below −1 not at all.
    int LoopCount() const { return m_loopCount; }

    // 1 while a run is wanted. Read and written under the list's lock, from the dialog and the worker.
    int GetRunning() const;
    void SetRunning(int running);

private:
    std::vector<BatchEntry> m_entries;
    int m_loopCount = 0;
    mutable std::mutex m_lock;
    int m_running = 0; // guarded by m_lock
};

struct BatchFileRead {
    bool ok = false;
    std::string error; // why the file was not read; the list is then unchanged
};

// The longest line a batch file may hold, its line end not counted: a request far longer than any the
// device takes, which would only fill the log.
constexpr std::size_t kMaxBatchLineBytes = 4096;

// Reads a batch file into `list` (appending). A file that cannot be read, or one with a line longer than
// kMaxBatchLineBytes (the error names the first), leaves the list as it was.
BatchFileRead ReadBatchFile(const std::filesystem::path& path, CBatchCommandList& list);

} // namespace quorlen
