#pragma once
// Byte layouts of "userinfo.dat".
//
// Legacy form (read only, never written): 304-byte records, little-endian: id (i32), name (128 UTF-16
// units, zero-terminated), password in clear (20 UTF-16 units), level (i32). A trailing part shorter
// than a record is ignored.
//
// Stored form, little-endian:
//   header  "QUS\xD2", version (u16) = 1, reserved (u16) = 0, account count (u32)
//   account id (i32), level (i32), name length in UTF-16 units (u16, at most 127), name (UTF-16LE),
//           iterations (u32), salt length (u8), salt, hash length (u8), hash
//   trailer SHA-256 of every byte before it
// The fourth magic byte has its top bit set, so the first four bytes, read as a legacy id, would be
// negative, which no legacy record holds: the two forms are told apart by the first four bytes.
#include <cstddef>
#include <string>
#include <vector>

#include "shell/UserData.h"

namespace quorlen {

enum class UserFileForm { Empty, Stored, Legacy };

struct UserFileContents {
    bool ok = false;
    UserFileForm form = UserFileForm::Empty;
    std::vector<tagUserData> users;
    std::string error; // why the bytes were refused, for the log
};

// Never throws on bad bytes: a refused file comes back with `ok` false and a reason. Legacy passwords
// are hashed into credentials here, so the caller never holds them in clear.
UserFileContents DecodeUserFile(const unsigned char* data, std::size_t size);

// The stored form of `users`; empty only when the checksum could not be computed.
std::vector<unsigned char> EncodeUserFile(const std::vector<tagUserData>& users);

constexpr std::size_t kLegacyUserRecordSize = 304;

} // namespace quorlen
