// Scene commands: recall and read scenes (whole or in chunks of 32 windows), store and write them, and
// their names.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/ReplySlots.h"
#include "link/SceneRecords.h"
#include "platform/TextCodec.h"

namespace quorlen {

namespace {

// Window values come after the chunk head: scene, first window, count.
constexpr int kChunkHeadValues = 3;
// A content chunk carries the window id before each window's content values.
constexpr int kContentEntryValues = 1 + kWindowContentValues;

bool isWallIndex(int wallIndex) {
    return wallIndex >= 0 && wallIndex <= 5;
}

bool isSceneWall(int wallIndex) {
    return isWallIndex(wallIndex) || wallIndex == kMatrixWall;
}

int sendSceneSet(CCommunicateManager& link, const char* code, const std::string& text, int prefixType,
                 std::uint32_t unit) {
    std::array<std::uint8_t, 64> reply{};
    return link.SendTextCommand(code, text, 1, reply, prefixType, unit);
}

// `n` values of a window list starting at slot `first`. The parser already turned an id's letter A or B
// into bits 16 and up; only the window number is kept.
void appendWindowValues(const ReplySlots& slots, int first, int n, std::vector<std::int32_t>& out) {
    for (int i = 0; i < n; ++i) {
        std::int32_t v = SlotToIntWithoutWallLetter(slots[static_cast<std::size_t>(first + i)]);
        if (i % kWindowEntryValues == 1) {
            v &= 0xFFFF;
        }
        out.push_back(v);
    }
}

std::string chunkText(const std::string& sceneArg, int start, int count) {
    return sceneArg + "," + std::to_string(start + 1) + "," + std::to_string(count);
}

// "1,<id><letter>,source,level,fifth,left,top,right,bottom" of a saved window.
std::string windowEntryText(const SaveSceneInfo& w, int wallIndex) {
    std::string text = "1," + FormatWallId(w.windowId, wallIndex) + "," +
                       FormatSourceText(static_cast<std::uint32_t>(w.source));
    for (const std::int32_t v : {w.level, w.fifth, w.left, w.top, w.right, w.bottom}) {
        text += "," + std::to_string(v);
    }
    return text;
}

std::string windowContentText(const SaveSceneInfo& w, int wallIndex) {
    std::string text = FormatWallId(w.windowId, wallIndex);
    for (const std::int32_t v : w.contents) {
        text += "," + std::to_string(v);
    }
    return text;
}

struct ChunkedRead {
    std::vector<std::int32_t> windows;
    std::vector<std::int32_t> contents;
};

// What one scene recall asks for.
struct SceneCall {
    std::uint32_t unit;
    int prefixType;
    int scene;
    int wallIndex;
    bool queryOnly;
    bool wantList;
    bool withContents;

    std::string sceneArg() const { return FormatWallId(scene, wallIndex); }
    std::string callText() const { return queryOnly ? sceneArg() + ",1" : sceneArg(); }
};

// One value: reply value 1, the first window's entry marker, so nonzero when the scene has windows.
int callSceneExists(CCommunicateManager& link, const SceneCall& call, std::vector<std::int32_t>& windows) {
    ReplySlots slots;
    if (IsFailureStatus(link.SendTextQuery("CALL", call.callText(), slots, call.prefixType, call.unit))) {
        return kResultFailed;
    }
    windows.assign(1, SlotToInt(slots[1]));
    return kResultOk;
}

// The matrix answers with its switch list in the CALL reply.
int callMatrixScene(CCommunicateManager& link, const SceneCall& call, std::vector<std::int32_t>& windows,
                    int& count) {
    ReplySlots slots;
    const int status = link.SendTextQuery("CALL", call.callText(), slots, call.prefixType, call.unit);
    if (IsFailureStatus(status)) {
        return kResultFailed;
    }
    if (call.wantList) {
        const int n = std::max(status - 1, 0);
        windows.clear();
        for (int i = 1; i <= n; ++i) {
            windows.push_back(SlotToIntWithoutWallLetter(slots[static_cast<std::size_t>(i)]));
        }
        count = n;
    }
    return kResultOk;
}

// The whole window list in the CALL reply.
int callFlatScene(CCommunicateManager& link, const SceneCall& call, std::vector<std::int32_t>& windows,
                  int& count) {
    ReplySlots slots;
    const int status = link.SendTextQuery("CALL", call.callText(), slots, call.prefixType, call.unit);
    if (IsFailureStatus(status)) {
        return kResultFailed;
    }
    const int n = std::max(status - 1, 0);
    // A list that does not split into whole windows is not a scene.
    if (n % kWindowEntryValues != 0) {
        return kSceneListMismatch;
    }
    if (call.wantList) {
        windows.clear();
        appendWindowValues(slots, 1, n, windows);
        count = n;
    }
    return kResultOk;
}

// CALL, then the window count and the list in chunks of 32 windows (each followed by its contents when
// asked for).
int callChunkedScene(CCommunicateManager& link, const SceneCall& call, std::vector<std::int32_t>& windows,
                     int& count, std::vector<std::int32_t>& contents) {
    const std::string sceneArg = call.sceneArg();
    ReplySlots slots;
    // A refused recall must not pass off the stored windows as the wall's.
    if (!call.queryOnly &&
        IsFailureStatus(link.SendTextQuery("CALL", sceneArg, slots, call.prefixType, call.unit))) {
        return kResultFailed;
    }
    int total = 0;
    if (link.CmdGWNN(call.unit, call.prefixType, call.wallIndex, call.scene, total) != kResultOk) {
        return kSceneListMismatch;
    }
    if (total == 0) {
        windows.assign(1, 0);
        count = 1;
        if (call.wantList && call.withContents) {
            contents.clear();
        }
        return kResultOk;
    }
    if (total < 0 || total > kMaxSceneValues / kWindowEntryValues) {
        return kSceneListMismatch;
    }
    ChunkedRead read;
    for (int start = 0; start < total;) {
        const int c = std::min(kSceneChunkWindows, total - start);
        const std::string text = chunkText(sceneArg, start, c);
        slots.Clear();
        int status = link.SendTextQuery("GWNM", text, slots, call.prefixType, call.unit);
        if (IsFailureStatus(status)) {
            return kResultFailed;
        }
        if (SlotToInt(slots[2]) != c || status < kChunkHeadValues + c * kWindowEntryValues) {
            return kSceneListMismatch;
        }
        appendWindowValues(slots, kChunkHeadValues, c * kWindowEntryValues, read.windows);
        if (call.withContents) {
            slots.Clear();
            status = link.SendTextQuery("GWCT", text, slots, call.prefixType, call.unit);
            if (IsFailureStatus(status)) {
                return kResultFailed;
            }
            const int end = kChunkHeadValues + c * kContentEntryValues;
            if (SlotToInt(slots[2]) != c || status < end) {
                return kSceneListMismatch;
            }
            for (int i = kChunkHeadValues; i < end; ++i) {
                if (i % kContentEntryValues != kChunkHeadValues) {
                    read.contents.push_back(SlotToIntWithoutWallLetter(slots[static_cast<std::size_t>(i)]));
                }
            }
        }
        start += c;
    }
    if (call.wantList) {
        count = static_cast<int>(read.windows.size());
        windows = std::move(read.windows);
        if (call.withContents) {
            contents = std::move(read.contents);
        }
    }
    return kResultOk;
}

} // namespace

int CCommunicateManager::CmdGFNS256(std::uint32_t unit, int prefixType) {
    std::array<std::int32_t, 8192> values{};
    values[0] = 256;
    const int status = SendCommand("GFNS", values, 1, prefixType, unit);
    const bool chunked = !IsFailureStatus(status) && values[1] == 2;
    SetFunction256(chunked ? 1 : 0);
    if (IsFailureStatus(status)) {
        return kResultFailed;
    }
    return chunked ? 0 : kStatusRefused;
}

int CCommunicateManager::CmdGWNN(std::uint32_t unit, int prefixType, int wallIndex, int scene,
                                 int& windowCount) {
    if (!isWallIndex(wallIndex)) {
        return kResultFailed;
    }
    ReplySlots slots;
    const int status = SendTextQuery("GWNN", FormatWallId(scene, wallIndex), slots, prefixType, unit);
    if (IsFailureStatus(status)) {
        return kResultFailed;
    }
    windowCount = SlotToInt(slots[1]);
    return 0;
}

int CCommunicateManager::CallScene(std::uint32_t unit, int prefixType, int scene,
                                   std::vector<std::int32_t>& windows, int& count, int wantList,
                                   int queryOnly, int wallIndex, int existenceOnly) {
    std::vector<std::int32_t> unusedContents;
    return CallSceneEx(unit, prefixType, scene, windows, count, unusedContents, wantList, queryOnly,
                       wallIndex, existenceOnly, 0);
}

int CCommunicateManager::CallSceneEx(std::uint32_t unit, int prefixType, int scene,
                                     std::vector<std::int32_t>& windows, int& count,
                                     std::vector<std::int32_t>& contents, int wantList, int queryOnly,
                                     int wallIndex, int existenceOnly, int withContents) {
    if (!isSceneWall(wallIndex)) {
        return kResultFailed;
    }
    const SceneCall call{unit,          prefixType,       scene, wallIndex, queryOnly != 0,
                         wantList != 0, withContents != 0};
    // One command from the device's point of view: no other thread's request may land between its parts.
    ExchangeHold hold(*this);
    if (existenceOnly) {
        return callSceneExists(*this, call, windows);
    }
    if (wallIndex == kMatrixWall) {
        return callMatrixScene(*this, call, windows, count);
    }
    if (CmdGFNS256(unit, prefixType) != kResultOk) {
        return callFlatScene(*this, call, windows, count);
    }
    return callChunkedScene(*this, call, windows, count, contents);
}

int CCommunicateManager::CmdSAVE(std::uint32_t unit, int prefixType, int scene, int wallIndex) {
    // A wall the device has no letter for still goes out, with nothing to name the scene by.
    const std::string argument = isSceneWall(wallIndex) ? FormatWallId(scene, wallIndex) : std::string();
    const int status = sendSceneSet(*this, "SAVE", argument, prefixType, unit);
    return IsDeviceError(status) ? status : ResultS(status);
}

int CCommunicateManager::CmdSWNN(std::uint32_t unit, int prefixType, int scene, int wallIndex,
                                 int windowCount) {
    if (!isWallIndex(wallIndex)) {
        return kResultFailed;
    }
    ReplySlots slots;
    const std::string text = FormatWallId(scene, wallIndex) + "," + std::to_string(windowCount);
    return ResultF(SendTextQuery("SWNN", text, slots, prefixType, unit));
}

int CCommunicateManager::SaveSceneLayout(std::uint32_t unit, int prefixType, int wallIndex,
                                         const std::vector<SaveSceneInfo>& windows) {
    // The scene number comes from the first record: without one there is nothing to address.
    if (!isWallIndex(wallIndex) || windows.empty()) {
        return kResultFailed;
    }
    const std::string sceneArg = FormatWallId(windows.front().scene, wallIndex);
    // One command from the device's point of view: no other thread's request may land between its parts.
    ExchangeHold hold(*this);

    if (CmdGFNS256(unit, prefixType) != kResultOk) {
        std::string text = sceneArg + ",1";
        for (const SaveSceneInfo& w : windows) {
            text += "," + windowEntryText(w, wallIndex);
        }
        // A text past the sender's limit is not sent and reads as a failure.
        return ResultS(sendSceneSet(*this, "SAVE", text, prefixType, unit));
    }

    const int total = static_cast<int>(windows.size());
    if (CmdSWNN(unit, prefixType, windows.front().scene, wallIndex, total) != kResultOk) {
        return kSceneListMismatch;
    }
    for (int start = 0; start < total;) {
        const int c = std::min(kSceneChunkWindows, total - start);
        std::string entries = chunkText(sceneArg, start, c);
        std::string contents = entries;
        for (int i = start; i < start + c; ++i) {
            const SaveSceneInfo& w = windows[static_cast<std::size_t>(i)];
            entries += "," + windowEntryText(w, wallIndex);
            contents += "," + windowContentText(w, wallIndex);
        }
        if (IsFailureStatus(sendSceneSet(*this, "SWNM", entries, prefixType, unit)) ||
            IsFailureStatus(sendSceneSet(*this, "SWCT", contents, prefixType, unit))) {
            return kResultFailed;
        }
        start += c;
    }
    return kResultOk;
}

int CCommunicateManager::CmdRSCN(std::uint32_t unit, int prefixType, int scene, int wallIndex,
                                 std::string& name) {
    if (!isSceneWall(wallIndex)) {
        return kResultFailed;
    }
    std::string reply;
    const int status = SendCommandRawReply("RSCN", FormatWallId(scene, wallIndex), reply, prefixType, unit);
    if (IsFailureStatus(status)) {
        return kResultFailed;
    }
    // The name runs from the last quote to the frame's closing character.
    std::string raw;
    const std::size_t quote = reply.rfind('"');
    if (quote != std::string::npos && reply.size() >= quote + 2) {
        raw = reply.substr(quote + 1, reply.size() - quote - 2);
    }
    name = GbkToUtf8(raw);
    return name.empty() ? kStatusFailure : 0;
}

int CCommunicateManager::CmdWSCN(const SceneNameInfo& info) {
    if (!isSceneWall(info.wallIndex)) {
        return kResultFailed;
    }
    // The device counts the name in its own encoding; a quote inside would cut the name when read back.
    const std::optional<std::string> deviceName = Utf8ToGbkChecked(info.name);
    if (!deviceName || info.name.find('"') != std::string::npos) {
        return kResultFailed;
    }
    const std::string text = FormatWallId(info.scene, info.wallIndex) + "," + std::to_string(info.kind) +
                             ",\"" + std::to_string(deviceName->size()) + "\"" + info.name;
    return ResultS(sendSceneSet(*this, "WSCN", text, info.prefixType, info.unit));
}

} // namespace quorlen
