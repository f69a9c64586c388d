/*
 * Makes and checks PBKDF2-HMAC-SHA-256 credentials. MakeCredential draws a fresh random salt and
 * derives the hash with the current iteration count. VerifyCredential derives again with the
 * stored salt and count and compares in constant time. IsPlausibleCredential bounds what a stored
 * credential may hold before any derivation runs. derive is the one path into the hash for both.
 */
#include "shell/UserCredential.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace quorlen {

namespace {

// Bounds on a credential read from a file. kCredentialSaltBytes (16) lies inside the salt range,
// so every credential made here passes the check.
constexpr std::uint32_t kMaxIterations = 10'000'000;
constexpr std::size_t kMinSaltBytes = 8;
constexpr std::size_t kMaxSaltBytes = 64;

bool derive(std::string_view password, const std::vector<unsigned char>& salt, std::uint32_t iterations,
            std::vector<unsigned char>& hash) {
    // The output is sized to 32 bytes before the call, so its length always equals what
    // IsPlausibleCredential demands.
    hash.assign(kCredentialHashBytes, 0);
#ifdef QUORLEN_FUZZ_CHEAP_KDF
    iterations = 1; // fuzz build only: the parsers around it are what is under test
#endif
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                             static_cast<int>(hash.size()), hash.data()) == 1;
}

} // namespace

bool MakeCredential(std::string_view password, tagCredential& out) {
    // Cleared first, so every failure return leaves it empty; made is moved in only after both the
    // salt and the hash succeed.
    out = tagCredential{};
    if (password.empty()) {
        return true;
    }
    tagCredential made;
    made.iterations = kCredentialIterations;
    made.salt.assign(kCredentialSaltBytes, 0);
    if (RAND_bytes(made.salt.data(), static_cast<int>(made.salt.size())) != 1) {
        return false;
    }
    if (!derive(password, made.salt, made.iterations, made.hash)) {
        return false;
    }
    out = std::move(made);
    return true;
}

bool VerifyCredential(const tagCredential& credential, std::string_view entered) {
    if (credential.IsEmpty()) {
        // An empty credential, one with no hash, accepts only an empty entry and is never hashed.
        return entered.empty();
    }
    // Checked before derive, so an excessive iteration count or odd salt size is refused rather
    // than computed; it also ensures the stored hash holds the 32 bytes that CRYPTO_memcmp reads.
    if (!IsPlausibleCredential(credential)) {
        return false;
    }
    std::vector<unsigned char> hash;
    if (!derive(entered, credential.salt, credential.iterations, hash)) {
        return false;
    }
    return CRYPTO_memcmp(hash.data(), credential.hash.data(), hash.size()) == 0;
}

bool IsPlausibleCredential(const tagCredential& credential) {
    if (credential.IsEmpty()) {
        // An empty credential is plausible only without parameters as well, as MakeCredential
        // leaves it for an empty password.
        return credential.iterations == 0 && credential.salt.empty();
    }
    return credential.iterations >= 1 && credential.iterations <= kMaxIterations &&
           credential.salt.size() >= kMinSaltBytes && credential.salt.size() <= kMaxSaltBytes &&
           credential.hash.size() == kCredentialHashBytes;
}

} // namespace quorlen
