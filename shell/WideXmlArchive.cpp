/*
 * Helpers for the wide XML archives. ExpectXmlElement peeks at the next opening tag and rewinds
 * the stream to where it started. The two converters turn lists of strings between wide and UTF-8
 * text, one item at a time.
 */
#include "shell/WideXmlArchive.h"

#include <stdexcept>

#include "platform/TextCodec.h"

namespace quorlen {

namespace {

bool isXmlSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

} // namespace

void ExpectXmlElement(std::wistream& in, std::string_view name) {
    const auto start = in.tellg();
    // A stream that cannot report its position cannot be rewound, so it never matches and the call
    // throws.
    bool match = start != std::wistream::pos_type(-1);
    wchar_t c = 0;
    // Skips leading XML whitespace; the first other character must be '<'.
    while (match && in.get(c) && isXmlSpace(c)) {
    }
    match = match && in && c == L'<';
    for (std::size_t i = 0; match && i < name.size(); ++i) {
        match = in.get(c) && c == static_cast<unsigned char>(name[i]);
    }
    // The tag must end right after the name, so "<items" does not match the name "item".
    match = match && in.get(c) && (isXmlSpace(c) || c == L'>' || c == L'/');
    // Clears the fail or end-of-file state the peek left, so the seek back works and the stream
    // stays usable whatever the result.
    in.clear();
    if (start != std::wistream::pos_type(-1)) {
        in.seekg(start);
    }
    if (!match) {
        throw std::runtime_error("unexpected element instead of " + std::string(name));
    }
}

std::vector<std::string> WideListToUtf8(const std::vector<std::wstring>& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const std::wstring& item : list) {
        out.push_back(WideToUtf8(item));
    }
    return out;
}

std::vector<std::wstring> Utf8ListToWide(const std::vector<std::string>& list) {
    std::vector<std::wstring> out;
    out.reserve(list.size());
    for (const std::string& item : list) {
        out.push_back(Utf8ToWide(item));
    }
    return out;
}

} // namespace quorlen
