#pragma once
// The layout file (".scr"): the windows of a wall on the operator's disk. A 12-byte header, a check byte
// (XOR of the stored body) and the scrambled body of 102-byte window records. Saving writes wall 0's
// windows; loading replaces the windows of the wall shown, on the device and in the page.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "wall/DrawWndPage.h"

namespace quorlen {

struct LayoutFileOutcome {
    bool ok = false;
    bool error = false;
    std::optional<Notice> notice; // what the view shows, if anything
    // Loading ended at a damaged record; the windows before it stay and the loaded text is shown all
    // the same.
    bool damaged = false;
};

inline constexpr char kLayoutFileHeader[] = "00FFFFFFFF00";
inline constexpr std::size_t kLayoutFileHeaderSize = 12;

LayoutFileOutcome WriteLayoutFile(CDrawWndPage& page, const std::filesystem::path& path);
LayoutFileOutcome ReadLayoutFile(CDrawWndPage& page, const std::filesystem::path& path);
// The whole file as read.
LayoutFileOutcome ReadLayoutBytes(CDrawWndPage& page, std::string_view file);

} // namespace quorlen
