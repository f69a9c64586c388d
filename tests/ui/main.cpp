// UI tests drive real widgets on the offscreen platform; one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/LangText.h"
#include "platform/BackgroundJob.h"
#include "platform/Waits.h"
#include "platform/Workers.h"
#include "shell/UiLanguage.h"
#include "widgets/EventLoop.h"

namespace {

// Two screens side by side, the primary on the left, as an operator's desk often has: the window
// placement tests need a screen to leave and one to come back to. The second one is a high-density
// screen that scales by 2 (1280 x 1024 in window coordinates).
constexpr const char* kScreens = R"({"screens": [
  {"name": "primary", "x": 0, "y": 0, "width": 1600, "height": 1000,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "second", "x": 1600, "y": 0, "width": 2560, "height": 2048,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}
]})";

// The tests share one process, so one that leaves the program closing would silence every notice and
// refuse every job of the tests after it. Such a test is named and the run fails. A window a test leaves
// shown would take the mouse of later tests that hover or click where it lies: it is named and hidden.
// Process-wide settings a test changes are its own to put back: a test left the link's replies on the GUI
// thread, another the English language pack or its short waits, and a later test passed or failed by the
// order the shuffle chose. Such a test is named, the setting put back and the run fails.
class CleanStateCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        m_waits = quorlen::GetWaits();
        m_languageFile = quorlen::GetLanguageFilePath();
        m_uiLanguage = quorlen::GetUiLanguage();
        m_locale = QLocale();
    }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        const auto leak = [&test, this](const char* what) {
            std::printf("[  LEAKED  ] %s.%s left %s\n", test.test_suite_name(), test.name(), what);
            m_leaked = true;
        };
        if (quorlen::IsClosing()) {
            leak("the program closing");
        }
        if (quorlen::HasGuiThread()) {
            leak("the link's replies going to the GUI thread");
            quorlen::SetGuiThread({});
        }
        if (!(quorlen::GetWaits() == m_waits)) {
            leak("other waits");
            quorlen::SetWaits(m_waits);
        }
        if (quorlen::GetLanguageFilePath() != m_languageFile) {
            leak("another language pack");
            quorlen::SetLanguageFilePath(m_languageFile);
        }
        if (quorlen::GetUiLanguage() != m_uiLanguage) {
            leak("another interface language");
            quorlen::SetUiLanguage(m_uiLanguage);
        }
        if (QLocale() != m_locale) {
            leak("another default locale");
            QLocale::setDefault(m_locale);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                std::printf("[  WINDOW  ] %s.%s left %s \"%s\" shown; hidden\n", test.test_suite_name(),
                            test.name(), window->metaObject()->className(),
                            window->objectName().toUtf8().constData());
                window->hide();
            }
        }
    }
    bool Leaked() const { return m_leaked; }

private:
    bool m_leaked = false;
    quorlen::Waits m_waits;
    std::filesystem::path m_languageFile;
    quorlen::UiLanguage m_uiLanguage = quorlen::UiLanguage::Default;
    QLocale m_locale;
};

} // namespace

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::filesystem::path screens;
    if (!platform || std::string(platform) == "offscreen") {
        screens = std::filesystem::temp_directory_path() /
                  ("quorlen-ui-screens-" + std::to_string(::getpid()) + ".json");
        std::ofstream(screens) << kScreens;
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    }
    int result = 0;
    {
        const std::unique_ptr<QApplication> app = quorlen::MakeApplication(argc, argv); // the program's
        ::testing::InitGoogleTest(&argc, argv);
        auto* check = new CleanStateCheck; // the listener list owns it
        ::testing::UnitTest::GetInstance()->listeners().Append(check);
        result = RUN_ALL_TESTS();
        if (check->Leaked()) {
            result = 1;
        }
    }
    if (!screens.empty()) {
        std::error_code ignored;
        std::filesystem::remove(screens, ignored);
    }
    return result;
}
