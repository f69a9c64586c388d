#pragma once
// User-interface state that belongs to the installation rather than to a device: the language list, the
// last subtitle and input-logo settings and the background pictures of each screen wall ("AppData.xml").
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorlen {

class AppDataDocument;

class CAppData {
public:
    static constexpr int kWallCount = 6;
    static constexpr int kSlotCount = 2;

    // The input-logo font, field for field as the file stores it.
    struct LogoFont {
        std::int32_t lfHeight = -24;
        std::int32_t lfWidth = 0;
        std::int32_t lfEscapement = 0;
        std::int32_t lfOrientation = 0;
        std::int32_t lfWeight = 400;
        std::uint8_t lfItalic = 0;
        std::uint8_t lfUnderline = 0;
        std::uint8_t lfStrikeOut = 0;
        std::uint8_t lfCharSet = 1;
        std::uint8_t lfOutPrecision = 0;
        std::uint8_t lfClipPrecision = 0;
        std::uint8_t lfQuality = 0;
        std::uint8_t lfPitchAndFamily = 0;
        std::array<std::uint16_t, 32> lfFaceName{'S', 'i', 'm', 'S', 'u', 'n'}; // UTF-16, zero-terminated

        // The face name as UTF-8, up to the first zero.
        std::string GetFaceName() const;
        // Stores at most 31 UTF-16 units (cut at a whole character) and the terminating zero.
        void SetFaceName(const std::string& utf8);

        bool operator==(const LogoFont&) const = default;
    };

    CAppData() = default;
    CAppData(const CAppData&) = delete;
    CAppData& operator=(const CAppData&) = delete;

    // "AppData.xml" in the per-user stand-in for the program folder (installed folders are read-only).
    static std::filesystem::path FilePath();

    // Reads the file into this instance. A missing file changes nothing and says nothing; an unreadable
    // one shows "配置文件错误!" and keeps the members read before the fault.
    void Reload();
    // Writes the whole instance; failures are silent.
    void Save() const;

    std::vector<std::string> GetLanguageList() const;
    std::vector<std::string> GetLanguageFileNames() const;

    // One list of (background slot 0-1, screen wall 0-5); empty for indexes out of range.
    std::vector<std::string> GetBgPaths(int slot, int wall) const;
    std::vector<std::string> GetBgStartX(int slot, int wall) const;
    std::vector<std::string> GetBgStartY(int slot, int wall) const;
    std::vector<std::string> GetBgWidth(int slot, int wall) const;
    std::vector<std::string> GetBgHeight(int slot, int wall) const;
    // Replaces the five lists of one screen wall and slot; indexes out of range change nothing.
    void SetBgInfo(const std::vector<std::string>& paths, int slot, int wall,
                   const std::vector<std::string>& startX, const std::vector<std::string>& startY,
                   const std::vector<std::string>& widths, const std::vector<std::string>& heights);

    std::string GetSubTitleText() const;
    void SetSubTitleText(const std::string& text);
    std::string GetSubTitleSize() const;
    void SetSubTitleSize(const std::string& size);
    std::string GetInputLogoTextContent() const;
    void SetInputLogoTextContent(const std::string& text);
    LogoFont GetInputLogo() const { return m_InputLogo; }
    void SetInputLogo(const LogoFont& font) { m_InputLogo = font; }
    std::int32_t GetInputColor() const { return m_InputColor; }
    void SetInputColor(std::int32_t color) { m_InputColor = color; }

    // Storage forms of the members (wide texts, as the file holds them).
    using WideList = std::vector<std::wstring>;
    using BgTable = std::array<std::array<WideList, kSlotCount>, kWallCount>; // [wall][slot]

private:
    friend class AppDataDocument;

    // Stored in this order, under these names.
    WideList m_LanguageList;
    WideList m_LanguageFileName;
    std::wstring m_SubTitleText;
    std::wstring m_SubTitleSize;
    std::wstring m_InputLogoTextContent;
    LogoFont m_InputLogo;
    std::int32_t m_InputColor = 0x00FFFFFF; // white: readable on dark and coloured video
    BgTable m_bgPaths;
    BgTable m_bgStartX;
    BgTable m_bgStartY;
    BgTable m_bgWidth;
    BgTable m_bgHeiht;
};

// The application context's instance, created and read from the file on the first call. GUI thread only.
CAppData* GetAppData();

} // namespace quorlen
