#pragma once
// The single link to the device: the senders that frame a command, exchange it over the serial port or
// the network socket, log it and parse the reply; connecting and disconnecting; the exchange lock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/DeviceSocket.h"
#include "link/LanDevice.h"
#include "link/LinkNotice.h"
#include "link/LinkStatus.h"
#include "link/SenderKind.h"
#include "link/SerialPort.h"

namespace quorlen {

class C3DSynCard;
class CAbstractCommandManager;
class CAudioCard;
class CAudioFunction;
class CAyncSendQueue;
class CClockCommand;
class CCommandHandleToUI;
class CCommandOnlySet;
class CCommandSupportFunction;
class CLinkCalls;
class CPortQueryHelper;

class TimeScope;

class CCommunicateManager {
public:
    // Exchanges wait on the clock and waits of `time`, which outlives the link.
    explicit CCommunicateManager(const TimeScope& time);
    ~CCommunicateManager();
    CCommunicateManager(const CCommunicateManager&) = delete;
    CCommunicateManager& operator=(const CCommunicateManager&) = delete;

    // ---- Link lifecycle ----
    // TCP, or (udp != 0) TCP identification followed by the UDP socket. 1 connected, 0 not.
    int Connect(const std::string& host, int udp);
    // Opens COMn+1 of the serial port list with 8N1. 1 linked, 0 not.
    int OpenSerialLink(int portIndex, int baudRate);
    void Disconnect();
    int IsConnected() const;
    // kLinkNone, kLinkNetwork or kLinkSerial. Read anywhere; written under the exchange lock.
    int LinkState() const { return m_linkState.load(); }
    // Tells one link from the next, across managers too: a new number for each connection made, 0
    // without a link. What belongs to the device at the other end is read again for a new number.
    std::uint64_t ConnectionSerial() const;
    // Heartbeat hook of the link watch timer; sends nothing.
    int OnTimer();
    // Appends ",COMn" for every serial port of the machine.
    void EnumSerialPorts(std::string& text) const;

    // Device port (default 62452) and local UDP port (default 0: any) of the link socket.
    void SetDevicePort(std::uint16_t port);
    void SetLocalUdpPort(std::uint16_t port);

    // Run by Disconnect after the link closed (the task runner marks the device not ready).
    void SetDisconnectHandler(std::function<void()> handler);

    int GetFastPoll() const { return m_fastPoll.load(); }
    void SetFastPoll(int on) { m_fastPoll = on; }
    int GetFunction256() const { return m_function256.load(); }
    void SetFunction256(int value) { m_function256 = value; }

    // ---- Senders ----
    // `values` holds argCount arguments in and the parsed reply values out (at most values.size()).
    // `unit` and `prefixType` give the address prefix. Result: the status (kStatus…, or a value count).
    int SendCommand(const char* code, std::span<std::int32_t> values, int argCount, int prefixType,
                    std::uint32_t unit);
    int SendCommandOnSocket(const char* code, std::span<std::int32_t> values, int argCount, int prefixType,
                            std::uint32_t unit, CDeviceSocket& socket);
    int SendCommandPlainArgs(const char* code, std::span<std::int32_t> values, int argCount, int prefixType,
                             std::uint32_t unit);
    // `text` (UTF-8) follows a comma when hasText is set; reply values come back one byte each.
    int SendTextCommand(const char* code, std::string_view text, int hasText, std::span<std::uint8_t> values,
                        int prefixType, std::uint32_t unit);
    // Reply values come back as texts (UTF-8), at most 31 device bytes each, a field with a point or a wall
    // letter in its number form; with TextFields::AsSent each field comes back whole, as the device sent it.
    enum class TextFields { Converted, AsSent };
    int SendTextQuery(const char* code, std::string_view text, std::span<std::string> slots, int prefixType,
                      std::uint32_t unit, TextFields fields = TextFields::Converted);
    // The raw reply bytes (device encoding) land in `reply`. Result: their count, or kStatusFailure.
    int SendCommandRawReply(const char* code, std::string_view text, std::string& reply, int prefixType,
                            std::uint32_t unit);
    // A ready-made frame; the reply bytes exactly as collected, empty when there is no link or on failure.
    std::vector<unsigned char> SendRaw(const unsigned char* frame, int length);
    std::vector<unsigned char> SendRawText(const char* frame, int length);
    // A ready-made frame on the serial port when it is open, else on the link socket, where the reply is
    // complete at its first ">" whatever it answers; nothing is sent without a link (empty reply). The
    // request and the reply go to the log, one line each; `logged` gets those lines as written.
    std::string SendFrameAnyReply(std::string_view frame, std::string* logged = nullptr);
    // The window's calls: they run on the link's own worker and answer on the GUI thread (LinkCalls.h).
    CLinkCalls& Calls() { return *m_calls; }
    // The queue the queued senders (STLT, STLZ, STLC, WTLD over a network link) push onto; its worker
    // sends through this link.
    CAyncSendQueue& SendQueue() const { return *m_sendQueue; }

    // ---- The typed request path over this link, one of each part ----
    CAbstractCommandManager& TypedCore() const;
    CCommandHandleToUI& TypedQueries() const;
    CCommandOnlySet& TypedSets() const;
    CCommandSupportFunction& FunctionSupport() const;
    CPortQueryHelper& PortQueries() const;
    C3DSynCard& SyncCards() const;
    CAudioCard& AudioCards() const;
    CAudioFunction& Audio() const;
    CClockCommand& ClockCommands() const;

    // ---- Identity commands of the connect path ----
    int CmdQZKT(std::uint32_t unit, int prefixType); // value 0 (1408 expected), −1 on failure
    int CmdUDPS(std::uint32_t unit, int prefixType); // value 0, −1 on failure or more than one value

    // ---- Command catalogue: one declaration file and one source file per family ----
#include "link/CommunicateManager_Identity.inc"
#include "link/CommunicateManager_Input.inc"
#include "link/CommunicateManager_Output.inc"
#include "link/CommunicateManager_Overlay.inc"
#include "link/CommunicateManager_Preview.inc"
#include "link/CommunicateManager_Scene.inc"
#include "link/CommunicateManager_Wall.inc"
#include "link/CommunicateManager_Window.inc"

    // ---- LAN discovery ----
    // Sweeps the local /24 network (GetLanDiscoverySettings) and probes every host that answered; the
    // devices found fill `devices` from the start and `count` says how many. Without a local address the
    // operator is told and `count` stays as it was. Holds the exchange lock for the probes.
    void DiscoverDevices(std::span<tagLanDevice> devices, int& count);

    // ---- Direct access for callers that exchange on a transport themselves ----
    // Holds m_csExchange; messages raised meanwhile are shown once this thread's outermost hold ends.
    class ExchangeHold {
    public:
        explicit ExchangeHold(CCommunicateManager& manager);
        ~ExchangeHold();
        ExchangeHold(const ExchangeHold&) = delete;
        ExchangeHold& operator=(const ExchangeHold&) = delete;

    private:
        CCommunicateManager& m_manager;
    };
    CDeviceSocket& LinkSocket() {
        return m_socket;
    }
    CDeviceSocket& ProbeSocket() {
        return m_probeSocket;
    }
    CSerialPort& SerialPort() {
        return m_serial;
    }

private:
    int SendIntegers(SenderKind sender, const char* code, std::span<std::int32_t> values, int argCount,
                     int prefixType, std::uint32_t unit, CDeviceSocket* socket);
    // One framed exchange on the serial port when it is open, else on the link socket; nothing when
    // neither is up. Reply bytes land in `reply`.
    std::optional<int> ExchangeFramed(const std::string& request, std::size_t replyCapacity, const char* code,
                                      std::string& reply);
    // A text request framed for the current link, or nothing when there is no link, no code or the frame
    // would not fit `bufferSize`. The caller holds the exchange lock.
    std::optional<std::string> EncodeText(SenderKind sender, const char* code, std::string_view text,
                                          bool hasText, int prefixType, std::uint32_t unit,
                                          std::size_t bufferSize) const;
    // Exchanges a framed request and logs both texts; nothing when it could not be sent.
    std::optional<int> ExchangeLogged(const std::string& request, std::size_t bufferSize, const char* code,
                                      std::string& reply);
    void LogText(std::string_view text);
    // A request and its reply, written to the log together; the lines as written.
    std::string LogExchange(std::string_view request, std::string_view reply);
    void HoldNotice(Notice notice);
    void EnterExchange();
    void LeaveExchange();

    const TimeScope& m_time;
    std::atomic<int> m_function256{0};
    std::atomic<int> m_linkState{kLinkNone};
    CSerialPort m_serial;
    CDeviceSocket m_socket;
    std::atomic<int> m_fastPoll{0};
    std::atomic<std::uint64_t> m_connection{0};
    CDeviceSocket m_probeSocket;
    std::recursive_mutex m_csExchange;

    std::vector<Notice> m_pendingNotices; // guarded by m_csExchange
    std::mutex m_handlerMutex;
    std::function<void()> m_disconnectHandler;
    struct TypedParts;
    std::unique_ptr<TypedParts> m_typed;
    // Stopped first by the destructor, while the transports its frame in flight uses are still there.
    std::unique_ptr<CAyncSendQueue> m_sendQueue;
    // Last: it ends first, while the transports its call in flight uses are still there.
    std::unique_ptr<CLinkCalls> m_calls;
};

// The link the application's context owns (see ModelParts), for code not handed it yet. Fails loudly
// while no context holds one: before start-up, and after shutdown released it.
CCommunicateManager* GetCommunicateManager();

} // namespace quorlen
