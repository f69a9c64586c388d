// The station-logo dialog driven offscreen against the simulated device: the port list, each control's
// command, the apply of a text and of a picture with the busy text up while the device takes the pixels,
// every report of a refused or oversize apply, the stored font, colour and text, and the main window's
// command that opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QtGuiThread.h"
#include "WindowScript.h"
#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOverlays.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "mainwindow/MainFrame.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "overlays/PictureFile.h"
#include "overlays/ui/DlgInputLogo.h"
#include "platform/BusyPopup.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "shell/AppData.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/UiLanguage.h"
#include "support/FixedMeasure.h"
#include "support/ManyScanJpeg.h"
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

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::MessageBoxScript;

// Fixture that points the link at a simulated device and fills the input model with three ports: 3
// and 5 take logos and 4 does not. It keeps the prior ports, logo font, colour, text, notifier,
// busy popup and language pack, so TearDown can put each back.
class InputLogoDialogTest : public test::DataHomeTest {
protected:
    // One-millisecond retry and popup-check pauses and no task-start pause keep each apply, with
    // its busy popup, to a few milliseconds.
    void SetUp() override {
        Waits w = test::LoopbackWaits();
        w.rawRetryPause = 1ms;
        w.popupCheck = 1ms;
        w.taskStartPause = 0ms;
        SetWaits(w);
        SetUiLanguage(UiLanguage::Default);
        m_previousPack = GetLanguageFilePath();
        // The English pack gives the busy popup its English text, which the text-apply test looks
        // for.
        SetLanguageFilePath(ModuleDirectory() / "Config" / "ENG.ini");
        m_previousNotifier = SetUiNotifier(std::make_shared<QtUiNotifier>());
        m_previousPopup = SetBusyPopup(std::make_shared<QtBusyPopup>());
        // The overlay handlers go in before the link connects, so uploads land in m_overlays. The
        // requests made while connecting are then cleared, so each test sees only its own frames.
        InstallOverlayHandlers(m_sim, m_overlays);
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
        m_sim.ClearRequests();

        CInputManager& inputs = Inputs();
        // The model's ports are copied out before they are removed, for TearDown to add back.
        m_previousPorts = inputs.GetPorts();
        inputs.RemoveAllPorts();
        // The logo flag goes into the port as 1 or 0, and the block becomes the port's logo
        // parameters.
        const auto add = [&](std::int32_t address, int type, bool logo, const char* name, LogoBlock block) {
            tagBasePort p;
            p.address = address;
            p.portType = type;
            p.name = name;
            p.logoSupported = logo ? 1 : 0;
            p.logoParams = block;
            inputs.AddPort(p);
        };
        // As the first test reads them, port 3 is shown and translucent at preset place 5, with x
        // at -1. Port 5 is hidden and transparent at the custom point (40, 8). Port 4 has no logo
        // and an empty block.
        add(3, 6, true, "HDMI3", {1, 1, 0, -1, 5, 0, 0});
        add(4, 6, false, "HDMI4", {});
        add(5, 0, true, "CVBS5", {0, 2, -1, 40, 8, 0, 0});
        // The dialog writes font, colour and text into the shared app data, so the values from
        // before the test are kept here.
        m_previousFont = GetAppData()->GetInputLogo();
        m_previousColour = GetAppData()->GetInputColor();
        m_previousText = GetAppData()->GetInputLogoTextContent();
        m_gui.Install();
    }

    // Steps run in about the reverse order of SetUp: the link is dropped and the simulator stopped
    // before the saved ports and app data go back.
    void TearDown() override {
        m_gui.Remove();
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        Inputs().RemoveAllPorts();
        for (const tagBasePort& p : m_previousPorts) {
            Inputs().AddPort(p);
        }
        GetAppData()->SetInputLogo(m_previousFont);
        GetAppData()->SetInputColor(m_previousColour);
        GetAppData()->SetInputLogoTextContent(m_previousText);
        SetBusyPopup(m_previousPopup);
        SetUiNotifier(m_previousNotifier);
        SetWaits(Waits{});
        SetLanguageFilePath(m_previousPack);
    }

    static CInputManager& Inputs() { return *test::Context().Model().inputs; }

    // Every text measures 100 × 20 through the fixed measure, so the canvas and SLGT numbers below
    // do not depend on installed fonts. The dialog is shown so visibility checks on its children
    // mean something.
    std::unique_ptr<CDlgInputLogo> makeDialog() {
        auto dlg = std::make_unique<CDlgInputLogo>(
            CDlgInputLogo::Parts{*GetCommunicateManager(), Inputs(), *GetInitialManager(), *GetAppData()});
        dlg->SetMeasureFactory([](const QFont&) { return std::make_unique<FixedMeasure>(QSize(100, 20)); });
        dlg->show();
        return dlg;
    }

    // A missing child records a non-fatal failure naming it, and the pointer is still returned.
    template <class T> static T* child(QWidget* parent, const char* name) {
        T* w = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::vector<std::string> frames(const std::string& code = {}) const {
        return test::SimFrames(m_sim, code);
    }

    // Clicks apply and keeps the texts of the boxes and of the busy popup shown meanwhile.
    QStringList apply(CDlgInputLogo& dlg, QStringList* busyTexts = nullptr) {
        // The timer fires only while the click runs an event loop. Each tick records each new text
        // of a visible busy popup, without duplicates, when a list is given.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* popup = qobject_cast<CWaittingMsg*>(w);
                if (popup != nullptr && popup->isVisible() && busyTexts != nullptr &&
                    !busyTexts->contains(QString::fromStdString(popup->GetText()))) {
                    busyTexts->append(QString::fromStdString(popup->GetText()));
                }
            }
        });
        watch.start(1);
        // The script is set up before the click so it catches every message box the apply raises.
        // Its captions are kept in m_captions and its texts returned.
        MessageBoxScript boxes;
        child<QPushButton>(&dlg, "apply")->click();
        m_captions = boxes.Captions();
        return boxes.Texts();
    }

    // The saved notifier, popup, pack, ports, font, colour and text are only read back in
    // TearDown.
    std::shared_ptr<UiNotifier> m_previousNotifier;
    std::shared_ptr<BusyPopup> m_previousPopup;
    fs::path m_previousPack;
    std::vector<tagBasePort> m_previousPorts;
    CAppData::LogoFont m_previousFont;
    std::int32_t m_previousColour = 0;
    std::string m_previousText;
    // The simulator answers the link and records each request. m_overlays holds what it accepted
    // as logos, keyed by port, such as "3X".
    DeviceSimulator m_sim;
    SimOverlayState m_overlays;
    // Captions of the boxes from the last apply, read by the text-apply test.
    QStringList m_captions;
    test::QtGuiThread m_gui;
};

// The list holds only the logo ports, in model order, so HDMI4 is missing and row 0 is port 3.
TEST_F(InputLogoDialogTest, ListsTheLogoPortsAndShowsTheSelectedPortsBlock) {
    const auto dlg = makeDialog();
    auto* ports = child<QListWidget>(dlg.get(), "ports");
    ASSERT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->item(0)->text(), QStringLiteral("HDMI3"));
    EXPECT_EQ(ports->item(1)->text(), QStringLiteral("CVBS5"));
    EXPECT_EQ(ports->currentRow(), 0);
    auto* transparency = child<QComboBox>(dlg.get(), "transparency");
    ASSERT_EQ(transparency->count(), 3);
    // The transparency combo's three texts come from the desktop locale, not from the language
    // pack.
    const QStringList texts = LogoTransparencyTexts(QLocale::system().language());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(transparency->itemText(i), texts[i]);
    }

    EXPECT_NE(child<ColourButton>(dlg.get(), "backColour")->PaletteMenu(), nullptr) << "offers \"Other\"";

    // Port 3: shown, translucent, transparent background, preset place 5.
    EXPECT_TRUE(child<QCheckBox>(dlg.get(), "show")->isChecked());
    // Port 3's block has x at -1, so the custom box is off and the preset buttons show in place of
    // the x and y edits.
    EXPECT_FALSE(child<QCheckBox>(dlg.get(), "custom")->isChecked());
    EXPECT_TRUE(child<QPushButton>(dlg.get(), "place5")->isChecked());
    EXPECT_FALSE(child<QPushButton>(dlg.get(), "place1")->isChecked());
    EXPECT_TRUE(child<QPushButton>(dlg.get(), "place5")->isVisible());
    EXPECT_FALSE(child<QLineEdit>(dlg.get(), "x")->isVisible());
    EXPECT_EQ(transparency->currentIndex(), 1);
    EXPECT_TRUE(child<QRadioButton>(dlg.get(), "backYes")->isChecked());

    // Port 5: hidden, transparent, opaque background, at (40, 8).
    ports->setCurrentRow(1);
    // Changing row reloads every control from port 5's block.
    EXPECT_FALSE(child<QCheckBox>(dlg.get(), "show")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dlg.get(), "custom")->isChecked());
    EXPECT_TRUE(child<QLineEdit>(dlg.get(), "x")->isVisible());
    EXPECT_FALSE(child<QPushButton>(dlg.get(), "place5")->isVisible());
    EXPECT_EQ(child<QLineEdit>(dlg.get(), "x")->text(), QStringLiteral("40"));
    EXPECT_EQ(child<QLineEdit>(dlg.get(), "y")->text(), QStringLiteral("8"));
    EXPECT_EQ(transparency->currentIndex(), 2);
    EXPECT_TRUE(child<QRadioButton>(dlg.get(), "backNo")->isChecked());
    EXPECT_TRUE(frames().empty()) << "showing a port asks the device nothing";

    // The text type offers the font, the picture type the picture and its background.
    EXPECT_TRUE(child<QPushButton>(dlg.get(), "chooseFont")->isVisible());
    EXPECT_FALSE(child<QPushButton>(dlg.get(), "chooseImage")->isVisible());
    // Switching to the picture type swaps the font button for the picture and background buttons.
    child<QRadioButton>(dlg.get(), "pictureType")->click();
    EXPECT_FALSE(child<QPushButton>(dlg.get(), "chooseFont")->isVisible());
    EXPECT_TRUE(child<QPushButton>(dlg.get(), "chooseImage")->isVisible());
    EXPECT_TRUE(child<QPushButton>(dlg.get(), "chooseBackground")->isVisible());
    // The text box is disabled in picture mode.
    EXPECT_FALSE(child<QPlainTextEdit>(dlg.get(), "text")->isEnabled());
}

TEST_F(InputLogoDialogTest, TransparencyTextsFollowTheDesktopLanguage) {
    // The two languages give different words and capitals, so the test pins both lists.
    EXPECT_EQ(LogoTransparencyTexts(QLocale::English),
              (QStringList{"nontransparent", "translucent", "transparent"}));
    EXPECT_EQ(LogoTransparencyTexts(QLocale::Chinese), (QStringList{"opaque", "Translucent", "Transparent"}));
}

// Each control sends one frame as soon as it is used, addressed to the selected port as "3X".
TEST_F(InputLogoDialogTest, EachControlSendsItsCommandAndARefusalIsTold) {
    const auto dlg = makeDialog();
    child<QCheckBox>(dlg.get(), "show")->click(); // off
    child<QPushButton>(dlg.get(), "place9")->click();
    child<QComboBox>(dlg.get(), "transparency")->setCurrentIndex(2);
    child<QRadioButton>(dlg.get(), "backNo")->click();
    child<QCheckBox>(dlg.get(), "custom")->click();
    child<QLineEdit>(dlg.get(), "x")->setText(QStringLiteral("-12"));
    child<QLineEdit>(dlg.get(), "y")->setText(QStringLiteral("34"));
    child<QPushButton>(dlg.get(), "setPosition")->click();
    // The frames go out on the link's own thread, so they are awaited before being checked.
    ASSERT_TRUE(test::WaitForLinkCalls());
    // A preset place goes out as x -1 with the place number. A custom point goes out as its two
    // numbers, here -12 and 34.
    EXPECT_EQ(frames(), (std::vector<std::string>{"<3X,SLGE,0>", "<3X,SLGP,-1,9>", "<3X,SLGB,2>",
                                                  "<3X,SLGR,-1>", "<3X,SLGP,-12,34>"}));
    // The model's block for row 0 follows the sent values: shown off, transparency 2, point (-12,
    // 34).
    EXPECT_EQ(Inputs().GetLogoParams(0), (LogoBlock{0, 2, 0, -12, 34, 0, 0}));
    EXPECT_TRUE(child<QPushButton>(dlg.get(), "place9")->isChecked());

    // A refused frame code, the control that sends it, and the box text that reports the refusal.
    struct Case {
        const char* code;
        const char* button;
        const char* text;
    };
    for (const Case& c :
         {Case{"SLGE", "show", "设置台标使能失败！"}, Case{"SLGP", "setPosition", "设置台标位置失败！"}}) {
        SCOPED_TRACE(c.code);
        // The simulator refuses the next frame with that code, so the control's command fails.
        m_sim.InjectFault(SimFault::Refuse, c.code);
        MessageBoxScript boxes;
        child<QAbstractButton>(dlg.get(), c.button)->click();
        // The box comes up only after the link's answer, so the loop waits for its text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Texts().isEmpty(); }));
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(boxes.Captions(), QStringList{QStringLiteral("台标设置")});
    }
    EXPECT_EQ(Inputs().GetLogoParams(0), (LogoBlock{0, 2, 0, -12, 34, 0, 0})) << "refusals change nothing";
}

// The stored colour 0x563412 reads back as red 0x12, green 0x34, blue 0x56, with the low byte as
// red. SLGT later sends that same colour as 0x123456.
TEST_F(InputLogoDialogTest, ApplyOfATextUploadsItUnderTheBusyTextAndTheDialogStaysOpen) {
    GetAppData()->SetInputLogoTextContent("Logo");
    CSysConfManager().SetLastInputLogoSubtitleColor(0x563412);
    const auto dlg = makeDialog();
    EXPECT_EQ(child<QPlainTextEdit>(dlg.get(), "text")->toPlainText(), QStringLiteral("Logo"));
    EXPECT_EQ(child<ColourButton>(dlg.get(), "backColour")->Colour(), QColor(0x12, 0x34, 0x56));
    child<QPlainTextEdit>(dlg.get(), "text")->setPlainText(QStringLiteral("Station"));
    // The first data frame is answered only once the busy text is up: the pixels go out while it shows.
    std::mutex phaseMutex;
    std::condition_variable phaseChanged;
    const std::shared_ptr<BusyPopup> popup = GetBusyPopup();
    // The listener wakes the held request on each busy-popup phase change, so the wait below can
    // check visibility again.
    const std::uint64_t listener = popup->AddPhaseListener([&] {
        std::lock_guard lock(phaseMutex);
        phaseChanged.notify_all();
    });
    std::atomic<bool> heldFirst = false;
    // Only the first WLGD is held, since exchange flips the flag once. It waits up to ten seconds
    // for the busy dialog to be visible. A visible popup text in the list then proves the pixels
    // went out under it.
    m_sim.OnRequest([&](const SimRequest& r) {
        if (r.code == "WLGD" && !heldFirst.exchange(true)) {
            std::unique_lock lock(phaseMutex);
            phaseChanged.wait_for(lock, 10s, [&] { return popup->IsBusyDialogVisible(); });
        }
    });
    QStringList busy;
    EXPECT_EQ(apply(*dlg, &busy), QStringList{QStringLiteral("设置台标成功!")});
    // The request hook is cleared before the listener is removed, so no later request waits on a
    // condition that nothing signals.
    m_sim.OnRequest({});
    popup->RemovePhaseListener(listener);
    EXPECT_EQ(m_captions, QStringList{QStringLiteral("台标设置")});
    EXPECT_TRUE(busy.contains(QStringLiteral("Station logo setting in progress ...")));
    // SLGT carries the 128 × 64 canvas, the measured 100 × 20 text and the colour.
    EXPECT_EQ(frames("SLGT"),
              std::vector<std::string>{"<3X,SLGT,128,64,100,20," + std::to_string(0x123456) + ">"});
    // SLGR sends each port's background setting: 0 here and -1 for port 5.
    EXPECT_EQ(frames("SLGR"), std::vector<std::string>{"<3X,SLGR,0>"});
    // One WLGD frame goes out per 128 pixels: 128 × 64 = 8192 pixels, and 8192 / 128 = 64 frames.
    EXPECT_EQ(frames("WLGD").size(), 64u);
    EXPECT_EQ(frames("SLGZ"), std::vector<std::string>{"<3X,SLGZ,128,64>"});
    // The simulator keeps three bytes per pixel of the SLGZ size: 128 × 64 × 3 = 24576.
    EXPECT_EQ(m_overlays.Get().logos.at("3X").picture.size(), 24576u);
    EXPECT_EQ(child<QLabel>(dlg.get(), "canvasSize")->text(), QString::fromUtf8("宽:128, 高:64"));
    // A successful apply leaves the dialog open, hides the busy popup, clears the busy operation
    // and stores the new text. It also writes the rendered text as a bitmap in the device folder.
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(GetBusyPopup()->IsBusyDialogVisible());
    EXPECT_EQ(GetInitialManager()->GetBusyOperation(), 0);
    EXPECT_EQ(GetAppData()->GetInputLogoTextContent(), "Station");
    EXPECT_TRUE(fs::exists(CurrentDeviceFolder() / "LastInputLogoText.bmp"));

    // On the CVBS port the canvas follows the analogue steps.
    child<QListWidget>(dlg.get(), "ports")->setCurrentRow(1);
    m_sim.ClearRequests();
    EXPECT_EQ(apply(*dlg), QStringList{QStringLiteral("设置台标成功!")});
    EXPECT_EQ(frames("SLGT"),
              std::vector<std::string>{"<5X,SLGT,112,32,100,20," + std::to_string(0x123456) + ">"});
    EXPECT_EQ(frames("SLGR"), std::vector<std::string>{"<5X,SLGR,-1>"});
}

TEST_F(InputLogoDialogTest, ARefusedStepOrAnOversizeTextIsToldAndStopsTheApply) {
    const auto dlg = makeDialog();
    child<QPlainTextEdit>(dlg.get(), "text")->setPlainText(QStringLiteral("Logo"));
    // A 64 × 64 canvas: 32 data frames.
    std::vector<std::string> wholeUpload = {"SLGT", "SLGR"};
    wholeUpload.insert(wholeUpload.end(), 32, "WLGD");
    wholeUpload.push_back("SLGZ");
    struct Case {
        const char* code; // refused
        QSize measured;
        const char* text;
        std::vector<std::string> codesSent;
    };
    // A refused SLGT, SLGR or WLGD stops the apply at that frame with nothing more sent. A refused
    // SLGZ comes after the whole upload and gives its own text. A 513-wide or 600-high measure is
    // refused before any frame.
    const std::vector<Case> cases = {
        {"SLGT", {100, 20}, "设置台标数据失败!", {"SLGT"}},
        {"SLGR", {100, 20}, "设置台标数据失败!", {"SLGT", "SLGR"}},
        {"WLGD", {100, 20}, "设置台标数据失败!", {"SLGT", "SLGR", "WLGD"}},
        {"SLGZ", {10, 10}, "设置台标大小失败!", wholeUpload},
        {"", {513, 20}, "宽度太大！", {}},
        {"", {100, 600}, "高度太大！", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.text);
        m_sim.ClearRequests();
        // Only cases with a code inject a refusal. The size cases rely on the measure alone.
        if (*c.code != '\0') {
            m_sim.InjectFault(SimFault::Refuse, c.code);
        }
        // The factory is replaced for each case so the next apply measures that case's size. It
        // takes c by reference, which outlives the apply inside this iteration.
        dlg->SetMeasureFactory([&c](const QFont&) { return std::make_unique<FixedMeasure>(c.measured); });
        EXPECT_EQ(apply(*dlg), QStringList{QString::fromUtf8(c.text)});
        std::vector<std::string> codes;
        for (const SimRequest& r : m_sim.Requests()) {
            codes.push_back(r.code);
        }
        EXPECT_EQ(codes, c.codesSent);
        // Each failed apply still clears the busy operation.
        EXPECT_EQ(GetInitialManager()->GetBusyOperation(), 0);
    }
    EXPECT_FALSE(GetBusyPopup()->IsBusyDialogVisible());

    // No text to draw.
    m_sim.ClearRequests();
    // An empty text is refused before any frame is sent.
    child<QPlainTextEdit>(dlg.get(), "text")->setPlainText(QString());
    EXPECT_EQ(apply(*dlg), QStringList{QStringLiteral("请先输入文本!")});
    EXPECT_TRUE(frames().empty());
}

TEST_F(InputLogoDialogTest, APictureGivesItsCornerAsBackgroundAndServesOneApply) {
    // The fill colour differs from both the corner pixel (0, 0) and the pixel at (10, 20), so each
    // background choice can be told apart.
    QImage image(100, 50, QImage::Format_ARGB32);
    image.fill(qRgb(0x20, 0x40, 0x60));
    image.setPixel(0, 0, qRgb(0x01, 0x02, 0x03));
    image.setPixel(10, 20, qRgb(0x70, 0x80, 0x90));
    const std::string path = (m_home.Root() / "logo.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(path)));

    const auto dlg = makeDialog();
    child<QRadioButton>(dlg.get(), "pictureType")->click();
    {
        // Before any picture is chosen, the background button only reports that none is selected.
        MessageBoxScript boxes;
        child<QPushButton>(dlg.get(), "chooseBackground")->click();
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("no select image!")});
    }
    // The chooser returns the saved file without opening a file dialog. Loading it takes the
    // corner pixel as background.
    dlg->SetPictureChooser([&](QWidget*) { return QString::fromStdString(path); });
    child<QPushButton>(dlg.get(), "chooseImage")->click();
    EXPECT_EQ(child<ColourButton>(dlg.get(), "backColour")->Colour(), QColor(0x01, 0x02, 0x03));
    // The picker answers (10, 20) with no dialog shown, so the background becomes that pixel, 0x70
    // 0x80 0x90.
    dlg->SetPointPicker([](QWidget*, const QString&) { return std::optional(QPoint(10, 20)); });
    child<QPushButton>(dlg.get(), "chooseBackground")->click();
    EXPECT_EQ(child<ColourButton>(dlg.get(), "backColour")->Colour(), QColor(0x70, 0x80, 0x90));

    EXPECT_EQ(apply(*dlg), QStringList{QStringLiteral("设置台标成功!")});
    // SLGT carries 128 × 64 for both canvas and content, along with the picked colour in RGB
    // order. SLGZ gives 112 × 50, so the stored picture is 112 × 50 × 3 = 16800 bytes.
    EXPECT_EQ(frames("SLGT"),
              std::vector<std::string>{"<3X,SLGT,128,64,128,64," + std::to_string(0x708090) + ">"});
    EXPECT_EQ(frames("SLGZ"), std::vector<std::string>{"<3X,SLGZ,112,50>"});
    EXPECT_EQ(m_overlays.Get().logos.at("3X").picture.size(), 16800u);
    // The last colour is kept with red in the low byte: 0x708090 is stored as 0x908070.
    EXPECT_EQ(CSysConfManager().GetLastInputLogoSubtitleColor(), 0x908070);

    // The picture went with that apply.
    m_sim.ClearRequests();
    EXPECT_EQ(apply(*dlg), QStringList{QStringLiteral("请先输入图片或文本!")});
    EXPECT_TRUE(frames().empty());
}

// A progressive JPEG of thousands of scans held the picture job for minutes: it is refused with its reason
// before a decode starts, and the dialog keeps no picture.
TEST_F(InputLogoDialogTest, APictureOfTooManyScansIsRefusedWithItsReason) {
    // A 64 × 48 progressive JPEG with 5792 scans is written to disk, and the dialog is set to pick
    // it.
    const QByteArray jpeg = test::ManyScanJpeg(QSize(64, 48), 5792);
    const std::string path = (m_home.Root() / "scans.jpg").string();
    test::WriteBytes(path, std::string(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
    const auto dlg = makeDialog();
    child<QRadioButton>(dlg.get(), "pictureType")->click();
    dlg->SetPictureChooser([&](QWidget*) { return QString::fromStdString(path); });
    {
        MessageBoxScript boxes;
        // The one box names the format and the scan limit kMaxJpegScans.
        child<QPushButton>(dlg.get(), "chooseImage")->click();
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts().front().contains(QStringLiteral("JPEG")))
            << boxes.Texts().front().toStdString();
        EXPECT_TRUE(boxes.Texts().front().contains(QString::number(kMaxJpegScans)));
    }
    // No picture is kept after the refusal, and the text is not used in picture mode, so the apply
    // asks for a picture or text.
    EXPECT_EQ(apply(*dlg), QStringList{QStringLiteral("请先输入图片或文本!")});
}

TEST_F(InputLogoDialogTest, AChosenFontAndColourAreKeptFieldForField) {
    const auto dlg = makeDialog();
    // A 30-pixel, bold, italic, underlined face is used, so each stored field has a known value.
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPixelSize(30);
    chosen.setWeight(QFont::Bold);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    // The chooser answers with the chosen font and colour, with no font dialog shown.
    dlg->SetFontChooser([&](QWidget*, const QFont&, const QColor&) {
        return std::optional(std::pair{chosen, QColor(0x11, 0x22, 0x33)});
    });
    child<QPushButton>(dlg.get(), "chooseFont")->click();
    const CAppData::LogoFont stored = GetAppData()->GetInputLogo();
    // A 30-pixel size is stored as height -30, bold as weight 700, and italic and underline as 1.
    // Strike-out stays 0.
    EXPECT_EQ(stored.lfHeight, -30);
    EXPECT_EQ(stored.lfWeight, 700);
    EXPECT_EQ(stored.lfItalic, 1);
    EXPECT_EQ(stored.lfUnderline, 1);
    EXPECT_EQ(stored.lfStrikeOut, 0);
    EXPECT_EQ(stored.GetFaceName(), "DejaVu Sans");
    // Colour 0x11 0x22 0x33 is stored with red in the low byte, as 0x332211.
    EXPECT_EQ(GetAppData()->GetInputColor(), 0x332211);

    // A new dialog starts with them.
    const auto again = makeDialog();
    EXPECT_EQ(again->TextFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(again->TextFont().pixelSize(), 30);
    EXPECT_TRUE(again->TextFont().italic());
    EXPECT_EQ(again->TextColour(), QColor(0x11, 0x22, 0x33));
}

TEST_F(InputLogoDialogTest, TheCommandOpensTheDialogWhenAnInputTakesLogos) {
    // The command is enabled here for an administrator, and port 3 or 5 takes logos.
    test::SignInAs(kLevelAdministrator);
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        CommandRegistry& commands = *frame.GetCommandRegistry();
        EXPECT_TRUE(commands.HasDialog(cmd::kInputLogos));
        EXPECT_TRUE(commands.IsEnabled(cmd::kInputLogos));
        // Running it opens the dialog with the logo ports; cancel closes it.
        bool opened = false;
        // The zero-delay timer runs inside the loop that Trigger starts for the dialog. It checks
        // that the dialog lists the two logo ports and then cancels it, so Trigger returns.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dlg = qobject_cast<CDlgInputLogo*>(w); dlg != nullptr && dlg->isVisible()) {
                    opened = dlg->Ports().size() == 2;
                    child<QPushButton>(dlg, "cancel")->click();
                }
            }
        });
        EXPECT_TRUE(commands.Trigger(cmd::kInputLogos));
        EXPECT_TRUE(opened);
    }
    // Once the frame has gone out of scope, pending deferred deletes are run, and the signed-in
    // user is reset to an empty record.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetCurrentUser(tagUserData{});
}

} // namespace
} // namespace quorlen
