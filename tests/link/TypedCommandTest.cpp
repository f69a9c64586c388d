// The typed request path: frame text, reply fields and categories, and the typed operations against the
// device simulator.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "devsim/DeviceSimulator.h"
#include "link/AbstractCommandManager.h"
#include "link/CommandHandleToUI.h"
#include "link/CommandOnlySet.h"
#include "link/CommandSupportFunction.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "platform/TextCodec.h"
#include "platform/Waits.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using Fields = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------------
// Pure parts

struct FrameCase {
    // One row of the frame table: args, the four-letter code and the address prefix go into
    // BuildFrame, and frame is the exact text it must return.
    Fields args;
    std::string code;
    std::string prefix;
    std::string frame;
};

// Traced from the rows: a non-empty prefix comes first, then the code, then each argument, joined
// by commas inside angle brackets. An empty prefix drops both itself and its comma, as in <RDID>.
// An empty argument keeps its comma, as in <GOPS,>.
TEST(TypedFrame, BuildsPrefixCodeAndArguments) {
    const std::vector<FrameCase> cases = {
        {{"1", "40"}, "WSTN", "3Y", "<3Y,WSTN,1,40>"},
        {{}, "RDID", "", "<RDID>"},
        {{"816"}, "GFNS", "3Y", "<3Y,GFNS,816>"},
        {{}, "RCMS", "12Y", "<12Y,RCMS>"},
        {{"1B", "2"}, "GTLL", "", "<GTLL,1B,2>"},
        {{""}, "GOPS", "", "<GOPS,>"}, // an empty argument still gets its separator
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CAbstractCommandManager::BuildFrame(c.args, c.code, c.prefix), c.frame);
    }
}

// The brackets stay attached to the first and last fields, and a run of commas counts as one, so
// <3Y,GTLQ,,5> gives three fields, not four. A trailing comma still leaves '>' as a field of its
// own, as <a,b,> shows.
TEST(TypedFrame, SplitsAtCommasCollapsingRuns) {
    struct Case {
        std::string reply;
        Fields fields;
    };
    const std::vector<Case> cases = {
        {"<RTOK>", {"<RTOK>"}},       {"<3Y,GTLQ,,5>", {"<3Y", "GTLQ", "5>"}},
        {"<a,,,b>", {"<a", "b>"}},    {"<1.2X,GPTN,66,67,68>", {"<1.2X", "GPTN", "66", "67", "68>"}},
        {"<a,b,>", {"<a", "b", ">"}},
    };
    for (const auto& c : cases) {
        // The prefix argument comes back in the result unchanged, whatever the reply holds, and
        // any non-empty reply counts as sent.
        const auto frame = CAbstractCommandManager::SplitReply(c.reply, "3Y");
        EXPECT_TRUE(frame.sent) << c.reply;
        EXPECT_EQ(frame.prefix, "3Y");
        EXPECT_EQ(frame.fields, c.fields) << c.reply;
    }
    // An empty reply is reported as not sent and yields no fields, yet the prefix given is still
    // returned.
    const auto none = CAbstractCommandManager::SplitReply("", "5X");
    EXPECT_FALSE(none.sent);
    EXPECT_EQ(none.prefix, "5X");
    EXPECT_TRUE(none.fields.empty());
}

// One classification row. name becomes the generated test's name, echo is the code or value looked
// for before the data, and shortCheckOff goes to ClassifyReply as its third argument.
struct ClassifyCase {
    const char* name;
    std::string reply; // empty: nothing came back
    std::string echo;
    bool shortCheckOff;
    ReplyCategory category;
    Fields fields;
};

// Replies as the device sends them for the typed commands.
const std::vector<ClassifyCase> kClassifyCases = {
    {"BareAck", "<RTOK>", "WSTN", false, ReplyCategory::Acknowledged, {}},
    {"BareAckCheckOff", "<RTOK>", "WSTN", true, ReplyCategory::Acknowledged, {}},
    {"PrefixedAck", "<3Y,WSTN,RTOK>", "WSTN", false, ReplyCategory::Acknowledged, {}},
    {"AckAsFourthField", "<GTLQ,1B,5,RTOK>", "GTLQ", false, ReplyCategory::Acknowledged, {}},
    {"Refused", "<3Y,WSTN,RTNS>", "WSTN", false, ReplyCategory::Refused, {}},
    {"DeviceError", "<3Y,WSTN,RTER>", "WSTN", false, ReplyCategory::Refused, {}},
    {"SupportOne", "<1Y,GFNS,816,1>", "816", false, ReplyCategory::Supported, {}},
    {"SupportTwo", "<3Y,GFNS,816,2>", "816", false, ReplyCategory::Supported, {}},
    {"SupportZero", "<3Y,GFNS,816,0>", "816", false, ReplyCategory::Refused, {}},
    {"SupportTenReadsAsZero", "<3Y,GFNS,816,10>", "816", false, ReplyCategory::Refused, {}},
    {"SupportWithoutPrefixIsData", "<GFNS,816,1>", "816", false, ReplyCategory::Data, {"1"}},
    {"PortNames", "<1.2X,GPTN,66,67,68>", "GPTN", false, ReplyCategory::Data, {"66", "67", "68"}},
    {"LongReplyEndingInAckIsData",
     "<1Y,GPTN,1,2,RTOK>",
     "GPTN",
     false,
     ReplyCategory::Data,
     {"1", "2", "RTOK"}},
    {"RefusalWordWithCheckOff", "<1Y,RTNS>", "GPTN", true, ReplyCategory::Data, {"1Y", "RTNS"}},
    {"AckFollowedByValue", "<RTOK,5>", "WSTN", false, ReplyCategory::Data, {"RTOK", "5"}},
    {"NoEchoKeepsAll",
     "<5X,AA,BB,CC,DD>",
     "ZZZZ",
     false,
     ReplyCategory::Data,
     {"5X", "AA", "BB", "CC", "DD"}},
    {"EchoLastLeavesNothing", "<1.2X,GPTN>", "GPTN", false, ReplyCategory::Data, {}},
    {"CollapsedCommas", "<3Y,GTLQ,,5>", "GTLQ", false, ReplyCategory::Data, {"5"}},
    {"EchoFirstMatchWins", "<GHXV,2100,GHXV,3>", "GHXV", false, ReplyCategory::Data, {"2100", "GHXV", "3"}},
    {"NoClosingBracket", "<3X,G3DM,0,1", "G3DM", true, ReplyCategory::Data, {"0", "1"}},
    {"SingleNonAck", "<GBGN>", "GBGN", false, ReplyCategory::Empty, {}},
    {"SingleNonAckCheckOff", "<GBGN>", "GBGN", true, ReplyCategory::Empty, {}},
    {"NoReply", "", "WSTN", false, ReplyCategory::NoReply, {}},
    {"NoReplyCheckOff", "", "WSTN", true, ReplyCategory::NoReply, {}},
};

// gtest calls this overload to print a failing parameter, so a failure shows the quoted reply text
// and not a byte dump of the struct.
void PrintTo(const ClassifyCase& c, std::ostream* os) {
    *os << '"' << c.reply << '"';
}

// In the table, a support answer is accepted when a prefix is present and the value is 1 or 2,
// while 0 and 10 both read as refused. A missing prefix makes it plain data. RTOK counts as an
// acknowledgement alone, after prefix and code, or after echo and two values; with more fields it
// is just data.
class ClassifyReplyTest : public ::testing::TestWithParam<ClassifyCase> {};

// SplitReply gets an empty prefix here, so any address prefix such as 3Y stays among the fields
// for ClassifyReply to handle. For example, <5X,AA,BB,CC,DD> with echo ZZZZ keeps all five fields,
// because no echo is found. With echo GHXV, data starts after the first GHXV, which gives {2100,
// GHXV, 3}.
TEST_P(ClassifyReplyTest, GivesCategoryAndFields) {
    const ClassifyCase& c = GetParam();
    const auto frame = CAbstractCommandManager::SplitReply(c.reply, "");
    const auto result = CAbstractCommandManager::ClassifyReply(frame, c.echo, c.shortCheckOff);
    EXPECT_EQ(result.category, c.category);
    EXPECT_EQ(result.fields, c.fields);
}

// The name lambda turns each row's name into its test name, so names must stay unique and made of
// identifier characters.
INSTANTIATE_TEST_SUITE_P(Replies, ClassifyReplyTest, ::testing::ValuesIn(kClassifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows accept one optional sign followed by decimal digits, with leading zeros allowed.
// Spaces, a hex prefix, a trailing letter, a bare or doubled sign, and anything outside
// -2147483648..2147483647 give nullopt.
TEST(TypedInteger, ParsesOnlyWholeDecimalFieldsWithin32Bits) {
    struct Case {
        std::string field;
        std::optional<std::int32_t> value;
    };
    const std::vector<Case> cases = {
        {"0", 0},
        {"-5", -5},
        {"+7", 7},
        {"0042", 42},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"1.2X", std::nullopt},
        {"", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"0x10", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CCommandHandleToUI::ParseInt32(c.field), c.value) << '"' << c.field << '"';
    }
}

TEST(TypedMessages, MapHoldsTheSixBuiltInTexts) {
    // Six entries: the two result texts and four set-command codes with their display names.
    const auto map = GetCommunicateManager()->TypedCore().CopyMessageMap();
    const CAbstractCommandManager::MessageMap expected = {
        {"SUCCESS", "成功!"},   {"FAIL", "失败!"},    {"WCMS", "使能颜色参数设置"},
        {"WSTN", "设置饱和度"}, {"WHUE", "设置色调"}, {"WCTP", "设置色温"},
    };
    EXPECT_EQ(map, expected);
    // A lookup through the copy never adds to the instance's map.
    auto copy = GetCommunicateManager()->TypedCore().CopyMessageMap();
    (void)copy["MISSING"];
    EXPECT_EQ(GetCommunicateManager()->TypedCore().CopyMessageMap().count("MISSING"), 0u);
}

// ---------------------------------------------------------------------------------------------------
// Against the device simulator

using namespace std::chrono_literals;

// A network link to a simulator on loopback; failure paths wait a short exchange time-out.
class TypedLinkTest : public test::DataHomeTest {
protected:
    // The global waits are saved first so TearDown can restore them. The exchange time-out is cut
    // to 300 ms so that silent-reply cases end quickly. The connect comes after SetWaits, so it
    // already runs under the shortened values.
    void SetUp() override {
        m_savedWaits = GetWaits();
        Waits waits = m_savedWaits;
        waits.exchange = 300ms;
        waits.greetingPause = 0ms;
        waits.connectIo = 50ms;
        waits.rawRetryPause = 5ms;
        SetWaits(waits);
        // A fatal failure inside the helper ends SetUp here, so no test body runs without a linked
        // simulator.
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
    }

    // The link is dropped and the simulator stopped first, and the saved waits go back last so the
    // next test starts from the original values.
    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        SetWaits(m_savedWaits);
    }

    // Every request with this code gets exactly `reply`; an empty reply means silence.
    void Reply(const std::string& code, const std::string& reply) {
        // The handler captures reply by value, so it does not depend on the caller's string. The
        // loops below call Reply again for the same code between cases and expect the new answer
        // to take over.
        m_sim.On(code, [reply](const SimRequest&) -> std::optional<std::string> {
            // Returning nullopt makes the simulator stay silent, which sends the caller into its
            // 300 ms exchange time-out.
            if (reply.empty()) {
                return std::nullopt;
            }
            return reply;
        });
    }

    // The frames the simulator received on this link, in arrival order.
    std::vector<std::string> RequestBytes() const { return test::SimFrames(m_sim); }

    DeviceSimulator m_sim;
    Waits m_savedWaits;
};

// Only the sent bytes are checked here, not results. The whole list is compared at once, so each
// operation must send exactly one frame, in this order. The prefix rows trace the version number:
// 5 gives 5X, 0x00010005 gives 5.1X from low 16 bits 5 and next 1, 0x00020004 gives 4.2X, and 5 |
// 0x01000000 prints whole as 16777221X.
TEST_F(TypedLinkTest, OperationsSendTheirFrames) {
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] {
             GetCommandHandleToUI()->SetValueCommand(3, "WSTN", {"1", "40"});
         },
         "<3Y,WSTN,1,40>"},
        {[] {
             GetCommunicateManager()->TypedSets().ExecuteSetCommand({"1B", "5"}, "STLQ", "");
         },
         "<STLQ,1B,5>"},
        {[] { GetCommandSupportFunction()->IsSupported("816", "3Y"); }, "<3Y,GFNS,816>"},
        {[] { GetCommunicateManager()->FunctionSupport().Supports3DSync(5); }, "<5X,GFNS,774>"},
        {[] { GetCommunicateManager()->FunctionSupport().Supports3DSync(0x00010005); }, "<5.1X,GFNS,774>"},
        {[] { GetCommunicateManager()->FunctionSupport().Supports3DSync(5u | 0x01000000u); },
         "<16777221X,GFNS,774>"},
        {[] { GetCommandHandleToUI()->QueryCommand<std::string, 1>("", "RDID", {}); }, "<RDID>"},
        {[] { GetCommandHandleToUI()->QueryCommand("1.2X", "GPTN", {}, true); }, "<1.2X,GPTN>"},
        {[] { GetCommandHandleToUI()->QueryCommand<std::int32_t, 2>("1Y", "GCKR", {"0"}); }, "<1Y,GCKR,0>"},
        {[] { GetCommandHandleToUI()->CmdGFNSValues("3Y", {"832"}); }, "<3Y,GFNS,832>"},
        {[] { GetCommandHandleToUI()->CmdGFNSFields<6>("", {"545"}); }, "<GFNS,545>"},
        {[] { GetCommandHandleToUI()->CmdGCHM("3.2"); }, "<GCHM,0,3.2>"},
        {[] { GetCommandHandleToUI()->CmdGDRSCount(0x00020004); }, "<4.2X,GDRS,0>"},
    };
    std::vector<std::string> expected;
    // expected grows with each operation, so a mismatch in the single comparison at the end points
    // at the operation that sent the wrong frame.
    for (const auto& [operation, frame] : cases) {
        operation();
        expected.push_back(frame);
    }
    EXPECT_EQ(RequestBytes(), expected);
}

// Of these replies, just the prefixed 1 and 2 read as supported. Zero, 10, a missing prefix, the
// RTNS, RTER and RTOK words, extra fields and silence all give false.
TEST_F(TypedLinkTest, SupportCheckReadsTheDeviceAnswer) {
    struct Case {
        std::string reply;
        bool supported;
    };
    const std::vector<Case> cases = {
        {"<3Y,GFNS,816,1>", true},      {"<3Y,GFNS,816,2>", true},
        {"<3Y,GFNS,816,0>", false},     {"<3Y,GFNS,816,10>", false},
        {"<GFNS,816,1>", false},        {"<3Y,GFNS,816,RTNS>", false},
        {"<3Y,GFNS,816,RTER>", false},  {"<3Y,GFNS,816,RTOK>", false},
        {"<3Y,GFNS,816,1,5,6>", false}, {"", false},
    };
    for (const auto& c : cases) {
        Reply("GFNS", c.reply);
        EXPECT_EQ(GetCommandSupportFunction()->IsSupported("816", "3Y"), c.supported) << c.reply;
    }
}

// Both set paths get the same reply and must agree. Of these, just <3Y,WSTN,RTOK> and a bare
// <RTOK> succeed. RTOK followed by a value or preceded by the echoed arguments fails, as do a
// refusal, a plain echo and silence.
TEST_F(TypedLinkTest, SetCommandsSucceedOnlyOnShortAcknowledgements) {
    struct Case {
        std::string reply;
        bool acknowledged;
    };
    const std::vector<Case> cases = {
        {"<3Y,WSTN,RTOK>", true},
        {"<RTOK>", true},
        {"<RTOK,5>", false},
        {"<3Y,WSTN,1,40,RTOK>", false},
        {"<3Y,WSTN,RTNS>", false},
        {"<3Y,WSTN,1,40>", false},
        {"", false},
    };
    for (const auto& c : cases) {
        Reply("WSTN", c.reply);
        // SetValueCommand with 3 and ExecuteSetCommand with prefix 3Y send the same <3Y,WSTN,1,40>
        // frame, so both see the same reply.
        EXPECT_EQ(GetCommandHandleToUI()->SetValueCommand(3, "WSTN", {"1", "40"}), c.acknowledged) << c.reply;
        EXPECT_EQ(GetCommunicateManager()->TypedSets().ExecuteSetCommand({"1", "40"}, "WSTN", "3Y"),
                  c.acknowledged)
            << c.reply;
    }
}

// Flattens an optional list into text with ';' after each value, so results of any element type
// compare as one optional string. nullopt stays nullopt, while an empty list gives an empty
// string, which keeps an answered-but-empty reply apart from a failed one.
template <typename List> std::optional<std::string> Render(const std::optional<List>& values) {
    if (!values) {
        return std::nullopt;
    }
    std::string text;
    for (const auto& value : *values) {
        // Strings are appended as they come. The integer lists go through std::to_string, so a +2
        // sent by the device shows as 2.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            text += value;
        } else {
            text += std::to_string(value);
        }
        text += ';';
    }
    return text;
}

// Each query yields every value or nothing. A field count other than the template's N, an integer
// query meeting a field that is not a whole number (1.2X, RTNS, x, 2147483648), or a refusal gives
// nullopt. CmdGDRSCount is the exception and turns a bare echo or a refusal into 0.
TEST_F(TypedLinkTest, QueriesGiveAllFieldsOrNothing) {
    auto* ui = GetCommandHandleToUI();
    struct Case {
        std::string code;
        std::string reply;
        std::function<std::optional<std::string>()> query;
        std::optional<std::string> result; // values joined with ";" after each
    };
    const std::vector<Case> cases = {
        {"GPTN", "<1.2X,GPTN,66,67,68>", [&] { return Render(ui->QueryCommand("1.2X", "GPTN", {}, true)); },
         "66;67;68;"},
        {"GPTN", "<1.2X,GPTN>", [&] { return Render(ui->QueryCommand("1.2X", "GPTN", {}, true)); }, ""},
        {"GPTX", "<3X,GPTX,0,1.2X>", [&] { return Render(ui->QueryCommand("3X", "GPTX", {}, true)); },
         std::nullopt},
        {"G3DM", "<5X,G3DM,0,-1,+2>", [&] { return Render(ui->QueryCommand("5X", "G3DM", {}, true)); },
         "0;-1;2;"},
        // With the check off a refusal is just a field, and not a number.
        {"G3DM", "<5X,G3DM,RTNS>", [&] { return Render(ui->QueryCommand("5X", "G3DM", {}, true)); },
         std::nullopt},
        {"G3DM", "<5X,G3DM,RTNS>", [&] { return Render(ui->QueryCommand("5X", "G3DM", {}, false)); },
         std::nullopt},
        {"G3DM", "<5X,G3DM,2147483648>", [&] { return Render(ui->QueryCommand("5X", "G3DM", {}, true)); },
         std::nullopt},
        {"GCKN", "<1Y,GCKN,4>", [&] { return Render(ui->QueryCommand<std::int32_t, 1>("1Y", "GCKN", {})); },
         "4;"},
        {"GCKR", "<1Y,GCKR,5,-6>",
         [&] { return Render(ui->QueryCommand<std::int32_t, 2>("1Y", "GCKR", {})); }, "5;-6;"},
        {"GCKR", "<1Y,GCKR,5>", [&] { return Render(ui->QueryCommand<std::int32_t, 2>("1Y", "GCKR", {})); },
         std::nullopt},
        {"GCKR", "<1Y,GCKR,RTOK>",
         [&] { return Render(ui->QueryCommand<std::int32_t, 2>("1Y", "GCKR", {})); }, std::nullopt},
        {"GCKP", "<1Y,GCKP,1,2,3>",
         [&] { return Render(ui->QueryCommand<std::int32_t, 3>("1Y", "GCKP", {})); }, "1;2;3;"},
        {"GFNS", "<3X,GFNS,1,2,3,4,5,6>",
         [&] { return Render(ui->QueryCommand<std::int32_t, 6>("3X", "GFNS", {"850"})); }, "1;2;3;4;5;6;"},
        {"RO3D", "<5X,RO3D,1>", [&] { return Render(ui->QueryCommand<std::string, 1>("5X", "RO3D", {})); },
         "1;"},
        {"GTLQ", "<GTLQ,1B,5>", [&] { return Render(ui->QueryCommand<std::string, 2>("", "GTLQ", {"1B"})); },
         "1B;5;"},
        {"GTLQ", "<GTLQ,1B,5,6>",
         [&] { return Render(ui->QueryCommand<std::string, 2>("", "GTLQ", {"1B"})); }, std::nullopt},
        {"GHXV", "<GHXV,2100,3,12>",
         [&] { return Render(ui->QueryCommand<std::string, 3>("", "GHXV", {"2100"})); }, "2100;3;12;"},
        {"GHXL", "<GHXL,1,7,16,32>",
         [&] { return Render(ui->QueryCommand<std::string, 4>("", "GHXL", {"1"})); }, "1;7;16;32;"},
        {"GTLL", "<GTLL,1,2,3,4,5,6,7,8>",
         [&] {
             // GTLL needs exactly eight fields; the next row's seven give nullopt.
             return Render(ui->QueryCommand<std::string, 8>("", "GTLL", {"1B", "2"}));
         },
         "1;2;3;4;5;6;7;8;"},
        {"GTLL", "<GTLL,1,2,3,4,5,6,7>",
         [&] {
             return Render(ui->QueryCommand<std::string, 8>("", "GTLL", {"1B", "2"}));
         },
         std::nullopt},
        {"RDID", "", [&] { return Render(ui->QueryCommand<std::string, 1>("", "RDID", {})); }, std::nullopt},
        // The typed queries: the short-reply check is off for the integer ones, on for the fields.
        {"GFNS", "<3Y,GFNS,832,1>", [&] { return Render(ui->CmdGFNSValues("3Y", {"832"})); }, "832;1;"},
        {"GFNS", "<3Y,GFNS,RTNS>", [&] { return Render(ui->CmdGFNSValues("3Y", {"832"})); }, std::nullopt},
        {"GFNS", "<GFNS,545,1,2,3,4,5>", [&] { return Render(ui->CmdGFNSFields<6>("", {"545"})); },
         "545;1;2;3;4;5;"},
        {"GFNS", "<GFNS,545,1,2,3,4>", [&] { return Render(ui->CmdGFNSFields<6>("", {"545"})); },
         std::nullopt},
        {"GCHM", "<GCHM,0,3,1,7,9>", [&] { return Render(ui->CmdGCHM("3")); }, "0;3;1;7;9;"},
        {"GCHM", "<GCHM,0,3,x>", [&] { return Render(ui->CmdGCHM("3")); }, std::nullopt},
        {"GDRS", "<3X,GDRS,4>", [&] { return std::optional(std::to_string(ui->CmdGDRSCount(3))); }, "4"},
        {"GDRS", "<3X,GDRS>", [&] { return std::optional(std::to_string(ui->CmdGDRSCount(3))); }, "0"},
        {"GDRS", "<3X,RTNS>", [&] { return std::optional(std::to_string(ui->CmdGDRSCount(3))); }, "0"},
    };
    // Reply installs the answer for each row's code before its query runs.
    for (const auto& c : cases) {
        Reply(c.code, c.reply);
        EXPECT_EQ(c.query(), c.result) << c.reply;
    }
}

// A UTF-8 argument goes out in GBK and a GBK reply comes back as UTF-8. So the simulator side is
// written with Utf8ToGbk, and the caller's result is compared as UTF-8.
TEST_F(TypedLinkTest, DeviceTextsAreGbkOnTheWire) {
    const std::string name = "大厅";
    Reply("RDID", "<RDID," + Utf8ToGbk(name) + ">");
    const auto id = GetCommandHandleToUI()->QueryCommand<std::string, 1>("", "RDID", {name});
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ((*id)[0], name);
    EXPECT_EQ(RequestBytes(), std::vector<std::string>{"<RDID," + Utf8ToGbk(name) + ">"});
}

// After Disconnect, every call returns its failure value and the simulator records no request.
// SendFrame then reports sent as false, which ClassifyReply maps to NoReply.
TEST_F(TypedLinkTest, EveryOperationFailsAtOnceWithoutALink) {
    GetCommunicateManager()->Disconnect();
    EXPECT_FALSE(GetCommandHandleToUI()->QueryCommand("1.2X", "GPTN", {}, true).has_value());
    EXPECT_FALSE((GetCommandHandleToUI()->QueryCommand<std::string, 1>("", "RDID", {}).has_value()));
    EXPECT_FALSE(GetCommandHandleToUI()->SetValueCommand(3, "WSTN", {"1", "40"}));
    EXPECT_FALSE(GetCommunicateManager()->TypedSets().ExecuteSetCommand({}, "STLG", ""));
    EXPECT_FALSE(GetCommandSupportFunction()->IsSupported("816", "3Y"));
    const auto frame = GetCommunicateManager()->TypedCore().SendFrame({}, "RCMS", "3Y");
    EXPECT_FALSE(frame.sent);
    EXPECT_EQ(CAbstractCommandManager::ClassifyReply(frame, "RCMS", true).category, ReplyCategory::NoReply);
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

} // namespace
} // namespace quorlen
