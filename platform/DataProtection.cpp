/*
 * Encrypts small secrets with AES-CTR and authenticates them with HMAC-SHA256, both keyed from a
 * 32-byte random key kept in a per-user file. ProtectData reads that key, or creates it when no
 * file exists, then lays out a format byte, a random IV, the cipher text and a MAC over all three,
 * and Base64-encodes the result. UnprotectData checks the Base64, the format byte and the MAC
 * before it decrypts. The encryption and MAC keys are separate HMAC derivations of the stored key.
 */
#include "platform/DataProtection.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/aes_ctr.h>
#include <libavutil/base64.h>
#include <libavutil/hmac.h>
}

#include "platform/Paths.h"

namespace quorlen {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kMacBytes = 32;
constexpr std::size_t kIvBytes = AES_CTR_IV_SIZE;
constexpr std::uint8_t kFormat = 1;

using Key = std::array<std::uint8_t, kKeyBytes>;
using Bytes = std::vector<std::uint8_t>;

// getrandom may fill fewer bytes than asked, so it loops until all are filled; only EINTR is
// retried.
bool fillRandom(std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = getrandom(data + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Fails on end of file before `size` bytes; the extra one-byte read then demands end of file, so a
// 33-byte key file is rejected.
bool readAll(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    std::uint8_t extra = 0;
    return ::read(fd, &extra, 1) == 0; // exactly the key, nothing behind it
}

std::optional<Key> readKey(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    Key key{};
    struct stat st {};
    // Accepts only a regular file owned by the effective user and holding exactly the key;
    // O_NOFOLLOW refuses a symbolic link.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              readAll(fd, key.data(), key.size());
    // Group or other bits are cleared to leave mode 0600; if that fails the key is not used.
    if (ok && (st.st_mode & 077) != 0) {
        ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0; // others must not read it
    }
    ::close(fd);
    return ok ? std::optional<Key>(key) : std::nullopt;
}

std::optional<Key> createKey(const std::filesystem::path& path) {
    if (!CreateParentFolders(path)) {
        return std::nullopt;
    }
    Key key{};
    if (!fillRandom(key.data(), key.size())) {
        return std::nullopt;
    }
    // O_EXCL never overwrites an existing file, so two processes that race end up using the same
    // key.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Another process made it first: use that one.
        return errno == EEXIST ? readKey(path) : std::nullopt;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < key.size()) {
        const ssize_t n = ::write(fd, key.data() + done, key.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    // A partly written file is removed: left behind it would fail readKey, and ProtectData never
    // replaces a key file that exists.
    if (!ok) {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return key;
}

// Separate keys for encryption and authentication, both derived from the stored one.
std::array<std::uint8_t, kMacBytes> derive(const Key& key, std::string_view purpose) {
    // The purpose string is the HMAC message and the stored key the HMAC key, so "quorlen-enc" and
    // "quorlen-mac" give two different 32-byte keys.
    std::array<std::uint8_t, kMacBytes> out{};
    AVHMAC* hmac = av_hmac_alloc(AV_HMAC_SHA256);
    if (hmac) {
        av_hmac_calc(hmac, reinterpret_cast<const std::uint8_t*>(purpose.data()),
                     static_cast<unsigned>(purpose.size()), key.data(), static_cast<unsigned>(key.size()),
                     out.data(), static_cast<unsigned>(out.size()));
        av_hmac_free(hmac);
    }
    return out;
}

std::optional<std::array<std::uint8_t, kMacBytes>> mac(const Key& key, const Bytes& data) {
    const auto macKey = derive(key, "quorlen-mac");
    AVHMAC* hmac = av_hmac_alloc(AV_HMAC_SHA256);
    if (!hmac) {
        return std::nullopt;
    }
    std::array<std::uint8_t, kMacBytes> out{};
    av_hmac_calc(hmac, data.data(), static_cast<unsigned>(data.size()), macKey.data(),
                 static_cast<unsigned>(macKey.size()), out.data(), static_cast<unsigned>(out.size()));
    av_hmac_free(hmac);
    return out;
}

// CTR is its own inverse.
bool crypt(const Key& key, const std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
           std::size_t size) {
    // The IV sets where the counter starts; ProtectData draws a fresh random IV for every secret.
    const auto encKey = derive(key, "quorlen-enc");
    AVAESCTR* ctr = av_aes_ctr_alloc();
    if (!ctr || av_aes_ctr_init(ctr, encKey.data()) < 0) {
        av_aes_ctr_free(ctr);
        return false;
    }
    av_aes_ctr_set_iv(ctr, iv);
    av_aes_ctr_crypt(ctr, out, in, static_cast<int>(size));
    av_aes_ctr_free(ctr);
    return true;
}

// Visits every byte whatever the first difference, so the time taken does not depend on where the
// tags differ.
bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < size; ++i) {
        diff |= static_cast<std::uint8_t>(a[i] ^ b[i]);
    }
    return diff == 0;
}

} // namespace

std::filesystem::path DataProtectionKeyPath() {
    return ConfigFolder() / "NetCamera.key";
}

std::optional<std::string> ProtectData(std::string_view clear) {
    const std::filesystem::path path = DataProtectionKeyPath();
    auto key = readKey(path);
    if (!key) {
        std::error_code ec;
        // An error from exists counts as present too: a key file that fails readKey is left alone
        // and nothing is protected.
        if (std::filesystem::exists(path, ec) || ec) {
            return std::nullopt; // a key that cannot be read is never replaced: older secrets need it
        }
        key = createKey(path);
    }
    // Secrets above 1 MiB are refused.
    if (!key || clear.size() > (1u << 20)) {
        return std::nullopt;
    }
    // format, IV, cipher text, MAC over all before it
    Bytes blob(1 + kIvBytes + clear.size());
    blob[0] = kFormat;
    if (!fillRandom(blob.data() + 1, kIvBytes) ||
        !crypt(*key, blob.data() + 1, reinterpret_cast<const std::uint8_t*>(clear.data()),
               blob.data() + 1 + kIvBytes, clear.size())) {
        return std::nullopt;
    }
    // The MAC covers the format byte and IV as well as the cipher text, so a change to any of them
    // is caught.
    const auto tag = mac(*key, blob);
    if (!tag) {
        return std::nullopt;
    }
    blob.insert(blob.end(), tag->begin(), tag->end());
    // AV_BASE64_SIZE counts the terminating null: a 60-byte blob gives 81, that is 80 Base64
    // characters plus the null, which the resize below cuts off.
    std::string text(AV_BASE64_SIZE(blob.size()), '\0');
    if (!av_base64_encode(text.data(), static_cast<int>(text.size()), blob.data(),
                          static_cast<int>(blob.size()))) {
        return std::nullopt;
    }
    text.resize(text.find('\0'));
    return text;
}

std::optional<std::string> UnprotectData(std::string_view protectedText) {
    // A 1 MiB secret encodes to about 1.4 MiB of text, so every ProtectData output passes this
    // limit.
    if (protectedText.empty() || protectedText.size() > (2u << 20)) {
        return std::nullopt;
    }
    const std::string text(protectedText);
    Bytes blob(AV_BASE64_DECODE_SIZE(text.size()) + 1);
    // A 60-byte blob must come from exactly 80 characters, since AV_BASE64_SIZE(60) is 81, the
    // text length plus its terminator; text with trailing foreign characters decodes shorter and
    // fails. The minimum size still admits an empty secret.
    const int size = av_base64_decode(blob.data(), text.c_str(), static_cast<int>(blob.size()));
    // The decoder stops quietly at the first foreign character: the whole text must have been Base64.
    if (size < static_cast<int>(1 + kIvBytes + kMacBytes) ||
        static_cast<std::size_t>(AV_BASE64_SIZE(static_cast<std::size_t>(size))) != text.size() + 1) {
        return std::nullopt;
    }
    blob.resize(static_cast<std::size_t>(size));
    // Another format byte is rejected before the key is read.
    if (blob[0] != kFormat) {
        return std::nullopt;
    }
    // Only reads the key: without a key file nothing decrypts.
    const auto key = readKey(DataProtectionKeyPath());
    if (!key) {
        return std::nullopt;
    }
    // Everything before the last 32 bytes is what ProtectData's MAC covered.
    const Bytes body(blob.begin(), blob.end() - kMacBytes);
    const auto tag = mac(*key, body);
    if (!tag || !sameBytes(tag->data(), blob.data() + body.size(), kMacBytes)) {
        return std::nullopt;
    }
    // The body minus format byte and IV; zero for an empty secret.
    const std::size_t clearSize = body.size() - 1 - kIvBytes;
    std::string clear(clearSize, '\0');
    if (!crypt(*key, body.data() + 1, body.data() + 1 + kIvBytes,
               reinterpret_cast<std::uint8_t*>(clear.data()), clearSize)) {
        return std::nullopt;
    }
    return clear;
}

} // namespace quorlen
