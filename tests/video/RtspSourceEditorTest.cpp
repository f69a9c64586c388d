// The stream-address edit of an IP input and its credentials step, against the simulator.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/LinkStatus.h"
#include "model/InputManager.h"
#include "model/ModelTestSupport.h"
#include "video/RtspSourceEditor.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {
namespace {

using Edit = RtspSourceEditor::EditOutcome;
using Credentials = RtspSourceEditor::CredentialsOutcome;
// The address dialog at (x, y) with the current address; nothing when cancelled.
using AddressPrompt = std::function<std::optional<std::string>(const std::string& current, int x, int y)>;

class RtspSourceEditorTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            tagBasePort p;
            p.key = i;
            p.address = i + 1;
            m_inputs.AddPort(p);
        }
        m_sim.On("RIIP", "<RIIP,rtsp://10.0.0.5/live>");
        Connect(m_sim);
    }

    AddressPrompt Answer(std::optional<std::string> text) {
        return [this, text](const std::string& current, int x, int y) {
            m_shown.push_back(current + "@" + std::to_string(x) + "," + std::to_string(y));
            return text;
        };
    }
    RtspSourceEditor::CredentialsOpener Opener() {
        return [this](int index, const std::string& entered) {
            m_opened.push_back(std::to_string(index) + ":" + entered);
        };
    }

    // As the credentials dialog's OK: sends the composed address, shows why and the question, and hands
    // the answer back.
    Credentials Submit(int index, const std::string& entered, const std::string& user,
                       const std::string& password) {
        const RtspSourceEditor::CredentialsStep step = SubmitStep(index, entered, user, password);
        int answer = kIdNo;
        if (!step.accepted) {
            if (step.reason) {
                PresentNotice(*step.reason);
            }
            answer = PresentNotice(step.question);
        }
        return RtspSourceEditor::AnswerRetry(step, answer);
    }
    RtspSourceEditor::CredentialsStep SubmitStep(int index, const std::string& entered,
                                                 const std::string& user, const std::string& password) {
        const auto port = m_editor.PortOf(index);
        return RtspSourceEditor::StepOf(
            port ? RtspSourceEditor::WriteAddress(
                       *GetCommunicateManager(), *port,
                       RtspSourceEditor::ComposeRtspAddress(user, password, entered))
                 : kStatusFailure);
    }

    // No answer: the link reports the lost device itself, then the editor tells what it means here.
    std::vector<std::string> TextsAfterTheLinksOwn() const {
        std::vector<std::string> texts = m_notifier->Texts();
        if (!texts.empty()) {
            texts.erase(texts.begin());
        }
        return texts;
    }

    // As the port menu's entry: the address read, offered, and what was entered written.
    RtspSourceEditor::EditOutcome EditSource(int index, int x, int y, const AddressPrompt& ask,
                                             const RtspSourceEditor::CredentialsOpener& open) {
        const auto port = m_editor.PortOf(index);
        if (!port) {
            return Edit::Ended;
        }
        const std::string current = RtspSourceEditor::ReadAddress(*GetCommunicateManager(), *port);
        m_editor.TakeRead(index, current);
        const auto entered = ask(current, x, y);
        if (!entered || entered->empty()) {
            return Edit::Ended;
        }
        return m_editor.TakeWriteAnswer(
            index, *entered, RtspSourceEditor::WriteAddress(*GetCommunicateManager(), *port, *entered), open);
    }

    DeviceSimulator m_sim;
    CInputManager m_inputs;
    RtspSourceEditor m_editor{m_inputs};
    std::vector<std::string> m_shown;
    std::vector<std::string> m_opened;
};

TEST_F(RtspSourceEditorTest, AcceptedAddressBecomesThePortsStreamAddress) {
    EXPECT_EQ(EditSource(1, 40, 60, Answer("rtsp://10.0.0.9/main"), Opener()), Edit::Stored);
    EXPECT_EQ(m_shown, (std::vector<std::string>{"rtsp://10.0.0.5/live@40,60"}));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<2X,RIIP>", "<2X,WIIP,rtsp://10.0.0.9/main>"}));
    EXPECT_EQ(m_inputs.GetRtspAddress(1), "rtsp://10.0.0.9/main");
    EXPECT_TRUE(m_notifier->Messages().empty());
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(RtspSourceEditorTest, CancelOrEmptyTextSendsNoWrite) {
    EXPECT_EQ(EditSource(0, 0, 0, Answer(std::nullopt), Opener()), Edit::Ended);
    EXPECT_EQ(m_inputs.GetRtspAddress(0), "rtsp://10.0.0.5/live") << "the address read is kept";
    EXPECT_EQ(EditSource(0, 0, 0, Answer(""), Opener()), Edit::Ended);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<1X,RIIP>", "<1X,RIIP>"}));
}

TEST_F(RtspSourceEditorTest, IndexOutsideTheListAsksNothing) {
    EXPECT_EQ(EditSource(3, 0, 0, Answer("rtsp://x"), Opener()), Edit::Ended);
    EXPECT_EQ(EditSource(-1, 0, 0, Answer("rtsp://x"), Opener()), Edit::Ended);
    EXPECT_TRUE(m_shown.empty());
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(RtspSourceEditorTest, FailedReadShowsAnEmptyAddress) {
    m_sim.InjectFault(SimFault::Refuse, "RIIP");
    m_inputs.SetRtspAddress(2, "old");
    EXPECT_EQ(EditSource(2, 0, 0, Answer(std::nullopt), Opener()), Edit::Ended);
    EXPECT_EQ(m_shown, (std::vector<std::string>{"@0,0"}));
    EXPECT_EQ(m_inputs.GetRtspAddress(2), "");
}

TEST_F(RtspSourceEditorTest, DeviceAnswersDecideWhatFollows) {
    const struct {
        SimFault fault;
        Edit outcome;
        std::vector<std::string> messages;
        bool credentials;
    } cases[] = {
        {SimFault::NoLink, Edit::ConnectionFailed, {"The RTSP source connection failed!"}, false},
        {SimFault::NoPassword, Edit::CredentialsNeeded, {}, true},
        {SimFault::Refuse, Edit::Refused, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        m_notifier->Clear();
        m_opened.clear();
        m_inputs.SetRtspAddress(0, "");
        m_sim.InjectFault(c.fault, "WIIP");
        EXPECT_EQ(EditSource(0, 0, 0, Answer("cam.local/stream"), Opener()), c.outcome);
        EXPECT_EQ(m_notifier->Texts(), c.messages);
        for (const auto& message : m_notifier->Messages()) {
            EXPECT_EQ(message.caption, "RTSP address setting");
            EXPECT_EQ(message.icon, MsgIcon::Warning);
        }
        EXPECT_EQ(m_opened, c.credentials ? std::vector<std::string>{"0:cam.local/stream"}
                                          : std::vector<std::string>{});
        EXPECT_EQ(m_inputs.GetRtspAddress(0), "rtsp://10.0.0.5/live") << "only an accepted address is stored";
    }
}

TEST_F(RtspSourceEditorTest, NoUsableReplyIsReportedAsUnknownError) {
    m_sim.InjectFault(SimFault::Silence, "WIIP");
    EXPECT_EQ(EditSource(0, 0, 0, Answer("cam.local/stream"), Opener()), Edit::UnknownError);
    EXPECT_EQ(TextsAfterTheLinksOwn(), (std::vector<std::string>{"Unknow the RTSP source error"}));
}

TEST(RtspAddress, CredentialsAreComposedIntoTheAddress) {
    EXPECT_EQ(RtspSourceEditor::ComposeRtspAddress("admin", "", "10.0.0.5/live"),
              "rtsp://admin@10.0.0.5/live");
    EXPECT_EQ(RtspSourceEditor::ComposeRtspAddress("admin", "s3cret", "10.0.0.5/live"),
              "rtsp://admin:s3cret@10.0.0.5/live");
}

TEST_F(RtspSourceEditorTest, AcceptedCredentialsCloseTheDialogAndKeepTheRecord) {
    m_inputs.SetRtspAddress(2, "before");
    EXPECT_EQ(Submit(2, "10.0.0.5/live", "admin", "s3cret"), Credentials::Accepted);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<3X,WIIP,rtsp://admin:s3cret@10.0.0.5/live>"}));
    EXPECT_TRUE(m_notifier->Messages().empty());
    EXPECT_EQ(m_inputs.GetRtspAddress(2), "before");
    CLogManager::Flush();
    const std::string log = test::ReadBytes(CLogManager::DisconnectedPath());
    EXPECT_NE(log.find("WIIP,rtsp://admin:"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << "the password never reaches the log";
}

TEST_F(RtspSourceEditorTest, RefusedCredentialsExplainAndAskWhetherToRetry) {
    const struct {
        SimFault fault;
        int answer;
        std::vector<std::string> messages;
        Credentials outcome;
    } cases[] = {
        {SimFault::NoLink,
         kIdYes,
         {"The RTSP source connection failed!", "Reset or not? [Yes] Reset [NO] Abort"},
         Credentials::Retry},
        {SimFault::NoPassword,
         kIdNo,
         {"Setting user name / password error!", "Reset or not? [Yes] Reset [NO] Abort"},
         Credentials::Abort},
        {SimFault::Refuse, kIdYes, {"Reset or not? [Yes] Reset [NO] Abort"}, Credentials::Retry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        m_notifier->Clear();
        m_sim.InjectFault(c.fault, "WIIP");
        if (c.messages.size() == 2) {
            m_notifier->QueueAnswer(kIdOk); // the explanation's OK
        }
        m_notifier->QueueAnswer(c.answer);
        EXPECT_EQ(Submit(0, "10.0.0.5/live", "admin", ""), c.outcome);
        EXPECT_EQ(m_notifier->Texts(), c.messages);
        const auto messages = m_notifier->Messages();
        for (const auto& message : messages) {
            EXPECT_EQ(message.caption, "RTSP address setting");
        }
        EXPECT_EQ(messages.back().buttons, MsgButtons::YesNo);
    }
}

TEST_F(RtspSourceEditorTest, ARefusalAsksThroughItsOutcomeAndTheAnswerDecides) {
    m_sim.InjectFault(SimFault::NoPassword, "WIIP");
    const RtspSourceEditor::CredentialsStep step = SubmitStep(0, "10.0.0.5/live", "admin", "");
    EXPECT_FALSE(step.accepted);
    EXPECT_TRUE(m_notifier->Messages().empty()) << "the editor waits for no box";
    ASSERT_TRUE(step.reason);
    EXPECT_EQ(NoticeText(*step.reason), "Setting user name / password error!");
    EXPECT_FALSE(step.reason->IsQuestion());
    EXPECT_EQ(step.question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(RtspSourceEditor::AnswerRetry(step, kIdYes), Credentials::Retry);
    EXPECT_EQ(RtspSourceEditor::AnswerRetry(step, kIdNo), Credentials::Abort);
    // A box the program's quit overtook was not a Yes.
    EXPECT_EQ(RtspSourceEditor::AnswerRetry(step, kIdClosing), Credentials::Abort);
}

TEST_F(RtspSourceEditorTest, CredentialsWithoutAnswerReportTheFailedSetting) {
    m_sim.InjectFault(SimFault::Silence, "WIIP");
    m_notifier->QueueAnswer(kIdOk); // the link's message
    m_notifier->QueueAnswer(kIdOk);
    m_notifier->QueueAnswer(kIdNo);
    EXPECT_EQ(Submit(0, "10.0.0.5/live", "admin", "pw"), Credentials::Abort);
    EXPECT_EQ(TextsAfterTheLinksOwn(),
              (std::vector<std::string>{"Setting filed!", "Reset or not? [Yes] Reset [NO] Abort"}));
}

} // namespace
} // namespace quorlen
