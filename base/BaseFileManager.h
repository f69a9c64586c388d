#pragma once
// Base of the managers whose data lives in one file of their own (settings, log, users, timings, scenes).
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>

namespace quorlen {

class CBaseFileManager {
public:
    CBaseFileManager() = default;
    CBaseFileManager(const CBaseFileManager&) = delete;
    CBaseFileManager& operator=(const CBaseFileManager&) = delete;
    virtual ~CBaseFileManager() = default;

    // Whole-file read of `path` (null: the manager's own path). Reads min(size, file length) bytes into
    // `buffer` and sets `size` to the file length. Returns 1, or 0 (with a log line) when it cannot open.
    virtual int ReadFile(const std::filesystem::path* path, unsigned char* buffer, std::size_t& size);
    // Derived managers read their file here; the base has nothing to read.
    virtual int Load(const std::filesystem::path* path, int flag);
    // Creates or truncates the file and writes `length` bytes. Returns 1, or 0 (with a log line).
    virtual int WriteFile(const std::filesystem::path* path, const unsigned char* data, std::size_t length);
    virtual int Save(const std::filesystem::path* path, int flag);
    virtual void SetModified();
    // Clears the deferred-save flag, then saves.
    virtual void Commit();

    // Stores the path and creates the missing folders up to its file name.
    void SetPath(const std::filesystem::path& path);
    std::filesystem::path GetPath() const;
    // The path as text into `text`, whose storage is reused: no path object is built (the log asks
    // for it at every line).
    void CopyPathText(std::string& text) const;
    int IsModified() const;

protected:
    void ClearModified();

private:
    mutable std::mutex m_pathMutex; // the log's path changes while other threads append
    std::filesystem::path m_path;
    int m_modified = 0;
};

// Reversible scramble of whole files (scene stores, timing store). Source and destination may be the
// same buffer; buffers of 0 or 1 byte are left as they are.
void ScrambleBuffer(const unsigned char* src, unsigned char* dst, std::size_t length);
void UnscrambleBuffer(const unsigned char* src, unsigned char* dst, std::size_t length);

// One-byte XOR check over `length` bytes.
void ComputeXorCheck(const unsigned char* data, unsigned char& check, std::size_t length);
bool VerifyXorCheck(const unsigned char* data, unsigned char check, std::size_t length);

} // namespace quorlen
