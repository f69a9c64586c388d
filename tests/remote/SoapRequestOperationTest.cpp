// The operation a request asks for, read from its bytes before it has a place, and which operations wait
// for the device link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoapTestSupport.h"
#include "remote/SoapRequestOperation.h"

namespace quorlen::test {
namespace {

std::string post(const std::string& body) {
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

TEST(SoapRequestOperation, IsTheFirstElementInTheBody) {
    struct Case {
        std::string request;
        std::string operation;
    };
    const std::string open = "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\">";
    const std::vector<Case> cases = {
        {SoapPostRequest(Envelope("<ns:shutWindow><Winid>1A</Winid></ns:shutWindow>")), "shutWindow"},
        {SoapPostRequest(Envelope("<ns:getSignls/>", true)), "getSignls"},
        {post(open + "<e:Body><getSignls xmlns=\"urn:x\"></getSignls></e:Body></e:Envelope>"), "getSignls"},
        // Declarations, comments, white space and a header before the body; attributes holding '>' and
        // names that only look like the body's.
        {post("<?xml version=\"1.0\"?>\n<!-- <e:Body><ns:getSignls/> -->" + open +
              "<e:Header a=\"x>y\"><e:Body/><Body><ns:getSignls/></Body></e:Header>\n <e:Body b='>'>\n"
              "<!-- c --><?pi x?> <ns:callscene/></e:Body></e:Envelope>"),
         "callscene"},
        // Nothing an operation can be read from.
        {post(open + "<e:Body/></e:Envelope>"), ""},
        {post(open + "<e:Body></e:Body></e:Envelope>"), ""},
        {post(open + "<e:Body><!-- <ns:getSignls/>"), ""},
        {post(open + "<e:Body><ns:getSignls"), ""},
        {post(open + "<e:Body><![CDATA[<ns:getSignls/>]]></e:Body></e:Envelope>"), ""},
        {post("<!DOCTYPE e>" + open + "<e:Body><ns:getSignls/></e:Body></e:Envelope>"), ""},
        {post("<ns:getSignls/>"), ""},
        {post("</x><e:Body><ns:getSignls/></e:Body>"), ""},
        {"POST / HTTP/1.1\r\nContent-Length: 10\r\n", ""},
        {post(""), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoapRequestOperation(c.request), c.operation) << c.request;
    }
}

TEST(SoapRequestOperation, OnlyTheDescriptionAndKnownOperationsWithoutTheLinkNeedNone) {
    EXPECT_FALSE(SoapRequestMayNeedLink("GET /?wsdl HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_FALSE(SoapRequestMayNeedLink(SoapPostRequest(Envelope("<ns:getSignls/>"))));
    EXPECT_TRUE(SoapRequestMayNeedLink(SoapPostRequest(Envelope("<ns:shutWindow/>"))));
    EXPECT_TRUE(SoapRequestMayNeedLink(SoapPostRequest(Envelope("<ns:futureOperation/>"))));
    EXPECT_TRUE(SoapRequestMayNeedLink(post("not an envelope")));
}

class SoapOperationLinkTest : public SoapServiceTest {};

// What the server takes for an operation without the link must indeed send nothing to the device, and
// every operation that sends something must be taken for one that waits for the link.
TEST_F(SoapOperationLinkTest, EachOperationNeedsTheLinkExactlyWhenItReachesTheDevice) {
    const std::string place =
        "<left>0</left><top>0</top><right>9</right><bottom>9</bottom><sourceID>1</sourceID>"
        "<Winid>1A</Winid>";
    const std::vector<std::pair<std::string, std::string>> operations = {
        {"savescene", "<iSceneID>1</iSceneID><wallID>0</wallID>"},
        {"callscene", "<iSceneID>1</iSceneID><wallID>0</wallID>"},
        {"getSignls", ""},
        {"openWindow", place},
        {"shutWindow", "<Winid>1A</Winid>"},
        {"moveWindow", place},
        {"MoveWindowLVL", "<Winid>1A</Winid><z>1</z>"},
        {"MoveWindowSignl", "<Winid>1A</Winid><signlID>2</signlID>"},
    };
    for (const auto& [name, children] : operations) {
        const std::size_t before = m_sim.RequestCount();
        const std::string request =
            SoapPostRequest(Envelope("<ns:" + name + ">" + children + "</ns:" + name + ">"));
        const HttpResponse response = HttpExchange(m_port, request);
        EXPECT_TRUE(response.status == 200 || response.status == 500) << name << " " << response.status;
        // A recall the device does not answer as a scene is its fault, not the caller's.
        EXPECT_EQ(FaultCode(response.body).find("Client"), std::string::npos) << name << "\n"
                                                                              << response.body;
        EXPECT_EQ(SoapRequestOperation(request), name);
        EXPECT_EQ(SoapRequestMayNeedLink(request), m_sim.RequestCount() > before) << name;
    }
}

} // namespace
} // namespace quorlen::test
