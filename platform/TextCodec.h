#pragma once
// Text conversions at file and wire boundaries. Inside the program text is UTF-8 in std::string.
#include <optional>
#include <string>
#include <string_view>

namespace quorlen {

std::u16string Utf8ToUtf16(std::string_view utf8);  // invalid input becomes U+FFFD
std::string Utf16ToUtf8(std::u16string_view utf16); // lone surrogates become U+FFFD

// UTF-16 little-endian byte strings, as stored in files and records (no byte-order mark handled here).
std::string Utf8ToUtf16leBytes(std::string_view utf8);
std::string Utf16leBytesToUtf8(std::string_view bytes); // an odd trailing byte is ignored

// GBK (code page 936): the 8-bit encoding of the device's texts and of INI files without a byte-order mark.
// The checked forms return nothing when the input cannot be converted.
std::optional<std::string> GbkToUtf8Checked(std::string_view gbk);
std::optional<std::string> Utf8ToGbkChecked(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);  // unconvertible bytes become '?'
std::string Utf8ToGbk(std::string_view utf8); // unconvertible characters become '?'
// Addresses sent to other devices: characters GBK cannot hold are dropped.
std::string ToGbkDroppingOthers(std::string_view utf8);

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

} // namespace quorlen
