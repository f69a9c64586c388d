/*
 * Sends the wall's window and screen commands to the device link and answers questions about input
 * sources. WallWindowLink wraps each command in a CallLink call whose lambda runs against the
 * link's device later, and answerWith turns the reply into a plain int result. WallJobLink calls
 * the same link directly and returns the result on the calling thread. WallSourceInfo reads
 * everything from the address bits. InputListSourceInfo asks the input list first and falls back
 * to those defaults for an address the list lacks.
 */
#include "wall/WallServices.h"

#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"

namespace quorlen {

namespace {

// Every command in this file goes through this one process-wide link.
CCommunicateManager* link() {
    return GetCommunicateManager();
}

// The answer of a window command; a call cancelled before it ran answers failed.
std::function<void(const LinkReply<int>&)> answerWith(WallWindowLink::Answer answer) {
    // The caller's answer is moved into the callback so it lives as long as the pending call. A
    // cancelled reply has no value to read, so it is reported as kResultFailed; otherwise the
    // link's int result is passed on unchanged.
    return [answer = std::move(answer)](const LinkReply<int>& reply) {
        answer(reply.Cancelled() ? kResultFailed : reply.Value());
    };
}

} // namespace

// Each call below is registered with m_calls, which exists only as long as this object.
WallWindowLink::WallWindowLink() : m_calls(std::make_unique<LinkCallReceiver>()) {}

WallWindowLink::~WallWindowLink() = default;

void WallWindowLink::OpenAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                               Answer answer) {
    // The lambda captures its arguments by value because it runs after this method has returned.
    // The source goes to the device as unsigned, the value after it is always 0, and the wall
    // number comes last, after the inclusive corners.
    CallLink<int>(
        link()->Calls(), *m_calls, "OPEN",
        [=](CCommunicateManager& device) {
            return device.CmdOPEN(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), 0, l, t,
                                  r, b, wall);
        },
        answerWith(std::move(answer)));
}

void WallWindowLink::MoveAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                               Answer answer) {
    CallLink<int>(
        link()->Calls(), *m_calls, "MOVE",
        [=](CCommunicateManager& device) {
            return device.CmdMOVE(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), 0, l, t,
                                  r, b, wall);
        },
        answerWith(std::move(answer)));
}

void WallWindowLink::SizeAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                               Answer answer) {
    CallLink<int>(
        link()->Calls(), *m_calls, "SIZE",
        [=](CCommunicateManager& device) {
            return device.CmdSIZE(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), 0, l, t,
                                  r, b, wall);
        },
        answerWith(std::move(answer)));
}

void WallWindowLink::ShutAsync(int wall, int id, Answer answer) {
    CallLink<int>(
        link()->Calls(), *m_calls, "SHUT",
        [=](CCommunicateManager& device) { return device.CmdSHUT(kUnitDevice, kPrefixNone, id, wall); },
        answerWith(std::move(answer)));
}

void WallWindowLink::ChangeSourceAsync(int wall, int id, std::int32_t source, Answer answer) {
    CallLink<int>(
        link()->Calls(), *m_calls, "MOVS",
        [=](CCommunicateManager& device) {
            return device.CmdMOVS(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), wall);
        },
        answerWith(std::move(answer)));
}

void WallWindowLink::ChangeLevelAsync(int wall, int id, int level, Answer answer) {
    CallLink<int>(
        link()->Calls(), *m_calls, "MOVZ",
        [=](CCommunicateManager& device) {
            return device.CmdMOVZ(kUnitDevice, kPrefixNone, id, level, wall);
        },
        answerWith(std::move(answer)));
}

void WallWindowLink::WriteCutAsync(int wall, int id, std::int32_t source, int hStart, int vStart, int width,
                                   int height, Answer answer) {
    CallLink<int>(
        link()->Calls(), *m_calls, "WICT",
        [=](CCommunicateManager& device) {
            // WICT puts the wall before the source, unlike the OPEN family where the wall comes
            // last; the four cut values follow.
            return device.CmdWICT(kUnitDevice, kPrefixNone, id, wall, static_cast<std::uint32_t>(source),
                                  hStart, vStart, width, height);
        },
        answerWith(std::move(answer)));
}

void WallWindowLink::SetScreenAsync(int wall, tagScreenInfo screen, Answer answer) {
    CallLink<int>(
        link()->Calls(), *m_calls, "SOPS",
        [=](CCommunicateManager& device) {
            // The captured screen is const inside this non-mutable lambda, so each run hands the
            // command its own copy.
            tagScreenInfo record = screen;
            return device.CmdSOPS(kUnitDevice, kPrefixNone, wall, record);
        },
        answerWith(std::move(answer)));
}

void WallWindowLink::SetScreenExAsync(int wall, tagScreenInfo screen, int value1, int value2, Answer answer) {
    CallLink<int>(
        link()->Calls(), *m_calls, "SOPS",
        [=](CCommunicateManager& device) {
            tagScreenInfo record = screen;
            return device.CmdSOPSEx(kUnitDevice, kPrefixNone, wall, record, value1, value2);
        },
        answerWith(std::move(answer)));
}

void WallWindowLink::SetScreenRotationAsync(int wall, int screenNo, int rotation, Answer answer) {
    CallLink<int>(
        link()->Calls(), *m_calls, "WRTN",
        [=](CCommunicateManager& device) {
            return device.CmdWRTNEx(kUnitDevice, kPrefixNone, screenNo, wall, rotation);
        },
        answerWith(std::move(answer)));
}

void WallWindowLink::SetActiveAreaAsync(int wall, int left, int top, int width, int height, Answer answer) {
    // SACT takes only the wall and the area, with no unit or prefix arguments.
    CallLink<int>(
        link()->Calls(), *m_calls, "SACT",
        [=](CCommunicateManager& device) { return device.CmdSACT(wall, left, top, width, height); },
        answerWith(std::move(answer)));
}

void WallWindowLink::ReadCutTypeAsync(std::int32_t source, Answer answer) {
    CallLink<int>(
        link()->Calls(), *m_calls, "GCTP",
        [=](CCommunicateManager& device) {
            // GCTP fills type, but the answer carries only the command's result; the local is
            // dropped when the lambda returns.
            int type = 0;
            return device.CmdGCTP(static_cast<std::uint32_t>(source), kPrefixInput, type);
        },
        answerWith(std::move(answer)));
}

bool WallWindowLink::Linked() const {
    // Any link state other than kLinkNone counts as linked.
    return link()->LinkState() != kLinkNone;
}

// Calls the link directly, so the caller waits for the device; the argument order matches the OPEN
// that WallWindowLink sends.
int WallJobLink::Open(int wall, int id, std::int32_t source, int l, int t, int r, int b) {
    return link()->CmdOPEN(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), 0, l, t, r, b,
                           wall);
}

int WallJobLink::Shut(int wall, int id) {
    return link()->CmdSHUT(kUnitDevice, kPrefixNone, id, wall);
}

// RICT writes the four values through the references; nothing here sets them beforehand.
int WallJobLink::ReadCut(int wall, int id, int& hStart, int& vStart, int& width, int& height) {
    return link()->CmdRICT(kUnitDevice, kPrefixNone, id, wall, hStart, vStart, width, height);
}

int WallSourceInfo::BoardCode(std::int32_t /*source*/) const {
    return 0;
}

// Goes through the virtual BoardCode, so a subclass that overrides only BoardCode changes this
// default as well.
int WallSourceInfo::DisplayType(std::int32_t source) const {
    return BoardCode(source);
}

int WallSourceInfo::AddressLevel(std::int32_t source) const {
    // Bits 16 to 23 hold the sub-port code. For example, code 0 gives 0, codes 3 or 10 give 1, and
    // code 12 gives 2 because it is at least 10 and not a multiple of 10.
    const int code = (source >> 16) & 0xFF;
    if (code == 0) {
        return 0;
    }
    return code >= 10 && code % 10 != 0 ? 2 : 1;
}

int WallSourceInfo::SubPortCode(std::int32_t /*port*/) const {
    return 0;
}

std::string WallSourceInfo::PortName(std::int32_t source) const {
    return SourceLabelFromAddress(source);
}

const CInputManager* InputListSourceInfo::find(std::int32_t address, int& index) const {
    // The list is fetched anew for each question, so a list replaced or gone since the last call
    // is seen. Having no list gives index -1, the same as an unknown address.
    const CInputManager* inputs = m_inputs ? m_inputs() : nullptr;
    index = inputs ? inputs->FindByAddress(address) : -1;
    return index < 0 ? nullptr : inputs;
}

// This and the four methods after it share one shape: find the port, read the list at its index,
// or use the address-only default when find returns null.
int InputListSourceInfo::BoardCode(std::int32_t source) const {
    int index = -1;
    const CInputManager* inputs = find(source, index);
    return inputs ? inputs->GetBoardCode(index) : WallSourceInfo::BoardCode(source);
}

int InputListSourceInfo::DisplayType(std::int32_t source) const {
    int index = -1;
    const CInputManager* inputs = find(source, index);
    return inputs ? inputs->GetDisplayType(index) : WallSourceInfo::DisplayType(source);
}

int InputListSourceInfo::AddressLevel(std::int32_t source) const {
    int index = -1;
    const CInputManager* inputs = find(source, index);
    return inputs ? inputs->GetAddressLevel(index) : WallSourceInfo::AddressLevel(source);
}

int InputListSourceInfo::SubPortCode(std::int32_t port) const {
    int index = -1;
    const CInputManager* inputs = find(port, index);
    return inputs ? inputs->GetSubPortCode(index) : WallSourceInfo::SubPortCode(port);
}

std::string InputListSourceInfo::PortName(std::int32_t source) const {
    int index = -1;
    const CInputManager* inputs = find(source, index);
    if (!inputs) {
        return WallSourceInfo::PortName(source);
    }
    // value_or evaluates its argument first, so the address label is built even when the list has
    // a name. It is used only when the port has no stored name.
    return inputs->GetPortNameByAddress(source).value_or(WallSourceInfo::PortName(source));
}

std::string SourceLabelFromAddress(std::int32_t source) {
    // A masked code of 0 means a whole port, and its label is the full address in decimal.
    if (((source >> 16) & 0xFF) == 0) {
        return std::to_string(source);
    }
    const int port = source & 0xFFFF;
    const int code = source >> 16;
    // For port 5: code 3 gives "5.3", code 10 gives "5.1", and code 12 gives "5.1.2". The tens
    // digit names the sub-port and the units digit the second level.
    if (code < 10) {
        return std::to_string(port) + "." + std::to_string(code);
    }
    if (code % 10 == 0) {
        return std::to_string(port) + "." + std::to_string(code / 10);
    }
    return std::to_string(port) + "." + std::to_string(code / 10) + "." + std::to_string(code % 10);
}

} // namespace quorlen
