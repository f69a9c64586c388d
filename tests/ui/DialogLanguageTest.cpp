// Every dialog of the command registry, opened in each interface language against the demo chassis, and
// the pickers and dialogs those open from inside: in the Chinese interfaces no visible text may be
// English, apart from the templates that stay English and from what is no word (numbers, addresses,
// paths, file patterns, units, signal kinds, the device's own port names). Qt's own dialogs are included:
// the walk applies the interface language to them as the program's start-up does.
#include <gtest/gtest.h>

// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "devsim/SimChassis.h"
#include "devsim/SimChassisFile.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QtGuiThread.h"
#include "WallDemoUiTest.h"
#include "WindowScript.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/QtTranslations.h"
#include "mainwindow/ShellHooks.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "platform/Paths.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "support/ScopedEnv.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"
#include "widgets/QtUiNotifier.h"

// Qt's headers define "slots": after the simulator's, which uses the word.
#include "OperatorClose.h"

namespace quorlen {
namespace {

struct Language {
    const char* name;
    UiLanguage ui;
    const char* pack;
    bool chinese;
};

void PrintTo(const Language& language, std::ostream* out) {
    *out << language.name;
}

const Language kLanguages[] = {
    {"English", UiLanguage::English, "ENG.ini", false},
    {"Simplified Chinese", UiLanguage::Default, "CHN.ini", true},
    {"Traditional Chinese", UiLanguage::TraditionalChinese, "FANTI.ini", true},
};

// Dialogs this test cannot open, and why.
const std::map<int, const char*> kSkipped = {};

// How long a window may stay open after its close before the walk calls it a fault.
constexpr qint64 kCloseLimitMs = 3000;

// What a dialog opens from inside: the controls clicked in turn ("button/action" triggers an action of
// that button's menu), and the class of the window the last click opens. Not reached here: the EDID
// file picker (opened from the port tree's menu, not from a dialog) and the logo dialog's background
// point picker (it needs a picture chosen first).
struct NestedOpener {
    int command;
    QStringList clicks;
    const char* opens;
};

const NestedOpener kNestedOpeners[] = {
    {cmd::kSubtitles, {"typeText", "choose"}, "QFontDialog"},
    {cmd::kSubtitles, {"typeImage", "choose"}, "QFileDialog"},
    {cmd::kSubtitles, {"textColour/otherColour"}, "QColorDialog"},
    {cmd::kInputLogos, {"textType", "chooseFont"}, "QFontDialog"},
    {cmd::kInputLogos, {"pictureType", "chooseImage"}, "QFileDialog"},
    {cmd::kInputLogos, {"backColour/otherColour"}, "QColorDialog"},
    {cmd::kBaseMaps, {"add"}, "QFileDialog"},
    {cmd::kClockSettings, {"writeFileToDevice"}, "QFileDialog"},
    {cmd::kClockSettings, {"fontColour"}, "QColorDialog"},
    {cmd::kBackup, {"browse"}, "QFileDialog"},
    {cmd::kRestore, {"browse"}, "QFileDialog"},
    {cmd::kPowerOrderSettings, {"import"}, "QFileDialog"},
    {cmd::kBatch, {"browse"}, "QFileDialog"},
    {cmd::kTestPattern, {"backgroundColour"}, "QColorDialog"},
    {cmd::kAbout, {"deviceInfo"}, "quorlen::CDlgDeviceInfoList"},
    {cmd::kConnect, {"loopSerialButton"}, "quorlen::CLoopCOMDialog"},
    {cmd::kLayoutPlan, {"addTiming"}, "quorlen::CResolutionEditDlg"},
};

// Clicks the control a path names inside `window`; false when there is none.
bool ClickPath(QWidget* window, const QString& path) {
    QObject* at = window;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        at = at ? at->findChild<QObject*>(name) : nullptr;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(at)) {
        // A control the dialog enables once the device answered its opening read.
        const QPointer<QAbstractButton> alive(button);
        test::ProcessEventsUntil([&alive] { return !alive || alive->isEnabled(); },
                                 static_cast<int>(kCloseLimitMs));
        if (alive) {
            alive->click();
        }
        return alive != nullptr;
    }
    if (auto* action = qobject_cast<QAction*>(at)) {
        action->trigger();
        return true;
    }
    return false;
}

// Texts that stay English in every interface: whole texts, or (ending in ":") the lead of a text.
const QStringList kEnglishTemplates = {
    // The layout file dialogs' filter is one fixed text in every language.
    QStringLiteral("scr File (*.scr)"),
    QStringLiteral("All Files (*)"),
    // The about box's build stamp: a fixed word before the program file's date.
    QStringLiteral("Build Version:"),
    // The connection dialog's search switch keeps its one template text in every language.
    QStringLiteral("travers_ip_search"),
    // The 3D sync card's output port, as the language packs name it in every language.
    QStringLiteral("BNCoutSYN2（3D VESION）"),
    QStringLiteral("BNCoutSYN2(3D VESION)"),
};

// Parts of texts that are no English words: units, signal and card kinds, protocol names.
const QSet<QString> kNonWords = {
    "ms",    "Hz",   "IP",  "MAC", "TCP",  "UDP", "COM",  "ID",    "FPGA", "FW",   "DDR", "RGB",
    "DVI",   "HDMI", "SDI", "VGA", "CVBS", "DP",  "LCD",  "DLP",   "RTSP", "URL",  "LED", "USB",
    "YPbPr", "HD",   "SD",  "PC",  "OSD",  "BNC", "VESA", "VSYNC", "us",   "rtsp", "MHz", "HTML",
};

QString PlainText(QString text) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text.remove(tag);
    text.remove(QLatin1Char('&')); // mnemonics
    return text;
}

// Every text the operator sees in the window: its title, labels, buttons, group titles, combo entries,
// tab titles and table headers of the visible controls.
QStringList VisibleTexts(QWidget* window) {
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            texts << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            texts << button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            texts << group->title();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                texts << combo->itemText(i);
            }
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                texts << tabs->tabText(i);
            }
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            if (const QAbstractItemModel* model = header->model()) {
                const int count = header->orientation() == Qt::Horizontal
                                      ? model->columnCount(header->rootIndex())
                                      : model->rowCount(header->rootIndex());
                for (int s = 0; s < count; ++s) {
                    if (!header->isSectionHidden(s)) {
                        texts << model->headerData(s, header->orientation()).toString();
                    }
                }
            }
        }
    }
    for (QString& text : texts) {
        text = PlainText(text);
    }
    texts.removeAll(QString());
    return texts;
}

// An English word left once the device's own names and the non-words are taken out.
bool IsEnglish(QString text, const QStringList& deviceNames) {
    for (const QString& kept : kEnglishTemplates) {
        if (text == kept || (kept.endsWith(QLatin1Char(':')) && text.startsWith(kept))) {
            text.remove(0, kept.size());
        }
    }
    for (const QString& name : deviceNames) {
        text.remove(name);
    }
    // A file dialog's folders and file patterns are names, not words.
    static const QRegularExpression path(QStringLiteral("(^|\\s)/\\S*"));
    static const QRegularExpression pattern(QStringLiteral("\\*\\.[A-Za-z0-9*]+"));
    text.remove(path);
    text.remove(pattern);
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        if (!kNonWords.contains(it.next().captured())) {
            return true;
        }
    }
    return false;
}

class DialogLanguageTest : public test::WallDemoUiTest {
protected:
    void SetUp() override {
        WallDemoUiTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadInputPorts());
        m_previousPack = GetLanguageFilePath();
        test::SignInAs(kLevelAdministrator);
    }
    void TearDown() override {
        SetLanguageFilePath(m_previousPack);
        WallDemoUiTest::TearDown();
    }

    static QStringList DeviceNames() {
        QStringList names;
        const CInputManager& inputs = *test::Context().Model().inputs;
        for (int i = 0; i < inputs.GetPortCount(); ++i) {
            names << QString::fromStdString(inputs.GetPort(i).name);
        }
        const COutputManager& outputs = *test::Context().Model().outputs;
        for (int i = 0; i < outputs.GetPortCount(); ++i) {
            names << QString::fromStdString(outputs.GetPort(i).name);
        }
        names.removeAll(QString());
        // The product's own name is a name in every language, and so is the first account's ("Admin").
        names << QStringLiteral("Quorlen Controller") << QStringLiteral("Quorlen") << QStringLiteral("Admin");
        return names;
    }

    std::filesystem::path m_previousPack;
};

class DialogLanguageWalk : public DialogLanguageTest, public ::testing::WithParamInterface<Language> {};

using test::CloseLikeTheOperator;

// Each command's windows are closed from a queued call, so that a question one of them asks on its way
// out is met by the poll again; a window still open well after its close is a fault and is hidden.
TEST_P(DialogLanguageWalk, NoDialogShowsEnglishInAChineseInterface) {
    const Language& language = GetParam();
    // The dialogs' device reads answer on the GUI thread, as in the program: a reply handled on the link's
    // worker enabled a dialog's controls from there, and under load its opener stayed dead.
    test::QtGuiThread guiThread;
    guiThread.Install();
    QtTranslations qtTexts;
    ASSERT_TRUE(qtTexts.Apply(language.ui)) << "Qt's catalogue for " << language.name << " is missing";
    // The default (Simplified) interface leaves the clock dialogs' fixed texts to the desktop's language:
    // the walk runs it on a Chinese desktop.
    const test::ScopedEnv desktop("LC_ALL", language.ui == UiLanguage::Default ? "zh_CN.UTF-8" : "C");
    SetUiLanguage(language.ui);
    SetLanguageFilePath(ModuleDirectory() / "Config" / language.pack);
    CMainFrame frame(test::Context(), test::Subsystems());
    CommandRegistry& registry = *frame.GetCommandRegistry();
    const QStringList deviceNames = DeviceNames();
    std::vector<std::string> failures;
    for (const int id : registry.DialogCommands()) {
        if (kSkipped.contains(id)) {
            continue;
        }
        const std::string command = "command " + std::to_string(id);
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                before.insert(w);
            }
        }
        struct Seen {
            QPointer<QWidget> window;
            QElapsedTimer since;
        };
        std::vector<Seen> seen;
        int dialogs = 0;
        std::vector<const NestedOpener*> openers;
        for (const NestedOpener& opener : kNestedOpeners) {
            if (opener.command == id) {
                openers.push_back(&opener);
            }
        }
        bool openersStarted = false;
        // The dialog whose openers are being clicked: it stays open on purpose until they are done.
        QPointer<QWidget> openingMore;
        QStringList nestedClasses; // the windows opened by the opener being clicked
        const auto visit = [&](QWidget* window) {
            Seen entry{window, {}};
            entry.since.start();
            seen.push_back(entry);
            const bool box = qobject_cast<QMessageBox*>(window) != nullptr;
            dialogs += box ? 0 : 1;
            nestedClasses << QString::fromLatin1(window->metaObject()->className());
            if (language.chinese) {
                for (const QString& text : VisibleTexts(window)) {
                    if (IsEnglish(text, deviceNames)) {
                        failures.push_back(command + " (" + window->metaObject()->className() + ") shows \"" +
                                           text.toStdString() + "\"");
                    }
                }
            }
            // The command's own dialog is the one that holds the openers' first control (not a busy popup
            // or a box before it).
            const bool opensMore =
                !openersStarted && !openers.empty() &&
                window->findChild<QObject*>(openers.front()->clicks.front().section(QLatin1Char('/'), 0, 0));
            if (!opensMore) {
                QTimer::singleShot(0, window, [window] { CloseLikeTheOperator(window); });
                return;
            }
            openersStarted = true;
            // Each opener in turn, each picker closed by the poll, then the dialog itself.
            QTimer::singleShot(0, window, [&, window = QPointer<QWidget>(window)] {
                // The dialog stays open through its openers: its close is timed from the last one.
                const auto restartClose = [&] {
                    for (Seen& s : seen) {
                        if (s.window == window) {
                            s.since.restart();
                        }
                    }
                };
                openingMore = window;
                for (const NestedOpener* opener : openers) {
                    restartClose();
                    const std::string what =
                        command + " " + opener->clicks.join(QLatin1Char(',')).toStdString();
                    nestedClasses.clear();
                    // A dialog still settling after its opening read may let the first clicks pass (its
                    // controls wait for the read, which a loaded machine slows): clicked again for a while.
                    QElapsedTimer trying;
                    trying.start();
                    for (int attempt = 0;
                         trying.elapsed() < 10000 && !nestedClasses.contains(QLatin1String(opener->opens));
                         ++attempt) {
                        if (attempt > 0) {
                            test::ProcessEventsUntil([] { return false; }, 200);
                        }
                        for (const QString& click : opener->clicks) {
                            if (!window || !ClickPath(window, click)) {
                                failures.push_back(what + ": no control " + click.toStdString());
                            }
                        }
                    }
                    if (!nestedClasses.contains(QString::fromLatin1(opener->opens))) {
                        // Whether the control still waited for the dialog's opening read.
                        QObject* control = window;
                        for (const QString& name : opener->clicks.back().split(QLatin1Char('/'))) {
                            control = control ? control->findChild<QObject*>(name) : nullptr;
                        }
                        const auto* button = qobject_cast<QAbstractButton*>(control);
                        failures.push_back(
                            what + " opened no " + opener->opens +
                            " (but: " + nestedClasses.join(QLatin1Char(',')).toStdString() + "; control " +
                            (button ? (button->isEnabled() ? "enabled" : "disabled") : "gone") +
                            ", link calls out: " +
                            std::to_string(GetCommunicateManager()->Calls().Outstanding()) + ", running: \"" +
                            GetCommunicateManager()->Calls().Running() +
                            "\", queued: " + std::to_string(GetCommunicateManager()->Calls().Queued()) + ")");
                    }
                }
                openingMore = nullptr;
                if (window) {
                    restartClose();
                    CloseLikeTheOperator(window);
                }
            });
        };
        const auto pollOnce = [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || before.contains(w)) {
                    continue;
                }
                const auto it =
                    std::find_if(seen.begin(), seen.end(), [w](const Seen& s) { return s.window == w; });
                if (it == seen.end()) {
                    visit(w);
                    return;
                }
                if (w == openingMore) {
                    it->since.restart();
                } else if (it->since.elapsed() > kCloseLimitMs) {
                    failures.push_back(command + " (" + w->metaObject()->className() + ") does not close");
                    if (auto* dialog = qobject_cast<QDialog*>(w)) {
                        dialog->done(QDialog::Rejected);
                    } else {
                        w->hide();
                    }
                    it->since.restart();
                    return;
                }
            }
        };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, pollOnce);
        poll.start(5);
        registry.RunDialog(id);
        // A dialog shown without a modal run stays after the command returned.
        for (int round = 0; round < 20; ++round) {
            QApplication::processEvents();
            pollOnce();
        }
        poll.stop();
        QApplication::processEvents();
        if (dialogs == 0) {
            failures.push_back(command + " opened no dialog");
        }
        if (!openers.empty() && !openersStarted) {
            failures.push_back(command + ": no dialog with the controls that open its pickers");
        }
    }
    for (const std::string& failure : failures) {
        ADD_FAILURE() << language.name << ": " << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogLanguageWalk, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

// The start-up notice is no command's dialog; it speaks the interface language too.
TEST_F(DialogLanguageTest, TheStartUpNoticeSpeaksTheInterfaceLanguage) {
    struct Case {
        UiLanguage ui;
        QStringList expected; // caption, first line, OK, Cancel
    };
    const std::vector<Case> cases = {
        {UiLanguage::English,
         {"Notice", "Device unreachable, check network setting and cables!", "OK", "Cancel"}},
        {UiLanguage::Default,
         {QStringLiteral("提示"), QStringLiteral("无法连接设备，请检查网络设置和线缆！"),
          QStringLiteral("确定"), QStringLiteral("取消")}},
        {UiLanguage::TraditionalChinese,
         {QStringLiteral("提示"), QStringLiteral("無法連線裝置，請檢查網路設定和線纜！"),
          QStringLiteral("確定"), QStringLiteral("取消")}},
    };
    const std::shared_ptr<UiNotifier> previous = SetUiNotifier(std::make_shared<QtUiNotifier>());
    for (const Case& c : cases) {
        SetUiLanguage(c.ui);
        QStringList shown;
        test::WhenVisible<QMessageBox> answer([&](QMessageBox* box) {
            shown = {box->windowTitle(), box->text().section(QLatin1Char('\n'), 0, 0),
                     box->button(QMessageBox::Ok)->text(), box->button(QMessageBox::Cancel)->text()};
            box->button(QMessageBox::Cancel)->click();
        });
        EXPECT_FALSE(ExecConnectNotice());
        EXPECT_EQ(shown, c.expected);
    }
    SetUiNotifier(previous);
}

} // namespace
} // namespace quorlen
