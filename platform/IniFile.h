#pragma once
// Reader and writer of INI files ("[section]" and "key=value" lines), with the update rules of the
// profile functions the stored files were written by:
//  - a file beginning with FF FE is UTF-16LE and stays so; any other file is 8-bit GBK;
//  - sections and keys are matched without regard to ASCII case;
//  - a value is read with surrounding blanks removed, cut to 255 characters;
//  - a write replaces the value in place, adds a missing key after the last non-blank line of its
//    section and a missing section at the end; every other byte of the file stays as it was.
// Calls on the same file are serialised within the process, and a rewrite replaces the file in one
// rename, so a reader never sees half of it.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quorlen {

struct IniDocument;

// The file as it was read once, for many lookups in a row; the same rules as CIniFile's reads.
class CIniSnapshot {
public:
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;

private:
    friend class CIniFile;
    std::shared_ptr<const IniDocument> m_doc; // null: the file could not be read
};

class CIniFile {
public:
    static constexpr std::size_t kMaxValueChars = 255;

    // Stores the path. When no file exists there, creates one holding only the mark FF FE, so that later
    // writes store UTF-16. False when the file is missing and cannot be created.
    bool Open(const std::filesystem::path& path);

    // Decimal value (leading blanks and a sign accepted, stops at the first non-digit, 0 without digits);
    // the default only when the key is absent or the file cannot be read.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;

    // Reads the file once for the lookups that follow.
    CIniSnapshot Snapshot() const;

    // False when the file cannot be read or rewritten, or the section or key name cannot be stored.
    // Line breaks in a value are stored as blanks: a value is always one line.
    bool SetInt(std::string_view section, std::string_view key, int value);
    bool SetString(std::string_view section, std::string_view key, std::string_view value);

    // "%d" of the value (never longer than the 255 characters a value may have).
    static std::string FormatIniValue(int value);

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace quorlen
