// The eight operations over hand-made envelopes: the frames the device receives, the results, and the
// faults for requests that must not reach the device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SoapTestSupport.h"
#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "remote/WallInputSource.h"

namespace quorlen::test {
namespace {

// The children are inserted as given, so a case controls their order, duplicates and references.
std::string open(const std::string& children) {
    return "<ns:openWindow>" + children + "</ns:openWindow>";
}

// Answers the labels it was built with, in that order, so a test sets the signal list without
// touching the model.
class FixedWallInputs final : public IWallInputSource {
public:
    explicit FixedWallInputs(std::vector<std::string> labels) : m_labels(std::move(labels)) {}
    std::vector<std::string> WallInputAddresses() const override { return m_labels; }

private:
    std::vector<std::string> m_labels;
};

class SoapOperationsTest : public SoapServiceTest {
protected:
    // The response of one call; the test fails when it is not a normal answer.
    std::string Answer(const std::string& body, bool soap12 = false) {
        // A failed EXPECT still returns the body, so the calling test goes on and reports every
        // case.
        const HttpResponse response = CallService(m_port, body, soap12);
        EXPECT_EQ(response.status, 200) << body << "\n" << response.body;
        // An empty fault code is taken as a normal answer.
        EXPECT_EQ(FaultCode(response.body), "") << body;
        return response.body;
    }
    // "?" stands in for a missing result element, so a comparison with any code fails instead of
    // reading nothing.
    std::string Result(const std::string& body) { return ElementText(Answer(body), "result").value_or("?"); }
};

// Each call must give result "0" and add exactly one frame, because the collected frames must
// equal the expected list in order. The frame order is name, id, source, a 0, then left, top,
// right, bottom, whatever order the children came in. Traced: left given as 7 then 8 keeps 7, so
// "<OPEN,12F,3.1,0,7,1,2,3>". In the second case, left is missing and is sent as 0.
TEST_F(SoapOperationsTest, WindowOperationsSendTheirCommands) {
    struct Case {
        std::string body;
        std::string frame;
    };
    const std::vector<Case> cases = {
        {open("<left>0</left><top>0</top><right>1919</right><bottom>1079</bottom><sourceID>5</sourceID>"
              "<Winid>3A</Winid>"),
         "<OPEN,3A,5,0,0,0,1919,1079>"},
        // Children in any order, unknown ones skipped, a missing integer read as 0, the first of two kept.
        {open(
             "<Winid>3A</Winid><sourceID>5</sourceID><bottom>1079</bottom><extra>x</extra><right>1919</right>"
             "<top>0</top>"),
         "<OPEN,3A,5,0,0,0,1919,1079>"},
        {open("<left>7</left><left>8</left><top>1</top><right>2</right><bottom>3</bottom><sourceID>3.1</"
              "sourceID>"
              "<Winid>12F</Winid>"),
         "<OPEN,12F,3.1,0,7,1,2,3>"},
        // Values given by reference to elements after the operation's.
        {open("<left>0</left><top>0</top><right href=\"#r\"/><bottom>1079</bottom><sourceID href=\"#s\"/>"
              "<Winid>3A</Winid>") +
             "<value id=\"r\">1919</value><value id=\"s\">5</value>",
         "<OPEN,3A,5,0,0,0,1919,1079>"},
        {"<ns:moveWindow><left>-5</left><top>10</top><right>970</right><bottom>560</bottom>"
         "<sourceID>5.1.1</sourceID><Winid>4C</Winid></ns:moveWindow>",
         "<MOVE,4C,5.1.1,0,-5,10,970,560>"},
        {"<ns:shutWindow><Winid>0A</Winid></ns:shutWindow>", "<SHUT,0A>"},
        {"<ns:MoveWindowSignl><Winid>3A</Winid><signlID>3.2</signlID></ns:MoveWindowSignl>", "<MOVS,3A,3.2>"},
        {"<ns:MoveWindowLVL><z>3</z><Winid>2B</Winid></ns:MoveWindowLVL>", "<MOVZ,2B,3>"},
    };
    // The frames are compared once, after all the cases, so a stray or missing frame anywhere
    // shows up.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(Result(c.body), "0") << c.body;
        expected.push_back(c.frame);
    }
    EXPECT_EQ(Frames(), expected);
}

// Winid comes before z here, yet the frame still puts the id first, and the answer uses the
// 2003/05 envelope namespace.
TEST_F(SoapOperationsTest, Soap12RequestsGetSoap12Answers) {
    const std::string body = Answer("<ns:MoveWindowLVL><Winid>2B</Winid><z>3</z></ns:MoveWindowLVL>", true);
    EXPECT_NE(body.find("http://www.w3.org/2003/05/soap-envelope"), std::string::npos) << body;
    EXPECT_EQ(ElementText(body, "result"), "0");
    EXPECT_EQ(Frames(), std::vector<std::string>{"<MOVZ,2B,3>"});
}

// There are 24 cases, each sent under both SOAP versions, so 48 calls. Every one must bring a
// fault, and not one frame may reach the device.
TEST_F(SoapOperationsTest, BadInputGetsAFaultAndReachesNoDevice) {
    const std::string placement = "<left>0</left><top>0</top><right>1</right><bottom>1</bottom>";
    struct Case {
        std::string body;
        // Only these cases have their code checked: Client under 1.1 and Sender under 1.2. The
        // others need only some fault.
        bool callerFault; // the caller's fault by our checks, not a message the runtime cannot read
    };
    // The escaped "&gt;&lt;" decodes to "><", so this Winid would carry a second SHUT frame if it
    // were let through.
    const std::vector<Case> cases = {
        {open(placement + "<sourceID>5</sourceID><Winid>3A,0,0,0,1,1&gt;&lt;SHUT,0A</Winid>"), true},
        {open(placement + "<sourceID>5&gt;&lt;SHUT</sourceID><Winid>3A</Winid>"), true},
        {open(placement + "<sourceID>5,9</sourceID><Winid>3A</Winid>"), true},
        {open(placement + "<sourceID>5</sourceID><Winid>3a</Winid>"), true},
        {open(placement + "<sourceID>5</sourceID><Winid>3N</Winid>"), true},
        {open(placement + "<sourceID>5</sourceID><Winid></Winid>"), true},
        {open(placement + "<sourceID>5</sourceID>"), true},
        {open(placement + "<Winid>3A</Winid>"), true},
        {"<ns:moveWindow><sourceID>5</sourceID><Winid>3A\r\n</Winid></ns:moveWindow>", true},
        {"<ns:shutWindow/>", true},
        {"<ns:shutWindow><Winid>3A&gt;</Winid></ns:shutWindow>", true},
        {"<ns:MoveWindowSignl><Winid>3A</Winid><signlID>5.1.1.1</signlID></ns:MoveWindowSignl>", true},
        {"<ns:MoveWindowSignl><Winid>3A</Winid></ns:MoveWindowSignl>", true},
        {"<ns:MoveWindowLVL><Winid>3</Winid><z>1</z></ns:MoveWindowLVL>", true},
        {"<ns:savescene><iSceneID>129</iSceneID><wallID>0</wallID></ns:savescene>", true},
        {"<ns:savescene><iSceneID>-1</iSceneID><wallID>0</wallID></ns:savescene>", true},
        {"<ns:savescene><iSceneID>1</iSceneID><wallID>6</wallID></ns:savescene>", true},
        {"<ns:callscene><iSceneID>1</iSceneID><wallID>19</wallID></ns:callscene>", true},
        {"<ns:callscene><iSceneID>200</iSceneID><wallID>0</wallID></ns:callscene>", true},
        // What the runtime itself turns away.
        {"<ns:closeWindow><Winid>3A</Winid></ns:closeWindow>", false},
        {"<ns:MoveWindowLVL><Winid>2B</Winid><z>three</z></ns:MoveWindowLVL>", false},
        {"<ns:MoveWindowLVL><Winid>2B</Winid><z>3</z>", false},
        {"<other:shutWindow xmlns:other=\"urn:elsewhere\"><Winid>3A</Winid></other:shutWindow>", false},
        {open("<left>0</left><top>0</top><right href=\"#nowhere\"/><bottom>1</bottom><sourceID>5</sourceID>"
              "<Winid>3A</Winid>"),
         false},
    };
    for (const bool soap12 : {false, true}) {
        for (const auto& c : cases) {
            const HttpResponse response = CallService(m_port, c.body, soap12);
            const std::string code = FaultCode(response.body);
            EXPECT_NE(code, "") << c.body << "\n" << response.body;
            if (c.callerFault) {
                EXPECT_EQ(code, soap12 ? "SOAP-ENV:Sender" : "SOAP-ENV:Client") << c.body;
            }
        }
    }
    // This one check covers all 48 calls in both loops.
    EXPECT_EQ(Frames(), std::vector<std::string>{});
}

// The runtime, told of a second element with an id it held already, copied that id onto itself (an
// overlapping copy the sanitizer stops the process for) and answered a bare 500.
TEST_F(SoapOperationsTest, ARequestThatGivesAnIdTwiceIsRefusedAsTheCallersFault) {
    const std::string placement = "<left>0</left><top>0</top><right>1</right><bottom>1079</bottom>";
    // The second body repeats id "r" after a different id comes between.
    const std::vector<std::string> bodies = {
        open(placement + "<sourceID href=\"#s\"/><Winid>3A</Winid>") +
            "<value id=\"s\">1</value><value id=\"s\">2</value>",
        // A number's id repeated after another id.
        open("<left>0</left><top>0</top><right href=\"#r\"/><bottom>1079</bottom><sourceID href=\"#s\"/>"
             "<Winid>3A</Winid>") +
            "<value id=\"r\">1919</value><value id=\"s\">5</value><value id=\"r\">1</value>",
    };
    // SOAP 1.1's references ("href"): SOAP 1.2 names them otherwise.
    for (const std::string& body : bodies) {
        const HttpResponse response = CallService(m_port, body);
        EXPECT_EQ(FaultCode(response.body), "SOAP-ENV:Client") << body << "\n" << response.body;
        // The fault must name the duplicate ("more than one element"), not just refuse the
        // request.
        EXPECT_NE(response.body.find("more than one element"), std::string::npos) << response.body;
    }
    // Checked before the single-id call below, whose frame is therefore not counted here.
    EXPECT_EQ(Frames(), std::vector<std::string>{});
    // One id given once is still taken.
    EXPECT_EQ(
        Result(open(placement + "<sourceID href=\"#s\"/><Winid>3A</Winid>") + "<value id=\"s\">5</value>"),
        "0");
}

// These are broken in four ways: an unknown envelope namespace, an unknown mustUnderstand header
// entry, text that is not XML, and an envelope cut off after Body.
TEST_F(SoapOperationsTest, BrokenEnvelopesGetAFaultAndReachNoDevice) {
    const std::string shut = "<ns:shutWindow><Winid>3A</Winid></ns:shutWindow>";
    const std::vector<std::string> envelopes = {
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://example.com/no-envelope\" xmlns:ns=\"" +
            std::string(kServiceNamespace) + "\"><SOAP-ENV:Body>" + shut +
            "</SOAP-ENV:Body></SOAP-ENV:Envelope>",
        // A header entry that must be understood, which the service does not know.
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns=\"" +
            std::string(kServiceNamespace) +
            "\"><SOAP-ENV:Header><ns:ticket SOAP-ENV:mustUnderstand=\"1\">7</ns:ticket></SOAP-ENV:Header>"
            "<SOAP-ENV:Body>" +
            shut + "</SOAP-ENV:Body></SOAP-ENV:Envelope>",
        "this is not XML",
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>",
    };
    for (const std::string& envelope : envelopes) {
        const HttpResponse response = HttpExchange(m_port, SoapPostRequest(envelope));
        EXPECT_NE(FaultCode(response.body), "") << envelope << "\n" << response.body;
    }
    // A header entry nobody must understand is skipped.
    const std::string optionalHeader =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns=\"" +
        std::string(kServiceNamespace) +
        "\"><SOAP-ENV:Header><ns:ticket>7</ns:ticket></SOAP-ENV:Header><SOAP-ENV:Body>" + shut +
        "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    EXPECT_EQ(ElementText(HttpExchange(m_port, SoapPostRequest(optionalHeader)).body, "result"), "0");
    // Only the envelope with the optional header reaches the device, so there is exactly one
    // frame.
    EXPECT_EQ(Frames(), std::vector<std::string>{"<SHUT,3A>"});
}

// For SHUT, Refuse gives -2, a device error with parameter 9 gives 65537, no link gives -3, no
// password gives -4 and silence gives 65536. For SAVE, Refuse gives -1, not -2.
TEST_F(SoapOperationsTest, ResultIsZeroOnlyWhenTheDeviceAccepted) {
    struct Case {
        SimFault fault;
        std::string parameter;
        std::string result;
    };
    const std::vector<Case> cases = {
        {SimFault::Refuse, "", "-2"},     {SimFault::DeviceError, "9", "65537"}, {SimFault::NoLink, "", "-3"},
        {SimFault::NoPassword, "", "-4"}, {SimFault::Silence, "", "65536"},
    };
    const std::string save = "<ns:savescene><iSceneID>7</iSceneID><wallID>1</wallID></ns:savescene>";
    m_sim.InjectFault(SimFault::Refuse, "SAVE");
    EXPECT_EQ(Result(save), "-1");
    m_sim.InjectFault(SimFault::DeviceError, "SAVE");
    EXPECT_EQ(Result(save), "65537");
    // Silence comes last: the link gives up on the device after it.
    const std::string shut = "<ns:shutWindow><Winid>3A</Winid></ns:shutWindow>";
    for (const auto& c : cases) {
        m_sim.InjectFault(c.fault, "SHUT", c.parameter);
        EXPECT_EQ(Result(shut), c.result);
    }
    // Every call sent its frame, even the refused and silent ones: 5 SHUT plus 2 SAVE make 7.
    EXPECT_EQ(Frames().size(), cases.size() + 2);
}

// With the link down, SHUT gives 65536 and SAVE gives -1, the same codes as silence and a refused
// SAVE. A request count of 0 tells these apart from a real refusal.
TEST_F(SoapOperationsTest, WithoutALinkNothingIsSentAndTheResultSaysSo) {
    GetCommunicateManager()->Disconnect();
    EXPECT_EQ(Result("<ns:shutWindow><Winid>3A</Winid></ns:shutWindow>"), "65536");
    EXPECT_EQ(Result("<ns:savescene><iSceneID>7</iSceneID><wallID>0</wallID></ns:savescene>"), "-1");
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

// The frames show how walls become letters: wall 20 with scene 7 is "<SAVE,7N>", wall 5 with scene
// 128 is "<SAVE,128F>" and wall 0 is "7A". The CALL reply lists nine values per window, for
// example 1,3A,5,1,0,0,0,1919,1079.
TEST_F(SoapOperationsTest, ScenesAreStoredAndRecalledPerWall) {
    m_sim.On("CALL", "<CALL,7A,1,3A,5,1,0,0,0,1919,1079,1,4A,6,2,0,1920,0,3839,1079>");
    EXPECT_EQ(Result("<ns:savescene><iSceneID>7</iSceneID><wallID>20</wallID></ns:savescene>"), "0");
    EXPECT_EQ(Result("<ns:savescene><iSceneID>128</iSceneID><wallID>5</wallID></ns:savescene>"), "0");

    const std::string recalled =
        Answer("<ns:callscene><iSceneID>7</iSceneID><wallID>0</wallID></ns:callscene>");
    // The answer is split at the second <item>, so each ElementText reads inside one window. The
    // second part runs to the end.
    const std::size_t first = recalled.find("<item>");
    const std::size_t second = recalled.find("<item>", first + 1);
    ASSERT_NE(second, std::string::npos) << recalled;
    const std::string one = recalled.substr(first, second - first);
    const std::string two = recalled.substr(second);
    EXPECT_EQ(ElementText(one, "winID"), "3A");
    EXPECT_EQ(ElementText(one, "sourceID"), "5");
    EXPECT_EQ(ElementText(one, "right"), "1919");
    EXPECT_EQ(ElementText(one, "lvl"), "1");
    EXPECT_EQ(ElementText(two, "winID"), "4A");
    EXPECT_EQ(ElementText(two, "left"), "1920");
    EXPECT_EQ(ElementText(two, "lvl"), "2");
    // The answer must carry a <buf-out> element.
    EXPECT_NE(recalled.find("<buf-out>"), std::string::npos);

    // The matrix answers with its switch list, which holds no windows.
    m_sim.On("CALL", "<CALL,7N,2,1,3>");
    const std::string matrix =
        Answer("<ns:callscene><iSceneID>7</iSceneID><wallID>20</wallID></ns:callscene>");
    EXPECT_EQ(matrix.find("<item>"), std::string::npos) << matrix;

    // The expected list shows that the wall-0 recall sent "<GFNS,256>" before its CALL, while the
    // wall-20 recall sent its CALL alone.
    EXPECT_EQ(Frames(),
              (std::vector<std::string>{"<SAVE,7N>", "<SAVE,128F>", "<GFNS,256>", "<CALL,7A>", "<CALL,7N>"}));
}

// A refused recall and an unlinked one must each give a Server fault, not an answer with an empty
// window list.
TEST_F(SoapOperationsTest, AFailedRecallIsAFaultNotAnEmptyScene) {
    m_sim.InjectFault(SimFault::Refuse, "CALL");
    const HttpResponse refused =
        CallService(m_port, "<ns:callscene><iSceneID>7</iSceneID><wallID>0</wallID></ns:callscene>");
    EXPECT_EQ(FaultCode(refused.body), "SOAP-ENV:Server") << refused.body;

    GetCommunicateManager()->Disconnect();
    const HttpResponse unlinked =
        CallService(m_port, "<ns:callscene><iSceneID>7</iSceneID><wallID>20</wallID></ns:callscene>");
    EXPECT_EQ(FaultCode(unlinked.body), "SOAP-ENV:Server") << unlinked.body;
}

// value_or("absent") tells an empty signlList element from a missing one. An empty source must
// give the element with no text.
TEST_F(SoapOperationsTest, SignalListComesWholeFromTheWallInputs) {
    SetWallInputSource(std::make_shared<FixedWallInputs>(std::vector<std::string>{}));
    const std::string empty = Answer("<ns:getSignls/>");
    EXPECT_EQ(ElementText(empty, "signlList").value_or("absent"), "") << empty;

    std::vector<std::string> many;
    std::string joined;
    // Labels like "4.1" (4 % 4 + 1 = 1) make a joined list longer than 8192 bytes, so an answer
    // cut at that size would fail.
    for (int port = 1; port <= 1500; ++port) {
        many.push_back(std::to_string(port) + "." + std::to_string(port % 4 + 1));
        joined += (port > 1 ? "," : "") + many.back();
    }
    ASSERT_GT(joined.size(), 8192u);
    SetWallInputSource(std::make_shared<FixedWallInputs>(many));
    EXPECT_EQ(ElementText(Answer("<ns:getSignls/>"), "signlList"), joined);
    // The list is built with no device request at all.
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

// Added ports become labels in the order added: level 0 gives the address, level 1 gives
// port.(sub+1), level 2 gives port.(sub+1).(subSub+1).
TEST_F(SoapOperationsTest, SignalListReadsTheModelsWallInputs) {
    struct Port {
        std::int32_t address;
        int level;
        int sub;
        int subSub;
    };
    CInputManager* inputs = GetInputManager();
    // The model is emptied first, so the list holds only these five ports, and emptied again at
    // the end so they do not stay behind.
    inputs->RemoveAllPorts();
    for (const Port& p :
         {Port{1, 0, 0, 0}, Port{2, 0, 0, 0}, Port{3, 1, 0, 0}, Port{3, 1, 1, 0}, Port{5, 2, 0, 0}}) {
        tagBasePort port;
        port.address = p.address;
        port.addressLevel = p.level;
        port.subIndex = p.sub;
        port.subSubIndex = p.subSub;
        inputs->AddPort(port);
    }
    EXPECT_EQ(ElementText(Answer("<ns:getSignls/>"), "signlList"), "1,2,3.1,3.2,5.1.1");
    inputs->RemoveAllPorts();
}

} // namespace
} // namespace quorlen::test
