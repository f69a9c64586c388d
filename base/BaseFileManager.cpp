/*
 * Base for file-backed data. It reads and writes whole binary files at a mutex-guarded path,
 * tracks a modified flag, and logs failures through language texts. Free functions scramble and
 * unscramble buffers byte by byte with a fixed 128-byte key stream and compute a one-byte XOR
 * check. Load and Save here do nothing and report success.
 */
#include "base/BaseFileManager.h"

#include <fstream>
#include <string>

#include "base/LangText.h"
#include "base/LogManager.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

// Key stream of the file scramble. Fixed for good: files written by one build are read by every other.
constexpr unsigned char kScrambleTable[128] = {
    0x63, 0xC0, 0xA7, 0xA6, 0x8D, 0xD8, 0xA7, 0x7E, 0x1C, 0xA3, 0xB6, 0x37, 0x27, 0xCB, 0x34, 0x55,
    0x48, 0x26, 0x9F, 0xD0, 0x07, 0xB3, 0xE5, 0x6C, 0x07, 0x54, 0x6A, 0xD7, 0xF3, 0x49, 0xD7, 0x84,
    0x26, 0x70, 0xA8, 0x4A, 0x1C, 0x3F, 0x74, 0xBB, 0x9D, 0x7D, 0xFB, 0x45, 0xA3, 0xC3, 0xF2, 0x0B,
    0x10, 0xB6, 0x8D, 0x81, 0x11, 0x01, 0xD0, 0xCA, 0x4F, 0x15, 0x96, 0xD1, 0xDC, 0xA0, 0x5E, 0x29,
    0xD8, 0xCE, 0xD9, 0xA5, 0xE7, 0x42, 0x34, 0xB7, 0x53, 0xD3, 0x25, 0x89, 0x00, 0x07, 0xB7, 0xDD,
    0x13, 0x50, 0xD6, 0xA5, 0x61, 0x08, 0x9A, 0x62, 0x99, 0x2E, 0x54, 0x3D, 0x32, 0xDE, 0x59, 0xE6,
    0x13, 0x92, 0x90, 0x30, 0x03, 0x1B, 0xBE, 0x69, 0xD7, 0x5D, 0x8C, 0x7A, 0x55, 0xCD, 0x5D, 0xC3,
    0xEA, 0xAC, 0xD2, 0xB4, 0x10, 0x00, 0x1A, 0x2C, 0x7D, 0x57, 0xFA, 0x92, 0x0C, 0x3B, 0xA0, 0xB4,
};

// Full-width colon and exclamation mark, as the failure lines have always been written.
constexpr const char* kFullColon = "\xEF\xBC\x9A";
constexpr const char* kFullExclam = "\xEF\xBC\x81";

void logFileFailure(const char* firstKey, const fs::path& path, bool exclam) {
    // The log line is the first text, a full-width colon, the path, a space and the PrintLog2
    // text. The exclamation is added only for read failures.
    std::string line = GetLangText("BaseFileManager", firstKey);
    line += kFullColon;
    line += path.string();
    line += ' ';
    line += GetLangText("BaseFileManager", "PrintLog2");
    if (exclam) {
        line += kFullExclam;
    }
    GetLogManager()->AppendLog(line);
}

} // namespace

int CBaseFileManager::ReadFile(const fs::path* path, unsigned char* buffer, std::size_t& size) {
    // A null path means the manager's own path.
    const fs::path target = path ? *path : GetPath();
    std::ifstream in(target, std::ios::binary);
    std::error_code ec;
    if (!in || fs::is_directory(target, ec)) {
        logFileFailure("PrintLog3", target, true);
        return 0;
    }
    in.seekg(0, std::ios::end);
    // size is both input and output. It caps how much is read into buffer and comes back as the
    // full file length, so a null buffer or a size of 0 only measures the file. For example, a
    // capacity of 100 with a 250-byte file reads 100 bytes and sets size to 250.
    const auto length = static_cast<std::size_t>(in.tellg());
    in.seekg(0, std::ios::beg);
    const std::size_t toRead = std::min(size, length);
    if (toRead > 0 && buffer) {
        in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(toRead));
    }
    size = length;
    return 1;
}

int CBaseFileManager::Load(const fs::path*, int) {
    return 1;
}

int CBaseFileManager::WriteFile(const fs::path* path, const unsigned char* data, std::size_t length) {
    const fs::path target = path ? *path : GetPath();
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        logFileFailure("PrintLog1", target, false);
        return 0;
    }
    if (length > 0) {
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    }
    out.close();
    // Checked after close, so errors from flushing buffered data also count as failures.
    if (!out) {
        // A short write (disk full) must not pass for a saved file.
        logFileFailure("PrintLog1", target, false);
        return 0;
    }
    return 1;
}

int CBaseFileManager::Save(const fs::path*, int) {
    return 1;
}

void CBaseFileManager::SetModified() {
    m_modified = 1;
}

void CBaseFileManager::Commit() {
    // The flag is cleared before Save runs, and Save is called with a null path.
    m_modified = 0;
    Save(nullptr, 1);
}

void CBaseFileManager::ClearModified() {
    m_modified = 0;
}

int CBaseFileManager::IsModified() const {
    return m_modified;
}

void CBaseFileManager::SetPath(const fs::path& path) {
    {
        std::lock_guard lock(m_pathMutex);
        m_path = path;
    }
    // The folders are created outside the lock, so other threads can read the path meanwhile.
    CreateParentFolders(path);
}

fs::path CBaseFileManager::GetPath() const {
    std::lock_guard lock(m_pathMutex);
    return m_path;
}

void CBaseFileManager::CopyPathText(std::string& text) const {
    std::lock_guard lock(m_pathMutex);
    text.assign(m_path.native());
}

void ScrambleBuffer(const unsigned char* src, unsigned char* dst, std::size_t length) {
    // Buffers of 0 or 1 byte are never scrambled; a single byte is only copied.
    if (length < 2) {
        if (length == 1 && dst != src) {
            dst[0] = src[0];
        }
        return;
    }
    for (std::size_t i = 0; i < length; ++i) {
        // The source byte is subtracted from the key byte, then the nibbles are swapped and the
        // new low nibble inverted. For d = 0x3A the output is 0xAC.
        const auto d = static_cast<unsigned char>(kScrambleTable[i % 128] - src[i]);
        dst[i] = static_cast<unsigned char>(((d & 0x0F) << 4) | (((d >> 4) & 0x0F) ^ 0x0F));
    }
}

void UnscrambleBuffer(const unsigned char* src, unsigned char* dst, std::size_t length) {
    if (length < 2) {
        if (length == 1 && dst != src) {
            dst[0] = src[0];
        }
        return;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char s = src[i];
        // Undoes the nibble swap and inversion, turning 0xAC back into 0x3A, then subtracts that
        // from the same key byte, which gives back the original byte.
        const auto d = static_cast<unsigned char>((((~s) & 0x0F) << 4) | ((s >> 4) & 0x0F));
        dst[i] = static_cast<unsigned char>(kScrambleTable[i % 128] - d);
    }
}

void ComputeXorCheck(const unsigned char* data, unsigned char& check, std::size_t length) {
    unsigned char x = 0;
    for (std::size_t i = 0; i < length; ++i) {
        x ^= data[i];
    }
    check = x;
}

bool VerifyXorCheck(const unsigned char* data, unsigned char check, std::size_t length) {
    // Starting from check, the XOR over the data is zero only when check equals the XOR of the
    // data. For bytes 0x12 and 0x34, the check is 0x26.
    unsigned char x = check;
    for (std::size_t i = 0; i < length; ++i) {
        x ^= data[i];
    }
    return x == 0;
}

} // namespace quorlen
