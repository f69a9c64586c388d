#pragma once
// Turning passwords into stored credentials and checking entries against them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/UserData.h"

namespace quorlen {

constexpr std::uint32_t kCredentialIterations = 600000;
constexpr std::size_t kCredentialSaltBytes = 16;
constexpr std::size_t kCredentialHashBytes = 32;

// An empty password gives an empty credential. Returns false, leaving `out` empty, when the system's
// random source or the hash fails: an account must never get a weaker credential instead.
bool MakeCredential(std::string_view password, tagCredential& out);

// True when `entered` is the password of `credential`; an empty credential matches only an empty entry.
// The comparison takes the same time wherever the hashes differ.
bool VerifyCredential(const tagCredential& credential, std::string_view entered);

// Whether a credential read from a file has sane parameters (a corrupt iteration count must not stall
// the login for hours).
bool IsPlausibleCredential(const tagCredential& credential);

} // namespace quorlen
