#include "wall/LayoutFile.h"

#include <cstring>
#include <vector>

#include "base/BaseFileManager.h"
#include "base/SysConfManager.h"
#include "link/LinkStatus.h"
#include "platform/FileReplace.h"
#include "wall/WindowTracker.h"

namespace quorlen {

namespace {

// Far above any wall's windows; a larger file is not a layout file.
constexpr std::uintmax_t kMaxFileSize = 16 * 1024 * 1024;

// The file's messages are the system's own words, the same in every language.
Notice told(const char* text) {
    return Notice(text, {}, MsgIcon::Information);
}

Notice failed(const char* text) {
    return Notice(text, {}, MsgIcon::Error);
}

} // namespace

LayoutFileOutcome WriteLayoutFile(CDrawWndPage& page, const std::filesystem::path& path) {
    const int count = page.GetWindowCount(0);
    const auto recordSize = static_cast<std::size_t>(CDrawWndObj::GetRecordSize());
    std::vector<std::uint8_t> body(recordSize * static_cast<std::size_t>(std::max(count, 0)));
    std::size_t position = 0;
    for (int i = 0; i < count; ++i) {
        if (page.GetWindowAt(i, 0)->WriteRecord(body, position) < 0) {
            break;
        }
    }
    body.resize(position);
    ScrambleBuffer(body.data(), body.data(), body.size());
    unsigned char check = 0;
    ComputeXorCheck(body.data(), check, body.size());

    std::string bytes(kLayoutFileHeader, kLayoutFileHeaderSize);
    bytes.push_back(static_cast<char>(check));
    bytes.append(reinterpret_cast<const char*>(body.data()), body.size());
    // The whole file replaces the old one at once, so a failed write leaves the previous file intact.
    if (!ReplaceFileBytes(path, bytes)) {
        return {.ok = false, .error = true, .notice = failed("Create file error!")};
    }
    CSysConfManager().SetDefaultSceneFilePath(path.string());
    return {.ok = true, .error = false, .notice = told("File saved: [").With(path.string() + "]")};
}

LayoutFileOutcome ReadLayoutFile(CDrawWndPage& page, const std::filesystem::path& path) {
    if (!WallEditAllowed()) {
        return {};
    }
    const std::optional<std::string> file = ReadFileBytes(path, kMaxFileSize);
    if (!file) {
        return {.ok = false, .error = true, .notice = failed("Open file error!")};
    }
    return ReadLayoutBytes(page, *file);
}

LayoutFileOutcome ReadLayoutBytes(CDrawWndPage& page, std::string_view file) {
    if (!WallEditAllowed()) {
        return {};
    }
    if (file.size() < kLayoutFileHeaderSize + 1 ||
        std::memcmp(file.data(), kLayoutFileHeader, kLayoutFileHeaderSize) != 0) {
        return {.ok = false, .error = true, .notice = failed("Illegal input file!")};
    }
    std::vector<std::uint8_t> body(file.begin() + static_cast<std::ptrdiff_t>(kLayoutFileHeaderSize + 1),
                                   file.end());
    const auto check = static_cast<unsigned char>(file[kLayoutFileHeaderSize]);
    if (!VerifyXorCheck(body.data(), check, body.size())) {
        return {.ok = false, .error = true, .notice = failed("Block check charaters failed!")};
    }
    UnscrambleBuffer(body.data(), body.data(), body.size());

    const int wall = page.GetCurrentWall();
    page.RemoveAllWindows(wall);
    page.Link().ShutAsync(wall, 0, [](int) {});
    std::size_t position = 0;
    bool damaged = false;
    while (true) {
        auto window = std::make_unique<CDrawWndObj>(page, 0, 0);
        const std::size_t at = position;
        if (window->ReadRecord(body, position) < 0) {
            // A whole record without its markers is damage; a short tail is not.
            damaged = body.size() - at >= static_cast<std::size_t>(CDrawWndObj::GetRecordSize());
            break;
        }
        CDrawWndObj* raw = window.get();
        raw->SaveRects();
        // Every record read is opened on the device, without waiting: the window shows at once, pending. A
        // window whose level another window of the file already took is not kept (its OPEN still goes).
        const tagPortRect r = raw->GetWndRect();
        const std::uint64_t serial = raw->Serial();
        const int id = raw->GetWindowId();
        const std::int32_t source = raw->GetSource();
        raw->AttachPreview(id);
        const std::unique_ptr<CDrawWndObj> levelTaken = page.AddWindowSortedOnWall(std::move(window), wall);
        if (!levelTaken) {
            page.CommitLayers(*raw, false, wall);
            raw->BeginPending();
        }
        // A refused OPEN is not kept while the device is still linked.
        page.Link().OpenAsync(wall, id, source, r.left, r.top, r.right - 1, r.bottom - 1,
                              [&page, wall, serial](int result) {
                                  CDrawWndObj* opened = page.FindWindowBySerial(serial, wall);
                                  if (!opened) {
                                      return;
                                  }
                                  opened->EndPending();
                                  if (!IsFailedResult(result) || !page.Link().Linked()) {
                                      return;
                                  }
                                  page.CommitLayers(*opened, true, wall);
                                  page.RemoveWindow(opened);
                              });
    }
    if (const int n = page.GetWindowCount(wall); n > 0) {
        page.SelectWindowOnWall(page.GetWindowAt(n - 1, wall), wall);
    }
    return {.ok = true, .error = false, .notice = told("Scene file loaded!"), .damaged = damaged};
}

} // namespace quorlen
