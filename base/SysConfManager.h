#pragma once
// Typed access to the settings file "sys.ini" (or, after SetPath, to any other file of the same INI form:
// per-device port names, language packs). Short-lived: every call opens, uses and releases the file, so
// nothing is cached between calls (unless asked, see TakeSnapshot). No accessor reports an error: reads
// fall back to their defaults.
#include <filesystem>
#include <optional>
#include <string>

#include "base/BaseFileManager.h"
#include "platform/IniFile.h"

namespace quorlen {

class CSysConfManager : public CBaseFileManager {
public:
    // On "<config folder>/sys.ini"; creates the missing folders.
    CSysConfManager();
    // On another file of the INI form; creates the missing folders.
    explicit CSysConfManager(const std::filesystem::path& iniPath);

    static std::filesystem::path DefaultPath();

    int Load(const std::filesystem::path* path, int flag) override;
    int Save(const std::filesystem::path* path, int flag) override;

    // Reads from here on come from the file as it is now, until the next write through this object: one
    // reading for many lookups in a row (a load naming hundreds of ports).
    void TakeSnapshot();

    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;
    std::string GetStringDefault(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const;
    void SetInt(const std::string& section, const std::string& key, int value);
    void SetString(const std::string& section, const std::string& key, const std::string& value);

    std::string GetDefaultIP() const;
    void SetDefaultIP(const std::string& ip);
    int GetTCPorUDP() const;
    void SetTCPorUDP(int mode);
    // Default: the config folder with a trailing separator.
    std::string GetDefaultSceneFilePath() const;
    void SetDefaultSceneFilePath(const std::string& path);
    std::string GetLastUserName() const;
    void SetLastUserName(const std::string& name);
    void SetLastDevConfig(const std::string& folderName);
    // `input` picks the input timing section, else the output one.
    std::string GetLastTryRes(bool input) const;
    void SetLastTryRes(bool input, const std::string& timing);

    int GetLastSubtitleType(int wall, int subtitle) const;
    void SetLastSubtitleType(int wall, int subtitle, int type);
    int GetLastSubtitleFontSize(int wall, int subtitle) const;
    void SetLastSubtitleFontSize(int wall, int subtitle, int size);
    std::string GetLastSubtitleFontType(int wall, int subtitle) const;
    void SetLastSubtitleFontType(int wall, int subtitle, const std::string& font);

    int GetLastInputLogoSubtitleColor() const;
    void SetLastInputLogoSubtitleColor(int color);
    int GetLastInputLogoSubtitleType() const;
    void SetLastInputLogoSubtitleType(int size);
    std::string GetLastInputLogoSubtitleFontType() const;
    void SetLastInputLogoSubtitleFontType(const std::string& font);
    void SetLastInputLogoSubtitleText(const std::string& text);

    // Port names and types of the per-device port-name file, keyed by port number.
    std::string GetInPortName(int port) const;
    void SetInPortName(int port, const std::string& name);
    std::string GetOutPortName(int port) const;
    void SetOutPortName(int port, const std::string& name);
    std::string GetMatrixInPortName(int port) const;
    void SetMatrixInPortName(int port, const std::string& name);
    std::string GetMatrixOutPortName(int port) const;
    void SetMatrixOutPortName(int port, const std::string& name);
    std::string GetPortType(int port) const;
    void SetPortType(int port, const std::string& type);
    std::string GetMatrixInPortType(int port) const;
    void SetMatrixInPortType(int port, const std::string& type);

private:
    std::optional<CIniSnapshot> m_snapshot;
};

} // namespace quorlen
