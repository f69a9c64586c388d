// Sending a stored camera to an input port: the address with credentials, and what is never sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LogManager.h"
#include "model/InputManager.h"
#include "model/ModelTestSupport.h"
#include "video/CameraSourcePicker.h"

namespace quorlen {
namespace {

TEST(CameraCredentials, AreInsertedAtEveryScheme) {
    struct Case {
        std::string address, user, password, sent;
    };
    const std::vector<Case> cases = {
        {"rtsp://10.0.0.5/s", "u", "p", "rtsp://u:p@10.0.0.5/s"},
        {"rtsp://10.0.0.5/s", "admin1", "Pass99", "rtsp://admin1:Pass99@10.0.0.5/s"},
        {"rtsp://10.0.0.5/s", "", "p", "rtsp://10.0.0.5/s"},
        {"rtsp://10.0.0.5/s", "", "", "rtsp://10.0.0.5/s"},
        {"10.0.0.5/s", "u", "p", "10.0.0.5/s"},
        {"rtsp://a/rtsp://b", "u", "p", "rtsp://u:p@a/rtsp://u:p@b"},
        {"rtsp://a/s", "u", "", "rtsp://u:@a/s"},
        {"rtsp://a/s", "u", "a,b>c", "rtsp://u:a%2Cb%3Ec@a/s"},
        {"rtsp://a/s", "u@x", "p:/@<", "rtsp://u%40x:p%3A%2F%40%3C@a/s"},
        {"rtsp://a/s", "u", "-._~ %\xE5\xAF\x86", "rtsp://u:-._~%20%25%E5%AF%86@a/s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InsertRtspCredentials(c.address, c.user, c.password), c.sent)
            << c.address << " " << c.password;
    }
}

TEST(CameraCredentials, TheLogMasksTheEncodedPassword) {
    const std::string frame = "<5X,WIIP," + InsertRtspCredentials("rtsp://10.0.0.5/s", "u", "a,b>c") + ">";
    EXPECT_EQ(frame, "<5X,WIIP,rtsp://u:a%2Cb%3Ec@10.0.0.5/s>");
    const std::string logged = MaskCredentials(frame);
    EXPECT_EQ(logged.find("a%2Cb%3Ec"), std::string::npos) << logged;
    EXPECT_NE(logged.find("rtsp://u:"), std::string::npos) << logged;
}

class CameraSourcePickerTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            tagBasePort p;
            p.key = i;
            p.address = i == 0 ? 5 : 65541;
            m_inputs.AddPort(p);
        }
        Connect(m_sim);
    }

    CameraPickOutcome Send(const CNetCamera& camera, int portIndex) {
        // Planned and sent at once, as the camera list's worker call does.
        const CameraPick pick = PlanCameraPick(camera, m_inputs, portIndex);
        SendCameraPick(*GetCommunicateManager(), pick);
        return pick.outcome;
    }

    DeviceSimulator m_sim;
    CInputManager m_inputs;
};

TEST_F(CameraSourcePickerTest, SendsTheAddressWithCredentialsToThePort) {
    const CNetCamera camera{"Gate", "rtsp://10.0.0.5/s", "10.0.0.5", "u", "p"};
    EXPECT_EQ(Send(camera, 0), CameraPickOutcome::Sent);
    EXPECT_EQ(Send({"", "rtsp://10.0.0.6/s", "", "", "p"}, 1), CameraPickOutcome::Sent);
    EXPECT_EQ(Send({"", "rtsp://10.0.0.7/s", "", "u", "a,b>c"}, 0), CameraPickOutcome::Sent);
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<5X,WIIP,rtsp://u:p@10.0.0.5/s>", "<5.1X,WIIP,rtsp://10.0.0.6/s>",
                                        "<5X,WIIP,rtsp://u:a%2Cb%3Ec@10.0.0.7/s>"}));
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(CameraSourcePickerTest, NothingIsSentForAnUnsafeAddressOrAMissingPort) {
    for (const std::string& address : {std::string("rtsp://a/<b"), std::string("rtsp://a>/b"),
                                       std::string("rtsp://a/\r\n"), std::string("rtsp://a\0b", 10)}) {
        EXPECT_EQ(Send({"", address, "", "u", "p"}, 0), CameraPickOutcome::UnsafeAddress);
    }
    EXPECT_EQ(Send({"", "rtsp://a/s", "", "u", "p"}, 7), CameraPickOutcome::NoPort);
    EXPECT_EQ(Send({"", "rtsp://a/s", "", "u", "p"}, -1), CameraPickOutcome::NoPort);
    EXPECT_TRUE(Frames(m_sim).empty());
}

} // namespace
} // namespace quorlen
