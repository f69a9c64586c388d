#pragma once
// The overlay tests' device: a loopback simulator that answers the subtitle, logo and base-map frames,
// linked before each test with the loopback waits and unlinked after it.
#include <gtest/gtest.h>

#include "OverlayGuiApp.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOverlays.h"
#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "platform/Waits.h"
#include "support/TempDataHome.h"

namespace quorlen::test {

class OverlayDeviceTest : public DataHomeTest {
protected:
    // The waits the link runs on; a test shortens more of them here.
    virtual Waits DeviceWaits() const { return LoopbackWaits(); }

    void SetUp() override {
        EnsureGuiApplication();
        SetWaits(DeviceWaits());
        InstallOverlayHandlers(m_sim, m_overlays);
        ASSERT_NO_FATAL_FAILURE(ConnectLinkTo(m_sim));
        m_sim.ClearRequests();
    }
    void TearDown() override {
        GetCommunicateManager()->SendQueue().Clear();
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        SetWaits(Waits{});
    }

    // Before the simulator, whose handlers keep it.
    SimOverlayState m_overlays;
    DeviceSimulator m_sim;
};

} // namespace quorlen::test
