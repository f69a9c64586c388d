#pragma once
// One operator account and the levels that decide what it may do.
#include <cstdint>
#include <string>
#include <vector>

namespace quorlen {

constexpr int kLevelAdministrator = 2; // everything, including the accounts of others
constexpr int kLevelNormalUser = 3;    // operates the system, cannot set it up
constexpr int kLevelSceneUser = 5;     // connection and power panel only

// A password in stored form: a salted PBKDF2-HMAC-SHA-256 hash, or nothing for an account without one.
struct tagCredential {
    std::uint32_t iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;

    bool IsEmpty() const { return hash.empty(); }
};

struct tagUserData {
    std::int32_t id = -1; // -1: nobody has logged in yet
    std::string name;     // at most 127 UTF-16 code units, compared exactly
    tagCredential credential;
    std::int32_t level = 0;
};

} // namespace quorlen
