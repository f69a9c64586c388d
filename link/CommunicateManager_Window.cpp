// Window commands: open, close, move, resize, re-source and re-layer one window, and its source cut.
#include <array>
#include <string>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/PreviewGuard.h"
#include "link/ReplySlots.h"

namespace quorlen {

namespace {

// Windows live on walls A to F only; the matrix letter is for scenes.
std::string windowIdText(int windowId, int wallIndex) {
    // An empty string marks a rejected index; every caller turns it into -1 before sending.
    if (wallIndex < 0 || wallIndex > 5) {
        return {};
    }
    return FormatWallId(windowId, wallIndex);
}

// "id,source,reserved,left,top,right,bottom" of OPEN, MOVE and SIZE.
std::string placementText(std::string_view id, std::string_view source, int reserved, int left, int top,
                          int right, int bottom) {
    std::string text(id);
    text += ',';
    text += source;
    // The reserved value is always written; the Text variants pass 0.
    for (const int v : {reserved, left, top, right, bottom}) {
        text += ',' + std::to_string(v);
    }
    return text;
}

// This returns SendTextCommand's raw status, whereas sendWindowSet maps the status through
// ResultS.
int sendWindowText(CCommunicateManager& link, const char* code, const std::string& text) {
    // The reply bytes are filled by the sender but never read here.
    std::array<std::uint8_t, 64> reply{};
    return link.SendTextCommand(code, text, 1, reply, kPrefixNone, kUnitDevice);
}

int sendWindowSet(CCommunicateManager& link, const char* code, const std::string& text, int prefixType,
                  std::uint32_t unit) {
    std::array<std::uint8_t, 64> reply{};
    return ResultS(link.SendTextCommand(code, text, 1, reply, prefixType, unit));
}

// OPEN, MOVE and SIZE share one argument list.
int sendPlacement(CCommunicateManager& link, const char* code, std::uint32_t unit, int prefixType,
                  int windowId, std::uint32_t source, int reserved, int left, int top, int right, int bottom,
                  int wallIndex) {
    // While the preview holds window edits, this returns 0 as if sent, without contacting the
    // device.
    if (PreviewHoldsWindowEdits()) {
        return 0;
    }
    const std::string sourceText = FormatSourceText(source);
    const std::string id = windowIdText(windowId, wallIndex);
    if (id.empty()) {
        return -1;
    }
    return sendWindowSet(link, code, placementText(id, sourceText, reserved, left, top, right, bottom),
                         prefixType, unit);
}

} // namespace

int CCommunicateManager::CmdOPEN(std::uint32_t unit, int prefixType, int windowId, std::uint32_t source,
                                 int reserved, int left, int top, int right, int bottom, int wallIndex) {
    return sendPlacement(*this, "OPEN", unit, prefixType, windowId, source, reserved, left, top, right,
                         bottom, wallIndex);
}

int CCommunicateManager::CmdMOVE(std::uint32_t unit, int prefixType, int windowId, std::uint32_t source,
                                 int reserved, int left, int top, int right, int bottom, int wallIndex) {
    return sendPlacement(*this, "MOVE", unit, prefixType, windowId, source, reserved, left, top, right,
                         bottom, wallIndex);
}

int CCommunicateManager::CmdSIZE(std::uint32_t unit, int prefixType, int windowId, std::uint32_t source,
                                 int reserved, int left, int top, int right, int bottom, int wallIndex) {
    return sendPlacement(*this, "SIZE", unit, prefixType, windowId, source, reserved, left, top, right,
                         bottom, wallIndex);
}

int CCommunicateManager::CmdMOVS(std::uint32_t unit, int prefixType, int windowId, std::uint32_t source,
                                 int wallIndex) {
    if (PreviewHoldsWindowEdits()) {
        return 0;
    }
    const std::string sourceText = FormatSourceText(source);
    const std::string id = windowIdText(windowId, wallIndex);
    // An out-of-range wall returns -1 only after the preview check, so a held preview still
    // reports 0.
    if (id.empty()) {
        return -1;
    }
    return sendWindowSet(*this, "MOVS", id + "," + sourceText, prefixType, unit);
}

int CCommunicateManager::CmdMOVZ(std::uint32_t unit, int prefixType, int windowId, int level, int wallIndex) {
    if (PreviewHoldsWindowEdits()) {
        return 0;
    }
    const std::string id = windowIdText(windowId, wallIndex);
    if (id.empty()) {
        return -1;
    }
    return sendWindowSet(*this, "MOVZ", id + "," + std::to_string(level), prefixType, unit);
}

int CCommunicateManager::CmdSHUT(std::uint32_t unit, int prefixType, int windowId, int wallIndex) {
    if (PreviewHoldsWindowEdits()) {
        return 0;
    }
    const std::string id = windowIdText(windowId, wallIndex);
    if (id.empty()) {
        return -1;
    }
    return sendWindowSet(*this, "SHUT", id, prefixType, unit);
}

// This read is not gated by the preview hold. A device error passes through, and every other
// status reads the slots.
int CCommunicateManager::CmdRICT(std::uint32_t unit, int prefixType, int windowId, int wallIndex, int& hStart,
                                 int& vStart, int& width, int& height) {
    const std::string id = windowIdText(windowId, wallIndex);
    if (id.empty()) {
        return -1;
    }
    ReplySlots slots;
    const int status = SendTextQuery("RICT", id, slots, prefixType, unit);
    if (status == kStatusDeviceError) {
        return kStatusDeviceError;
    }
    // Every other outcome reads the slots; after a refusal or a lost link they are empty, so the window
    // reads as one without a cut.
    hStart = SlotToInt(slots[2]);
    vStart = SlotToInt(slots[3]);
    width = SlotToInt(slots[4]);
    height = SlotToInt(slots[5]);
    return 0;
}

// This write is not gated by the preview hold, unlike OPEN, MOVE, SIZE, MOVS, MOVZ and SHUT.
int CCommunicateManager::CmdWICT(std::uint32_t unit, int prefixType, int windowId, int wallIndex,
                                 std::uint32_t source, int hStart, int vStart, int width, int height) {
    const std::string sourceText = FormatSourceText(source);
    const std::string id = windowIdText(windowId, wallIndex);
    if (id.empty()) {
        return -1;
    }
    const std::string text = id + "," + sourceText + "," + std::to_string(hStart) + "," +
                             std::to_string(vStart) + "," + std::to_string(width) + "," +
                             std::to_string(height);
    return sendWindowSet(*this, "WICT", text, prefixType, unit);
}

// The Text variants take the id and source already formatted. They skip wall validation and the
// preview hold, use no prefix and the device unit, and return the raw status.
int CCommunicateManager::CmdOPENText(std::string_view windowId, std::string_view source, int left, int top,
                                     int right, int bottom) {
    return sendWindowText(*this, "OPEN", placementText(windowId, source, 0, left, top, right, bottom));
}

int CCommunicateManager::CmdMOVEText(std::string_view windowId, std::string_view source, int left, int top,
                                     int right, int bottom) {
    return sendWindowText(*this, "MOVE", placementText(windowId, source, 0, left, top, right, bottom));
}

// The text is "id,source", matching what CmdMOVS builds from numbers.
int CCommunicateManager::CmdMOVSText(std::string_view windowId, std::string_view source) {
    std::string text(windowId);
    text += ',';
    text += source;
    return sendWindowText(*this, "MOVS", text);
}

int CCommunicateManager::CmdMOVZText(std::string_view windowId, int level) {
    return sendWindowText(*this, "MOVZ", std::string(windowId) + ',' + std::to_string(level));
}

int CCommunicateManager::CmdSHUTText(std::string_view windowId) {
    return sendWindowText(*this, "SHUT", std::string(windowId));
}

} // namespace quorlen
