/*
 * Owns the serial port, the link socket, the probe socket, the typed request parts, the queued
 * sender and the window's calls, all working through this one link. Every exchange runs under the
 * recursive exchange lock taken by ExchangeHold. Notices the transports raise meanwhile are kept
 * in m_pendingNotices and posted only when the thread's outermost hold ends. Connect and
 * OpenSerialLink set the link state and stamp each new connection with a number. Disconnect
 * interrupts the transports before taking the lock. The free functions at the end reach the link
 * bound to the calling thread's context.
 */
#include "link/CommunicateManager.h"

#include "base/LogManager.h"
#include "link/AbstractCommandManager.h"
#include "link/AudioFunction.h"
#include "link/AyncSendQueue.h"
#include "link/CardAbout.h"
#include "link/ClockCommand.h"
#include "link/CommandHandleToUI.h"
#include "link/CommandOnlySet.h"
#include "link/CommandSupportFunction.h"
#include "link/LinkCalls.h"
#include "link/PortQueryHelper.h"
#include "link/SerialPortList.h"
#include "platform/ContextPart.h"
#include "platform/ModelLockCheck.h"

namespace quorlen {

// Cleared by Disconnect after the disconnect handler has run.
std::atomic<int> g_nViewModeLocked{0};

namespace {

// Holds of the exchange lock by this thread; messages wait until the outermost one ends.
thread_local int t_exchangeDepth = 0;

// Shared by every manager, so each connection on any link gets a number not given before. It
// starts at 0, so the first connection gets 1 and 0 stays free to mean no link.
std::atomic<std::uint64_t> g_connectionsMade{0};

} // namespace

struct CCommunicateManager::TypedParts {
    // Each part keeps a reference to the link. They are built after the transports, which are
    // declared earlier in the class.
    explicit TypedParts(CCommunicateManager& link)
        : core(link), queries(link), sets(link), support(link), ports(link), syncCards(link),
          audioCards(link), audio(link), clock(link) {}
    CAbstractCommandManager core;
    CCommandHandleToUI queries;
    CCommandOnlySet sets;
    CCommandSupportFunction support;
    CPortQueryHelper ports;
    C3DSynCard syncCards;
    CAudioCard audioCards;
    CAudioFunction audio;
    CClockCommand clock;
};

CCommunicateManager::CCommunicateManager(const TimeScope& time)
    : m_time(time), m_serial(time), m_socket(time), m_probeSocket(time),
      m_typed(std::make_unique<TypedParts>(*this)),
      m_sendQueue(std::make_unique<CAyncSendQueue>(
          CAyncSendQueue::kCapacity,
          // Untagged frames' replies are of no interest: failures surface through the caller's later queries.
          [this](const CAyncSendQueue::Frame& frame) {
              return SendRaw(frame.data(), static_cast<int>(frame.size()));
          })),
      m_calls(std::make_unique<CLinkCalls>(*this)) {
    // All three transports hand their notices to HoldNotice, so a message raised mid-exchange
    // waits for LeaveExchange instead of being shown while the lock is held.
    auto sink = [this](Notice notice) { HoldNotice(std::move(notice)); };
    m_socket.SetNoticeSink(sink);
    m_probeSocket.SetNoticeSink(sink);
    m_serial.SetNoticeSink(sink);
    // The serial port reads the flag through this pointer, so SetFastPoll takes effect without
    // being passed again.
    m_serial.SetFastPollFlag(&m_fastPoll);
    // A silent peer ends the link from inside the socket.
    m_socket.SetLinkStateFlag(&m_linkState);
    m_probeSocket.SetLinkStateFlag(&m_linkState);
}

CCommunicateManager::~CCommunicateManager() {
    // The queue's worker and the calls' worker both send through the transports, so they end
    // before anything is closed.
    m_sendQueue->Stop();
    m_calls.reset();
    {
        std::lock_guard lock(m_csExchange);
        m_probeSocket.Close();
        m_socket.Close();
        m_serial.Close();
        m_linkState = kLinkNone;
        // Notices still held are dropped, not posted.
        m_pendingNotices.clear();
    }
    m_socket.SetNoticeSink({});
    m_probeSocket.SetNoticeSink({});
    m_serial.SetNoticeSink({});
}

CCommunicateManager::ExchangeHold::ExchangeHold(CCommunicateManager& manager) : m_manager(manager) {
    m_manager.EnterExchange();
}

CCommunicateManager::ExchangeHold::~ExchangeHold() {
    m_manager.LeaveExchange();
}

void CCommunicateManager::EnterExchange() {
    // The check runs before the lock is taken, so it happens even when the lock would block.
    CheckNoModelLockHeld("of the device link");
    m_csExchange.lock();
    ++t_exchangeDepth;
}

void CCommunicateManager::LeaveExchange() {
    std::vector<Notice> notices;
    // Only the outermost release takes the notices. For example, at depth 2 the first leave drops
    // to 1 and the notices stay; the second drops to 0 and swaps them out while still under the
    // lock.
    if (--t_exchangeDepth == 0) {
        notices.swap(m_pendingNotices);
    }
    m_csExchange.unlock();
    // Posted after the unlock, so showing a notice never happens with the exchange lock held.
    for (const Notice& n : notices) {
        PostNotice(n);
    }
}

void CCommunicateManager::HoldNotice(Notice notice) {
    // The lock is recursive, so this works from inside an exchange on the same thread, while other
    // threads wait for the exchange to finish.
    std::lock_guard lock(m_csExchange);
    m_pendingNotices.push_back(std::move(notice));
}

namespace {
std::string_view untilNul(std::string_view text) {
    // When there is no NUL, find gives npos and the whole text is kept; "ab\0c" gives "ab".
    return text.substr(0, text.find('\0'));
}
} // namespace

void CCommunicateManager::LogText(std::string_view text) {
    text = untilNul(text);
    if (!text.empty()) {
        GetLogManager()->AppendLog(text);
    }
}

// Both lines are passed even when one is empty, unlike LogText.
std::string CCommunicateManager::LogExchange(std::string_view request, std::string_view reply) {
    const std::string_view lines[] = {untilNul(request), untilNul(reply)};
    return GetLogManager()->AppendLogs(lines);
}

int CCommunicateManager::Connect(const std::string& host, int udp) {
    ExchangeHold hold(*this);
    m_socket.SetHost(host);
    if (!udp) {
        const int connected = m_socket.Connect();
        m_linkState = connected ? kLinkNetwork : kLinkNone;
        if (connected) {
            m_connection = ++g_connectionsMade;
        }
        return connected;
    }
    // UDP starts with a TCP connection so the device can be identified before the UDP socket
    // opens.
    if (!m_socket.Connect()) {
        m_linkState = kLinkNone;
        return 0;
    }
    // Set before the identity queries, since the senders need a link.
    m_linkState = kLinkNetwork;
    // Only a device answering 1408 to QZKT is asked UDPS. If QZKT fails with −1, the UDP socket is
    // opened without the check. With 1408 and UDPS 0, the notice is held, the socket is closed and
    // 0 is returned.
    if (CmdQZKT(kUnitDevice, kPrefixNone) == 1408 && CmdUDPS(kUnitDevice, kPrefixNone) != 1) {
        HoldNotice(Notice::FromPack(
            "CommunicateManager", "MessBox2",
            "The equipment to be connected doesn't support UDP mode, use TCP or UART to connect！",
            MsgIcon::None));
        m_socket.Close();
        m_linkState = kLinkNone;
        return 0;
    }
    const int opened = m_socket.OpenUdp();
    m_linkState = opened ? kLinkNetwork : kLinkNone;
    if (opened) {
        m_connection = ++g_connectionsMade;
    }
    return opened;
}

int CCommunicateManager::OpenSerialLink(int portIndex, int baudRate) {
    ExchangeHold hold(*this);
    const int opened = m_serial.Open(portIndex, baudRate, 8, 0, 0);
    m_linkState = opened ? kLinkSerial : kLinkNone;
    // Only a successful open consumes a connection number.
    if (opened) {
        m_connection = ++g_connectionsMade;
    }
    return opened;
}

void CCommunicateManager::Disconnect() {
    // What the window asked for and has not been sent goes with the link, and the exchange in flight
    // ends now as a lost link instead of holding the disconnect until its time-out.
    m_calls->CancelQueued();
    m_socket.Interrupt();
    m_serial.Interrupt();
    {
        ExchangeHold hold(*this);
        if (m_socket.IsConnected()) {
            m_socket.Close();
        }
        // The interrupt is cleared while the lock is still held, so the next exchange is not cut
        // short by it.
        m_socket.ClearInterrupt();
        if (m_serial.IsOpen()) {
            m_serial.Close();
        }
        m_serial.ClearInterrupt();
        m_linkState = kLinkNone;
        GetLogManager()->SetPath(CLogManager::DisconnectedPath());
    }
    // Outside the lock: the handler reaches other managers, which must never wait on the link.
    std::function<void()> handler;
    {
        std::lock_guard lock(m_handlerMutex);
        // Copied so the handler runs without m_handlerMutex held. A handler that calls
        // SetDisconnectHandler would otherwise block on the non-recursive mutex.
        handler = m_disconnectHandler;
    }
    if (handler) {
        handler();
    }
    g_nViewModeLocked = 0;
}

int CCommunicateManager::IsConnected() const {
    return m_linkState != kLinkNone ? 1 : 0;
}

std::uint64_t CCommunicateManager::ConnectionSerial() const {
    // m_connection keeps the last number after a disconnect, but the state check makes this 0
    // until the next connection brings a new number.
    return IsConnected() ? m_connection.load() : 0;
}

int CCommunicateManager::OnTimer() {
    return 1;
}

void CCommunicateManager::EnumSerialPorts(std::string& text) const {
    // Appends and never clears, with a comma before each name: two ports named COM1 and COM3 add
    // ",COM1,COM3".
    for (const SerialPortEntry& port : ListSerialPorts()) {
        text += ',';
        text += port.name;
    }
}

void CCommunicateManager::SetDevicePort(std::uint16_t port) {
    m_socket.SetPort(port);
}

void CCommunicateManager::SetLocalUdpPort(std::uint16_t port) {
    m_socket.SetLocalUdpPort(port);
}

void CCommunicateManager::SetDisconnectHandler(std::function<void()> handler) {
    std::lock_guard lock(m_handlerMutex);
    m_disconnectHandler = std::move(handler);
}

CAbstractCommandManager& CCommunicateManager::TypedCore() const {
    // The accessors are const yet hand out non-const parts, because the parts live behind m_typed.
    return m_typed->core;
}

CCommandHandleToUI& CCommunicateManager::TypedQueries() const {
    return m_typed->queries;
}

CCommandOnlySet& CCommunicateManager::TypedSets() const {
    return m_typed->sets;
}

CCommandSupportFunction& CCommunicateManager::FunctionSupport() const {
    return m_typed->support;
}

CPortQueryHelper& CCommunicateManager::PortQueries() const {
    return m_typed->ports;
}

C3DSynCard& CCommunicateManager::SyncCards() const {
    return m_typed->syncCards;
}

CAudioCard& CCommunicateManager::AudioCards() const {
    return m_typed->audioCards;
}

CAudioFunction& CCommunicateManager::Audio() const {
    return m_typed->audio;
}

CClockCommand& CCommunicateManager::ClockCommands() const {
    return m_typed->clock;
}

namespace {

// The link of the context bound to the calling thread; the kept adapters below all reach it here.
CCommunicateManager* boundLink() {
    return ContextBinding<ContextPart<CCommunicateManager>>::Get().get();
}

} // namespace

CCommunicateManager* GetCommunicateManager() {
    return boundLink();
}

// These adapters return parts of the same bound link, so each pointer lives only as long as that
// link.
CAudioFunction* GetAudioFunction() {
    return &boundLink()->Audio();
}

CCommandHandleToUI* GetCommandHandleToUI() {
    return &boundLink()->TypedQueries();
}

CCommandSupportFunction* GetCommandSupportFunction() {
    return &boundLink()->FunctionSupport();
}

CPortQueryHelper* GetPortQueryHelper() {
    return &boundLink()->PortQueries();
}

} // namespace quorlen
