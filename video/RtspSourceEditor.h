#pragma once
// Editing the stream address of an IP input: the address is read from the device, offered for editing
// and written back; when the device asks for credentials, a second step builds an address with a user
// name and password. The dialogs and the exchanges are the caller's: this class holds the steps and what
// follows each answer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Notice.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;

class RtspSourceEditor {
public:
    // Opens the credentials dialog for the input and the address the operator entered.
    using CredentialsOpener = std::function<void(int index, const std::string& entered)>;

    enum class EditOutcome {
        Ended,             // index outside the list, cancelled, or nothing entered
        Stored,            // the device took the address
        ConnectionFailed,  // the device could not reach the source (reported to the operator)
        UnknownError,      // no usable reply (reported to the operator)
        CredentialsNeeded, // the credentials dialog was opened
        Refused,           // any other answer; nothing further is shown
    };
    // What the credentials dialog does after its OK: close (Accepted, Abort) or stay open with both
    // edits emptied and the focus on the user name (Retry).
    enum class CredentialsOutcome { Accepted, Retry, Abort };

    // Edits the wall inputs of `inputs`.
    explicit RtspSourceEditor(CInputManager& inputs);

    // The credentials dialog's OK: StepOf the answer to the address with the credentials holds whether
    // the device took it, and when not, why (when known) and the question whether to try again, which the
    // dialog shows. AnswerRetry turns the operator's answer into what the dialog does next.
    struct CredentialsStep {
        bool accepted = false;
        std::optional<Notice> reason;
        Notice question;
    };
    static CredentialsOutcome AnswerRetry(const CredentialsStep& step, int answer);

    // The steps, for a caller whose exchanges run on the link's worker: the device address of input
    // `index` (nothing when it has none), the two exchanges, and what follows each answer.
    std::optional<std::uint32_t> PortOf(int index) const;
    static std::string ReadAddress(CCommunicateManager& link, std::uint32_t port);
    static int WriteAddress(CCommunicateManager& link, std::uint32_t port, const std::string& address);
    // The address read is kept as the input's own.
    void TakeRead(int index, const std::string& current);
    EditOutcome TakeWriteAnswer(int index, const std::string& entered, int result,
                                const CredentialsOpener& openCredentials);
    static CredentialsStep StepOf(int result);

    // "rtsp://user@address", or "rtsp://user:password@address" when a password is given.
    static std::string ComposeRtspAddress(const std::string& user, const std::string& password,
                                          const std::string& entered);

private:
    CInputManager& m_inputs;
};

} // namespace quorlen
