#pragma once
// Per-user protection of small secrets (stored camera passwords): encrypted and authenticated with a
// random key that only this user can read. The key is made on first use and never leaves its file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorlen {

// "<config folder>/NetCamera.key", 32 random bytes, mode 0600.
std::filesystem::path DataProtectionKeyPath();

// Base64 text of the protected secret; nothing when the key cannot be made or read.
std::optional<std::string> ProtectData(std::string_view clear);
// The secret again; nothing when the text does not decode, was not made with this user's key, or was
// changed. Never creates the key.
std::optional<std::string> UnprotectData(std::string_view protectedText);

} // namespace quorlen
