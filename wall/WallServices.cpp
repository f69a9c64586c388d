#include "wall/WallServices.h"

#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"
#include "platform/BackgroundJob.h"

namespace quorlen {

namespace {

CCommunicateManager* link() {
    return GetCommunicateManager();
}

// A window command: through the link's calls on the GUI thread, at once elsewhere.
template <class W>
void sendWindowCommand(LinkCallReceiver& calls, const char* name, W work, WallWindowLink::Answer answer) {
    CallLinkFromWindow<int>(link()->Calls(), calls, name, std::move(work),
                            [answer = std::move(answer)](const LinkReply<int>& reply) {
                                answer(reply.Cancelled() ? kResultFailed : reply.Value());
                            });
}

} // namespace

int WallWindowLink::Open(int wall, int id, std::int32_t source, int l, int t, int r, int b) {
    return link()->CmdOPEN(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), 0, l, t, r, b,
                           wall);
}

int WallWindowLink::Move(int wall, int id, std::int32_t source, int l, int t, int r, int b) {
    return link()->CmdMOVE(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), 0, l, t, r, b,
                           wall);
}

int WallWindowLink::Size(int wall, int id, std::int32_t source, int l, int t, int r, int b) {
    return link()->CmdSIZE(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), 0, l, t, r, b,
                           wall);
}

int WallWindowLink::ChangeSource(int wall, int id, std::int32_t source) {
    return link()->CmdMOVS(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), wall);
}

int WallWindowLink::ChangeLevel(int wall, int id, int level) {
    return link()->CmdMOVZ(kUnitDevice, kPrefixNone, id, level, wall);
}

int WallWindowLink::Shut(int wall, int id) {
    return link()->CmdSHUT(kUnitDevice, kPrefixNone, id, wall);
}

int WallWindowLink::ReadCut(int wall, int id, int& hStart, int& vStart, int& width, int& height) {
    return link()->CmdRICT(kUnitDevice, kPrefixNone, id, wall, hStart, vStart, width, height);
}

int WallWindowLink::ReadCutType(std::int32_t source, int& type) {
    return link()->CmdGCTP(static_cast<std::uint32_t>(source), kPrefixInput, type);
}

int WallWindowLink::WriteCut(int wall, int id, std::int32_t source, int hStart, int vStart, int width,
                             int height) {
    return link()->CmdWICT(kUnitDevice, kPrefixNone, id, wall, static_cast<std::uint32_t>(source), hStart,
                           vStart, width, height);
}

int WallWindowLink::SetScreen(int wall, tagScreenInfo& screen) {
    return link()->CmdSOPS(kUnitDevice, kPrefixNone, wall, screen);
}

int WallWindowLink::SetScreenEx(int wall, tagScreenInfo& screen, int value1, int value2) {
    return link()->CmdSOPSEx(kUnitDevice, kPrefixNone, wall, screen, value1, value2);
}

int WallWindowLink::SetScreenRotation(int wall, int screenNo, int rotation) {
    return link()->CmdWRTNEx(kUnitDevice, kPrefixNone, screenNo, wall, rotation);
}

int WallWindowLink::SetActiveArea(int wall, int left, int top, int width, int height) {
    return link()->CmdSACT(wall, left, top, width, height);
}

bool WallWindowLink::Linked() const {
    return link()->LinkState() != kLinkNone;
}

void WallWindowLink::OpenAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                               Answer answer) {
    answer(Open(wall, id, source, l, t, r, b));
}

void WallWindowLink::MoveAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                               Answer answer) {
    answer(Move(wall, id, source, l, t, r, b));
}

void WallWindowLink::SizeAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                               Answer answer) {
    answer(Size(wall, id, source, l, t, r, b));
}

void WallWindowLink::ShutAsync(int wall, int id, Answer answer) {
    answer(Shut(wall, id));
}

void WallWindowLink::ChangeSourceAsync(int wall, int id, std::int32_t source, Answer answer) {
    answer(ChangeSource(wall, id, source));
}

void WallWindowLink::WriteCutAsync(int wall, int id, std::int32_t source, int hStart, int vStart, int width,
                                   int height, Answer answer) {
    answer(WriteCut(wall, id, source, hStart, vStart, width, height));
}

void WallWindowLink::SetScreenAsync(int wall, tagScreenInfo screen, Answer answer) {
    answer(SetScreen(wall, screen));
}

void WallWindowLink::SetScreenExAsync(int wall, tagScreenInfo screen, int value1, int value2, Answer answer) {
    answer(SetScreenEx(wall, screen, value1, value2));
}

void WallWindowLink::SetScreenRotationAsync(int wall, int screenNo, int rotation, Answer answer) {
    answer(SetScreenRotation(wall, screenNo, rotation));
}

void WallWindowLink::SetActiveAreaAsync(int wall, int left, int top, int width, int height, Answer answer) {
    answer(SetActiveArea(wall, left, top, width, height));
}

void WallWindowLink::ReadCutTypeAsync(std::int32_t source, Answer answer) {
    int type = 0;
    answer(ReadCutType(source, type));
}

DeviceWindowLink::DeviceWindowLink() : m_calls(std::make_unique<LinkCallReceiver>()) {}

DeviceWindowLink::~DeviceWindowLink() = default;

void DeviceWindowLink::OpenAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                                 Answer answer) {
    sendWindowCommand(
        *m_calls, "OPEN",
        [=](CCommunicateManager& device) {
            return device.CmdOPEN(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), 0, l, t,
                                  r, b, wall);
        },
        std::move(answer));
}

void DeviceWindowLink::MoveAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                                 Answer answer) {
    sendWindowCommand(
        *m_calls, "MOVE",
        [=](CCommunicateManager& device) {
            return device.CmdMOVE(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), 0, l, t,
                                  r, b, wall);
        },
        std::move(answer));
}

void DeviceWindowLink::SizeAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                                 Answer answer) {
    sendWindowCommand(
        *m_calls, "SIZE",
        [=](CCommunicateManager& device) {
            return device.CmdSIZE(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), 0, l, t,
                                  r, b, wall);
        },
        std::move(answer));
}

void DeviceWindowLink::ShutAsync(int wall, int id, Answer answer) {
    sendWindowCommand(
        *m_calls, "SHUT",
        [=](CCommunicateManager& device) { return device.CmdSHUT(kUnitDevice, kPrefixNone, id, wall); },
        std::move(answer));
}

void DeviceWindowLink::ChangeSourceAsync(int wall, int id, std::int32_t source, Answer answer) {
    sendWindowCommand(
        *m_calls, "MOVS",
        [=](CCommunicateManager& device) {
            return device.CmdMOVS(kUnitDevice, kPrefixNone, id, static_cast<std::uint32_t>(source), wall);
        },
        std::move(answer));
}

void DeviceWindowLink::WriteCutAsync(int wall, int id, std::int32_t source, int hStart, int vStart, int width,
                                     int height, Answer answer) {
    sendWindowCommand(
        *m_calls, "WICT",
        [=](CCommunicateManager& device) {
            return device.CmdWICT(kUnitDevice, kPrefixNone, id, wall, static_cast<std::uint32_t>(source),
                                  hStart, vStart, width, height);
        },
        std::move(answer));
}

void DeviceWindowLink::SetScreenAsync(int wall, tagScreenInfo screen, Answer answer) {
    sendWindowCommand(
        *m_calls, "SOPS",
        [=](CCommunicateManager& device) {
            tagScreenInfo record = screen;
            return device.CmdSOPS(kUnitDevice, kPrefixNone, wall, record);
        },
        std::move(answer));
}

void DeviceWindowLink::ReadCutTypeAsync(std::int32_t source, Answer answer) {
    sendWindowCommand(
        *m_calls, "GCTP",
        [=](CCommunicateManager& device) {
            int type = 0;
            return device.CmdGCTP(static_cast<std::uint32_t>(source), kPrefixInput, type);
        },
        std::move(answer));
}

void DeviceWindowLink::SetScreenExAsync(int wall, tagScreenInfo screen, int value1, int value2,
                                        Answer answer) {
    sendWindowCommand(
        *m_calls, "SOPS",
        [=](CCommunicateManager& device) {
            tagScreenInfo record = screen;
            return device.CmdSOPSEx(kUnitDevice, kPrefixNone, wall, record, value1, value2);
        },
        std::move(answer));
}

void DeviceWindowLink::SetScreenRotationAsync(int wall, int screenNo, int rotation, Answer answer) {
    sendWindowCommand(
        *m_calls, "WRTN",
        [=](CCommunicateManager& device) {
            return device.CmdWRTNEx(kUnitDevice, kPrefixNone, screenNo, wall, rotation);
        },
        std::move(answer));
}

void DeviceWindowLink::SetActiveAreaAsync(int wall, int left, int top, int width, int height, Answer answer) {
    sendWindowCommand(
        *m_calls, "SACT",
        [=](CCommunicateManager& device) { return device.CmdSACT(wall, left, top, width, height); },
        std::move(answer));
}

int WallSourceInfo::BoardCode(std::int32_t /*source*/) const {
    return 0;
}

int WallSourceInfo::DisplayType(std::int32_t source) const {
    return BoardCode(source);
}

int WallSourceInfo::AddressLevel(std::int32_t source) const {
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
    const CInputManager* inputs = m_inputs ? m_inputs() : nullptr;
    index = inputs ? inputs->FindByAddress(address) : -1;
    return index < 0 ? nullptr : inputs;
}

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
    return inputs->GetPortNameByAddress(source).value_or(WallSourceInfo::PortName(source));
}

std::string SourceLabelFromAddress(std::int32_t source) {
    if (((source >> 16) & 0xFF) == 0) {
        return std::to_string(source);
    }
    const int port = source & 0xFFFF;
    const int code = source >> 16;
    if (code < 10) {
        return std::to_string(port) + "." + std::to_string(code);
    }
    if (code % 10 == 0) {
        return std::to_string(port) + "." + std::to_string(code / 10);
    }
    return std::to_string(port) + "." + std::to_string(code / 10) + "." + std::to_string(code % 10);
}

} // namespace quorlen
