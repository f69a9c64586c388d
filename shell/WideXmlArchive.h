#pragma once
// Helpers of the program's wide XML archives (boost.serialization xml_w*archive files).
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

// Throws std::runtime_error unless the next element of `in` opens with tag `name`; consumes nothing.
// The archive compares only closing tags, so readers check the opening ones with this.
void ExpectXmlElement(std::wistream& in, std::string_view name);

std::vector<std::string> WideListToUtf8(const std::vector<std::wstring>& list);
std::vector<std::wstring> Utf8ListToWide(const std::vector<std::string>& list);

} // namespace quorlen
