#pragma once
// Power on and power off of the wall's screens: the stored command list is sent line by line, either
// through the device, which passes each line out of its own serial port (WBYP), or through the
// pass-through serial port of this computer, with the stored pause after every line.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devicecfg/PowerOrderFile.h"

namespace quorlen {

class CCommunicateManager;
class CSerialPortOther;
class JobControl;

// The bytes the hexadecimal digit pairs of `text` spell, at most kMaxPowerOrderBytes. Spaces between
// pairs are skipped; the conversion ends at a lone last digit or at a pair that is not two hex digits.
std::vector<unsigned char> HexTextToBytes(std::string_view text);
constexpr std::size_t kMaxPowerOrderBytes = 512;

// The parity letter of a stored parity index: 0 even, 1 odd, anything else none.
char ParityLetter(int parityIndex);

class PowerOrder {
public:
    enum class Result {
        Sent,           // every line was handed on (serial write failures are reported by the port)
        PortOpenFailed, // the pass-through port could not be opened; nothing sent
        NoList,         // no list is stored for this button; nothing sent
        DamagedList,    // the list file is not a command list; nothing sent
        UnsendableLine, // a line cannot travel inside a device command; nothing sent
        Refused,        // the device refused a line; the lines before it were sent
    };
    using Sleeper = std::function<void(std::chrono::milliseconds)>;

    // Both outlive this object, which lives beside the port's owner. The port's error messages are
    // collected instead of shown from its writer thread (a box there would hold the writes up, and a
    // close of the port from the user-interface thread would wait for it forever).
    PowerOrder(CSerialPortOther& port, CCommunicateManager& link);
    ~PowerOrder();
    PowerOrder(const PowerOrder&) = delete;
    PowerOrder& operator=(const PowerOrder&) = delete;

    // The pauses between lines; null restores real sleeping.
    void SetSleeper(Sleeper sleeper);

    // The power button: blocks for the whole sequence, at least the stored pause per line.
    Result Send(PowerOrderKind kind);

    // One line through the pass-through port, as the bytes its hex digits spell or as text.
    void SendSerialHex(std::string_view text);
    void SendSerialText(std::string_view text);

    // Shows the port's messages collected so far, on the calling thread.
    void ShowPortMessages();

    // Opens the pass-through port with these settings and starts its writer. False when it cannot be
    // opened; the port's own account of why waits for ShowPortMessages.
    bool OpenPort(int portNumber, int baudRate, int parityIndex, int dataBits, int stopBits);
    // A pause between lines, through the sleeper.
    void Pause(std::chrono::milliseconds duration);

    // The settings dialog's test of a typed list, run as a background job: every line through the device
    // (WBYP, empty ones too, the device's own pause after an accepted one) or each non-empty line through
    // the pass-through port, each followed by `interval`. The pauses wait on the job (the injected clock,
    // ended by its cancel) unless a sleeper is set; a cancel stops before the next line.
    void SendTestLines(const std::vector<std::string>& lines, bool hex, bool throughDevice,
                       std::chrono::milliseconds interval, JobControl& control);

private:
    struct Mailbox;

    bool EnsurePortOpen();

    CSerialPortOther& m_port;
    CCommunicateManager& m_link;
    Sleeper m_sleeper;
    std::shared_ptr<Mailbox> m_mailbox;
};

} // namespace quorlen
