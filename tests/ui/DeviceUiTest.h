#pragma once
// Shared set-up of the UI tests that talk to a device: a fresh data home with the device folder, the
// English pack and layout, short waits, a recording notifier and busy popup, the communication log in the
// data home, and the process's link connected to a simulator on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "QtGuiThread.h"
#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/LogManager.h"
#include "devsim/DeviceSimulator.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "platform/BusyPopup.h"
#include "platform/Paths.h"
#include "platform/RecordingBusyPopup.h"
#include "platform/Waits.h"
#include "shell/UiLanguage.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "widgets/UiNotifier.h"

namespace quorlen::test {

class DeviceUiTest : public DataHomeTest {
protected:
    void SetUp() override {
        Waits w = LoopbackWaits();
        w.taskStartPause = std::chrono::milliseconds(0);
        w.loadStepPause = std::chrono::milliseconds(0);
        w.afterSceneLoadPause = std::chrono::milliseconds(0);
        SetWaits(w);
        m_previousNotifier = SetUiNotifier(m_notifier);
        m_previousPopup = SetBusyPopup(m_popup);
        m_pack.Use();
        m_previousLanguage = GetUiLanguage();
        SetUiLanguage(UiLanguage::English);
        m_previousFolder = GetDeviceFolderName();
        SetDeviceFolderName("1-2-3-4");
        GetLogManager()->SetPath(CLogManager::DisconnectedPath());
        if (OnTheProgramsGuiThread()) {
            UseQtGuiThread();
        }
    }

    void TearDown() override {
        m_gui.Remove();
        test::Renew(test::Context().Model().link);
        SetDeviceFolderName(m_previousFolder);
        SetUiLanguage(m_previousLanguage);
        m_pack.Restore();
        SetBusyPopup(m_previousPopup);
        SetUiNotifier(m_previousNotifier);
        SetWaits(Waits{});
    }

    // The test thread is the program's GUI thread, its posted calls running in Qt's event loop: replies of
    // the link's calls come there as in the program, and an exchange started on it stops the test
    // (link/GuiThreadExchange.cpp). A fixture whose paths still exchange on it overrides this with the
    // code that stops it; scripts/gui-thread-pending-fixtures.txt counts them.
    virtual bool OnTheProgramsGuiThread() const { return true; }

    // Replies of the link's calls come through Qt's event loop, as in the program. Undone in TearDown,
    // once every reply is in.
    void UseQtGuiThread() { m_gui.Install(); }

    void Connect(DeviceSimulator& sim) {
        ASSERT_NO_FATAL_FAILURE(ConnectLinkTo(sim));
        sim.ClearRequests();
    }

    // The sync settings command asks the chassis (GBMG) once per main window, whenever its state is
    // first evaluated; that read is not what these tests look at.
    static std::vector<std::string> Frames(const DeviceSimulator& sim) {
        std::vector<std::string> frames = SimFrames(sim);
        std::erase(frames, std::string("<GBMG>"));
        return frames;
    }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<RecordingBusyPopup> m_popup = std::make_shared<RecordingBusyPopup>();

private:
    std::shared_ptr<UiNotifier> m_previousNotifier;
    std::shared_ptr<BusyPopup> m_previousPopup;
    EnglishPack m_pack;
    UiLanguage m_previousLanguage = UiLanguage::Default;
    std::string m_previousFolder;
    QtGuiThread m_gui;
};

// Chooses the entry of an open menu whose command id is `id` the way the keyboard does; closes the
// menu when it has none. Returns the texts of the menu's entries.
inline QStringList ChooseMenuEntry(QMenu* menu, int id) {
    QStringList texts;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        texts << action->text();
        if (action->data().toInt() == id && id != 0) {
            chosen = action;
        }
    }
    if (chosen) {
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        menu->close();
    }
    return texts;
}

} // namespace quorlen::test
