#pragma once
// The XML form of the clock-data parameter file, as bytes in and out; the file itself is
// CHexParameterFile's business.
#include <string>
#include <string_view>

#include "link/HexParameterContent.h"

namespace quorlen {

// The whole file: declaration with encoding "utf8", one tab per nesting level. Throws
// std::invalid_argument for a text holding a NUL, which no XML file can carry.
std::string FormatHexParameterXml(const HexParameterContent& content);

// Reads a file's bytes into `content`: the list of sets is replaced, FileID, FileName and FileDate only
// when the file has them. A file whose texts hold a NUL ("&#0;", "&#;") is refused, since it could not be
// written again. On failure `content` is left untouched and `error` (when given) says why.
bool ParseHexParameterXml(std::string_view xml, HexParameterContent& content, std::string* error = nullptr);

} // namespace quorlen
