/*
 * Turns clock-data content into "GenerateXml.xml" and reads a chosen file back into the instance,
 * recording each failure's reason for the operator. Both calls clear m_lastError first, so a
 * success leaves no stale reason, and they report through a bool.
 */
#include "link/HexParameterFile.h"

#include <filesystem>

#include "link/CommunicateManager.h"
#include "link/HexParameterXml.h"
#include "platform/ContextPart.h"
#include "platform/FileReplace.h"

namespace quorlen {

namespace {
// Far above any device's clock data; keeps a wrong pick in the file dialog from filling memory.
constexpr std::uintmax_t kMaxFileSize = 64u * 1024u * 1024u;
} // namespace

bool CHexParameterFile::WriteHexParameterFile(const HexParameterContent& content) {
    m_lastError.clear();
    std::string bytes;
    try {
        // Forming the XML can throw; the exception becomes a false return with its text as the
        // reason, and nothing is written.
        bytes = FormatHexParameterXml(content);
    } catch (const std::exception& e) {
        m_lastError = std::string("the file could not be formed: ") + e.what();
        return false;
    }
    if (!ReplaceFileBytes(kGeneratedFileName, bytes)) {
        m_lastError = std::string("\"") + kGeneratedFileName + "\" could not be written";
        return false;
    }
    return true;
}

bool CHexParameterFile::ReadHexParameterFile(const std::string& path) {
    m_lastError.clear();
    // The size cap keeps a wrongly picked large file out of memory.
    const auto bytes = ReadFileBytes(std::filesystem::path(path), kMaxFileSize);
    if (!bytes) {
        m_lastError = "\"" + path + "\" could not be opened";
        return false;
    }
    std::string why;
    if (!ParseHexParameterXml(*bytes, m_content, &why)) {
        m_lastError = "\"" + path + "\": " + why;
        return false;
    }
    return true;
}

CCommunicateManager& CHexParameterFile::Link() const {
    // For a file made by the default constructor m_link is null; HandedPart gets the text naming
    // that case.
    return HandedPart(m_link, "the link of a clock data file of its own");
}

CHexParameterFile* GetHexParameterFile() {
    return ContextBinding<ContextPart<CHexParameterFile>>::Get().get();
}

} // namespace quorlen
