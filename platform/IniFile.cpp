/*
 * Reads and rewrites INI files by splitting their bytes into lines that keep their raw bytes and
 * line ends, classifying each line from a UTF-8 decoding, and changing only the lines a write
 * touches before joining the bytes back. parse picks the encoding (UTF-16LE after the FF FE mark,
 * otherwise GBK, otherwise byte-for-byte Latin-1), and serialise rebuilds the file from header,
 * lines and tail, so an unedited document comes back byte for byte. Reads go through readDocument,
 * which keeps parsed documents in a process-wide cache checked against stat data; CIniSnapshot
 * holds one parsed document for many lookups. Writes hold the per-file lock, parse the current
 * bytes again, edit them, drop the cache entry and replace the file.
 */
#include "platform/IniFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/FileReplace.h"
#include "platform/LeadingInteger.h"
#include "platform/TextCodec.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

// Settings files are a few kilobytes; anything this large is not one and is left alone.
constexpr std::uintmax_t kMaxFileSize = 64u * 1024u * 1024u;

// A file starting with these two bytes is parsed and written as UTF-16LE, and Open writes them
// alone into a new file.
const std::string kBom("\xFF\xFE", 2);

// Chosen once per parse and used for every encode of that document, so new and changed lines are
// written in the file's own encoding.
enum class Encoding {
    Utf16le,
    Gbk,
    Bytes, // 8-bit file that is not valid GBK: read byte for byte so a rewrite keeps its bytes
};

enum class LineKind { Other, Section, Key };

// Keeps raw bytes next to their decoded meaning, so a write can change one line and emit every
// other line unchanged; name and value are filled only for Section and Key lines.
struct Line {
    std::string raw; // bytes of the line in the file's encoding, without the line end
    std::string eol; // bytes of the line end; empty for a last line without one
    LineKind kind = LineKind::Other;
    std::string name;  // section or key name, trimmed (UTF-8)
    std::string value; // key value, trimmed (UTF-8)
};

// header, then each line's raw and eol, then tail, is exactly the file's bytes, which serialise
// relies on.
struct Document {
    Encoding encoding = Encoding::Gbk;
    std::string header; // the byte-order mark, if any
    std::vector<Line> lines;
    std::string tail; // an odd last byte of a UTF-16 file
};

Line makeLine(std::string raw, std::string eol) {
    Line line;
    line.raw = std::move(raw);
    line.eol = std::move(eol);
    return line;
}

// ---- text helpers ------------------------------------------------------------------------------

bool isBlank(char c) {
    // CR and LF count as blanks too, for trimming and for the blank-line test.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case is folded only for A to Z; bytes of multibyte UTF-8 characters must match exactly, and
// names of different byte lengths never match.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// First `maxChars` code points of UTF-8 text.
std::string cutToChars(std::string_view utf8, std::size_t maxChars) {
    // Counts every byte that is not a continuation byte (10xxxxxx) as the start of a character and
    // cuts before the first one past the limit: "aéb" with maxChars 2 keeps "aé", three bytes.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) {
                return std::string(utf8.substr(0, i));
            }
            ++chars;
        }
    }
    return std::string(utf8);
}

bool isAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Maps each byte to the code point of the same value, so 0xE9 becomes C3 A9; a file that is
// neither ASCII nor GBK still reads one character per byte.
std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// ---- encoding ----------------------------------------------------------------------------------

// Latin-1 bytes of UTF-8 text; none when a character lies above U+00FF or the text is not UTF-8.
std::optional<std::string> utf8ToLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            // Lead bytes C2 and C3 cover U+0080 to U+00FF; the lead's low two bits and the trail's
            // low six bits make the byte, so C3 A9 gives 0xE9.
            out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// None when the file's encoding cannot hold the text so that it reads back the same.
std::optional<std::string> encode(Encoding enc, std::string_view utf8) {
    if (enc == Encoding::Utf16le) {
        return Utf8ToUtf16leBytes(utf8);
    }
    // ASCII bytes are the same in GBK and in Latin-1, so they are stored unchanged in either 8-bit
    // encoding.
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    // A file read byte for byte is read back the same way, so what is written must be its Latin-1 bytes.
    if (enc == Encoding::Bytes) {
        return utf8ToLatin1(utf8);
    }
    // An 8-bit file can only hold what GBK can; anything else is stored as '?', as the profile functions do.
    if (auto gbk = Utf8ToGbkChecked(utf8)) {
        return *gbk;
    }
    return Utf8ToGbk(utf8);
}

std::string lineEnd(Encoding enc) {
    // CR LF in the file's code-unit width: four bytes for UTF-16LE, two otherwise.
    return enc == Encoding::Utf16le ? std::string("\r\0\n\0", 4) : std::string("\r\n");
}

// Byte offset of the first '=' of a raw line. In 8-bit text no byte of a GBK double-byte character has
// the value of '=', so a byte scan is enough.
std::optional<std::size_t> rawEqualsOffset(Encoding enc, std::string_view raw) {
    // Only even offsets are tested, and the next byte must be zero, so a 0x3D byte inside some
    // other code unit is not taken for '='.
    if (enc == Encoding::Utf16le) {
        for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
            if (raw[i] == '=' && raw[i + 1] == '\0') {
                return i;
            }
        }
        return std::nullopt;
    }
    const std::size_t at = raw.find('=');
    return at == std::string_view::npos ? std::nullopt : std::optional<std::size_t>(at);
}

// A trimmed line starting with '[' is a section only if a ']' follows; its name lies between '['
// and the last ']', and without a ']' it stays Other and is not tried as a key. Otherwise the
// first '=' splits name from value, so "a=b=c" gives name a and value b=c.
void classify(Line& line, std::string_view text) {
    const std::string_view t = trim(text);
    line.kind = LineKind::Other;
    line.name.clear();
    line.value.clear();
    if (!t.empty() && t.front() == '[') {
        const std::size_t close = t.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = std::string(trim(t.substr(1, close - 1)));
        }
        return;
    }
    const std::size_t eq = t.find('=');
    if (eq != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = std::string(trim(t.substr(0, eq)));
        line.value = std::string(trim(t.substr(eq + 1)));
    }
}

// Works on raw bytes, not decoded text: in UTF-16LE each code unit must be a blank with a zero
// high byte, and an odd byte count makes the line non-blank. An empty line is blank.
bool isBlankLine(const Line& line, Encoding enc) {
    if (line.kind != LineKind::Other) {
        return false;
    }
    for (std::size_t i = 0; i < line.raw.size();) {
        if (enc == Encoding::Utf16le) {
            if (i + 1 >= line.raw.size() || line.raw[i + 1] != '\0' || !isBlank(line.raw[i])) {
                return false;
            }
            i += 2;
        } else {
            if (!isBlank(line.raw[i])) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

// ---- parse and serialise -----------------------------------------------------------------------

Document parse(const std::string& bytes) {
    // Splits on CR, LF and CR LF in code units of the detected width, so "a\r\nb\n\nc" gives lines
    // a, b, an empty one and c, the last with an empty eol; LF followed by CR is two line ends.
    Document doc;
    std::size_t unit = 1;
    std::size_t pos = 0;
    if (bytes.size() >= 2 && bytes.compare(0, 2, kBom) == 0) {
        doc.encoding = Encoding::Utf16le;
        doc.header = kBom;
        unit = 2;
        pos = 2;
    }
    std::size_t end = bytes.size();
    // An odd byte count after the mark can't end in a whole code unit, so the last byte goes to
    // tail and is written back unchanged.
    if (unit == 2 && (end - pos) % 2 != 0) {
        doc.tail = bytes.substr(end - 1);
        --end;
    }
    // Reads one code unit little-endian; end is even past the mark in UTF-16, so bytes[i + 1]
    // stays in range.
    auto unitAt = [&](std::size_t i) -> unsigned {
        if (unit == 1) {
            return static_cast<unsigned char>(bytes[i]);
        }
        return static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    std::size_t start = pos;
    while (pos < end) {
        const unsigned u = unitAt(pos);
        if (u == '\r' || u == '\n') {
            std::size_t eolEnd = pos + unit;
            if (u == '\r' && eolEnd < end && unitAt(eolEnd) == '\n') {
                eolEnd += unit;
            }
            doc.lines.push_back(makeLine(bytes.substr(start, pos - start), bytes.substr(pos, eolEnd - pos)));
            pos = start = eolEnd;
        } else {
            pos += unit;
        }
    }
    // Bytes after the last line end form a final line with no eol; a file ending in a line end
    // gets no extra empty line.
    if (start < end) {
        doc.lines.push_back(makeLine(bytes.substr(start, end - start), std::string()));
    }

    std::vector<std::string> texts;
    texts.reserve(doc.lines.size());
    if (doc.encoding == Encoding::Utf16le) {
        for (const Line& l : doc.lines) {
            texts.push_back(Utf16leBytesToUtf8(l.raw));
        }
    } else {
        for (const Line& l : doc.lines) {
            if (isAscii(l.raw)) {
                texts.push_back(l.raw);
            } else if (auto utf8 = GbkToUtf8Checked(l.raw)) {
                texts.push_back(std::move(*utf8));
            } else {
                // One line that is neither ASCII nor valid GBK turns the whole document to Bytes
                // and every line is decoded again as Latin-1, so readings never mix within a file
                // and a write encodes the way the file was read.
                doc.encoding = Encoding::Bytes;
                break;
            }
        }
        if (doc.encoding == Encoding::Bytes) {
            texts.clear();
            for (const Line& l : doc.lines) {
                texts.push_back(latin1ToUtf8(l.raw));
            }
        }
    }
    // Each branch leaves exactly one text per line, so both vectors share the index.
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        classify(doc.lines[i], texts[i]);
    }
    return doc;
}

std::string serialise(const Document& doc) {
    std::string out = doc.header;
    for (const Line& l : doc.lines) {
        out += l.raw;
        out += l.eol;
    }
    out += doc.tail;
    return out;
}

// ---- lookup ------------------------------------------------------------------------------------

std::optional<std::size_t> findSection(const Document& doc, std::string_view section) {
    // The first header with the name wins; a later section of the same name is never read or
    // written.
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind == LineKind::Section && sameName(doc.lines[i].name, section)) {
            return i;
        }
    }
    return std::nullopt;
}

// One past the last line of the section whose header is at `header`.
std::size_t sectionEnd(const Document& doc, std::size_t header) {
    // A section runs to the next header or to the end of the file; lines before the first header
    // belong to no section.
    std::size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != LineKind::Section) {
        ++i;
    }
    return i;
}

std::optional<std::size_t> findKey(const Document& doc, std::size_t header, std::string_view key) {
    const std::size_t end = sectionEnd(doc, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (doc.lines[i].kind == LineKind::Key && sameName(doc.lines[i].name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

// ---- write helpers -----------------------------------------------------------------------------

std::string oneLine(std::string_view value) {
    // Text after a NUL is dropped and CR or LF become blanks so the value stays on one line:
    // "a\r\nb" is stored as "a  b".
    std::string out(value.substr(0, value.find('\0')));
    for (char& c : out) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return out;
}

// Rejects names that would not parse back as the same section or key: line breaks, NUL, ']' in a
// section, '=' in a key, an all-blank name, and a key whose first byte is '[', which classify
// never reads as a key.
bool storableName(std::string_view name, bool isSection) {
    for (char c : name) {
        if (c == '\r' || c == '\n' || c == '\0' || (isSection ? c == ']' : c == '=')) {
            return false;
        }
    }
    return !trim(name).empty() && (isSection || name.front() != '[');
}

} // namespace

// A named type for the parsed document lets the header declare it and hold it through a shared
// pointer while Document stays local to this file.
struct IniDocument : Document {
    explicit IniDocument(Document doc) : Document(std::move(doc)) {}
};

namespace {

// Parsed files kept for reads (the language pack and the port names are looked up hundreds of times per
// load): a file is read and parsed again when its identity, size or times changed. A file changed just
// now is not kept, as two writes within one tick of the file system clock leave the same times.
struct CachedFile {
    // Device and inode tell a replaced file from the same one; size, mtime and ctime catch edits
    // in place. All five must match for a cache hit.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    // Shared with every snapshot taken from it, so dropping the entry never frees a document still
    // in use.
    std::shared_ptr<const IniDocument> doc;
};

// When the limit is reached the whole cache is cleared, not one entry evicted.
constexpr std::size_t kMaxCachedFiles = 64;
constexpr long long kSettledNs = 200'000'000; // well above the coarsest clock tick of file times

// Guards g_cache only; in this file it is taken while the per-file lock is held, never the other
// way round.
std::mutex g_cacheMutex;
std::map<std::string, CachedFile> g_cache;

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Under the file's lock. Null when the file cannot be read.
std::shared_ptr<const IniDocument> readDocument(const fs::path& path) {
    struct stat st {};
    // A failed stat or a non-regular file skips the cache both ways: the file is still read, but
    // nothing is looked up or stored.
    const bool known = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (known) {
        std::lock_guard lock(g_cacheMutex);
        const auto it = g_cache.find(path.native());
        if (it != g_cache.end() && it->second.device == st.st_dev && it->second.inode == st.st_ino &&
            it->second.size == st.st_size && sameTime(it->second.modified, st.st_mtim) &&
            sameTime(it->second.changed, st.st_ctim)) {
            return it->second.doc;
        }
    }
    // A miss reads and parses the whole file again; a failed read gives null, which a snapshot
    // treats as an unreadable file.
    const auto bytes = ReadFileBytes(path, kMaxFileSize);
    if (!bytes) {
        return nullptr;
    }
    auto doc = std::make_shared<const IniDocument>(parse(*bytes));
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto age = [&now](const timespec& t) {
        return (static_cast<long long>(now.tv_sec) - t.tv_sec) * 1'000'000'000LL + (now.tv_nsec - t.tv_nsec);
    };
    // Only files whose mtime and ctime, from the stat above, are both over 0.2 s old are kept: one
    // modified 0.15 s ago is parsed on every read until it settles.
    if (known && age(st.st_mtim) > kSettledNs && age(st.st_ctim) > kSettledNs) {
        std::lock_guard lock(g_cacheMutex);
        if (g_cache.size() >= kMaxCachedFiles) {
            g_cache.clear();
        }
        g_cache[path.native()] = CachedFile{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, doc};
    }
    return doc;
}

void forgetDocument(const fs::path& path) {
    std::lock_guard lock(g_cacheMutex);
    g_cache.erase(path.native());
}

} // namespace

// m_path is stored even when the call fails. An existing file is left untouched whatever it holds;
// an error while checking for it returns false.
bool CIniFile::Open(const fs::path& path) {
    m_path = path;
    if (path.empty()) {
        return false;
    }
    std::lock_guard lock(FileMutex(path));
    std::error_code ec;
    if (fs::exists(path, ec)) {
        return true;
    }
    if (ec) {
        return false;
    }
    // A new file holding only the mark parses as UTF-16LE with no lines, so the first SetString
    // writes UTF-16.
    return ReplaceFileBytes(path, kBom);
}

// The default takes the same path as a stored value: formatted, returned by GetString for a
// missing key, then read back unchanged. A stored "42abc" gives 42, an empty value gives 0.
int CIniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    const std::string text = GetString(section, key, FormatIniValue(defaultValue));
    return ReadLeadingInteger(text);
}

std::string CIniFile::GetString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    // Each call takes its own snapshot; repeated reads rely on the cache to avoid parsing again.
    return Snapshot().GetString(section, key, defaultValue);
}

CIniSnapshot CIniFile::Snapshot() const {
    CIniSnapshot snapshot;
    if (!m_path.empty()) {
        // Holding the file lock makes the read wait for any rewrite of the same file in this
        // process.
        std::lock_guard lock(FileMutex(m_path));
        snapshot.m_doc = readDocument(m_path);
    }
    return snapshot;
}

int CIniSnapshot::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    return ReadLeadingInteger(GetString(section, key, CIniFile::FormatIniValue(defaultValue)));
}

std::string CIniSnapshot::GetString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    // An unreadable file, a missing section and a missing key all give the default; a key with an
    // empty value gives an empty string.
    if (!m_doc) {
        return std::string(defaultValue);
    }
    const Document& doc = *m_doc;
    const auto header = findSection(doc, section);
    if (!header) {
        return std::string(defaultValue);
    }
    const auto line = findKey(doc, *header, key);
    if (!line) {
        return std::string(defaultValue);
    }
    // A value longer than kMaxValueChars characters is cut on a character boundary.
    return cutToChars(doc.lines[*line].value, CIniFile::kMaxValueChars);
}

bool CIniFile::SetInt(std::string_view section, std::string_view key, int value) {
    return SetString(section, key, FormatIniValue(value));
}

bool CIniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    // Names are checked before trimming and then stored trimmed.
    if (m_path.empty() || !storableName(section, true) || !storableName(key, false)) {
        return false;
    }
    const std::string_view sectionName = trim(section);
    const std::string_view keyName = trim(key);
    const std::string text = oneLine(value);

    // Held across read, edit and replace, so two writers in this process can't lose each other's
    // changes.
    std::lock_guard lock(FileMutex(m_path));
    std::error_code ec;
    std::string bytes;
    if (fs::exists(m_path, ec)) {
        // A file marked read-only stays as it is, as the profile functions leave it. The mark is the
        // mode's write bits, so that it binds the super-user too.
        struct stat st {};
        if (::access(m_path.c_str(), W_OK) != 0 || ::stat(m_path.c_str(), &st) != 0 ||
            (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            return false;
        }
        auto read = ReadFileBytes(m_path, kMaxFileSize);
        if (!read) {
            return false;
        }
        bytes = std::move(*read);
    } else if (ec) {
        return false;
    }
    // Parses the bytes on disk now, not the cached document. A missing file gives an empty GBK
    // document; UTF-16LE comes only from a file already starting with the mark, as Open creates
    // it.
    Document doc = parse(bytes);
    const Encoding enc = doc.encoding;
    const std::string crlf = lineEnd(enc);

    if (const auto header = findSection(doc, sectionName)) {
        if (const auto at = findKey(doc, *header, keyName)) {
            Line& line = doc.lines[*at];
            const auto eq = rawEqualsOffset(enc, line.raw);
            if (!eq) {
                return false;
            }
            const auto value = encode(enc, text);
            if (!value) {
                return false;
            }
            // Keeps the line's bytes up to and including the first '=' and replaces the rest: "
            // Port = 5" set to "7" becomes "  Port =7".
            line.raw = line.raw.substr(0, *eq + (enc == Encoding::Utf16le ? 2 : 1)) + *value;
        } else {
            // last starts at the header, so a section of only blank lines gets the key right after
            // its header; otherwise it goes after the last non-blank line, so "[A]", "x=1", "",
            // "[B]" gets y after x=1.
            std::size_t last = *header;
            const std::size_t end = sectionEnd(doc, *header);
            for (std::size_t i = *header + 1; i < end; ++i) {
                if (!isBlankLine(doc.lines[i], enc)) {
                    last = i;
                }
            }
            // A last line without a line end gets one first, or the new entry would join it.
            if (doc.lines[last].eol.empty()) {
                doc.lines[last].eol = crlf;
            }
            const auto entry = encode(enc, std::string(keyName) + "=" + text);
            if (!entry) {
                return false;
            }
            Line added;
            added.raw = *entry;
            added.eol = crlf;
            doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(last + 1), std::move(added));
        }
    } else {
        // The new section goes after the file's last line, which is given a line end first when it
        // has none.
        if (!doc.lines.empty() && doc.lines.back().eol.empty()) {
            doc.lines.back().eol = crlf;
        }
        const auto sectionLine = encode(enc, "[" + std::string(sectionName) + "]");
        const auto entry = encode(enc, std::string(keyName) + "=" + text);
        if (!sectionLine || !entry) {
            return false;
        }
        doc.lines.push_back(makeLine(*sectionLine, crlf));
        doc.lines.push_back(makeLine(*entry, crlf));
    }
    // Drops the cached parse so the next read goes back to the file rather than depending on the
    // stat comparison.
    forgetDocument(m_path);
    return ReplaceFileBytes(m_path, serialise(doc));
}

std::string CIniFile::FormatIniValue(int value) {
    return cutToChars(std::to_string(value), kMaxValueChars);
}

} // namespace quorlen
