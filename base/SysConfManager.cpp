/*
 * Reads and writes named settings in an INI-form file whose path is set at construction. Each
 * typed accessor maps to a fixed section and key, or to a key built from its arguments, and each
 * read carries a default. A read either looks into the snapshot held in m_snapshot or opens the
 * file afresh through CIniFile. A write first drops that snapshot, then opens the file and sets
 * the value. So a run of reads after TakeSnapshot sees one frozen state of the file, and the first
 * write returns the object to reading the file on every call.
 */
#include "base/SysConfManager.h"

#include <cstdio>

#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

constexpr const char* kDefaultFont = "新宋体";

// Builds keys such as subtitle 2, what "Type", wall 1 giving "LastSubtitle2TypeInWall1"; the
// longest possible result, two eleven-character negative numbers around "FontType", is 48
// characters, so the 96-byte buffer never truncates.
std::string subtitleKey(const char* what, int wall, int subtitle) {
    char key[96];
    std::snprintf(key, sizeof key, "LastSubtitle%d%sInWall%d", subtitle, what, wall);
    return key;
}

// true selects the input section and false the output one; both sections use the same key,
// LastTryRes.
std::string tryResSection(bool input) {
    return input ? "InputResolution" : "OutputResolution";
}

} // namespace

CSysConfManager::CSysConfManager() {
    SetPath(DefaultPath());
}

CSysConfManager::CSysConfManager(const fs::path& iniPath) {
    SetPath(iniPath);
}

fs::path CSysConfManager::DefaultPath() {
    return ConfigFolder() / "sys.ini";
}

// Both arguments are ignored and 1 is returned without touching the file; this class writes the
// file only in SetInt and SetString.
int CSysConfManager::Load(const fs::path*, int) {
    return 1;
}

int CSysConfManager::Save(const fs::path*, int) {
    return 1;
}

// The snapshot is stored whatever Open returns, replaces any earlier one and lasts until the next
// SetInt or SetString.
void CSysConfManager::TakeSnapshot() {
    CIniFile ini;
    ini.Open(GetPath());
    m_snapshot = ini.Snapshot();
}

// With a snapshot present the file is not opened at all, so changes made to it since TakeSnapshot
// stay unseen.
int CSysConfManager::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
    if (m_snapshot) {
        return m_snapshot->GetInt(section, key, defaultValue);
    }
    CIniFile ini;
    ini.Open(GetPath());
    return ini.GetInt(section, key, defaultValue);
}

std::string CSysConfManager::GetString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) const {
    if (m_snapshot) {
        return m_snapshot->GetString(section, key, defaultValue);
    }
    CIniFile ini;
    ini.Open(GetPath());
    return ini.GetString(section, key, defaultValue);
}

// Forwards unchanged to GetString, so the same snapshot rule and default apply.
std::string CSysConfManager::GetStringDefault(const std::string& section, const std::string& key,
                                              const std::string& defaultValue) const {
    return GetString(section, key, defaultValue);
}

// The snapshot is dropped before the write, even when Open fails and nothing is written, so later
// reads go back to the file; a failed Open loses the value without any report.
void CSysConfManager::SetInt(const std::string& section, const std::string& key, int value) {
    m_snapshot.reset();
    CIniFile ini;
    if (ini.Open(GetPath())) {
        ini.SetInt(section, key, value);
    }
}

void CSysConfManager::SetString(const std::string& section, const std::string& key,
                                const std::string& value) {
    m_snapshot.reset();
    CIniFile ini;
    if (ini.Open(GetPath())) {
        ini.SetString(section, key, value);
    }
}

std::string CSysConfManager::GetDefaultIP() const {
    return GetString("DefaultAdddresss", "DefaultIP", "192.168.1.200");
}

void CSysConfManager::SetDefaultIP(const std::string& ip) {
    SetString("DefaultAdddresss", "DefaultIP", ip);
}

int CSysConfManager::GetTCPorUDP() const {
    return GetInt("TCPorUDP", "TCPorUDP", 0);
}

void CSysConfManager::SetTCPorUDP(int mode) {
    SetInt("TCPorUDP", "TCPorUDP", mode);
}

std::string CSysConfManager::GetDefaultSceneFilePath() const {
    // The default, used only when the key is absent, is the config folder with one preferred
    // separator appended.
    std::string folder = ConfigFolder().string();
    folder += fs::path::preferred_separator;
    return GetStringDefault("DefaultFilePath", "DefaultSceneFilePath", folder);
}

void CSysConfManager::SetDefaultSceneFilePath(const std::string& path) {
    SetString("DefaultFilePath", "DefaultSceneFilePath", path);
}

std::string CSysConfManager::GetLastUserName() const {
    return GetString("Login", "LastUserName", "");
}

void CSysConfManager::SetLastUserName(const std::string& name) {
    SetString("Login", "LastUserName", name);
}

void CSysConfManager::SetLastDevConfig(const std::string& folderName) {
    SetString("LastDevConfig", "LastDevConfig", folderName);
}

std::string CSysConfManager::GetLastTryRes(bool input) const {
    return GetString(tryResSection(input), "LastTryRes", "");
}

void CSysConfManager::SetLastTryRes(bool input, const std::string& timing) {
    SetString(tryResSection(input), "LastTryRes", timing);
}

// Type, font size and font type of one subtitle share the LastSubtitleType section and differ only
// in the word inside the key.
int CSysConfManager::GetLastSubtitleType(int wall, int subtitle) const {
    return GetInt("LastSubtitleType", subtitleKey("Type", wall, subtitle), 1);
}

void CSysConfManager::SetLastSubtitleType(int wall, int subtitle, int type) {
    SetInt("LastSubtitleType", subtitleKey("Type", wall, subtitle), type);
}

int CSysConfManager::GetLastSubtitleFontSize(int wall, int subtitle) const {
    return GetInt("LastSubtitleType", subtitleKey("FontSize", wall, subtitle), 70);
}

void CSysConfManager::SetLastSubtitleFontSize(int wall, int subtitle, int size) {
    SetInt("LastSubtitleType", subtitleKey("FontSize", wall, subtitle), size);
}

std::string CSysConfManager::GetLastSubtitleFontType(int wall, int subtitle) const {
    return GetString("LastSubtitleType", subtitleKey("FontType", wall, subtitle), kDefaultFont);
}

void CSysConfManager::SetLastSubtitleFontType(int wall, int subtitle, const std::string& font) {
    SetString("LastSubtitleType", subtitleKey("FontType", wall, subtitle), font);
}

// Colour and size use the same key name in different sections, so they are separate entries; the
// font type shares the size's section under a key of its own.
int CSysConfManager::GetLastInputLogoSubtitleColor() const {
    return GetInt("LastInputLogoSubtitleColor", "LastInputLogoSubtitleFont", 0);
}

void CSysConfManager::SetLastInputLogoSubtitleColor(int color) {
    SetInt("LastInputLogoSubtitleColor", "LastInputLogoSubtitleFont", color);
}

int CSysConfManager::GetLastInputLogoSubtitleType() const {
    return GetInt("LastInputLogoSubtitleType", "LastInputLogoSubtitleFont", 70);
}

void CSysConfManager::SetLastInputLogoSubtitleType(int size) {
    SetInt("LastInputLogoSubtitleType", "LastInputLogoSubtitleFont", size);
}

std::string CSysConfManager::GetLastInputLogoSubtitleFontType() const {
    return GetString("LastInputLogoSubtitleType", "LastInputLogoSubtitleFontType", kDefaultFont);
}

void CSysConfManager::SetLastInputLogoSubtitleFontType(const std::string& font) {
    SetString("LastInputLogoSubtitleType", "LastInputLogoSubtitleFontType", font);
}

void CSysConfManager::SetLastInputLogoSubtitleText(const std::string& text) {
    SetString("LastInputLogoSubtitleText", "LastInputLogoSubtitleFontText", text);
}

// The key is the port number in decimal, so port 7 reads key "7" of section InPortName; an absent
// key yields an empty string.
std::string CSysConfManager::GetInPortName(int port) const {
    return GetString("InPortName", std::to_string(port), "");
}

void CSysConfManager::SetInPortName(int port, const std::string& name) {
    SetString("InPortName", std::to_string(port), name);
}

std::string CSysConfManager::GetOutPortName(int port) const {
    return GetString("OutPortName", std::to_string(port), "");
}

void CSysConfManager::SetOutPortName(int port, const std::string& name) {
    SetString("OutPortName", std::to_string(port), name);
}

std::string CSysConfManager::GetMatrixInPortName(int port) const {
    return GetString("MatrixInPortName", std::to_string(port), "");
}

void CSysConfManager::SetMatrixInPortName(int port, const std::string& name) {
    SetString("MatrixInPortName", std::to_string(port), name);
}

std::string CSysConfManager::GetMatrixOutPortName(int port) const {
    return GetString("MatrixOutPortName", std::to_string(port), "");
}

void CSysConfManager::SetMatrixOutPortName(int port, const std::string& name) {
    SetString("MatrixOutPortName", std::to_string(port), name);
}

std::string CSysConfManager::GetPortType(int port) const {
    return GetString("PortType", std::to_string(port), "");
}

void CSysConfManager::SetPortType(int port, const std::string& type) {
    SetString("PortType", std::to_string(port), type);
}

std::string CSysConfManager::GetMatrixInPortType(int port) const {
    return GetString("MatrixInPortType", std::to_string(port), "");
}

void CSysConfManager::SetMatrixInPortType(int port, const std::string& type) {
    SetString("MatrixInPortType", std::to_string(port), type);
}

} // namespace quorlen
