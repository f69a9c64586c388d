// Scene commands against the simulated device: frames, results, and the windows they move between a
// wall and its stored scenes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CmdTableRunner.h"
#include "devsim/SimScenes.h"
#include "devsim/SimWindows.h"
#include "link/CommandConventions.h"
#include "link/SceneRecords.h"

namespace quorlen {
namespace {

// Odd windows show a plain source, even ones a sub-port.
SimWindow simWindow(int id) {
    // Each field is derived from the id alone, so any window can be rebuilt for comparison. For
    // example, id 2 gives source "2.1", level 2, fifth 102, rectangle 20,2 to 119,51 and contents
    // 2..6, which is exactly the second entry of the single SAVE frame below.
    SimWindow w;
    w.id = id;
    // Even ids get the ".1" suffix, so both source forms appear in every list of two or more
    // windows: 5 stays "5" and 6 becomes "6.1".
    w.source = std::to_string(id) + (id % 2 == 0 ? ".1" : "");
    w.level = id;
    w.fifth = 100 + id;
    // Every rectangle is 100 wide and 50 high. For id 33 this gives 330,33 to 429,82, the values
    // in the last SWNM frame.
    w.left = id * 10;
    w.top = id;
    w.right = id * 10 + 99;
    w.bottom = id + 49;
    // Five content values per window; the SWCT frames and contentList carry them in this order.
    w.contents = {id, id + 1, id + 2, id + 3, id + 4};
    return w;
}

// Consecutive ids from firstId. A count of 0 gives an empty vector, and simWindows(1, 90) gives
// the single window 90.
std::vector<SimWindow> simWindows(int count, int firstId = 1) {
    std::vector<SimWindow> windows;
    for (int id = firstId; id < firstId + count; ++id) {
        windows.push_back(simWindow(id));
    }
    return windows;
}

// The integer the link reports for a window's source text: an even id carries the 0x10000 bit to
// match its ".1" suffix, so id 2 gives 65538 and "5.1" in a matrix reply arrives as 0x10005.
std::int32_t sourceValue(const SimWindow& w) {
    return w.id | (w.id % 2 == 0 ? 0x10000 : 0);
}

// Nine values per window, a leading 1 and then the window's fields, so m_count is nine times the
// window count: 18 for two windows, 297 for 33.
std::vector<std::int32_t> windowList(const std::vector<SimWindow>& windows) {
    std::vector<std::int32_t> list;
    for (const SimWindow& w : windows) {
        list.insert(list.end(),
                    {1, w.id, sourceValue(w), w.level, w.fifth, w.left, w.top, w.right, w.bottom});
    }
    return list;
}

// Concatenates the five contents of each window in order, matching what CallSceneEx collects when
// contents are asked for.
std::vector<std::int32_t> contentList(const std::vector<SimWindow>& windows) {
    std::vector<std::int32_t> list;
    for (const SimWindow& w : windows) {
        list.insert(list.end(), w.contents.begin(), w.contents.end());
    }
    return list;
}

// Builds the save input: one record per window with the scene number first, then the same fields
// as windowList and the contents.
std::vector<SaveSceneInfo> records(int scene, const std::vector<SimWindow>& windows) {
    std::vector<SaveSceneInfo> out;
    for (const SimWindow& w : windows) {
        out.push_back(
            {scene, w.id, sourceValue(w), w.level, w.fifth, w.left, w.top, w.right, w.bottom, w.contents});
    }
    return out;
}

class CmdSceneTest : public test::CmdLinkTest {
protected:
    void SetUp() override {
        CmdLinkTest::SetUp();
        // The handlers are installed after the base SetUp has started the simulator and connected
        // the link.
        Install();
    }

    // Both handler sets share m_windows, so a recall handled by the scene handlers changes what
    // the window handlers report for the wall.
    void Install() {
        InstallWindowHandlers(m_sim, m_windows);
        InstallSceneHandlers(m_sim, m_windows, m_scenes);
    }

    // Scene 5 of wall A with `count` windows; wall A shows something else.
    void StoreScene5(int count) {
        // Wall A gets window 90, so a recall visibly replaces what the wall shows and a read-only
        // call visibly leaves it.
        m_scenes->SetScene('A', 5, SimScene{simWindows(count), {}});
        m_windows->SetWindows('A', simWindows(1, 90));
    }

    // These are shared pointers because the installed handlers and the test read and write the
    // same state.
    std::shared_ptr<SimWindowState> m_windows = std::make_shared<SimWindowState>();
    std::shared_ptr<SimSceneState> m_scenes = std::make_shared<SimSceneState>();
    // The -7 sentinels let the failure tests check that a call left the caller's outputs
    // untouched.
    std::vector<std::int32_t> m_list{-7};
    int m_count = -7;
};

// The result for a refusal, an error or silence wherever a method maps no answer to a status of
// its own.
constexpr int kFail = -1;

TEST_F(CmdSceneTest, EachCommandSendsItsFrameAndMapsTheDeviceAnswer) {
    int windowCount = 0;
    std::string name;
    std::vector<std::int32_t> list;
    int count = 0;
    // ResultCase takes the results for accepting, refusing, erring and silent answers in that
    // order. The frames show how walls become letters: wall 0 is A, 1 is B, 2 is C, 3 is D and
    // kMatrixWall is N, each written after the scene number.
    const std::vector<test::CommandCase> rows = {
        test::ResultCase(
            "GFNS 256", "GFNS", [](CCommunicateManager& m) { return m.CmdGFNS256(kUnitDevice, kPrefixNone); },
            "<GFNS,256>", 0, kFail, kFail, kFail),
        test::ResultCase(
            "GWNN", "GWNN",
            [&](CCommunicateManager& m) { return m.CmdGWNN(kUnitDevice, kPrefixNone, 0, 5, windowCount); },
            "<GWNN,5A>", 0, kFail, kFail, kFail),
        // A device error is handed on as it is.
        test::ResultCase(
            "SAVE", "SAVE", [](CCommunicateManager& m) { return m.CmdSAVE(kUnitDevice, kPrefixNone, 5, 0); },
            "<SAVE,5A>", 0, kFail, kStatusDeviceError, kFail),
        test::ResultCase(
            "SAVE matrix", "SAVE",
            [](CCommunicateManager& m) { return m.CmdSAVE(kUnitDevice, kPrefixNone, 2, kMatrixWall); },
            "<SAVE,2N>", 0, kFail, kStatusDeviceError, kFail),
        test::ResultCase(
            "SWNN", "SWNN",
            [](CCommunicateManager& m) { return m.CmdSWNN(kUnitDevice, kPrefixNone, 5, 0, 33); },
            "<SWNN,5A,33>", 0, kFail, kFail, kFail),
        // Refusals and errors carry no name, which reads as "no name" rather than as a failed request.
        test::ResultCase(
            "RSCN", "RSCN",
            [&](CCommunicateManager& m) { return m.CmdRSCN(kUnitDevice, kPrefixNone, 7, 1, name); },
            "<RSCN,7B>", 0, kStatusFailure, kStatusFailure, kFail),
        test::ResultCase(
            "WSCN", "WSCN",
            [](CCommunicateManager& m) {
                // The name goes out after a counted length in quotes: "6" is the byte count of
                // Lobby1.
                return m.CmdWSCN(SceneNameInfo{kUnitDevice, kPrefixNone, 7, 1, kSceneNameKind, "Lobby1"});
            },
            "<WSCN,7B,4,\"6\"Lobby1>", 0, kFail, kFail, kFail),
        test::ResultCase(
            "CALL existence", "CALL",
            [&](CCommunicateManager& m) {
                // As used here, the existence check sends a single CALL with the trailing 1 and no
                // GFNS, since the table expects exactly one frame per call.
                return m.CallScene(kUnitDevice, kPrefixNone, 5, list, count, 0, 1, 0, 1);
            },
            "<CALL,5A,1>", 0, kFail, kFail, kFail),
        test::ResultCase(
            "CALL matrix", "CALL",
            [&](CCommunicateManager& m) {
                // The matrix wall also goes straight to CALL with no GFNS, and the flags are set
                // to recall rather than read.
                return m.CallScene(kUnitDevice, kPrefixNone, 1, list, count, 1, 0, kMatrixWall, 0);
            },
            "<CALL,1N>", 0, kFail, kFail, kFail),
    };
    // This runs before each of the four answers: chunking on, scene 5 on wall A, scene 7 on wall B
    // named "Old" for RSCN and WSCN, and scene 1 on the matrix wall for the matrix CALL.
    RunTable(rows, [&] {
        m_scenes->SetChunked(true);
        StoreScene5(2);
        m_scenes->SetScene('B', 7, SimScene{simWindows(1), "Old"});
        m_scenes->SetScene('N', 1, SimScene{simWindows(1), {}});
    });
}

TEST_F(CmdSceneTest, Gfns256AnswerChoosesTheListForm) {
    m_scenes->SetChunked(true);
    EXPECT_EQ(m_link.CmdGFNS256(kUnitDevice, kPrefixNone), 0);
    EXPECT_EQ(m_link.GetFunction256(), 1);
    m_scenes->SetChunked(false);
    // With chunking off, the simulator's answer reads as kStatusRefused and the form flag drops to
    // 0.
    EXPECT_EQ(m_link.CmdGFNS256(kUnitDevice, kPrefixNone), kStatusRefused);
    EXPECT_EQ(m_link.GetFunction256(), 0);
    m_scenes->SetChunked(true);
    EXPECT_EQ(m_link.CmdGFNS256(kUnitDevice, kPrefixNone), 0);
    m_sim.InjectFault(SimFault::Refuse, "GFNS");
    // An injected refusal gives -1 instead of kStatusRefused, so a device that says no to the form
    // can be told from a failed request. The flag, which was 1, is reset either way.
    EXPECT_EQ(m_link.CmdGFNS256(kUnitDevice, kPrefixNone), -1);
    EXPECT_EQ(m_link.GetFunction256(), 0);
}

// Chunking is not switched on, so each recall is answered in one CALL reply.
TEST_F(CmdSceneTest, SingleReplyRecallLoadsTheSceneOntoTheWall) {
    StoreScene5(2);
    ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 5, m_list, m_count, 1, 0, 0, 0), 0);
    // The form is asked before each recall, then the whole scene comes back in the CALL reply.
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<CALL,5A>"}));
    EXPECT_EQ(m_list, windowList(simWindows(2)));
    // 18 is two windows of nine values each.
    EXPECT_EQ(m_count, 18);
    // The recall replaced window 90 on wall A with the scene's two windows.
    EXPECT_EQ(m_windows->Windows('A'), simWindows(2));

    // Reading without recalling leaves the wall alone; scene 0 is the wall itself.
    m_windows->SetWindows('A', simWindows(1, 40));
    m_sim.ClearRequests();
    // The trailing 1 in the frame is the read-only form, and the wall keeps window 40.
    ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 5, m_list, m_count, 1, 1, 0, 0), 0);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<CALL,5A,1>"}));
    EXPECT_EQ(m_list, windowList(simWindows(2)));
    EXPECT_EQ(m_windows->Windows('A'), simWindows(1, 40));
    // Scene 0 reads the wall, so the list is window 40's nine values.
    ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 0, m_list, m_count, 1, 1, 0, 0), 0);
    EXPECT_EQ(m_list, windowList(simWindows(1, 40)));
    EXPECT_EQ(m_count, 9);

    // Window ids lose their wall letter whichever letter it is.
    m_scenes->SetScene('D', 5, SimScene{simWindows(2), {}});
    // Wall 3 reads scene 5 from wall D, and the list matches the wall A one because the ids arrive
    // without their letter.
    ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 5, m_list, m_count, 1, 1, 3, 0), 0);
    EXPECT_EQ(m_list, windowList(simWindows(2)));
    m_scenes->SetScene('B', 5, SimScene{simWindows(2), {}});
    ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 5, m_list, m_count, 1, 1, 1, 0), 0);
    EXPECT_EQ(m_list, windowList(simWindows(2)));
}

// Runs for both reply forms, since the existence check must give the same answers either way.
TEST_F(CmdSceneTest, ExistenceCheckTellsEmptyScenesApart) {
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked);
        m_scenes->SetChunked(chunked);
        m_scenes->SetScene('A', 5, SimScene{simWindows(3), {}});
        m_scenes->SetScene('A', 6, SimScene{});
        m_count = -7;
        ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 5, m_list, m_count, 0, 1, 0, 1), 0);
        ASSERT_EQ(m_list.size(), 1u);
        // A stored scene with windows answers with one positive value.
        EXPECT_GT(m_list[0], 0);
        ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 6, m_list, m_count, 0, 1, 0, 1), 0);
        EXPECT_EQ(m_list, std::vector<std::int32_t>{0});
        // An empty stored scene and a scene never stored both give {0}.
        ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 8, m_list, m_count, 0, 1, 0, 1), 0);
        EXPECT_EQ(m_list, std::vector<std::int32_t>{0});
        // The existence form never writes the count.
        EXPECT_EQ(m_count, -7);
    }
}

// With 33 windows the chunked form asks the count with GWNN, then reads GWNM ranges of at most 32:
// first index 1 with count 32, then index 33 with count 1.
TEST_F(CmdSceneTest, ChunkedRecallOf33WindowsTakesTwoChunks) {
    m_scenes->SetChunked(true);
    StoreScene5(33);
    ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 5, m_list, m_count, 1, 0, 0, 0), 0);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<CALL,5A>", "<GWNN,5A>", "<GWNM,5A,1,32>",
                                                  "<GWNM,5A,33,1>"}));
    EXPECT_EQ(m_list, windowList(simWindows(33)));
    EXPECT_EQ(m_count, 33 * 9);
    EXPECT_EQ(m_windows->Windows('A'), simWindows(33));

    // A backup reads the contents as well, and recalls nothing.
    m_windows->SetWindows('A', {});
    m_sim.ClearRequests();
    std::vector<std::int32_t> contents;
    // The extra vector and final flag ask for contents. Being read-only, this sends no CALL, and
    // each GWNM range is followed by a GWCT for the same range.
    ASSERT_EQ(m_link.CallSceneEx(kUnitDevice, kPrefixNone, 5, m_list, m_count, contents, 1, 1, 0, 0, 1), 0);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<GWNN,5A>", "<GWNM,5A,1,32>",
                                                  "<GWCT,5A,1,32>", "<GWNM,5A,33,1>", "<GWCT,5A,33,1>"}));
    EXPECT_EQ(m_list, windowList(simWindows(33)));
    EXPECT_EQ(contents, contentList(simWindows(33)));
    // The wall stays empty, so the read recalled nothing.
    EXPECT_TRUE(m_windows->Windows('A').empty());
}

// A command made of several exchanges is one command for the device: a request of another thread (the
// remote service's, say) waits until its last part is answered, however slow the device is meanwhile.
TEST_F(CmdSceneTest, ChunkedCommandsAreNotInterleavedWithOtherRequests) {
    struct Case {
        std::string name;
        std::string slowCode;
        std::size_t partsBeforeOther; // requests of the command already in when the other one is sent
        std::function<int(CCommunicateManager&)> run;
        std::vector<std::string> frames;
    };
    // The recall is slowed on GWNM. Four requests (GFNS, CALL, GWNN and the first GWNM) are in
    // before SHUT is sent, so SHUT arrives mid-command.
    const std::vector<Case> cases = {
        {"recall",
         "GWNM",
         4,
         [this](CCommunicateManager& m) {
             return m.CallScene(kUnitDevice, kPrefixNone, 5, m_list, m_count, 1, 0, 0, 0);
         },
         {"<GFNS,256>", "<CALL,5A>", "<GWNN,5A>", "<GWNM,5A,1,32>", "<GWNM,5A,33,1>"}},
        {"write",
         "SWNM",
         3,
         [](CCommunicateManager& m) {
             // The write is slowed on SWNM. Three requests (GFNS, SWNN and the first SWNM) are in
             // before SHUT is sent.
             return m.SaveSceneLayout(kUnitDevice, kPrefixNone, 0, records(5, simWindows(33)));
         },
         {"<GFNS,256>", "<SWNN,5A,33>", "SWNM", "SWCT", "SWNM", "SWCT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_scenes->SetChunked(true);
        StoreScene5(33);
        m_sim.ClearRequests();
        // The 60 ms delay on each slowed reply leaves time for SHUT to be tried while the command
        // is still waiting.
        m_sim.SetReplyDelay(c.slowCode, std::chrono::milliseconds(60));
        int result = -7;
        // result is written on the command thread and read only after join.
        std::thread command([&] { result = c.run(m_link); });
        // Blocks until the command's first parts have reached the device, for at most five
        // seconds.
        ASSERT_TRUE(m_sim.WaitForRequests(c.partsBeforeOther, std::chrono::seconds(5)));
        // Sent from the test thread; the frame checks below show it went out only after every part
        // of the command.
        EXPECT_EQ(m_link.CmdSHUT(kUnitDevice, kPrefixNone, 0, 1), 0);
        command.join();
        // The delay is taken off so the next case and later calls answer at normal speed.
        m_sim.SetReplyDelay(c.slowCode, std::chrono::milliseconds(0));
        EXPECT_EQ(result, 0);

        const std::vector<std::string> frames = Frames();
        // Exactly one frame more than the command's own: the SHUT.
        ASSERT_EQ(frames.size(), c.frames.size() + 1);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            // Long frames are told by their code.
            EXPECT_EQ(c.frames[i].front() == '<' ? frames[i] : frames[i].substr(1, 4), c.frames[i]) << i;
        }
        EXPECT_EQ(frames.back(), "<SHUT,0B>");
    }
}

// Unlike the existence check, a chunked read of an empty scene writes both outputs: one 0 and a
// count of 1, whether or not the list was asked for.
TEST_F(CmdSceneTest, ChunkedSceneWithoutWindowsGivesOneZero) {
    m_scenes->SetChunked(true);
    m_scenes->SetScene('A', 6, SimScene{});
    for (const int wantList : {1, 0}) {
        m_list = {-7};
        m_count = -7;
        ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 6, m_list, m_count, wantList, 1, 0, 0), 0);
        EXPECT_EQ(m_list, std::vector<std::int32_t>{0});
        EXPECT_EQ(m_count, 1);
    }
}

TEST_F(CmdSceneTest, FailedChunkedRecallKeepsTheCallersList) {
    struct Case {
        std::string name;
        // Configures the simulator for one case after the handlers are installed.
        std::function<void(DeviceSimulator&)> device;
        int result;
        std::vector<std::string> frames;
        // The final CallSceneEx flag; it is set only for the cases that need a GWCT exchange.
        int withContents = 0;
    };
    // GFNS, CALL and GWNN: the requests every case past the recall has already sent.
    const std::vector<std::string> head = {"<GFNS,256>", "<CALL,5A>", "<GWNN,5A>"};
    auto plus = [&](std::vector<std::string> more) {
        std::vector<std::string> all = head;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<Case> cases = {
        // The refused recall ends it: the stored windows are not what the wall shows.
        {"recall refused",
         [](DeviceSimulator& s) { s.InjectFault(SimFault::Refuse, "CALL"); },
         -1,
         {"<GFNS,256>", "<CALL,5A>"}},
        {"recall error",
         [](DeviceSimulator& s) { s.InjectFault(SimFault::DeviceError, "CALL"); },
         -1,
         {"<GFNS,256>", "<CALL,5A>"}},
        {"count refused", [](DeviceSimulator& s) { s.InjectFault(SimFault::Refuse, "GWNN"); }, kStatusFailure,
         head},
        {"second chunk refused",
         [](DeviceSimulator& s) {
             // Answers the first range (args[1] is its start index, "1") with 32 whole entries and
             // refuses any other, so only the second chunk fails.
             s.On("GWNM", [](const SimRequest& r) -> std::optional<std::string> {
                 if (r.args[1] != "1") {
                     return "<GWNM,RTNS>";
                 }
                 std::string reply = "<GWNM,5A,1,32";
                 for (const SimWindow& w : simWindows(32)) {
                     reply += simwin::EntryText(w, 'A');
                 }
                 return reply + ">";
             });
         },
         -1, plus({"<GWNM,5A,1,32>", "<GWNM,5A,33,1>"})},
        {"chunk count differs", [](DeviceSimulator& s) { s.On("GWNM", "<GWNM,5A,1,31>"); }, kStatusFailure,
         plus({"<GWNM,5A,1,32>"})},
        {"chunk shorter than its count", [](DeviceSimulator& s) { s.On("GWNM", "<GWNM,5A,1,32,1,1A,1,1>"); },
         kStatusFailure, plus({"<GWNM,5A,1,32>"})},
        {"contents refused", [](DeviceSimulator& s) { s.InjectFault(SimFault::Refuse, "GWCT"); }, -1,
         plus({"<GWNM,5A,1,32>", "<GWCT,5A,1,32>"}), 1},
        {"contents count differs", [](DeviceSimulator& s) { s.On("GWCT", "<GWCT,5A,1,2,1A,0,0,0,0,0>"); },
         kStatusFailure, plus({"<GWNM,5A,1,32>", "<GWCT,5A,1,32>"}), 1},
        // More windows than a read may collect.
        {"too many windows", [](DeviceSimulator& s) { s.On("GWNN", "<GWNN,5A,911>"); }, kStatusFailure, head},
        {"negative count", [](DeviceSimulator& s) { s.On("GWNN", "<GWNN,5A,-1>"); }, kStatusFailure, head},
    };
    // A refused count gives kStatusFailure, while a refused CALL, GWNM or GWCT gives -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed again for each case, because the cases replace handlers with On.
        Install();
        m_scenes->SetChunked(true);
        StoreScene5(33);
        m_sim.ClearRequests();
        c.device(m_sim);
        m_list = {-7};
        m_count = -7;
        std::vector<std::int32_t> contents{-7};
        // The recall form, with contents only where the case asks for them.
        EXPECT_EQ(m_link.CallSceneEx(kUnitDevice, kPrefixNone, 5, m_list, m_count, contents, 1, 0, 0, 0,
                                     c.withContents),
                  c.result);
        EXPECT_EQ(Frames(), c.frames);
        // Even in the second-chunk case, whose first chunk was answered in full, all three outputs
        // stay at -7, so the outputs are not filled part by part.
        EXPECT_EQ(m_list, std::vector<std::int32_t>{-7});
        EXPECT_EQ(m_count, -7);
        EXPECT_EQ(contents, std::vector<std::int32_t>{-7});
    }
}

TEST_F(CmdSceneTest, SingleReplyThatIsNotWholeWindowsIsRefused) {
    // The entry after the leading 1 has only three fields, not a whole window.
    m_sim.On("CALL", "<CALL,5A,1,3A,5,1>");
    EXPECT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 5, m_list, m_count, 1, 1, 0, 0), kStatusFailure);
    // The outputs keep their sentinels.
    EXPECT_EQ(m_list, std::vector<std::int32_t>{-7});
    EXPECT_EQ(m_count, -7);
    m_sim.InjectFault(SimFault::Refuse, "CALL");
    // A refusal gives -1, where the partial reply gives kStatusFailure.
    EXPECT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 5, m_list, m_count, 1, 0, 0, 0), -1);
}

TEST_F(CmdSceneTest, MatrixScenesKeepTheirValuesAsTheyCome) {
    // Only the CALL frame goes out, with no GFNS first.
    m_sim.On("CALL", "<CALL,1N,1,3B,5.1,2,0,0,0,99,99>");
    ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 1, m_list, m_count, 1, 0, kMatrixWall, 0), 0);
    EXPECT_EQ(Frames(), std::vector<std::string>{"<CALL,1N>"});
    // No window-id reduction here: "3B" arrives as 3 + 131072.
    EXPECT_EQ(m_list, (std::vector<std::int32_t>{1, 131075, 0x10005, 2, 0, 0, 0, 99, 99}));
    // Nine values for the one window.
    EXPECT_EQ(m_count, 9);
}

TEST_F(CmdSceneTest, SaveSceneLayoutSendsOneSaveToSingleReplyDevices) {
    std::vector<SimWindow> windows = simWindows(2);
    // A single-reply device gets GFNS and then one SAVE with every window inline: ids carry the
    // wall letter ("1A", "2A") and even sources their ".1".
    ASSERT_EQ(m_link.SaveSceneLayout(kUnitDevice, kPrefixNone, 0, records(5, windows)), 0);
    EXPECT_EQ(Frames(),
              (std::vector<std::string>{"<GFNS,256>",
                                        "<SAVE,5A,1,1,1A,1,1,101,10,1,109,50,1,2A,2.1,2,102,20,2,119,51>"}));
    // The single SAVE carries no contents, so the stored windows have empty ones.
    for (SimWindow& w : windows) {
        w.contents = {};
    }
    EXPECT_EQ(m_scenes->Scene('A', 5)->windows, windows);

    m_sim.InjectFault(SimFault::Refuse, "SAVE");
    // SaveSceneLayout gives -1 for both a refusal and a device error, while CmdSAVE hands on
    // kStatusDeviceError.
    EXPECT_EQ(m_link.SaveSceneLayout(kUnitDevice, kPrefixNone, 0, records(5, windows)), -1);
    m_sim.InjectFault(SimFault::DeviceError, "SAVE");
    EXPECT_EQ(m_link.SaveSceneLayout(kUnitDevice, kPrefixNone, 0, records(5, windows)), -1);

    // Too long for one request: nothing but the form question leaves.
    m_sim.ClearRequests();
    // 300 windows do not fit one request, so the call fails after GFNS and sends no SAVE.
    EXPECT_EQ(m_link.SaveSceneLayout(kUnitDevice, kPrefixNone, 0, records(5, simWindows(300))), -1);
    EXPECT_EQ(Frames(), std::vector<std::string>{"<GFNS,256>"});
}

TEST_F(CmdSceneTest, SaveSceneLayoutWrites33WindowsInTwoChunks) {
    m_scenes->SetChunked(true);
    const std::vector<SimWindow> windows = simWindows(33);
    // Wall 2 and scene 9 make "9C". The count goes first in SWNN, then each range of at most 32 is
    // written with SWNM followed by SWCT.
    ASSERT_EQ(m_link.SaveSceneLayout(kUnitDevice, kPrefixNone, 2, records(9, windows)), 0);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0], "<GFNS,256>");
    EXPECT_EQ(frames[1], "<SWNN,9C,33>");
    const std::string windowsHead = "<SWNM,9C,1,32,1,1C,1,1,101,10,1,109,50,1,2C,2.1,";
    EXPECT_EQ(frames[2].substr(0, windowsHead.size()), windowsHead);
    const std::string contentsHead = "<SWCT,9C,1,32,1C,1,2,3,4,5,2C,2,3,";
    EXPECT_EQ(frames[3].substr(0, contentsHead.size()), contentsHead);
    // The second range holds window 33 alone: start 33, count 1, then the leading 1 and its fields
    // with id "33C".
    EXPECT_EQ(frames[4], "<SWNM,9C,33,1,1,33C,33,33,133,330,33,429,82>");
    EXPECT_EQ(frames[5], "<SWCT,9C,33,1,33C,33,34,35,36,37>");
    EXPECT_EQ(m_scenes->Scene('C', 9)->windows, windows);

    // What was written reads back the same.
    std::vector<std::int32_t> contents;
    // Read back from wall 2 with contents, without recalling.
    ASSERT_EQ(m_link.CallSceneEx(kUnitDevice, kPrefixNone, 9, m_list, m_count, contents, 1, 1, 2, 0, 1), 0);
    EXPECT_EQ(m_list, windowList(windows));
    EXPECT_EQ(contents, contentList(windows));
}

TEST_F(CmdSceneTest, FailedChunkedWriteStopsAtOnce) {
    struct Case {
        std::string name;
        std::string code;
        int result;
        std::size_t frames;
    };
    // Each refusal ends the write at the refused request: the count after GFNS and SWNN, the
    // windows one frame later, the contents one later still. The count alone maps to
    // kStatusFailure.
    const std::vector<Case> cases = {
        {"count refused", "SWNN", kStatusFailure, 2},
        {"windows refused", "SWNM", -1, 3},
        {"contents refused", "SWCT", -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_scenes->SetChunked(true);
        m_sim.ClearRequests();
        m_sim.InjectFault(SimFault::Refuse, c.code);
        EXPECT_EQ(m_link.SaveSceneLayout(kUnitDevice, kPrefixNone, 0, records(5, simWindows(33))), c.result);
        EXPECT_EQ(Frames().size(), c.frames);
    }
    // A data reply to the count is no failure.
    m_sim.On("SWNN", "<SWNN,5A,33>");
    EXPECT_EQ(m_link.CmdSWNN(kUnitDevice, kPrefixNone, 5, 0, 33), 0);
}

TEST_F(CmdSceneTest, SavedWindowsComeBackWithARecall) {
    // Opens two windows on wall A, saves them as scene 9, then closes the wall, so only the stored
    // scene can bring them back.
    ASSERT_EQ(m_link.CmdOPEN(kUnitDevice, kPrefixNone, 1, 0x00010005, 0, 0, 0, 959, 539, 0), 0);
    ASSERT_EQ(m_link.CmdOPEN(kUnitDevice, kPrefixNone, 2, 6, 0, 960, 0, 1919, 539, 0), 0);
    ASSERT_EQ(m_link.CmdSAVE(kUnitDevice, kPrefixNone, 9, 0), 0);
    ASSERT_EQ(m_link.CmdSHUT(kUnitDevice, kPrefixNone, 0, 0), 0);
    ASSERT_TRUE(m_windows->Windows('A').empty());

    ASSERT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 9, m_list, m_count, 1, 0, 0, 0), 0);
    // Each window's values come back in the form the list uses, the first with its 0x10005 source.
    EXPECT_EQ(m_list, (std::vector<std::int32_t>{1, 1, 0x10005, 1, 0, 0, 0, 959, 539, //
                                                 1, 2, 6, 2, 0, 960, 0, 1919, 539}));
    EXPECT_EQ(m_windows->Windows('A').size(), 2u);
}

TEST_F(CmdSceneTest, SceneNamesTravelCountedInTheDeviceEncoding) {
    // Scene 7 on wall B must exist for RSCN to read the name back.
    m_scenes->SetScene('B', 7, SimScene{});
    struct Case {
        std::string name;  // UTF-8
        std::string frame; // device bytes
    };
    // The quoted count is of device bytes, not UTF-8 bytes: the second name is six UTF-8 bytes and
    // goes out as four.
    const std::vector<Case> cases = {
        {"Lobby1", "<WSCN,7B,4,\"6\"Lobby1>"},
        {"\xE5\xA4\xA7\xE5\x8E\x85", "<WSCN,7B,4,\"4\"\xB4\xF3\xCC\xFC>"},
        // Counted bytes may hold the frame's own characters.
        {"a,b>c", "<WSCN,7B,4,\"5\"a,b>c>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        m_sim.ClearRequests();
        ASSERT_EQ(m_link.CmdWSCN(SceneNameInfo{kUnitDevice, kPrefixNone, 7, 1, kSceneNameKind, c.name}), 0);
        EXPECT_EQ(Frames(), std::vector<std::string>{c.frame});
        std::string name;
        // Reading back converts to UTF-8 again, so every case round-trips to the name sent.
        ASSERT_EQ(m_link.CmdRSCN(kUnitDevice, kPrefixNone, 7, 1, name), 0);
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(CmdSceneTest, NamesThatWouldNotSurviveAreRefusedBeforeSending) {
    m_scenes->SetScene('B', 7, SimScene{{}, "Old"});
    // A name with a double quote and two byte strings that cannot be sent as they are.
    for (const std::string& name :
         {std::string("say \"hi\""), std::string("\xF0\x9F\x98\x80"), std::string("\xFF\xFE")}) {
        EXPECT_EQ(m_link.CmdWSCN(SceneNameInfo{kUnitDevice, kPrefixNone, 7, 1, kSceneNameKind, name}), -1);
    }
    // None of the three reached the device, and the stored name is still "Old".
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_EQ(m_scenes->Scene('B', 7)->name, "Old");
}

TEST_F(CmdSceneTest, NameIsTakenFromTheLastQuote) {
    struct Case {
        std::string reply;
        int result;
        std::string name;
    };
    // The counted bytes after the last quote are the name, so ">" inside it is kept. A reply
    // without a name, or with a count of 0, gives kStatusFailure and clears the caller's name.
    const std::vector<Case> cases = {
        {"<RSCN,7B,4,\"6\"Lobby1>", 0, "Lobby1"},
        {"<RSCN,7B,4,\"3\"a>b>", 0, "a>b"},
        {"<RSCN,7B,4,\"4\"\xB4\xF3\xCC\xFC>", 0, "\xE5\xA4\xA7\xE5\x8E\x85"},
        {"<RSCN,7B>", kStatusFailure, ""},
        {"<RSCN,7B,4,\"0\">", kStatusFailure, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        m_sim.On("RSCN", c.reply);
        std::string name = "previous";
        EXPECT_EQ(m_link.CmdRSCN(kUnitDevice, kPrefixNone, 7, 1, name), c.result);
        EXPECT_EQ(name, c.name);
    }
    // A failed request keeps the caller's name.
    m_link.Disconnect();
    std::string name = "previous";
    EXPECT_EQ(m_link.CmdRSCN(kUnitDevice, kPrefixNone, 7, 1, name), -1);
    EXPECT_EQ(name, "previous");
}

TEST_F(CmdSceneTest, WallsOutsideEachCommandsRangeAreRefusedBeforeSendingButSaveSendsNoWall) {
    std::string name;
    int windowCount = 0;
    std::vector<std::int32_t> contents;
    const std::vector<SaveSceneInfo> one = records(5, simWindows(1));
    // These walls are outside the range of CallScene, RSCN and WSCN, so each call gives -1 before
    // anything is sent.
    for (const int wall : {-1, 6, 19, 21}) {
        SCOPED_TRACE(wall);
        EXPECT_EQ(m_link.CallScene(kUnitDevice, kPrefixNone, 5, m_list, m_count, 1, 0, wall, 0), -1);
        EXPECT_EQ(m_link.CmdRSCN(kUnitDevice, kPrefixNone, 5, wall, name), -1);
        EXPECT_EQ(m_link.CmdWSCN(SceneNameInfo{kUnitDevice, kPrefixNone, 5, wall, kSceneNameKind, "x"}), -1);
    }
    // The chunked commands and whole-scene writes have no matrix form.
    for (const int wall : {-1, 6, kMatrixWall}) {
        SCOPED_TRACE(wall);
        EXPECT_EQ(m_link.CmdGWNN(kUnitDevice, kPrefixNone, wall, 5, windowCount), -1);
        EXPECT_EQ(m_link.CmdSWNN(kUnitDevice, kPrefixNone, 5, wall, 1), -1);
        EXPECT_EQ(m_link.SaveSceneLayout(kUnitDevice, kPrefixNone, wall, one), -1);
    }
    // Without a record there is no scene number.
    EXPECT_EQ(m_link.SaveSceneLayout(kUnitDevice, kPrefixNone, 0, {}), -1);
    // None of the refused calls sent a request or touched the list.
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_EQ(m_list, std::vector<std::int32_t>{-7});

    // SAVE is the exception: every wall outside the range goes out with an empty argument, which the
    // device answers with its error.
    for (const int wall : {-1, 6, 7, 19, 21}) {
        SCOPED_TRACE(wall);
        m_sim.ClearRequests();
        EXPECT_EQ(m_link.CmdSAVE(kUnitDevice, kPrefixNone, 5, wall), kStatusDeviceError);
        ASSERT_EQ(m_sim.RequestCount(), 1u);
        EXPECT_EQ(m_sim.Requests().back().bytes, "<SAVE,>");
    }
}

} // namespace
} // namespace quorlen
