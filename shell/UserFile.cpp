/*
 * Converts between the bytes of the user store and a list of accounts. DecodeUserFile picks the
 * form by the first bytes: zero bytes give an empty, successful result; the magic leads to
 * decodeStored, which verifies the trailing SHA-256 before a Reader parses header and accounts;
 * anything else goes to decodeLegacy, which slices fixed records and hashes their clear passwords
 * into credentials. EncodeUserFile writes only the stored form and appends the checksum over all
 * it wrote. Every refusal comes back through refuse, with ok false and a reason.
 */
#include "shell/UserFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "platform/TextCodec.h"
#include "shell/UserCredential.h"

namespace quorlen {

namespace {

constexpr std::array<unsigned char, 4> kMagic = {'Q', 'U', 'S', 0xD2};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kDigestSize = 32;
// Smallest stored account, with an empty name, salt and hash: id, level, name length, iterations
// and two length bytes, 16 bytes in all. It bounds the account count before anything is reserved.
constexpr std::size_t kMinAccountSize = 4 + 4 + 2 + 4 + 1 + 1;
constexpr std::size_t kMaxNameUnits = 127;

// Legacy record: the name starts at byte 4 and its 128 units end at 4 + 256 = 260, where the
// password starts; 20 units end at 260 + 40 = 300, where the level starts, and the record ends at
// 304.
constexpr std::size_t kLegacyNameOffset = 4;
constexpr std::size_t kLegacyNameUnits = 128;
constexpr std::size_t kLegacyPasswordOffset = 260;
constexpr std::size_t kLegacyPasswordUnits = 20;
constexpr std::size_t kLegacyLevelOffset = 300;

std::uint16_t u16At(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t u32At(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t i32At(const unsigned char* p) {
    return static_cast<std::int32_t>(u32At(p));
}

// Bounds-checked cursor over the stored form; any read past the end marks it failed.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Failed() const { return m_failed; }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_size - m_pos; }

    // Past the end, Take marks the reader failed and returns null; after that every read fails and
    // the numeric readers give 0, so a parser can read a whole account and check Failed once.
    const unsigned char* Take(std::size_t n) {
        if (m_failed || n > Remaining()) {
            m_failed = true;
            return nullptr;
        }
        const unsigned char* p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    std::uint8_t U8() {
        const unsigned char* p = Take(1);
        return p ? p[0] : 0;
    }
    std::uint16_t U16() {
        const unsigned char* p = Take(2);
        return p ? u16At(p) : 0;
    }
    std::uint32_t U32() {
        const unsigned char* p = Take(4);
        return p ? u32At(p) : 0;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // Gives an empty vector on failure, never part of the bytes.
    std::vector<unsigned char> Bytes(std::size_t n) {
        const unsigned char* p = Take(n);
        return p ? std::vector<unsigned char>(p, p + n) : std::vector<unsigned char>{};
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

void putU8(std::vector<unsigned char>& out, std::uint8_t v) {
    out.push_back(v);
}

void putU16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
    }
}

void putI32(std::vector<unsigned char>& out, std::int32_t v) {
    putU32(out, static_cast<std::uint32_t>(v));
}

// False when the digest fails or its length is not 32, so no caller compares a short digest.
bool sha256(const unsigned char* data, std::size_t size, unsigned char (&digest)[kDigestSize]) {
    unsigned int length = 0;
    return EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) == 1 && length == kDigestSize;
}

UserFileContents refuse(std::string reason) {
    UserFileContents c;
    c.error = std::move(reason);
    return c;
}

UserFileContents decodeStored(const unsigned char* data, std::size_t size) {
    // 12 header bytes plus the 32-byte trailer; exactly 44 bytes is a valid file holding zero
    // accounts.
    if (size < kHeaderSize + kDigestSize) {
        return refuse("truncated header");
    }
    const std::size_t body = size - kDigestSize;
    unsigned char digest[kDigestSize];
    // The checksum is checked before any field is parsed, so truncation or damage anywhere is
    // refused here; CRYPTO_memcmp takes the same time wherever the bytes differ.
    if (!sha256(data, body, digest) || CRYPTO_memcmp(digest, data + body, kDigestSize) != 0) {
        return refuse("checksum mismatch (truncated or damaged)");
    }
    Reader r(data, body);
    // Skips the magic, which DecodeUserFile has already matched.
    r.Take(kMagic.size());
    if (const std::uint16_t version = r.U16(); version != kVersion) {
        return refuse("unsupported version " + std::to_string(version));
    }
    // The reserved field is read past without checking its value.
    r.U16();
    const std::uint32_t count = r.U32();
    // Each account needs at least 16 bytes, so a count that cannot fit into the rest of the body
    // is refused before reserve; for example 160 remaining bytes allow at most 10 accounts.
    if (count > r.Remaining() / kMinAccountSize) {
        return refuse("account count larger than the file");
    }
    UserFileContents c;
    c.form = UserFileForm::Stored;
    c.users.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        tagUserData u;
        u.id = r.I32();
        u.level = r.I32();
        const std::uint16_t units = r.U16();
        // Checked before the name is taken, so a long length is reported as too long, not as
        // truncation.
        if (units > kMaxNameUnits) {
            return refuse("name too long in account " + std::to_string(i));
        }
        const unsigned char* name = r.Take(std::size_t{units} * 2);
        u.credential.iterations = r.U32();
        // Each length byte is read before its bytes; a length running past the end marks the
        // reader failed, which the single Failed check below catches.
        u.credential.salt = r.Bytes(r.U8());
        u.credential.hash = r.Bytes(r.U8());
        if (r.Failed()) {
            return refuse("truncated account " + std::to_string(i));
        }
        // One negative id or implausible credential refuses the whole file, not just that account.
        if (u.id < 0 || !IsPlausibleCredential(u.credential)) {
            return refuse("invalid account " + std::to_string(i));
        }
        // name is non-null here because Failed was checked, and it is converted only after every
        // check on the account has passed.
        u.name = Utf16leBytesToUtf8(std::string_view(reinterpret_cast<const char*>(name), units * 2u));
        c.users.push_back(std::move(u));
    }
    // The count must account for every byte up to the checksum; anything left over refuses the
    // file.
    if (r.Remaining() != 0) {
        return refuse("unexpected bytes after the accounts");
    }
    c.ok = true;
    return c;
}

// The zero-terminated UTF-16LE text of at most `units` units at `p`; `terminated` tells whether a zero
// was found within the field.
std::string legacyText(const unsigned char* p, std::size_t units, bool& terminated) {
    std::size_t n = 0;
    // Stops at the first zero unit or at the end of the field; for example a full 20-unit password
    // reads all 40 bytes and sets terminated to false.
    while (n < units && u16At(p + n * 2) != 0) {
        ++n;
    }
    terminated = n < units;
    return Utf16leBytesToUtf8(std::string_view(reinterpret_cast<const char*>(p), n * 2));
}

UserFileContents decodeLegacy(const unsigned char* data, std::size_t size) {
    // The count rounds down, so a trailing part shorter than a record is skipped.
    if (size < kLegacyUserRecordSize) {
        return refuse("shorter than one account record");
    }
    const std::size_t count = size / kLegacyUserRecordSize;
    UserFileContents c;
    c.form = UserFileForm::Legacy;
    // Clear passwords are kept apart from the accounts so they can be cleansed on both exits: on
    // refusal and after hashing.
    std::vector<std::string> passwords;
    passwords.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* rec = data + i * kLegacyUserRecordSize;
        tagUserData u;
        u.id = i32At(rec);
        u.level = i32At(rec + kLegacyLevelOffset);
        bool terminated = false;
        u.name = legacyText(rec + kLegacyNameOffset, kLegacyNameUnits, terminated);
        // A name must end within its field, unlike a password. The records before the bad one have
        // their passwords copied already, so those are cleansed before refusing.
        if (u.id < 0 || !terminated) {
            for (auto& p : passwords) {
                OPENSSL_cleanse(p.data(), p.size());
            }
            return refuse("invalid account record " + std::to_string(i));
        }
        // A password of the full 20 units has no terminator within its field.
        passwords.push_back(legacyText(rec + kLegacyPasswordOffset, kLegacyPasswordUnits, terminated));
        c.users.push_back(std::move(u));
    }
    // Hashing runs after all records have parsed, so a bad record late in the file costs no key
    // derivations. Once one MakeCredential fails, && skips the rest, yet every password is still
    // cleansed.
    bool hashed = true;
    for (std::size_t i = 0; i < count; ++i) {
        hashed = hashed && MakeCredential(passwords[i], c.users[i].credential);
        OPENSSL_cleanse(passwords[i].data(), passwords[i].size());
    }
    if (!hashed) {
        return refuse("could not hash the passwords");
    }
    c.ok = true;
    return c;
}

} // namespace

UserFileContents DecodeUserFile(const unsigned char* data, std::size_t size) {
    // An empty file is valid: ok with no accounts and form Empty.
    if (size == 0) {
        UserFileContents c;
        c.ok = true;
        return c;
    }
    // Fewer than four bytes, or a different start, goes to decodeLegacy, which refuses anything
    // shorter than one 304-byte record.
    if (size >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), data)) {
        return decodeStored(data, size);
    }
    return decodeLegacy(data, size);
}

std::vector<unsigned char> EncodeUserFile(const std::vector<tagUserData>& users) {
    // Header: magic, version, a reserved zero and the account count.
    std::vector<unsigned char> out(kMagic.begin(), kMagic.end());
    putU16(out, kVersion);
    putU16(out, 0);
    putU32(out, static_cast<std::uint32_t>(users.size()));
    for (const tagUserData& u : users) {
        std::string name = Utf8ToUtf16leBytes(u.name);
        // At most 254 bytes; the byte count stays even, so halving it gives the unit count written
        // next.
        name.resize(std::min(name.size(), kMaxNameUnits * 2));
        putI32(out, u.id);
        putI32(out, u.level);
        putU16(out, static_cast<std::uint16_t>(name.size() / 2));
        out.insert(out.end(), name.begin(), name.end());
        putU32(out, u.credential.iterations);
        putU8(out, static_cast<std::uint8_t>(u.credential.salt.size()));
        out.insert(out.end(), u.credential.salt.begin(), u.credential.salt.end());
        putU8(out, static_cast<std::uint8_t>(u.credential.hash.size()));
        out.insert(out.end(), u.credential.hash.begin(), u.credential.hash.end());
    }
    // On a digest failure nothing is returned, so no output ever lacks a valid trailer.
    unsigned char digest[kDigestSize] = {};
    if (!sha256(out.data(), out.size(), digest)) {
        return {};
    }
    out.insert(out.end(), digest, digest + kDigestSize);
    return out;
}

} // namespace quorlen
