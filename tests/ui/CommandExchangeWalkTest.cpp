// Every command of the main window's registry, run the way the operator reaches it, on the program's GUI
// thread against the demo chassis: none may start a device exchange on that thread. The commands come
// from the registry itself, so a new command is walked without a change here; what the walk cannot run,
// and the per-command set-up it needs, are listed below with their reasons. The dialogs a command opens
// get their device buttons pressed, then are closed as the operator would.
#include <gtest/gtest.h>

// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "WallDemoUiTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "devicecfg/ui/ConnectConfigDlg.h"
#include "link/GuiThreadExchange.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/ViewArea.h"
#include "model/InitialManager.h"
#include "scenes/ui/SceneCommands.h"
#include "scenes/ui/ThirdPartyDeviceDlg.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/ViewModeRules.h"
#include "support/ScopedCurrentFolder.h"
#include "support/SessionSupport.h"
#include "ui/TestSubsystems.h"
#include "wall/DrawWndPage.h"
#include "wall/ui/GridView.h"
#include "widgets/CommandRegistry.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/WaittingMsg.h"

// Qt's headers define "slots": after the simulator's, which uses the word.
#include "OperatorClose.h"

namespace quorlen {
namespace {

// ---- The one place for what the walk does not run, and why ----

// Commands the walk does not trigger.
std::map<int, const char*> NotWalked() {
    std::map<int, const char*> skipped = {
        {cmd::kAppExit, "ends the window under test; the exit flow has its own tests (ExitFlowTest)"},
        {cmd::kSwitchLanguage, "restarts the program in another language (MainFrameTest)"},
        {cmd::kWallSwitchedOff, "the button of a switched-off wall, never enabled"},
        {cmd::kRecordSettings,
         "needs the preview decoders started against the RTSP fixture (PreviewEchoTest)"},
        {cmd::kPreview, "needs the preview decoders started against the RTSP fixture (LiveWindowsTest)"},
        {cmd::kSyncToScreenWall, "needs the live preview on (LiveWindowsTest)"},
        {cmd::kEcho, "needs the preview decoders started against the RTSP fixture (PreviewEchoTest)"},
        {cmd::kEchoSettings, "needs the wall echo on (PreviewEchoTest)"},
        {cmd::kBaseMaps, "the demo chassis has no base-map support (BaseMapDialogsTest)"},
    };
    // The demo chassis's stored scenes fill the second and third quick-call buttons only; the others run
    // the same path once they have a scene.
    for (int id = cmd::kFirstQuickCall; id <= cmd::kLastQuickCall; ++id) {
        if (id != cmd::kFirstQuickCall + 1 && id != cmd::kFirstQuickCall + 2) {
            skipped[id] = "no stored scene on this quick-call button in the demo chassis";
        }
    }
    return skipped;
}

// Dialogs whose buttons the walk does not press (it only closes them).
struct ButtonsNotPressed {
    bool (*is)(QWidget*);
    const char* reason;
};
const ButtonsNotPressed kButtonsNotPressed[] = {
    {[](QWidget* w) { return dynamic_cast<CConnectConfigDlg*>(w) != nullptr; },
     "its search and sweep send to the whole network and its connect goes to the typed address, both beyond "
     "loopback; its disconnect would end the link the walk runs on (ConnectConfigDlgTest drives it)"},
    {[](QWidget* w) { return dynamic_cast<CThirdPartyDeviceDlg*>(w) != nullptr; },
     "sends to the third-party device's own address, beyond loopback (ThirdPartyDeviceDlgTest)"},
};

bool PressesButtonsOf(QWidget* window) {
    return std::none_of(std::begin(kButtonsNotPressed), std::end(kButtonsNotPressed),
                        [window](const ButtonsNotPressed& entry) { return entry.is(window); });
}

// What a command needs before it can run: the walk prepares it, then checks the command is enabled.
// A level command moves only a window that has a neighbour in its direction: of two, the lower one for up
// and to top, the upper one for down and to bottom.
enum class Needs { Nothing, SelectedWindow, LowerOfTwo, UpperOfTwo };
Needs NeedsOf(int id) {
    switch (id) {
    case cmd::kCloseWindow:
    case cmd::kClearWindows:
    case cmd::kWindowProperties:
    case cmd::kLockWindow:
    case cmd::kZoomWindowToScreen:
        return Needs::SelectedWindow;
    case cmd::kWindowToTop:
    case cmd::kWindowUp:
        return Needs::LowerOfTwo;
    case cmd::kWindowToBottom:
    case cmd::kWindowDown:
        return Needs::UpperOfTwo;
    default:
        return Needs::Nothing;
    }
}

// Buttons that leave a dialog: pressed last (accept) or not at all (reject, the close that follows).
bool IsLeaveButton(QAbstractButton* button, bool accept) {
    if (auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget())) {
        const QDialogButtonBox::ButtonRole role = box->buttonRole(button);
        return accept ? role == QDialogButtonBox::AcceptRole : role == QDialogButtonBox::RejectRole;
    }
    const QString name = button->objectName().toLower();
    const QString text = button->text().remove(QLatin1Char('&')).trimmed().toLower();
    if (accept) {
        return name == QLatin1String("ok") || text == QLatin1String("ok");
    }
    static const QStringList kLeave = {QStringLiteral("cancel"), QStringLiteral("close"),
                                       QStringLiteral("exit"), QStringLiteral("quit")};
    return kLeave.contains(name) || kLeave.contains(text);
}

// Windows the walk only closes: Qt's own pickers and boxes, whose buttons send nothing.
bool OnlyClosed(QWidget* window) {
    return qobject_cast<QMessageBox*>(window) || qobject_cast<QFileDialog*>(window) ||
           qobject_cast<QColorDialog*>(window) || qobject_cast<QFontDialog*>(window);
}

using test::CloseLikeTheOperator;

// Meets each window a command opens: presses its device buttons one at a time (each from a call of its
// own, so that a dialog the press opens is met in turn), then closes it. Only the innermost window is
// worked on, and only while the operator could reach it; a window left open long after its close is
// reported and hidden. The poll runs from a timer, so it goes on inside any modal loop a press or a job
// starts (a picker's, a busy popup's) for as long as the driver lives.
class DialogDriver {
public:
    static constexpr qint64 kCloseLimitMs = 5000;
    // Nested dialogs deeper than this are only closed.
    static constexpr int kPressDepth = 2;

    explicit DialogDriver(std::vector<std::string>& faults) : m_faults(faults) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                m_before.insert(w);
            }
        }
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start(5);
    }
    ~DialogDriver() {
        m_poll.stop();
        // Only after a row that already failed: nothing of it stays up for the next one.
        for (const Seen& s : m_seen) {
            if (s.window && s.window->isVisible()) {
                Dismiss(s.window);
            }
        }
    }

    // True once none of the command's windows is open and no press or close of the driver is pending.
    [[nodiscard]] bool Done() { return !Poll(); }

private:
    struct Seen {
        QPointer<QWidget> window;
        std::vector<QPointer<QAbstractButton>> buttons;
        int depth = 0;
        bool pressing = false;
        bool closing = false;
        QElapsedTimer since;
    };

    static void Dismiss(QWidget* window) {
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->done(QDialog::Rejected);
        } else {
            window->hide();
        }
    }

    bool IsCommandWindow(const QWidget* w) const {
        return std::any_of(m_seen.begin(), m_seen.end(), [w](const Seen& s) { return s.window == w; });
    }

    // A modal window that is not the command's (a busy popup, or one not met yet) keeps the operator's
    // hands off the command's windows.
    bool Blocked() const {
        const QWidget* modal = QApplication::activeModalWidget();
        return modal && !IsCommandWindow(modal);
    }

    // Whether `window` may be acted on now: still the innermost one and not behind another's modal window.
    // Checked again when a queued press or close runs, since a popup or a new window may have come up
    // between the poll that queued it and its turn.
    bool Reachable(const QWidget* window) const {
        return window && !m_seen.empty() && m_seen.back().window == window && !Blocked();
    }

    Seen* Find(const QWidget* window) {
        for (Seen& s : m_seen) {
            if (s.window == window) {
                return &s;
            }
        }
        return nullptr;
    }

    void Meet(QWidget* w) {
        Seen seen{w, {}, static_cast<int>(m_seen.size()), false, false, {}};
        if (!OnlyClosed(w) && seen.depth < kPressDepth && PressesButtonsOf(w)) {
            QAbstractButton* accept = nullptr;
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                if (!qobject_cast<QPushButton*>(b) || IsLeaveButton(b, false)) {
                    continue;
                }
                if (IsLeaveButton(b, true)) {
                    accept = b;
                } else {
                    seen.buttons.emplace_back(b);
                }
            }
            if (accept) {
                seen.buttons.emplace_back(accept);
            }
        }
        m_seen.push_back(std::move(seen));
    }

    // Presses `button` of the innermost window from a call of its own; put back when the window cannot
    // be reached by then.
    void Press(Seen& top, const QPointer<QAbstractButton>& button) {
        top.pressing = true;
        QPointer<QWidget> window = top.window;
        QTimer::singleShot(0, window, [this, button, window] {
            Seen* s = Find(window);
            if (!s) {
                return;
            }
            if (!Reachable(window)) {
                s->buttons.insert(s->buttons.begin(), button);
                s->pressing = false;
                return;
            }
            if (button) {
                button->click(); // may run a modal loop of its own: the poll meets what it opens
            }
            if (Seen* after = Find(window)) {
                after->pressing = false;
            }
        });
    }

    void Close(Seen& top) {
        top.closing = true;
        if (!top.since.isValid()) {
            top.since.start();
        }
        QPointer<QWidget> window = top.window;
        QTimer::singleShot(0, window, [this, window] {
            Seen* s = Find(window);
            if (!s) {
                return;
            }
            if (!Reachable(window)) {
                s->closing = false; // asked again once it can be reached
                return;
            }
            CloseLikeTheOperator(window);
        });
    }

    // True while a window of the command is open.
    bool Poll() {
        std::erase_if(m_seen, [](const Seen& s) { return s.window.isNull() || !s.window->isVisible(); });
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !m_before.contains(w) && !qobject_cast<CWaittingMsg*>(w) &&
                !IsCommandWindow(w)) {
                Meet(w);
            }
        }
        if (m_seen.empty()) {
            return false;
        }
        Seen& top = m_seen.back();
        if (top.pressing || Blocked()) {
            return true;
        }
        while (!top.buttons.empty()) {
            QPointer<QAbstractButton> button = top.buttons.front();
            top.buttons.erase(top.buttons.begin());
            if (button && button->isVisible() && button->isEnabled()) {
                Press(top, button);
                return true;
            }
        }
        if (!top.closing) {
            Close(top);
        } else if (top.since.elapsed() > kCloseLimitMs) {
            m_faults.push_back(std::string(top.window->metaObject()->className()) + " does not close");
            Dismiss(top.window);
        }
        return true;
    }

    std::vector<std::string>& m_faults;
    QSet<QWidget*> m_before;
    std::vector<Seen> m_seen;
    QTimer m_poll;
};

class CommandExchangeWalkTest : public test::WallDemoUiTest {
protected:
    void SetUp() override {
        WallDemoUiTest::SetUp();
        test::SignInAs(kLevelAdministrator);
        // The program's popup: its modal loop keeps the window's events flowing while a job runs.
        m_previousPopup = SetBusyPopup(std::make_shared<QtBusyPopup>());
    }
    void TearDown() override {
        ASSERT_TRUE(test::WaitForLinkCalls());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetBusyPopup(m_previousPopup);
        SetCurrentUser(tagUserData{});
        g_nViewModeLocked = 0;
        test::Renew(test::Context().Model().inputs);
        test::Renew(test::Context().Model().outputs);
        WallDemoUiTest::TearDown();
    }

    // The clock-data read writes "GenerateXml.xml" beside the program.
    test::ScopedCurrentFolder m_folder{m_home.Root()};

    // Lets what a command started end: its replies, its jobs and their popups, and with a driver, the
    // windows it opened. False when it did not within the guard.
    [[nodiscard]] static bool Settle(DialogDriver* driver = nullptr) {
        const auto idle = [driver] {
            return test::LinkCallsSettled() && !GetBusyPopup()->IsBusyDialogVisible() &&
                   (GetInitialManager()->GetTask() == CInitialManager::kTaskNone ||
                    GetInitialManager()->GetTask() == CInitialManager::kTaskLoaded) &&
                   (!driver || driver->Done());
        };
        // A driver presses each button of a window a command left open in turn, each perhaps with a job.
        const int guardMs = driver ? 60000 : 10000;
        for (int round = 0; round < 3; ++round) {
            if (!QTest::qWaitFor(idle, guardMs)) {
                return false;
            }
            QApplication::processEvents();
        }
        return true;
    }

    // A window of the current wall selected as `needs` asks, opening windows while the wall has too few.
    static bool SelectAWindow(CMainFrame& frame, Needs needs) {
        CGridView* canvas = frame.GetGridView();
        if (!canvas) {
            return false;
        }
        const auto count = [canvas] {
            int n = 0;
            canvas->WithLockedPage([&] { n = canvas->Page().GetCurrentWindowCount(); });
            return n;
        };
        const int wanted = needs == Needs::SelectedWindow ? 1 : 2;
        for (int tries = 0; count() < wanted && tries < wanted; ++tries) {
            frame.GetCommandRegistry()->Trigger(cmd::kNewWindow);
            EXPECT_TRUE(Settle());
        }
        bool selected = false;
        canvas->WithLockedPage([&] {
            CDrawWndPage& page = canvas->Page();
            const int n = page.GetCurrentWindowCount();
            if (n >= wanted) {
                page.SelectWindow(
                    page.GetWindowAt(needs == Needs::UpperOfTwo ? n - 1 : 0, page.GetCurrentWall()));
                selected = page.GetSelectedWindow() != nullptr;
            }
        });
        frame.UpdateCommandStates();
        return selected;
    }

    std::shared_ptr<BusyPopup> m_previousPopup;
};

TEST_F(CommandExchangeWalkTest, NoCommandTheOperatorReachesExchangesOnTheGuiThread) {
    GuiExchangeCountScope breaches;
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.resize(1280, 900);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The start-up load, then the device's stored scenes, as the operator starts the day.
    ASSERT_EQ(GetInitialManager()->Start(), 1);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(GetInitialManager()->GetTask(), CInitialManager::kTaskLoaded);
    CommandRegistry& registry = *frame.GetCommandRegistry();
    ASSERT_TRUE(registry.Trigger(cmd::kLoadStoredScenes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !GetSceneCommands(frame)->Loader().IsRunning(); }, 10000));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(breaches.Take(), std::vector<std::string>{}) << "the start-up load";
    if (QTreeWidget* sources = frame.GetSourceTree(); sources && sources->topLevelItemCount() > 0) {
        sources->setCurrentItem(sources->topLevelItem(0));
    }

    const std::map<int, const char*> notWalked = NotWalked();
    std::set<int> walked;
    // Runs one command as its row: prepared, triggered with its windows met, and judged by the exchanges
    // it started on this thread. False when it is not enabled.
    const auto walk = [&](int id) {
        SCOPED_TRACE("command " + std::to_string(id));
        if (const Needs needs = NeedsOf(id); needs != Needs::Nothing && !SelectAWindow(frame, needs)) {
            return false;
        }
        frame.UpdateCommandStates();
        if (!registry.IsEnabled(id)) {
            return false;
        }
        breaches.Take(); // the set-up's own (a window opened) is the row of its own command
        std::vector<std::string> faults;
        {
            // Kept until the command's windows are closed and what they started has ended: a window left
            // open after the command returned is worked on here, and a box a late reply asks is met.
            DialogDriver driver(faults);
            registry.Trigger(id);
            EXPECT_TRUE(Settle(&driver)) << "command " << id << " left a window, reply, job or popup open";
        }
        walked.insert(id);
        const std::vector<std::string> codes = breaches.Take();
        std::string breached;
        for (const std::string& code : codes) {
            breached += (breached.empty() ? "" : " ") + code;
        }
        EXPECT_TRUE(codes.empty()) << "command " << id << " exchanged on the GUI thread: " << breached;
        for (const std::string& fault : faults) {
            ADD_FAILURE() << "command " << id << ": " << fault;
        }
        return true;
    };
    const auto walkAll = [&] {
        for (const int id : registry.BoundCommands()) {
            if (!notWalked.contains(id) && id != cmd::kModeSwitch && !walked.contains(id)) {
                walk(id);
            }
        }
    };
    // On the wall page, then what only the matrix page offers.
    walkAll();
    ASSERT_TRUE(walk(cmd::kModeSwitch));
    ASSERT_EQ(frame.GetViewArea()->GetViewMode(), kViewModeMatrix);
    walkAll();

    std::string notReached;
    for (const int id : registry.BoundCommands()) {
        if (!walked.contains(id) && !notWalked.contains(id)) {
            notReached += " " + std::to_string(id);
        }
    }
    EXPECT_EQ(notReached, "") << "commands the walk could not run: prepare them or list them with a reason";
    std::printf("walked %zu commands\n", walked.size());
}

} // namespace
} // namespace quorlen
