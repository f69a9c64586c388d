#pragma once
// The front matrix (the switching device whose outputs feed the device's inputs): its size, address,
// wiring to the device and the last input switched to each of its outputs, kept in "PreMatrixData.xml"
// (a wide XML archive of the serialization library) in the program's data folder.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/DevicePanelText.h"

namespace quorlen {

class CPreMatrixData {
public:
    // The front matrix's factory login; the settings start there.
    static constexpr const char* kDefaultLogin = "vomk";
    // Names made from the typed input count stop here, so a mistyped count cannot flood the lists.
    static constexpr int kMaxInputs = 4096;

    std::string m_inputNum;       // number of front inputs, as typed
    std::string m_matrixLink;     // host name or IPv4 address
    std::string m_matrixConnects; // "front output=device input" per line, CR LF between lines
    std::vector<std::string> m_matrixInputName;
    std::map<int, int> m_SwitchStatus; // front output -> front input last switched to it
    std::string m_loginUser = kDefaultLogin;
    std::string m_loginPassword = kDefaultLogin; // in the file only in its protected form

    static std::filesystem::path FilePath();

    // True when the file was read whole. A missing or damaged file gives false; the fields read before
    // the fault keep their new values, the rest stay as they were.
    bool Load();
    // Replaces the file; false when it could not be written (the old file then stays).
    bool Save() const;

    // Device input (as written in the wiring) -> the front input that reaches it now.
    FrontMatrixMap GetBackInputMap() const;

    // m_inputNum read as the C library reads an integer: leading blanks, a sign, digits; 0 without any.
    int InputCount() const;
    // Replaces the names with "矩阵输入1" ... "矩阵输入<n>" for the typed count (none for n <= 0).
    void MakeInputNames();

    bool operator==(const CPreMatrixData&) const = default;
};

} // namespace quorlen
