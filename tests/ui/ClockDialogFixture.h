#pragma once
// The clock dialogs' tests: a simulated device with clocks and clock data on loopback, the link
// connected to it, three wall outputs, the program's popup and message boxes, and a throw-away current
// folder for "GenerateXml.xml".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "WindowScript.h"
#include "base/LangText.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimClockData.h"
#include "devsim/SimClocks.h"
#include "link/CommunicateManager.h"
#include "link/HexParameterFile.h"
#include "link/LinkCalls.h"
#include "link/SimLinkSupport.h"
#include "mainwindow/MainFrame.h"
#include "model/OutputManager.h"
#include "overlays/ui/ClockFrameCommands.h"
#include "overlays/ui/ClockImageDialog.h"
#include "overlays/ui/ClockSetDlg.h"
#include "overlays/ui/ClockTextDialog.h"
#include "platform/BackgroundJob.h"
#include "platform/BusyPopup.h"
#include "platform/HandOffMark.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "shell/CurrentUser.h"
#include "shell/UiLanguage.h"
#include "support/ScopedCurrentFolder.h"
#include "support/ScopedEnv.h"
#include "support/TempDataHome.h"
#include "widgets/ColourButton.h"
#include "widgets/CommandRegistry.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/QtUiNotifier.h"
#include "widgets/WaittingMsg.h"

namespace quorlen::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Block = SimClockData::Block;

inline std::string HexBytes(std::size_t bytes, unsigned seed) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < bytes * 2; ++i) {
        state = state * 1664525u + 1013904223u;
        hex += digits[state >> 28];
    }
    return hex;
}

// Waits on the simulator's thread without touching Qt; only a hang makes it give up.
inline bool WaitOffGui(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class ClockDialogTest : public DataHomeTest {
protected:
    void SetUp() override {
        Waits w = LoopbackWaits();
        w.saveExchange = 300ms;
        w.rawRetryPause = 1ms;
        w.popupCheck = 1ms;
        SetWaits(w);
        SetUiLanguage(UiLanguage::Default);
        m_previousNotifier = SetUiNotifier(std::make_shared<QtUiNotifier>());
        m_previousPopup = SetBusyPopup(std::make_shared<QtBusyPopup>());

        InstallClockHandlers(m_sim, m_clocks);
        ASSERT_NO_FATAL_FAILURE(ConnectLinkTo(m_sim));
        if (OnTheProgramsGuiThread()) {
            // Replies of the link's calls come through Qt's event loop, as in the program; an exchange
            // started on it stops the test.
            SetGuiThread([](std::function<void()> call) {
                QMetaObject::invokeMethod(qApp, MarkHandOff(std::move(call)), Qt::QueuedConnection);
            });
            m_qtGuiThread = true;
        }

        setOutputs({{1, "Output 1"}, {2, "Output 2"}, {3, "Output 3"}});
        m_clocks.Update([](SimClockOutputs& o) {
            o["1Y"].clocks.resize(2);
            o["1Y"].clocks[0] = SimClock{2, 1, 11, 12, 1, 2, 21, 22, 3, 16711680, 65280, 1, 2};
            o["3Y"].clocks.resize(3);
            o["3Y"].zones = {4, 5, std::nullopt, 7, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        });
    }

    void TearDown() override {
        if (m_qtGuiThread) {
            EXPECT_TRUE(settled()) << "a reply of the link's calls is still out";
            SetGuiThread({});
            m_qtGuiThread = false;
        }
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        GetOutputManager()->RemoveAllPorts();
        SetBusyPopup(m_previousPopup);
        SetUiNotifier(m_previousNotifier);
        SetWaits(Waits{});
    }

    // The test thread is the program's GUI thread, as in tests/ui/DeviceUiTest.h.
    virtual bool OnTheProgramsGuiThread() const { return true; }

    // Every reply of the link's calls has come back through the event loop.
    static bool settled() {
        return QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000);
    }

    static void setOutputs(const std::vector<std::pair<std::int32_t, std::string>>& outputs) {
        SetWallOutputs(outputs);
    }

    std::vector<std::string> frames(const std::string& code = {}) const { return SimFrames(m_sim, code); }

    template <class T> static T* child(QWidget* parent, const char* name) {
        T* w = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QStringList items(QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) {
            out << combo->itemText(i);
        }
        return out;
    }
    // Closes the drop-down as the operator does, with `index` chosen (or kept).
    static void closeDropDown(QComboBox* combo, int index) {
        combo->showPopup();
        EXPECT_TRUE(combo->view()->isVisible());
        combo->setCurrentIndex(index);
        combo->hidePopup();
        QCoreApplication::processEvents();
    }

    ScopedEnv m_locale{"LC_ALL", "C"};
    std::shared_ptr<UiNotifier> m_previousNotifier;
    std::shared_ptr<BusyPopup> m_previousPopup;
    ScopedCurrentFolder m_folder{m_home.Root()};
    DeviceSimulator m_sim;
    SimClockState m_clocks;
    SimClockData m_clockData{m_sim};
    bool m_qtGuiThread = false;
};

} // namespace quorlen::test
