// The offline lists, the selected source they publish, and a list shared between a loader and readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ModelTestSupport.h"
#include "model/DefaultPorts.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

class DefaultPortsTest : public test::ModelTest {
protected:
    // Clears the static selected-source sink set by the publishing test and renews the shared wall
    // input list that the output test fills, so neither leaks into later tests.
    void TearDown() override {
        CInputManager::SetSelectedSourceSink({});
        test::Renew(test::Context().Model().inputs);
        ModelTest::TearDown();
    }
};

// The wall list holds 24 records: ports 1 to 12, the four children of port 12 directly after it,
// then ports 13 to 20. Keys follow the record order.
TEST_F(DefaultPortsTest, WallInputsAreTwentyPortsWithFourChildrenOfPortTwelve) {
    CInputManager list;
    list.InitDefaultPorts();
    const std::vector<tagBasePort> ports = list.GetPorts();
    ASSERT_EQ(ports.size(), 24u);

    const auto inputTimings = BuiltInInputTimings();
    const int types[] = {0, 1, 2, 3, 6, 8, 9, 22, 7, 24, 32, 33, 34, 35, 255};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const tagBasePort& p = ports[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p.key, static_cast<int>(i));
        // Built-in timing number 7 + (i mod 11), counted from 1: 1024 x 768 for record 0.
        EXPECT_EQ(p.timing, inputTimings[6 + i % 11]);
        EXPECT_EQ(p.width, p.timing.hActive);
        EXPECT_EQ(p.height, p.timing.vActive);
        EXPECT_EQ(p.refresh, p.timing.refresh);
        // Port types cycle through the 15 values of `types`, so record 15 takes type 0 again.
        EXPECT_EQ(p.portType, types[i % 15]);
        EXPECT_EQ(p.rtspText, "");
        EXPECT_EQ(p.rect, tagPortRect{});
        names.push_back(p.name);
    }
    EXPECT_EQ(ports[0].width, 1024);
    EXPECT_EQ(ports[10].refresh, 120);
    EXPECT_EQ(names[0], "Signal Source1");
    EXPECT_EQ(names[11], "Signal Source12");
    EXPECT_EQ(names[12], "Signal Source12.1");
    EXPECT_EQ(names[15], "Signal Source12.4");
    EXPECT_EQ(names[16], "Signal Source13");
    EXPECT_EQ(names[23], "Signal Source20");

    // Port 12 has childCount 0x40000. Child s has address 12 + ((s + 1) << 16), so child 0 is
    // 65548, and childCount 0x40001 + s.
    EXPECT_EQ(ports[11].address, 12);
    EXPECT_EQ(ports[11].childCount, 0x40000);
    for (int s = 0; s < 4; ++s) {
        const tagBasePort& child = ports[static_cast<std::size_t>(12 + s)];
        EXPECT_EQ(child.address, 12 + ((s + 1) << 16));
        EXPECT_EQ(child.childCount, 0x40001 + s);
        EXPECT_EQ(child.addressLevel, 1);
        EXPECT_EQ(child.subIndex, s);
    }
    // After the children, records return to plain addresses, so record 16 is port 13.
    EXPECT_EQ(ports[16].address, 13);
    EXPECT_EQ(ports[16].childCount, 0);

    // The main ordinal counts parents only. Child record 14 maps to 11, the ordinal of port 12,
    // and record 16 maps to 12.
    EXPECT_EQ(list.GetVisiblePortCount(), 24);
    EXPECT_EQ(list.GetMainPortOrdinal(11), 11);
    EXPECT_EQ(list.GetMainPortOrdinal(14), 11) << "a child counts as its parent";
    EXPECT_EQ(list.GetMainPortOrdinal(16), 12) << "the children are skipped";

    // A second fill replaces the list: still 24 records, not 48.
    list.InitDefaultPorts();
    EXPECT_EQ(list.GetPortCount(), 24) << "a second fill replaces the list";
}

// The matrix list has the same 24 records. Ports 1, 6, 11 and 16 are marked with childCount 1, and
// unlike the wall list the four children all keep subIndex 0.
TEST_F(DefaultPortsTest, MatrixInputsMarkPlainPortsAndKeepTheChildrenAtSubIndexZero) {
    CInputManager list;
    list.InitDefaultMatrixPorts();
    const std::vector<tagBasePort> ports = list.GetPorts();
    ASSERT_EQ(ports.size(), 24u);
    const std::vector<std::size_t> plainMatrixPorts = {0, 5, 10, 19}; // ports 1, 6, 11 and 16
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const bool marked =
            std::find(plainMatrixPorts.begin(), plainMatrixPorts.end(), i) != plainMatrixPorts.end();
        if (marked) {
            EXPECT_EQ(ports[i].childCount, 1) << i;
        }
        if (i >= 12 && i < 16) {
            EXPECT_EQ(ports[i].subIndex, 0) << i;
            EXPECT_EQ(ports[i].addressLevel, 1) << i;
        }
    }
    // Record 19 is port 16, because the four children shift every later port by four records.
    EXPECT_EQ(ports[19].address, 16);

    // Port 12 and its children are not plain; on every other record the two ordinals are inverse.
    for (int i = 0; i < 24; ++i) {
        if (i >= 11 && i < 16) {
            EXPECT_EQ(list.GetIndexOfPlainOrdinal(list.GetPlainPortOrdinal(i)), 10) << i;
            continue;
        }
        EXPECT_EQ(list.GetIndexOfPlainOrdinal(list.GetPlainPortOrdinal(i)), i) << i;
    }
    // Records 11 to 15 are not plain, which leaves 19 plain records with ordinals 0 to 18. The
    // last record therefore has ordinal 18, and ordinal 19 maps to -1.
    EXPECT_EQ(list.GetPlainPortOrdinal(23), 18);
    EXPECT_EQ(list.GetIndexOfPlainOrdinal(19), -1);
}

TEST_F(DefaultPortsTest, OutputLists) {
    COutputManager wall;
    // The extra record added before the fill is dropped: the fill yields 40 records, not 41.
    wall.AddPort(tagBasePort{});
    wall.InitDefaultPorts();
    const std::vector<tagBasePort> outputs = wall.GetPorts();
    ASSERT_EQ(outputs.size(), 40u);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i].key, static_cast<int>(i));
        // Output addresses count from 1 while keys count from 0.
        EXPECT_EQ(outputs[i].address, static_cast<int>(i) + 1);
        EXPECT_EQ(outputs[i].wallIndex, -1);
        EXPECT_EQ(outputs[i].screenAssigned, 0);
        EXPECT_EQ(outputs[i].childCount, 0);
    }
    EXPECT_EQ(outputs[0].name, "Output1");
    EXPECT_EQ(outputs[39].name, "Output40");
    EXPECT_EQ(outputs[0].width, 1024);

    COutputManager matrix;
    matrix.InitDefaultMatrixPorts();
    EXPECT_EQ(matrix.GetPortCount(), 20);
    // At this point the shared wall input list is empty, so no output has a routed input.
    EXPECT_EQ(matrix.GetRoutedInput(0), -1) << "no wall inputs: nothing routed";

    GetInputManager()->InitDefaultPorts();
    // Refilled after the shared wall inputs exist. Output i then routes to input i % 24, which for
    // the 20 outputs is simply i.
    matrix.InitDefaultMatrixPorts();
    ASSERT_EQ(matrix.GetPortCount(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(matrix.GetRoutedInput(i), i % 24);
    }
    EXPECT_EQ(matrix.GetPortName(19), "Output20");
}

// The sink receives 1, the first address, when the wall list is filled. The matrix fill publishes
// nothing, and after the wall list is emptied a single -1 is published.
TEST_F(DefaultPortsTest, WallInputListPublishesItsFirstAddressAsTheSelectedSource) {
    std::vector<std::int32_t> published;
    CInputManager::SetSelectedSourceSink([&](std::int32_t address) { published.push_back(address); });
    CInputManager wall;
    wall.InitDefaultPorts();
    CInputManager matrix;
    matrix.InitDefaultMatrixPorts();
    wall.RemoveAllPorts();
    wall.PublishSelectedSource();
    EXPECT_EQ(published, (std::vector<std::int32_t>{1, -1}));
}

// The language pack's source text replaces the default port name prefix, so record 12 is named
// prefix + "12.1".
TEST_F(DefaultPortsTest, LanguagePackNamesThePorts) {
    SetLanguageFilePath(ModuleDirectory() / "Config" / "CHN.ini");
    const std::string source = GetLangText("InputManager", "strSource");
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(BuildDefaultInputPorts(false, source)[12].name, source + "12.1");
}

// A loader rebuilding the list record by record while other threads read it: every record a reader
// gets is whole (its name always matches its address), and nothing it holds changes under it.
TEST(PortListConcurrency, ReadersSeeWholeRecordsWhileALoaderRebuildsTheList) {
    CInputManager list;
    std::atomic<bool> done{false};
    std::atomic<int> checked{0};
    // Apart from a default record, a record counts as whole only when its name is "Port " followed
    // by its own address. The default record is allowed so that a lookup after the loader has just
    // emptied the list does not fail the check.
    const auto consistent = [](const tagBasePort& p) {
        return p == tagBasePort{} || p.name == "Port " + std::to_string(p.address);
    };

    // 200 rounds, each emptying the list and adding 30 records with address n + round, and setting
    // a port type between adds so that writes of both kinds interleave with the readers.
    std::thread loader([&] {
        for (int round = 0; round < 200; ++round) {
            list.RemoveAllPorts();
            for (int n = 1; n <= 30; ++n) {
                tagBasePort p;
                p.key = n - 1;
                p.address = n + round;
                p.name = "Port " + std::to_string(p.address);
                list.AddPort(p);
                list.SetPortType(n - 1, n);
            }
        }
        done = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                for (const tagBasePort& p : list.GetPorts()) {
                    EXPECT_TRUE(consistent(p));
                }
                // The count is read once, so the loader may shrink the list while the indexed
                // reads below use it.
                const int count = list.GetPortCount();
                for (int i = 0; i < count; ++i) {
                    const tagBasePort p = list.GetPort(i);
                    EXPECT_TRUE(consistent(p));
                    const auto name = list.GetPortName(i);
                    // The name may be absent when index i has already gone.
                    if (name) {
                        EXPECT_EQ(name->rfind("Port ", 0), 0u);
                    }
                    // The result is ignored: the call only puts a concurrent lookup by address
                    // under test.
                    list.FindByAddress(p.address);
                }
                ++checked;
            }
        });
    }
    loader.join();
    for (auto& t : readers) {
        t.join();
    }
    // The last round is 199, so record 29 has address 30 + 199 = 229.
    EXPECT_EQ(list.GetPortCount(), 30);
    EXPECT_EQ(list.GetPortName(29), "Port 229");
}

} // namespace
} // namespace quorlen
