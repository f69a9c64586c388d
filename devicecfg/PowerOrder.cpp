/*
 * Sends a stored power-on or power-off command list, either through the device link as WBYP
 * commands or straight out of the pass-through serial port. Send reads the mode and the pause from
 * the stored configuration on every call. Error messages the port raises land in a shared,
 * mutex-guarded mailbox. They are posted only when ShowPortMessages drains it on the caller's
 * thread, at the start of Send and after each line. Pauses go through an injectable sleeper, or,
 * in the dialog's test run, through the job control, which also stops the run on cancel.
 */
#include "devicecfg/PowerOrder.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "link/CommunicateManager.h"
#include "link/SerialPortOther.h"
#include "link/TextArgumentCheck.h"
#include "platform/BackgroundJob.h"
#include "platform/Notice.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

constexpr const char* kSection = "LastConnectMode";
constexpr int kModeDevice = 0;
constexpr int kModeSerial = 1;
// Joined as the event mask OpenPort hands to InitPort, with kPortBufferSize as its buffer size.
constexpr int kEvRxChar = 0x0001;
constexpr int kEvRxFlag = 0x0002;
constexpr int kPortBufferSize = 512;
// The device needs this long after taking a line before it can take the next.
constexpr std::chrono::milliseconds kAfterDevicePause{100};
// Beyond this the operator has seen enough of the same failure.
constexpr std::size_t kMaxHeldMessages = 32;

// Any character that is not a hex digit gives -1, which makes HexTextToBytes stop.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

void tell(const std::string& text, MsgIcon icon = MsgIcon::None) {
    PostNotice({text, {}, icon});
}

std::string missingListText(PowerOrderKind kind) {
    return GetLangText("MainFrm", kind == PowerOrderKind::On ? "strMessBox5" : "strMessBox12");
}

} // namespace

char ParityLetter(int parityIndex) {
    switch (parityIndex) {
    case 0:
        return 'E';
    case 1:
        return 'O';
    default:
        return 'N';
    }
}

// Spaces are skipped only before a pair, not inside one: "0A 1b F" gives 0x0A, 0x1B and stops at
// the lone F, while "0 A" stops at once because the space is not a digit.
std::vector<unsigned char> HexTextToBytes(std::string_view text) {
    std::vector<unsigned char> bytes;
    std::size_t i = 0;
    while (i < text.size() && bytes.size() < kMaxPowerOrderBytes) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) {
            break;
        }
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            break;
        }
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

// Shared through a shared_ptr between the port's sink, which the port may call from its own
// thread, and ShowPortMessages; the mutex guards the deque.
struct PowerOrder::Mailbox {
    struct Message {
        std::string text;
        std::string caption;
        MsgIcon icon;
    };
    std::mutex mutex;
    std::deque<Message> messages;
};

PowerOrder::PowerOrder(CSerialPortOther& port, CCommunicateManager& link)
    : m_port(port), m_link(link), m_mailbox(std::make_shared<Mailbox>()) {
    // The sink owns the mailbox, so it stays valid however long the port outlives this object.
    m_port.SetMessageSink(
        [box = m_mailbox](const std::string& text, const std::string& caption, MsgIcon icon) {
            std::lock_guard lock(box->mutex);
            // Once 32 are held, later messages are dropped until ShowPortMessages empties the
            // deque.
            if (box->messages.size() < kMaxHeldMessages) {
                box->messages.push_back({text, caption, icon});
            }
        });
}

PowerOrder::~PowerOrder() = default;

void PowerOrder::SetSleeper(Sleeper sleeper) {
    m_sleeper = std::move(sleeper);
}

PowerOrder::Result PowerOrder::Send(PowerOrderKind kind) {
    int mode = 0;
    int hexMode = 0;
    int pause = 0;
    {
        const CSysConfManager conf;
        mode = conf.GetInt(kSection, "LastConnectMode", kModeDevice);
        hexMode = conf.GetInt("LastHexMode", "LastHexMode", 0);
        // A negative pause would otherwise become an endless one.
        pause = std::max(0, conf.GetInt(kSection, "LastDealyTime", 2000));
    }
    // Messages left over from before this send are shown before anything new happens.
    ShowPortMessages();

    if (mode == kModeSerial && !EnsurePortOpen()) {
        // The port's own account of a refused setting goes first.
        ShowPortMessages();
        tell(GetLangText("MainFrm", "strMessBox4"));
        return Result::PortOpenFailed;
    }

    const fs::path path = PowerOrderFilePath(kind);
    const PowerOrderLines list = ReadPowerOrderFile(path);
    if (list.status == PowerOrderLines::Status::Missing) {
        tell(missingListText(kind));
        return Result::NoList;
    }
    if (list.status == PowerOrderLines::Status::Damaged) {
        tell(path.filename().string() + " cannot be used (" + list.error + "); nothing was sent.\n" +
                 missingListText(kind),
             MsgIcon::Warning);
        return Result::DamagedList;
    }
    if (mode == kModeDevice) {
        // Checked before the first line goes out, so a bad line never leaves the screens half switched.
        for (std::size_t i = 0; i < list.lines.size(); ++i) {
            if (!IsFrameSafeText(list.lines[i])) {
                tell("Line " + std::to_string(i + 1) + " of " + path.filename().string() +
                         " cannot be sent through the device: it holds a comma, \"<\", \">\", a leading "
                         "quote or a character outside the device's character set. Nothing was sent.",
                     MsgIcon::Warning);
                return Result::UnsendableLine;
            }
        }
    }

    // In device mode each line costs the device pause plus the stored pause, so three lines with
    // the default 2000 ms take at least 6300 ms. A refused line ends the run with the earlier
    // lines already sent; serial writes never end it.
    for (const std::string& line : list.lines) {
        if (mode == kModeDevice) {
            if (IsFailedResult(m_link.CmdWBYP(hexMode, line))) {
                return Result::Refused;
            }
            Pause(kAfterDevicePause);
        } else if (mode == kModeSerial) {
            // Only the stored value 1 means hex; any other value sends the line as text.
            if (hexMode == 1) {
                SendSerialHex(line);
            } else {
                SendSerialText(line);
            }
        }
        Pause(std::chrono::milliseconds(pause));
        ShowPortMessages();
    }
    return Result::Sent;
}

void PowerOrder::SendTestLines(const std::vector<std::string>& lines, bool hex, bool throughDevice,
                               std::chrono::milliseconds interval, JobControl& control) {
    // Returns false once the job is cancelled: after a sleeper call by asking Cancelled, otherwise
    // through what control.Pause returns.
    const auto pause = [this, &control](std::chrono::milliseconds duration) {
        if (m_sleeper) {
            m_sleeper(duration);
            return !control.Cancelled();
        }
        return control.Pause(duration);
    };
    for (const std::string& line : lines) {
        if (control.Cancelled()) {
            return;
        }
        if (throughDevice) {
            // A refused line skips the device pause but still gets the interval; the short-circuit
            // keeps the device pause to accepted lines.
            if (!IsFailedResult(m_link.CmdWBYP(hex ? 1 : 0, line)) && !pause(kAfterDevicePause)) {
                return;
            }
        } else if (line.empty()) {
            continue;
        } else if (hex) {
            SendSerialHex(line);
        } else {
            SendSerialText(line);
        }
        if (!pause(interval)) {
            return;
        }
    }
}

void PowerOrder::SendSerialHex(std::string_view text) {
    const std::vector<unsigned char> bytes = HexTextToBytes(text);
    m_port.WriteToPort(bytes.data(), static_cast<int>(bytes.size()));
}

void PowerOrder::SendSerialText(std::string_view text) {
    m_port.WriteTextToPort(text);
}

void PowerOrder::ShowPortMessages() {
    std::deque<Mailbox::Message> messages;
    {
        std::lock_guard lock(m_mailbox->mutex);
        // Swapping under the lock and posting afterwards keeps the port's sink from waiting while
        // notices are shown.
        messages.swap(m_mailbox->messages);
    }
    for (const Mailbox::Message& m : messages) {
        PostNotice({m.text, m.caption, m.icon});
    }
}

bool PowerOrder::EnsurePortOpen() {
    // Only an open port starts its monitor; one opened earlier keeps the settings it was opened with.
    if (m_port.StartMonitoring() == 1) {
        return true;
    }
    const CSysConfManager conf;
    // A missing port number falls back to -1, which is handed to InitPort as is.
    const int portNumber = conf.GetInt(kSection, "LastComID", -1);
    const int baudRate = conf.GetInt(kSection, "LastComRate", 9600);
    const int stopBits = conf.GetInt(kSection, "LastComBits", 1);
    const int checkType = conf.GetInt(kSection, "LastComCheckType", 0);
    const int dataBits = conf.GetInt(kSection, "LastComDataBit", 8);
    return OpenPort(portNumber, baudRate, checkType, dataBits, stopBits);
}

bool PowerOrder::OpenPort(int portNumber, int baudRate, int parityIndex, int dataBits, int stopBits) {
    // The monitor is started only after InitPort reports 1; either step failing returns false.
    if (m_port.InitPort(nullptr, portNumber, baudRate, ParityLetter(parityIndex), dataBits, stopBits,
                        kEvRxChar | kEvRxFlag, kPortBufferSize) != 1) {
        return false;
    }
    return m_port.StartMonitoring() == 1;
}

void PowerOrder::Pause(std::chrono::milliseconds duration) {
    // A set sleeper replaces the real sleep entirely.
    if (m_sleeper) {
        m_sleeper(duration);
    } else {
        std::this_thread::sleep_for(duration);
    }
}

} // namespace quorlen
