#include "video/RtspSourceEditor.h"

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"

namespace quorlen {

namespace {

constexpr const char* kEditSection = "InputManager";
constexpr const char* kCredentialsSection = "DlgInputPassWordAndUserName";

void Warn(const char* section, const char* textKey, const char* captionKey) {
    PostNotice({GetLangText(section, textKey), GetLangText(section, captionKey), MsgIcon::Warning});
}

} // namespace

RtspSourceEditor::RtspSourceEditor(CInputManager& inputs) : m_inputs(inputs) {}

std::string RtspSourceEditor::ComposeRtspAddress(const std::string& user, const std::string& password,
                                                 const std::string& entered) {
    if (password.empty()) {
        return "rtsp://" + user + "@" + entered;
    }
    return "rtsp://" + user + ":" + password + "@" + entered;
}

std::optional<std::uint32_t> RtspSourceEditor::PortOf(int index) const {
    const std::int32_t address = m_inputs.GetPortAddress(index);
    if (address < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(address);
}

std::string RtspSourceEditor::ReadAddress(CCommunicateManager& link, std::uint32_t port) {
    // A failed read offers an empty address.
    std::string current;
    link.CmdRIIP(port, kPrefixInput, current);
    return current;
}

int RtspSourceEditor::WriteAddress(CCommunicateManager& link, std::uint32_t port,
                                   const std::string& address) {
    return link.CmdWIIP(port, kPrefixInput, address);
}

void RtspSourceEditor::TakeRead(int index, const std::string& current) {
    m_inputs.SetRtspAddress(index, current);
}

RtspSourceEditor::EditOutcome RtspSourceEditor::TakeWriteAnswer(int index, const std::string& entered,
                                                                int result,
                                                                const CredentialsOpener& openCredentials) {
    switch (result) {
    case kStatusOk:
        m_inputs.SetRtspAddress(index, entered);
        return EditOutcome::Stored;
    case kStatusNoLink:
        Warn(kEditSection, "strMessBox6", "strMessBox8");
        return EditOutcome::ConnectionFailed;
    case kStatusFailure:
        Warn(kEditSection, "strMessBox7", "strMessBox8");
        return EditOutcome::UnknownError;
    case kStatusNoPassword:
        if (openCredentials) {
            openCredentials(index, entered);
        }
        return EditOutcome::CredentialsNeeded;
    default:
        return EditOutcome::Refused;
    }
}

RtspSourceEditor::CredentialsStep RtspSourceEditor::StepOf(int result) {
    CredentialsStep step;
    if (result == kStatusOk) {
        step.accepted = true;
        return step;
    }
    const std::string caption = GetLangText(kCredentialsSection, "strMessBox5");
    const char* reason = nullptr;
    switch (result) {
    case kStatusNoLink:
        reason = "strMessBox1";
        break;
    case kStatusFailure:
        reason = "strMessBox2";
        break;
    case kStatusNoPassword:
        reason = "strMessBox3";
        break;
    default:
        break;
    }
    if (reason) {
        step.reason = Notice{GetLangText(kCredentialsSection, reason), caption, MsgIcon::Warning};
    }
    step.question = Notice{GetLangText(kCredentialsSection, "strMessBox4"), caption, MsgIcon::Question};
    step.question.Asking(MsgButtons::YesNo);
    return step;
}

RtspSourceEditor::CredentialsOutcome RtspSourceEditor::AnswerRetry(const CredentialsStep& step, int answer) {
    if (step.accepted) {
        return CredentialsOutcome::Accepted;
    }
    return answer == kIdYes ? CredentialsOutcome::Retry : CredentialsOutcome::Abort;
}

} // namespace quorlen
