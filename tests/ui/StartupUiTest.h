#pragma once
// Shared set-up of the tests that run the whole program start-up: a fresh data home, nobody logged in,
// the SOAP service on loopback, the default language and an identifying simulator on loopback. The
// process-wide state the program changes is put back afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <chrono>
#include <filesystem>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimIdentity.h"
#include "link/LinkStatus.h"
#include "link/SimLinkSupport.h"
#include "remote/SoapServer.h"
#include "shell/AppData.h"
#include "shell/CurrentUser.h"
#include "shell/UiLanguage.h"
#include "support/TempDataHome.h"

namespace quorlen::test {

class StartupUiTest : public DataHomeTest {
protected:
    void SetUp() override {
        Waits w = StartupLinkWaits();
        w.taskStartPause = std::chrono::milliseconds(0);
        w.loadStepPause = std::chrono::milliseconds(0);
        w.afterLoadPause = std::chrono::milliseconds(0);
        SetWaits(w);
        m_previousPack = GetLanguageFilePath();
        m_previousName = QApplication::applicationDisplayName();
        m_previousService = GetSoapServerOptions();
        SoapServerOptions service = m_previousService;
        service.host = "127.0.0.1";
        SetSoapServerOptions(service);
        SetCurrentUser(tagUserData{});
        SetUiLanguage(UiLanguage::Default);
        SetDeviceFolderName("");
        GetAppData()->Reload();

        InstallIdentityHandlers(m_sim, m_identity);
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
    }

    void TearDown() override {
        SetWaits(Waits{});
        SetLanguageFilePath(m_previousPack);
        QApplication::setApplicationDisplayName(m_previousName);
        SetSoapServerOptions(m_previousService);
        SetCurrentUser(tagUserData{});
        SetUiLanguage(UiLanguage::Default);
        SetDeviceFolderName("");
        g_nViewModeLocked = 0;
        // The process's application data as a fresh data home has it: no language list.
        CAppData().Save();
        GetAppData()->Reload();
    }

    DeviceSimulator m_sim;
    SimIdentityState m_identity;

private:
    std::filesystem::path m_previousPack;
    QString m_previousName;
    SoapServerOptions m_previousService;
};

} // namespace quorlen::test
