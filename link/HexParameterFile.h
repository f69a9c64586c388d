#pragma once
// The clock-data parameter file: the program's one copy of a loaded file, and the writing of
// "GenerateXml.xml" in the current folder.
#include <string>

#include "link/HexParameterContent.h"

namespace quorlen {

class CHexParameterFile {
public:
    static constexpr const char* kGeneratedFileName = "GenerateXml.xml";

    // Replaces any earlier "GenerateXml.xml" in the current folder. The instance itself is not changed.
    bool WriteHexParameterFile(const HexParameterContent& content);

    // Reads the file at `path` into this instance. On failure the instance keeps what it held before.
    bool ReadHexParameterFile(const std::string& path);

    const HexParameterContent& GetContent() const { return m_content; }
    // Why the last write or read failed, for the operator.
    const std::string& GetLastError() const { return m_lastError; }

private:
    HexParameterContent m_content;
    std::string m_lastError;
};

// The program's single instance, created on first use.
CHexParameterFile* GetHexParameterFile();

} // namespace quorlen
