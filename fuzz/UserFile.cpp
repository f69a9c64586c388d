// "userinfo.dat", legacy or stored form: decoded, encoded and decoded again into the same accounts.
// With the first byte odd the rest gets a correct checksum trailer, so the fuzzer reaches the accounts
// behind it. The fuzz build derives password keys with one iteration (QUORLEN_FUZZ_CHEAP_KDF).
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "shell/UserFile.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "UserFile";

bool sameAccounts(const std::vector<tagUserData>& a, const std::vector<tagUserData>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].level != b[i].level ||
            a[i].credential.iterations != b[i].credential.iterations ||
            a[i].credential.salt != b[i].credential.salt || a[i].credential.hash != b[i].credential.hash) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::vector<unsigned char> bytes(data + 1, data + size);
    if ((data[0] & 1) != 0) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
            return 0;
        }
        bytes.insert(bytes.end(), digest, digest + length);
    }
    const UserFileContents first = DecodeUserFile(bytes.data(), bytes.size());
    if (!first.ok) {
        FUZZ_EXPECT(kTarget, !first.error.empty() && first.users.empty());
        return 0;
    }
    const std::vector<unsigned char> encoded = EncodeUserFile(first.users);
    FUZZ_EXPECT(kTarget, !encoded.empty());
    const UserFileContents second = DecodeUserFile(encoded.data(), encoded.size());
    FUZZ_EXPECT(kTarget, second.ok);
    FUZZ_EXPECT(kTarget, second.form == UserFileForm::Stored);
    FUZZ_EXPECT(kTarget, sameAccounts(first.users, second.users));
    FUZZ_EXPECT(kTarget, EncodeUserFile(second.users) == encoded);
    return 0;
}
