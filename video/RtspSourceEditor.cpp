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

RtspSourceEditor::EditOutcome RtspSourceEditor::EditRtspSource(int index, int x, int y,
                                                               const AddressPrompt& askAddress,
                                                               const CredentialsOpener& openCredentials) {
    const std::int32_t address = m_inputs.GetPortAddress(index);
    if (address < 0 || !askAddress) {
        return EditOutcome::Ended;
    }
    CCommunicateManager* link = GetCommunicateManager();
    const auto port = static_cast<std::uint32_t>(address);
    std::string current;
    link->CmdRIIP(port, kPrefixInput, current);
    m_inputs.SetRtspAddress(index, current);

    const auto entered = askAddress(current, x, y);
    if (!entered || entered->empty()) {
        return EditOutcome::Ended;
    }
    switch (link->CmdWIIP(port, kPrefixInput, *entered)) {
    case kStatusOk:
        m_inputs.SetRtspAddress(index, *entered);
        return EditOutcome::Stored;
    case kStatusNoLink:
        Warn(kEditSection, "strMessBox6", "strMessBox8");
        return EditOutcome::ConnectionFailed;
    case kStatusFailure:
        Warn(kEditSection, "strMessBox7", "strMessBox8");
        return EditOutcome::UnknownError;
    case kStatusNoPassword:
        if (openCredentials) {
            openCredentials(index, *entered);
        }
        return EditOutcome::CredentialsNeeded;
    default:
        return EditOutcome::Refused;
    }
}

RtspSourceEditor::CredentialsStep RtspSourceEditor::SubmitCredentials(int index, const std::string& entered,
                                                                      const std::string& user,
                                                                      const std::string& password) {
    const std::int32_t address = m_inputs.GetPortAddress(index);
    // An input that went away meanwhile is reported like an exchange without a usable reply.
    const int result =
        address < 0 ? kStatusFailure
                    : GetCommunicateManager()->CmdWIIP(static_cast<std::uint32_t>(address), kPrefixInput,
                                                       ComposeRtspAddress(user, password, entered));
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
