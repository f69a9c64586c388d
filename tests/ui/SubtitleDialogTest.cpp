// The subtitle dialog against the simulated device: what it shows on opening, each "set" control's frame,
// message and record change, the segment page, the download with its popup (confirmed, refused, Escape)
// and the main window's command. Replies come through Qt's event loop, as in the program; a device that
// answers late or not at all is in SubtitleAsyncUiTest.
// First: the simulator's headers name members that Qt's keywords would rewrite.
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <filesystem>
#include <thread>

#include "QtGuiThread.h"
#include "WindowScript.h"
#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimAnswers.h"
#include "devsim/SimChassisFile.h"
#include "devsim/SimOverlays.h"
#include "link/AyncSendQueue.h"
#include "link/SimLinkSupport.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/ViewArea.h"
#include "model/SubtitleGroupCache.h"
#include "overlays/ui/DlgChildOfSubtitle.h"
#include "overlays/ui/DlgSubtitleSet.h"
#include "overlays/ui/SubtitleSegmentdDlg.h"
#include "platform/BusyPopup.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "shell/AppData.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/UiLanguage.h"
#include "support/FixedMeasure.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/ColourButton.h"
#include "widgets/CommandRegistry.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/QtUiNotifier.h"
#include "widgets/WaittingMsg.h"

namespace quorlen {
namespace {

using test::FixedMeasure;

using namespace std::chrono_literals;
using test::MessageBoxScript;
using test::WhenVisible;
namespace fs = std::filesystem;

// Waits on the simulator's thread without touching Qt; only a hang makes it give up.
bool WaitOffGui(const std::function<bool()>& done) {
    // The deadline is ten seconds from the call. `done` is polled once a millisecond with a plain
    // sleep, so no Qt event is processed here. The predicate must therefore read only state that
    // the simulator's thread may read, such as the atomic flag in the Escape test.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Until every reply of the link's calls has been handled.
bool Settle() {
    // Returns the bool of test::ProcessEventsUntil, and the tests check it with EXPECT_TRUE or
    // ASSERT_TRUE. Events are pumped here on the GUI thread, so replies posted through Qt's loop
    // are handled while it waits.
    return test::ProcessEventsUntil(test::LinkCallsSettled);
}

// The start-up load's read of the subtitles, on a thread of its own as the load runs it.
void LoadSubtitlesOffGui() {
    // The join follows at once, so the call is synchronous for its caller. The GUI thread
    // processes no events while it blocks. When it returns, the cache holds what LoadFromDevice
    // read, so the main window's command state can be checked on the next line.
    std::thread load([] { GetSubtitleGroupCache()->LoadFromDevice(); });
    load.join();
}

// Opens the subtitle dialog and waits until it has read the device.
bool ReadAsItOpens(CDlgSubtitleSet& dlg) {
    // Two stages. First it pumps events until the dialog no longer reports Reading. Then Settle
    // handles the replies of calls started during that read. The && short-circuits, so Settle is
    // skipped when the first wait fails.
    return test::ProcessEventsUntil([&] { return !dlg.Reading(); }) && Settle();
}

// A point of `w` where none of its children is: its own background.
std::optional<QPoint> BackgroundPoint(const QWidget* w) {
    // Scans a grid every three pixels from (2,2), row by row, so the first uncovered point nearest
    // the top-left is returned. A widget whose children cover every sampled point gives nullopt,
    // which the drag test asserts against before using the point.
    for (int y = 2; y < w->height(); y += 3) {
        for (int x = 2; x < w->width(); x += 3) {
            if (!w->childAt(x, y)) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

// Presses the left button at `at` of `w`, moves the mouse by `by` in two steps and releases it there; then
// moves it on without a button. Each event goes to `w` first, as the window system would send it.
void DragAndMoveOn(QWidget* w, QPoint at, QPoint by) {
    // The global start point is computed once, before any event is sent. Each later event adds the
    // same offset to both its local and its global position, so a widget that moves the window
    // during the drag still gets positions relative to where the press was.
    const QPoint global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    // Two moves, to half the offset and then to the full one. With by = (40,30) they reach
    // at+(20,15) and at+(40,30). The button field is NoButton while the buttons field holds
    // LeftButton, which is how Qt reports a move with a held button.
    for (const QPoint step : {by / 2, by}) {
        QMouseEvent move(QEvent::MouseMove, at + step, global + step, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(w, &move);
    }
    // The release lands at the full offset with no buttons held. The following move, to twice the
    // offset, (80,60) for by = (40,30), carries no button. A widget that still followed the mouse
    // after the release would move the dialog past +by, and the position check would catch it.
    QMouseEvent release(QEvent::MouseButtonRelease, at + by, global + by, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
    QMouseEvent after(QEvent::MouseMove, at + by * 2, global + by * 2, Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &after);
}

// The fixture sets up the English pack and language, the Qt notifier and busy popup, device folder
// "1-2-3-4", and a simulator holding two subtitles and a segment wall on wall 0. The link is
// connected before the GUI thread helper is installed.
class SubtitleDialogTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        // Loopback waits, with the raw retry pause and the popup check cut to one millisecond so
        // those pauses add little to each test. TearDown resets them to a default Waits.
        Waits w = test::LoopbackWaits();
        w.rawRetryPause = 1ms;
        w.popupCheck = 1ms;
        SetWaits(w);
        // Each process-wide setting is saved before it is replaced, so TearDown can put it back.
        // The notifier and popup setters return the previous object, which is kept in the
        // shared_ptr fields.
        m_previousUi = GetUiLanguage();
        SetUiLanguage(UiLanguage::English);
        m_previousPack = GetLanguageFilePath();
        SetLanguageFilePath(ModuleDirectory() / "Config" / "ENG.ini");
        m_previousNotifier = SetUiNotifier(std::make_shared<QtUiNotifier>());
        m_previousPopup = SetBusyPopup(std::make_shared<QtBusyPopup>());
        SetDeviceFolderName("1-2-3-4");

        InstallOverlayHandlers(m_sim, m_overlays);
        // GFNS answers with its first argument, a comma and the current m_support. The field is
        // atomic because the command test changes it on the GUI thread between loads, while the
        // simulator reads it on its own thread.
        m_sim.On("GFNS", [this](const SimRequest& r) -> std::optional<std::string> {
            return simans::Answer(r, r.args.at(0) + "," + std::to_string(m_support.load()));
        });
        // Wall 0 reports two subtitles and the other walls none. The opening test reads these
        // groups back: the first is shown at a preset with speed 5 and width 1920, the second is
        // hidden at the custom position 64,48. Segment 1 carries the start 10,20 and the size 960
        // by 96 that the segment page shows.
        m_overlays.Edit([](SimOverlays& d) {
            d.subtitleCount = {2, 0, 0, 0, 0, 0};
            d.groups[0][0] =
                SimSubtitleGroup::FromWire({1, 0, 1, -1, -1, 8, 1920, 96, 0x000080, 0xFFFF00, 2, 5});
            d.groups[0][1] = SimSubtitleGroup::FromWire({0, 0, 2, 0, 64, 48, 640, 80, 0, 0xFF0000, 0, 1});
            d.segmentWalls[0].count = 2;
            d.segmentWalls[0].segments[1] = {1, 1, 10, 20, 960, 96, 0, 0};
        });
        // Requests from connecting are cleared, so each test counts only its own frames. The GUI
        // helper is installed last, and TearDown removes it first, before the link is cut.
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
        m_sim.ClearRequests();
        m_gui.Install();
    }

    void TearDown() override {
        // Reverse order of SetUp: the GUI helper, the link and the simulator go first, then every
        // saved setting is restored.
        m_gui.Remove();
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        SetBusyPopup(m_previousPopup);
        SetUiNotifier(m_previousNotifier);
        SetLanguageFilePath(m_previousPack);
        SetUiLanguage(m_previousUi);
        SetDeviceFolderName("");
        SetWaits(Waits{});
    }

    // The measure factory gives every font a fixed 300 by 24 text size, so rendered sizes do not
    // depend on installed fonts. For example, three lines of 24 give the "300x72" in the download
    // test. The opening read's requests are cleared before returning.
    std::unique_ptr<CDlgSubtitleSet> OpenDialog(int wall = 0) {
        auto dlg = std::make_unique<CDlgSubtitleSet>(wall, *GetCommunicateManager(), *GetSubtitleGroupCache(),
                                                     m_appData);
        dlg->Page()->SetMeasureFactory(
            [](const QFont&) { return std::make_unique<FixedMeasure>(QSize(300, 24)); });
        dlg->show();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(ReadAsItOpens(*dlg));
        m_sim.ClearRequests();
        return dlg;
    }

    // findChild searches all descendants by object name. A missing child records a failure naming
    // it and the function returns null.
    template <class T> static T* child(QWidget* parent, const QString& name) {
        T* w = parent->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // An empty code returns every frame the simulator received. Otherwise only frames of that code
    // are returned, as the calls with "GTLP" or "WTLD" use it.
    std::vector<std::string> frames(const std::string& code = {}) const {
        return test::SimFrames(m_sim, code);
    }

    // Waits until a frame reached the simulator: a queued frame leaves the queue before it is sent.
    void waitForAFrame() {
        EXPECT_TRUE(test::ProcessEventsUntil([this] { return !frames().empty(); }));
    }

    // Starts at 1: the value GFNS reports until the command test changes it.
    std::atomic<int> m_support{1};
    SimOverlayState m_overlays;
    DeviceSimulator m_sim;
    // Passed to every dialog. The download test reads the saved subtitle size and text back from
    // it.
    CAppData m_appData;
    fs::path m_previousPack;
    UiLanguage m_previousUi = UiLanguage::Default;
    std::shared_ptr<UiNotifier> m_previousNotifier;
    std::shared_ptr<BusyPopup> m_previousPopup;
    test::QtGuiThread m_gui;
};

// The dialog is made and read before it is shown, so the read does not depend on a visible window.
// One GTLP is sent per subtitle of wall 0, two here.
TEST_F(SubtitleDialogTest, OpeningReloadsTheWallAndShowsEachSubtitleOnItsTab) {
    m_sim.ClearRequests();
    CDlgSubtitleSet dlg(0, *GetCommunicateManager(), *GetSubtitleGroupCache(), m_appData);
    ASSERT_TRUE(ReadAsItOpens(dlg));
    EXPECT_EQ(frames("GTLP"), (std::vector<std::string>{"<GTLP,1A>", "<GTLP,2A>"}));
    // The page's own reads follow the wall's subtitles.
    const std::vector<std::string> sent = frames();
    // The page's three reads are the last three frames, after the wall's own reads. ASSERT_GE
    // guards the iterator arithmetic sent.end() - 3.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 3, sent.end()),
              (std::vector<std::string>{"<GTLQ,1A>", "<GTLL,1A,1>", "<GTLG,1A>"}));
    // Wall 0 appears as "Screen1" in the title, and the tab at index 1 reads "Subtitle2": both are
    // counted from one.
    EXPECT_EQ(dlg.windowTitle(), "SubTitleSet(Screen1)");
    ASSERT_EQ(dlg.Tabs()->count(), 2);
    EXPECT_EQ(dlg.Tabs()->tabText(1), "Subtitle2");
    dlg.show();

    // One page widget serves every tab. After switching to tab 1, the same pointer reports
    // SubtitleIndex 1 and shows the second group's values.
    CDlgChildOfSubtitle* page = dlg.Page();
    EXPECT_TRUE(child<QCheckBox>(page, "showSubtitle")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(page, "customPosition")->isChecked());
    EXPECT_TRUE(child<QPushButton>(page, "preset8")->isVisible());
    EXPECT_TRUE(child<QPushButton>(page, "preset8")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(page, "positionX")->isVisible());
    EXPECT_EQ(child<QComboBox>(page, "transparency")->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(page, "displayMode")->currentIndex(), 2);
    EXPECT_EQ(child<QSlider>(page, "speed")->value(), 5);
    EXPECT_EQ(child<QComboBox>(page, "backgroundTransparency")->currentIndex(), 0);
    // The record's 0x000080 becomes QColor(0,0,0x80) and 0xFFFF00 becomes yellow, so the wire
    // value is read as 0xRRGGBB. The STLC frames later in this file use the same layout.
    EXPECT_EQ(child<ColourButton>(page, "backColour")->Colour(), QColor(0, 0, 0x80));
    EXPECT_EQ(child<ColourButton>(page, "textColour")->Colour(), QColor(0xFF, 0xFF, 0));
    // The label joins its prefix and the group's face name with a colon, as the font dialog test
    // also builds it.
    EXPECT_EQ(child<QLabel>(page, "fontName")->text(), QStringLiteral("Select font:新宋体"));
    EXPECT_TRUE(child<QRadioButton>(page, "typeText")->isChecked());
    EXPECT_EQ(child<QLineEdit>(page, "showWidth")->text(), "1920");

    // Switching tabs starts reads, and Settle waits for their replies before the page is checked
    // for subtitle 2.
    dlg.Tabs()->setCurrentIndex(1);
    EXPECT_TRUE(Settle());
    EXPECT_EQ(page->SubtitleIndex(), 1);
    EXPECT_FALSE(child<QCheckBox>(page, "showSubtitle")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(page, "customPosition")->isChecked());
    EXPECT_EQ(child<QLineEdit>(page, "positionX")->text(), "64");
    EXPECT_EQ(child<QLineEdit>(page, "positionY")->text(), "48");
    // A custom position hides the preset buttons and shows the X and Y fields, filled with 64 and
    // 48.
    EXPECT_FALSE(child<QPushButton>(page, "preset1")->isVisible());
    EXPECT_EQ(child<QComboBox>(page, "backgroundTransparency")->currentIndex(), 1);
}

TEST_F(SubtitleDialogTest, ThePressOnTheBodyMovesTheDialogAndThePressOnAControlDoesNot) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    // Shows the segment page so its background can be one of the drag targets. This click also
    // sends a frame whose reply is not waited for here.
    child<QCheckBox>(page, "multiSegment")->click(); // shows the segment page
    CSubtitleSegmentdDlg* segments = page->SegmentPage();
    auto* fontName = child<QLabel>(page, "fontName");
    auto* text = child<QPlainTextEdit>(page, "subtitleText");
    struct Case {
        const char* name;
        QWidget* target;
        std::optional<QPoint> at;
        bool moves;
    };
    // Each case gives the widget that gets the events, the point and whether the dialog follows.
    // Background points are computed before the loop, from the layout at that moment. A press on a
    // label moves the dialog; a press in the text viewport or on the segment page does not.
    const std::vector<Case> cases = {
        {"the dialog's background", dlg.get(), BackgroundPoint(dlg.get()), true},
        {"the page's background", page, BackgroundPoint(page), true},
        {"a label", fontName, fontName->rect().center(), true},
        {"the text edit", text->viewport(), text->viewport()->rect().center(), false},
        {"the segment page's background", segments, BackgroundPoint(segments), false},
    };
    const QPoint by(40, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.at.has_value());
        // The dialog is reset to (100,100) in each case, so the expected position is absolute. A
        // moving case ends at (140,130).
        dlg->move(100, 100);
        DragAndMoveOn(c.target, *c.at, by);
        EXPECT_EQ(dlg->pos(), c.moves ? QPoint(100, 100) + by : QPoint(100, 100));
    }
}

TEST_F(SubtitleDialogTest, EachSetControlSendsItsFrameShowsItsMessageAndKeepsTheRecord) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    // Reads the cache's record of wall 0, subtitle 0 anew on each call, so a check sees the state
    // after the reply.
    auto record = [] { return *GetSubtitleGroupCache()->GetRecord(0, 0); };
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string frame;
        QString text;
        QString caption;
        std::function<bool()> recordOk;
    };
    // Each case gives its action, the single frame it must send, the one box text and caption, and
    // a check of the record. The captions differ by control ("SubTitle Set", "Subtitle Set",
    // "Subtitle", "SubTitle" or empty), and each is pinned.
    const std::vector<Case> cases = {
        {"preset 5", [&] { child<QPushButton>(page, "preset5")->click(); }, "<STLP,1A,-1,5>", "Set Success!",
         "SubTitle Set", [&] { return record().X == -1 && record().Y == 5; }},
        {"opaque background",
         [&] {
             // Index 0 sends 0 but the record stores -1 in BackTransparent; index 1 sends 1 and
             // stores 1. The record does not hold the combo index as sent.
             child<QComboBox>(page, "backgroundTransparency")->setCurrentIndex(0);
             child<QPushButton>(page, "setBackground")->click();
         },
         "<STLR,1A,0>", "Set Success!", "Subtitle Set", [&] { return record().BackTransparent == -1; }},
        {"transparent background",
         [&] {
             child<QComboBox>(page, "backgroundTransparency")->setCurrentIndex(1);
             child<QPushButton>(page, "setBackground")->click();
         },
         "<STLR,1A,1>", "Set Success!", "Subtitle Set", [&] { return record().BackTransparent == 1; }},
        {"transparency as both values",
         [&] {
             // Index 2 is sent twice, as "2,2", and stored as both Transparency1 and
             // Transparency2.
             child<QComboBox>(page, "transparency")->setCurrentIndex(2);
             child<QPushButton>(page, "setTransparency")->click();
         },
         "<STLB,1A,2,2>", "Set Success!", "",
         [&] { return record().Transparency1 == 2 && record().Transparency2 == 2; }},
        {"mode and speed",
         [&] {
             // The STLM frame carries the mode index and the slider's speed, which is still the 5
             // from the opening read.
             child<QComboBox>(page, "displayMode")->setCurrentIndex(4);
             child<QPushButton>(page, "setMode")->click();
         },
         "<STLM,1A,4,5>", "Set Success!", "Subtitle",
         [&] { return record().Mode == 4 && record().Speed == 5; }},
        {"colours",
         [&] {
             // Red (0xFF0000) goes out as 16711680 and green (0x00FF00) as 65280. The record keeps
             // its 0x000080 background, as recordOk checks.
             child<ColourButton>(page, "backColour")->SetColour(Qt::red);
             child<ColourButton>(page, "textColour")->SetColour(Qt::green);
             child<QPushButton>(page, "setColours")->click();
         },
         "<STLC,1A,16711680,65280>", "Set Success!", "",
         [&] { return record().BackColor == 0x000080; }}, // the colour "set" leaves the record
        {"show size",
         [&] {
             // STLS carries 1280,72. The record's Width stays 1920, while the simulator's display
             // show size takes the new values; that is checked after the loop.
             child<QLineEdit>(page, "showWidth")->setText("1280");
             child<QLineEdit>(page, "showHeight")->setText("72");
             child<QPushButton>(page, "setShowSize")->click();
         },
         "<STLS,1A,1280,72>", "Set Success!", "", [&] { return record().Width == 1920; }},
        {"save", [&] { child<QPushButton>(page, "saveSettings")->click(); }, "<SVTL,1A>", "Set Success!", "",
         [] { return true; }},
        {"refresh", [&] { child<QPushButton>(page, "refresh")->click(); }, "<SYTL,1A>", "Update Success!",
         "SubTitle", [] { return true; }},
    };
    // Each case starts with no recorded frames and a fresh MessageBoxScript made before the
    // action, so only that case's box and frame are counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.ClearRequests();
        MessageBoxScript boxes;
        c.act();
        // Settle first, then a wait for the frame: a queued frame can still be leaving after the
        // link's calls have settled.
        EXPECT_TRUE(Settle());
        // STLC leaves through the send queue, which may still be sending it.
        EXPECT_TRUE(test::ProcessEventsUntil([&] { return !frames().empty(); }));
        EXPECT_EQ(frames(), std::vector<std::string>{c.frame});
        EXPECT_EQ(boxes.Texts(), QStringList{c.text});
        EXPECT_EQ(boxes.Captions(), QStringList{c.caption});
        EXPECT_TRUE(c.recordOk());
    }
    // Only the show-size case sends STLS, so the simulator's show size is 1280 by 72 after all
    // cases.
    EXPECT_EQ(m_overlays.Get().displays[0].showSize, (std::array<std::int32_t, 2>{1280, 72}));
}

TEST_F(SubtitleDialogTest, TheColourButtonsOfferAPaletteAndOtherOpensTheColourDialog) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    auto* back = child<ColourButton>(page, "backColour");
    auto* text = child<ColourButton>(page, "textColour");
    // A click shows the palette; a swatch sets the button's colour and closes it.
    auto pickSwatch = [](ColourButton* button, const QString& name) {
        button->click();
        QMenu* menu = button->PaletteMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        auto* swatch = menu->findChild<QToolButton*>("swatch" + name);
        ASSERT_NE(swatch, nullptr) << name.toStdString();
        swatch->click();
        EXPECT_FALSE(menu->isVisible());
    };
    // "Other" opens the colour dialog at the button's colour; the dialog's answer is kept.
    auto pickOther = [](ColourButton* button, const QColor& answer) {
        button->click();
        QMenu* menu = button->PaletteMenu();
        ASSERT_NE(menu, nullptr);
        QAction* other = menu->findChild<QAction*>("otherColour");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->text(), "Other");
        const QColor before = button->Colour();
        // The handler runs when the modal colour dialog shows and answers it from inside its loop.
        // The dialog must open at the button's current colour, and it must appear exactly once.
        WhenVisible<QColorDialog> colourDialog([&](QColorDialog* d) {
            EXPECT_EQ(d->currentColor(), before);
            if (answer.isValid()) {
                d->setCurrentColor(answer);
                d->accept();
            } else {
                d->reject();
            }
        });
        // The menu is hidden and the action triggered directly, so the colour dialog is reached
        // through the "Other" action alone.
        menu->hide();
        other->trigger();
        EXPECT_EQ(colourDialog.Count(), 1);
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string frame;
    };
    // The cases build on each other: each starts from the colours the one before left. 0x123456 is
    // 1193046. The cancelled case keeps the same pair. The last case changes only the background
    // to 1.
    const std::vector<Case> cases = {
        {"two swatches",
         [&] {
             pickSwatch(back, "#ff0000");
             pickSwatch(text, "#00ff00");
         },
         "<STLC,1A,16711680,65280>"},
        {"other for the text", [&] { pickOther(text, QColor(0x12, 0x34, 0x56)); },
         "<STLC,1A,16711680,1193046>"},
        {"other cancelled", [&] { pickOther(back, QColor()); }, "<STLC,1A,16711680,1193046>"},
        {"other for the background", [&] { pickOther(back, QColor(0, 0, 1)); }, "<STLC,1A,1,1193046>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.ClearRequests();
        c.act();
        // Picking a colour sends nothing; only the setColours click sends STLC.
        EXPECT_TRUE(frames().empty()); // picking sends nothing
        MessageBoxScript boxes;
        child<QPushButton>(page, "setColours")->click();
        EXPECT_TRUE(Settle());
        // STLC leaves through the send queue, which may still be sending it.
        EXPECT_TRUE(test::ProcessEventsUntil([&] { return !frames().empty(); }));
        EXPECT_EQ(frames(), std::vector<std::string>{c.frame});
        EXPECT_EQ(boxes.Texts(), QStringList{"Set Success!"});
    }
}

// Each case refuses one command code in the simulator and then uses the control that sends it. The
// failure texts differ: STLE, STLP and STLB show "Set Fail" with a full-width mark, while STLR,
// STLM and STLS use the ASCII one. SVTL and SYTL have texts of their own.
TEST_F(SubtitleDialogTest, RefusalsShowTheirOwnFailureTextsAndLeaveTheRecord) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    struct Case {
        const char* code;
        std::function<void()> act;
        QString text;
        QString caption;
    };
    const std::vector<Case> cases = {
        {"STLE", [&] { child<QCheckBox>(page, "showSubtitle")->click(); }, QStringLiteral("Set Fail！"),
         "SubTitle"},
        {"STLP", [&] { child<QPushButton>(page, "preset1")->click(); }, QStringLiteral("Set Fail！"),
         "SubTitle Set"},
        {"STLR", [&] { child<QPushButton>(page, "setBackground")->click(); }, "Set Fail!", "Subtitle Set"},
        {"STLM", [&] { child<QPushButton>(page, "setMode")->click(); }, "Set Fail!", "Subtitle"},
        {"STLB", [&] { child<QPushButton>(page, "setTransparency")->click(); }, QStringLiteral("Set Fail！"),
         ""},
        {"STLS", [&] { child<QPushButton>(page, "setShowSize")->click(); }, "Set Fail!", ""},
        {"SVTL", [&] { child<QPushButton>(page, "saveSettings")->click(); }, "Save Error!", "Set"},
        {"SYTL", [&] { child<QPushButton>(page, "refresh")->click(); }, "Update Fail!", "SubTitle"},
    };
    // Taken once: every one of the eight refusals must leave the record exactly as read at
    // opening.
    const tagSubtitleRecord before = *GetSubtitleGroupCache()->GetRecord(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_sim.InjectFault(SimFault::Refuse, c.code);
        MessageBoxScript boxes;
        c.act();
        EXPECT_TRUE(Settle());
        EXPECT_EQ(boxes.Texts(), QStringList{c.text});
        EXPECT_EQ(boxes.Captions(), QStringList{c.caption});
        EXPECT_EQ(*GetSubtitleGroupCache()->GetRecord(0, 0), before);
    }
}

TEST_F(SubtitleDialogTest, TheSegmentPageLimitsTheCountAndNeedsEveryValue) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    // Turning multi-segment on sends STLG with 1, shows the segment page and hides the presets.
    // Turning it off again sends STLG with 0.
    child<QCheckBox>(page, "multiSegment")->click();
    EXPECT_TRUE(Settle());
    EXPECT_EQ(frames(), std::vector<std::string>{"<STLG,1A,1>"});
    CSubtitleSegmentdDlg* segments = page->SegmentPage();
    ASSERT_TRUE(segments->isVisible());
    EXPECT_FALSE(child<QPushButton>(page, "preset1")->isVisible());
    // Read when the page was made: two segments, the first one's six values.
    EXPECT_EQ(child<QLineEdit>(segments, "segmentCount")->text(), "2");
    EXPECT_EQ(child<QComboBox>(segments, "segmentList")->count(), 2);
    EXPECT_EQ(child<QLineEdit>(segments, "startX")->text(), "10");
    EXPECT_EQ(child<QLineEdit>(segments, "segmentWidth")->text(), "960");

    m_sim.ClearRequests();
    {
        MessageBoxScript boxes;
        // A count of 33 is refused in the dialog with a message and no frame. After that, 32 is
        // accepted, sent as STLQ, and the list is refilled with 32 entries, the last one "32".
        child<QLineEdit>(segments, "segmentCount")->setText("33");
        child<QPushButton>(segments, "setSegmentCount")->click();
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("不能超过32！")});
        EXPECT_TRUE(frames().empty());
    }
    child<QLineEdit>(segments, "segmentCount")->setText("32");
    child<QPushButton>(segments, "setSegmentCount")->click();
    EXPECT_TRUE(Settle());
    EXPECT_EQ(frames(), std::vector<std::string>{"<STLQ,1A,32>"});
    auto* list = child<QComboBox>(segments, "segmentList");
    ASSERT_EQ(list->count(), 32);
    EXPECT_EQ(list->itemText(31), "32");

    m_sim.ClearRequests();
    {
        MessageBoxScript boxes;
        // An empty height is refused locally with no frame. With 90, the STLL frame carries the
        // segment's other values as read: start 10,20, width 960, then 90 in place of 96.
        child<QLineEdit>(segments, "segmentHeight")->clear();
        child<QPushButton>(segments, "setSegment")->click();
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("值不能为空!")});
        EXPECT_TRUE(frames().empty());
    }
    child<QLineEdit>(segments, "segmentHeight")->setText("90");
    child<QPushButton>(segments, "setSegment")->click();
    EXPECT_TRUE(Settle());
    EXPECT_EQ(frames(), std::vector<std::string>{"<STLL,1A,1,10,20,960,90,0,0>"});

    // Off again: the page hides, the presets come back.
    m_sim.ClearRequests();
    child<QCheckBox>(page, "multiSegment")->click();
    EXPECT_TRUE(Settle());
    EXPECT_EQ(frames(), std::vector<std::string>{"<STLG,1A,0>"});
    EXPECT_FALSE(segments->isVisible());
    EXPECT_TRUE(child<QPushButton>(page, "preset1")->isVisible());
}

TEST_F(SubtitleDialogTest, TheSegmentListShowsEveryReportedSegmentUpToASaneBound) {
    struct Case {
        std::int32_t reported;
        int listed;
        QString last;
    };
    // The count field shows the reported number as it is, while the list is capped at
    // kMaxListedSegments. Since 40 lists all 40, the cap is at least 40. INT32_MAX is capped the
    // same way, and a negative count gives an empty list.
    const std::vector<Case> cases = {
        {40, 40, "40"},
        {CSubtitleSegmentdDlg::kMaxListedSegments + 1, CSubtitleSegmentdDlg::kMaxListedSegments,
         QString::number(CSubtitleSegmentdDlg::kMaxListedSegments)},
        {2147483647, CSubtitleSegmentdDlg::kMaxListedSegments,
         QString::number(CSubtitleSegmentdDlg::kMaxListedSegments)},
        {-3, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        // The simulator is edited before OpenDialog so the new dialog reads this count. Each
        // iteration's dialog is destroyed at the end of the loop body.
        m_overlays.Edit([&](SimOverlays& d) { d.segmentWalls[0].count = c.reported; });
        const auto dlg = OpenDialog();
        CSubtitleSegmentdDlg* segments = dlg->Page()->SegmentPage();
        EXPECT_EQ(child<QLineEdit>(segments, "segmentCount")->text(), QString::number(c.reported));
        auto* list = child<QComboBox>(segments, "segmentList");
        ASSERT_EQ(list->count(), c.listed);
        if (c.listed > 0) {
            EXPECT_EQ(list->itemText(c.listed - 1), c.last);
            EXPECT_EQ(list->currentIndex(), 0);
        }
    }
}

TEST_F(SubtitleDialogTest, TheSegmentPageCoversThePositionRowsAtItsFixedPlace) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    CSubtitleSegmentdDlg* segments = page->SegmentPage();
    ASSERT_EQ(segments->parentWidget(), page);
    const QStringList below = {"transparency", "setTransparency", "backColour", "setColours", "download"};
    // sendPostedEvents flushes pending layout requests, so the geometries read are the ones after
    // the last change.
    auto placesOf = [&] {
        QApplication::sendPostedEvents();
        std::vector<QRect> places;
        for (const QString& name : below) {
            places.push_back(child<QWidget>(page, name)->geometry());
        }
        return places;
    };
    const std::vector<QRect> before = placesOf();
    child<QCheckBox>(page, "multiSegment")->click();
    ASSERT_TRUE(segments->isVisible());
    // A fixed place in page coordinates: (16,85), 534 by 135. Turning the page on must not shift
    // the rows that sit below it.
    EXPECT_EQ(segments->geometry(), QRect(16, 85, 534, 135));
    EXPECT_EQ(placesOf(), before); // the rows below stay where they were
    // Its controls fit inside it without squeezing one onto another.
    const QSize needed = segments->layout()->minimumSize();
    EXPECT_LE(needed.width(), 534) << needed.width();
    EXPECT_LE(needed.height(), 135) << needed.height();
    // What stays visible on the page lies outside it and is not hidden under it.
    const QRect area(16, 85, 534, 135);
    // Only direct children of the page are checked, and only visible ones. None of them may
    // overlap the segment page's area.
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != segments && w->isVisible()) {
            EXPECT_FALSE(w->geometry().intersects(area))
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }
    // Growing the dialog moves nothing under it either.
    dlg->resize(dlg->width() + 200, dlg->height() + 200);
    QApplication::sendPostedEvents();
    EXPECT_EQ(segments->geometry(), area);
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != segments && w->isVisible()) {
            EXPECT_FALSE(w->geometry().intersects(area)) << w->objectName().toStdString();
        }
    }
    // Off and on again: the same place.
    child<QCheckBox>(page, "multiSegment")->click();
    EXPECT_FALSE(segments->isVisible());
    child<QCheckBox>(page, "multiSegment")->click();
    EXPECT_EQ(segments->geometry(), area);
}

TEST_F(SubtitleDialogTest, ATextDownloadSendsItsFramesAndSucceedsOnceTheDeviceAnsweredThemAll) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    // Three lines measured at 24 each give a height of 72, and the fixed width is 300. That yields
    // the "300x72" the label and the app data must show.
    child<QPlainTextEdit>(page, "subtitleText")->setPlainText("one\ntwo\nthree");
    child<ColourButton>(page, "backColour")->SetColour(Qt::blue);
    child<ColourButton>(page, "textColour")->SetColour(Qt::white);
    int popups = 0;
    // Counts the popups and checks the text of each. Exactly one must appear for the whole
    // download.
    WhenVisible<CWaittingMsg> popup([&](CWaittingMsg* p) {
        ++popups;
        EXPECT_EQ(p->GetText(), "Setting ,Enter ESC Cancel!");
    });
    MessageBoxScript boxes;
    child<QPushButton>(page, "download")->click();
    // The success box is shown after the download ends, so waiting for the first box text waits
    // for the whole download.
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !boxes.Texts().isEmpty(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{"Set Success!"});
    EXPECT_EQ(popups, 1);

    const auto sent = frames();
    // Fifteen frames: one STLT, twelve WTLD, one STLZ at index 13 and one STLC at index 14. The
    // STLT frame carries the 300 by 72 rendered size among its values.
    ASSERT_EQ(sent.size(), 15u);
    EXPECT_EQ(sent.front(), "<STLT,1A,512,72,300,72,1>");
    EXPECT_EQ(frames("WTLD").size(), 12u);
    EXPECT_EQ(sent[13], "<STLZ,1A,512,72>");
    // Blue goes out as 255 and white as 16777215, and both are stored in the record after the
    // reply.
    EXPECT_EQ(sent[14], "<STLC,1A,255,16777215>");
    EXPECT_EQ(child<QLabel>(page, "renderedSize")->text(), "300x72");
    EXPECT_EQ(m_appData.GetSubTitleSize(), "300x72");
    EXPECT_EQ(m_appData.GetSubTitleText(), "one\ntwo\nthree");
    EXPECT_TRUE(fs::exists(CurrentDeviceFolder() / "LastSubtitleOfText.bmp"));
    const auto r = *GetSubtitleGroupCache()->GetRecord(0, 0);
    EXPECT_EQ(r.BackColor, 255);
    EXPECT_EQ(r.TextColor, 16777215);
    // For wall 0, subtitle 0, the configuration stores type 1 for text and font size 70. The
    // picture test expects type 2.
    const CSysConfManager conf;
    EXPECT_EQ(conf.GetLastSubtitleType(0, 0), 1);
    EXPECT_EQ(conf.GetLastSubtitleFontSize(0, 0), 70);
}

TEST_F(SubtitleDialogTest, AFifthWtldFrameRefusedEndsTheDownloadWithSetFail) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    child<QPlainTextEdit>(page, "subtitleText")->setPlainText("one\ntwo\nthree");
    // Four NoiseBefore faults on WTLD, each answered as usual, are queued before a Refuse. The
    // test expects the refusal to end the download with Set Fail and an empty caption.
    for (int i = 1; i < 5; ++i) {
        m_sim.InjectFault(SimFault::NoiseBefore, "WTLD", std::string()); // answered as usual
    }
    m_sim.InjectFault(SimFault::Refuse, "WTLD");
    MessageBoxScript boxes;
    child<QPushButton>(page, "download")->click();
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !boxes.Texts().isEmpty(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{"Set Fail!"});
    EXPECT_EQ(boxes.Captions(), QStringList{""});
}

TEST_F(SubtitleDialogTest, EscapeOnThePopupClearsTheQueueAndShowsSetFail) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    child<QPlainTextEdit>(page, "subtitleText")->setPlainText("one\ntwo\nthree");
    // The device holds its answer to the first WTLD frame until the operator pressed Escape and the
    // download gave up.
    std::atomic<bool> escaped{false};
    // Wraps the usual WTLD handler. HandlerOf returns it, and the wrapper captures it by value so
    // every frame is still answered by it.
    const auto answer = m_sim.HandlerOf("WTLD");
    m_sim.On("WTLD", [&, answer](const SimRequest& r) {
        // rfind with position 0 is a prefix test: only the frame beginning "<WTLD,1A,1," is held.
        if (r.bytes.rfind("<WTLD,1A,1,", 0) == 0) {
            // Until the download has dropped what waits behind this frame.
            EXPECT_TRUE(
                WaitOffGui([&] { return escaped.load() && GetCommunicateManager()->SendQueue().IsEmpty(); }));
        }
        return answer(r);
    });
    // Runs when the popup shows. It waits until the simulator has the first WTLD, presses Escape,
    // and only then sets `escaped`. The held answer can go once the send queue is empty.
    WhenVisible<CWaittingMsg> escape([&](CWaittingMsg* p) {
        // Once the device holds that frame.
        EXPECT_TRUE(test::ProcessEventsUntil([&] { return frames("WTLD").size() >= 1; }));
        QTest::keyClick(p, Qt::Key_Escape);
        escaped = true;
    });
    MessageBoxScript boxes;
    child<QPushButton>(page, "download")->click();
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !boxes.Texts().isEmpty(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{"Set Fail!"});
    // After Escape the queue is empty, fewer than the twelve WTLD frames of a full download
    // arrived, and no STLZ was sent.
    EXPECT_TRUE(GetCommunicateManager()->SendQueue().IsEmpty());
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return frames("WTLD").size() >= 1; }));
    // What was waiting behind the held frame never left.
    EXPECT_LT(frames("WTLD").size(), 12u);
    EXPECT_TRUE(frames("STLZ").empty());
}

TEST_F(SubtitleDialogTest, APictureIsDownloadedOnceAndMustBeChosenAgain) {
    const fs::path file = fs::path(m_home.Root()) / "picture.png";
    // A 300 by 2 grey image with one differing pixel at (0,0), saved as a PNG under the test's
    // data home.
    QImage picture(300, 2, QImage::Format_ARGB32);
    picture.fill(qRgb(100, 100, 100));
    picture.setPixel(0, 0, qRgb(200, 100, 100));
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    // Replaces the file chooser with a function returning this path, so no file dialog opens.
    page->SetPictureChooser([&](QWidget*) { return QString::fromStdString(file.string()); });
    child<QRadioButton>(page, "typeImage")->click();
    child<QPushButton>(page, "choose")->click();
    {
        MessageBoxScript boxes;
        child<QPushButton>(page, "download")->click();
        EXPECT_TRUE(test::ProcessEventsUntil([&] { return !boxes.Texts().isEmpty(); }));
        EXPECT_EQ(boxes.Texts(), QStringList{"Set Success!"});
    }
    // The picture's STLT carries its height 2. STLC sends background 0 and text 16777215.
    EXPECT_EQ(frames("STLT"), std::vector<std::string>{"<STLT,1A,512,2,1>"});
    EXPECT_EQ(frames("STLC"), std::vector<std::string>{"<STLC,1A,0,16777215>"});
    // Only the first byte of the picture the simulator stored is compared.
    EXPECT_EQ(m_overlays.Get().groups[0][0].picture.substr(0, 1), std::string(1, '\x01'));
    EXPECT_TRUE(fs::exists(CurrentDeviceFolder() / "LastSubtitleOfPic.bmp"));
    EXPECT_EQ(CSysConfManager().GetLastSubtitleType(0, 0), 2);

    // A second download without choosing again shows "Please Choose Font!" and sends no frame.
    m_sim.ClearRequests();
    MessageBoxScript boxes;
    child<QPushButton>(page, "download")->click();
    EXPECT_EQ(boxes.Texts(), QStringList{"Please Choose Font!"});
    EXPECT_TRUE(frames().empty());
}

TEST_F(SubtitleDialogTest, TextDownloadsNeedAFaceAndAText) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    // With the text cleared, download stops at the message "Please Input Text!" before any frame.
    child<QPlainTextEdit>(page, "subtitleText")->clear();
    MessageBoxScript boxes;
    child<QPushButton>(page, "download")->click();
    EXPECT_EQ(boxes.Texts(), QStringList{"Please Input Text!"});
    EXPECT_TRUE(frames().empty());
}

TEST_F(SubtitleDialogTest, TheFontDialogOffersFamilyStyleAndSizeWithoutEffects) {
    const auto dlg = OpenDialog();
    CDlgChildOfSubtitle* page = dlg->Page();
    QStringList effects;
    int lists = 0;
    bool seen = false;
    QString chosen;
    // The timer looks for a visible QFontDialog among top-level widgets every 2 ms while the
    // choose click's modal dialog runs. It stops itself when it finds one, so the dialog is
    // answered once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* fonts = qobject_cast<QFontDialog*>(w);
            if (fonts == nullptr || !fonts->isVisible()) {
                continue;
            }
            answer.stop();
            seen = true;
            // isVisibleTo(fonts) counts only check boxes shown inside the dialog. The expected
            // list is empty, so no effect boxes are offered.
            for (const QCheckBox* box : fonts->findChildren<QCheckBox*>()) {
                if (box->isVisibleTo(fonts)) {
                    effects << box->text();
                }
            }
            for (const QListView* list : fonts->findChildren<QListView*>()) {
                lists += list->isVisibleTo(fonts) ? 1 : 0;
            }
            // Underline and strike-out are set on the answer anyway. The label check afterwards
            // uses only the family taken before.
            QFont underlined = fonts->currentFont();
            chosen = underlined.family();
            underlined.setUnderline(true);
            underlined.setStrikeOut(true);
            fonts->setCurrentFont(underlined);
            fonts->accept();
            return;
        }
    });
    answer.start(2);
    child<QPushButton>(page, "choose")->click();
    // click() returns after the modal dialog closes, so the timer's handler has run by then.
    ASSERT_TRUE(seen);
    EXPECT_EQ(effects, QStringList{});
    EXPECT_EQ(lists, 3); // family, style, size
    EXPECT_EQ(child<QLabel>(page, "fontName")->text(),
              QString::fromStdString(GetLangText("Subtitle", "strChoostText")) + ":" + chosen);
}

TEST_F(SubtitleDialogTest, TheMainWindowsCommandFollowsTheCacheAndTheCurrentWall) {
    // Signs in at administrator level. The user is cleared again at the end of the test.
    test::SignInAs(kLevelAdministrator);
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        CommandRegistry& registry = *frame.GetCommandRegistry();
        EXPECT_TRUE(registry.HasDialog(cmd::kSubtitles));
        EXPECT_FALSE(registry.IsEnabled(cmd::kSubtitles)); // nothing loaded yet

        // After a load with GFNS reporting 1, wall 0 enables the command. Wall 1, with no
        // subtitles, disables it.
        LoadSubtitlesOffGui();
        frame.GetViewArea()->SetCurrentWall(0);
        EXPECT_TRUE(registry.IsEnabled(cmd::kSubtitles));
        frame.GetViewArea()->SetCurrentWall(1); // no subtitles there
        EXPECT_FALSE(registry.IsEnabled(cmd::kSubtitles));

        // With GFNS reporting 0, the reloaded cache leaves the command disabled even on wall 0.
        m_support = 0;
        LoadSubtitlesOffGui();
        frame.GetViewArea()->SetCurrentWall(0);
        EXPECT_FALSE(registry.IsEnabled(cmd::kSubtitles));

        m_support = 1;
        LoadSubtitlesOffGui();
        int opened = 0;
        // The handler reads and closes the dialog from inside Trigger. Trigger must return true
        // with exactly one dialog opened.
        WhenVisible<CDlgSubtitleSet> closer([&](CDlgSubtitleSet* dlg) {
            ++opened;
            EXPECT_TRUE(ReadAsItOpens(*dlg));
            EXPECT_EQ(dlg->Tabs()->count(), 2);
            dlg->close();
        });
        EXPECT_TRUE(registry.Trigger(cmd::kSubtitles));
        EXPECT_EQ(opened, 1);
    }
    // The frame's scope has ended. Flushing DeferredDelete runs any pending deleteLater before the
    // user is cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetCurrentUser(tagUserData{});
}

} // namespace
} // namespace quorlen

namespace quorlen {
namespace {

// Uses its own temporary data home and the demo chassis file instead of the fixture. The file must
// load with an empty error.
TEST(SubtitleDemoChassis, TheDemoDeviceShowsItsSubtitlesWhenTheDialogOpens) {
    test::TempDataHome home;
    SetWaits(test::LoopbackWaits());
    const SimChassisFileResult file = LoadChassisFile(ModuleDirectory() / "chassis" / "wall-demo.json");
    ASSERT_EQ(file.error, "");
    SimChassis chassis(file.description);
    ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(chassis.Sim()));
    test::QtGuiThread gui;
    gui.Install();
    CAppData appData;
    {
        // Made in an inner scope, so this dialog is destroyed before the one for wall 1 is made.
        CDlgSubtitleSet dlg(0, *GetCommunicateManager(), *GetSubtitleGroupCache(), appData);
        ASSERT_TRUE(ReadAsItOpens(dlg));
        ASSERT_EQ(dlg.Tabs()->count(), 2);
        dlg.show();
        EXPECT_TRUE(dlg.Page()->findChild<QCheckBox*>("showSubtitle")->isChecked());
        EXPECT_TRUE(dlg.Page()->findChild<QPushButton*>("preset8")->isChecked());
        EXPECT_EQ(dlg.Page()->findChild<QSlider*>("speed")->value(), 5);
    }
    CDlgSubtitleSet wallB(1, *GetCommunicateManager(), *GetSubtitleGroupCache(), appData);
    EXPECT_TRUE(ReadAsItOpens(wallB));
    // The demo chassis reports one subtitle on wall 1, against two on wall 0.
    EXPECT_EQ(wallB.Tabs()->count(), 1);
    // Tears down in the fixture's order: the GUI helper, the link, the simulator, then the waits.
    gui.Remove();
    GetCommunicateManager()->Disconnect();
    chassis.Sim().Stop();
    SetWaits(Waits{});
}

} // namespace
} // namespace quorlen
