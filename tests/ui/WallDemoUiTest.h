#pragma once
// Shared set-up of the UI tests that talk to the demo chassis a new user meets: DeviceUiTest with the
// link connected to "wall-demo" from the shipped chassis files, served in this process.
// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "devsim/SimChassis.h"
#include "devsim/SimChassisFile.h"

#include <future>
#include <memory>

#include "DeviceUiTest.h"
#include "platform/Paths.h"
#include "support/context/TestContext.h"

namespace quorlen::test {

class WallDemoUiTest : public DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        const SimChassisFileResult file = LoadChassisFile(ModuleDirectory() / "chassis" / "wall-demo.json");
        ASSERT_EQ(file.error, "");
        m_chassis = std::make_unique<SimChassis>(file.description);
        ASSERT_NO_FATAL_FAILURE(Connect(m_chassis->Sim()));
    }
    void TearDown() override {
        if (m_portsLoaded) {
            Renew(Context().Model().inputs);
            Renew(Context().Model().outputs);
        }
        DeviceUiTest::TearDown();
        if (m_chassis) {
            m_chassis->Sim().Stop();
        }
    }

    // Reads the chassis's inputs into the program's list, off the GUI thread as the program's start-up load
    // does; the test's end empties the port lists again.
    void LoadInputPorts() {
        m_portsLoaded = true;
        ASSERT_EQ(
            std::async(std::launch::async, [] { return Context().Model().inputs->LoadInputPorts(); }).get(),
            1);
    }

    std::unique_ptr<SimChassis> m_chassis;

private:
    bool m_portsLoaded = false;
};

} // namespace quorlen::test
