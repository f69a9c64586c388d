// The base-map dialog, its command and the picture viewer against the simulated device: the lists per
// wall, where added pictures land, the upload with its busy popup and every report, showing, storing and
// clearing, and picking a point of a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QtGuiThread.h"
#include "WindowScript.h"
#include "base/LangText.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimAnswers.h"
#include "devsim/SimOverlays.h"
#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "mainwindow/MainFrame.h"
#include "model/InitialManager.h"
#include "model/WallBackgroundState.h"
#include "overlays/MyTool.h"
#include "overlays/ui/BGImageSetDlg.h"
#include "overlays/ui/PictureLoad.h"
#include "overlays/ui/ShowImageDlg.h"
#include "platform/BusyPopup.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "shell/AppData.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/FrameView.h"
#include "shell/UiLanguage.h"
#include "support/PictureBytes.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"
#include "widgets/NoticePresenter.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/QtUiNotifier.h"
#include "widgets/WaittingMsg.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::MessageBoxScript;
using test::WhenVisible;

// Builds a deterministic ARGB picture in which each channel is its own function of position,
// masked to 0..255. For example, pixel (40, 60) gets red 280&255=24, green 300&255=44 and blue
// 100.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x + y) & 0xFF));
        }
    }
    return image;
}

// Runs the dialogs against a simulator reached over the loopback link, with a Qt notifier, the Qt
// busy popup and a GUI-thread helper. Application data lives in a temporary data home.
class BaseMapDialogTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        // Starts from the loopback timings and shortens several of them. TearDown puts back
        // default Waits.
        Waits w = test::LoopbackWaits();
        w.saveExchange = 300ms;
        w.rawRetryPause = 1ms;
        w.popupCheck = 1ms;
        w.taskStartPause = 0ms;
        SetWaits(w);
        // Language and pack path are pinned, so the captions are the same on every machine. The
        // previous pack path is kept for TearDown.
        SetUiLanguage(UiLanguage::Default);
        m_previousPack = GetLanguageFilePath();
        SetLanguageFilePath(ModuleDirectory() / "Config" / "ENG.ini");
        ClearLists();
        // Both setters hand back what they replaced; it is kept and restored in TearDown.
        m_previousNotifier = SetUiNotifier(std::make_shared<QtUiNotifier>());
        m_previousPopup = SetBusyPopup(std::make_shared<QtBusyPopup>());
        // Base-map requests are answered from m_overlays, which tests edit and read back.
        InstallOverlayHandlers(m_sim, m_overlays);
        // The reply is the first argument followed by ",1" when base maps are supported or ",0"
        // otherwise. For example, argument "771" gives "771,1".
        m_sim.On("GFNS", [this](const SimRequest& r) -> std::optional<std::string> {
            return simans::Answer(r, r.args.at(0) + (m_baseMapsSupported ? ",1" : ",0"));
        });
        // If connecting fails, the fatal failure stops SetUp there.
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
        // Requests made while connecting are dropped, so each test sees only its own frames.
        m_sim.ClearRequests();
        m_gui.Install();
    }

    // Undoes SetUp. The GUI helper goes first, and queued frames are dropped before the link
    // closes and the simulator stops.
    void TearDown() override {
        m_gui.Remove();
        GetCommunicateManager()->SendQueue().Clear();
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        SetBusyPopup(m_previousPopup);
        SetUiNotifier(m_previousNotifier);
        SetWaits(Waits{});
        ClearLists();
        SetLanguageFilePath(m_previousPack);
    }

    // The application data outlives a test: every list starts and ends empty.
    static void ClearLists() {
        // Covers slots 0 and 1 and walls 0 to 5, the six walls the dialog lists.
        for (int slot = 0; slot < 2; ++slot) {
            for (int wall = 0; wall < 6; ++wall) {
                GetAppData()->SetBgInfo({}, slot, wall, {}, {}, {}, {});
            }
        }
    }

    // The layout callback reports a 3840 x 2160 wall whatever the index. Added pictures are laid
    // out against that size.
    std::unique_ptr<CBGImageSetDlg> makeDialog() {
        auto dlg = std::make_unique<CBGImageSetDlg>(
            CBGImageSetDlg::Parts{*GetCommunicateManager(), *GetInitialManager(), *GetAppData(), [](int) {
                                      tagSpliceModel layout;
                                      layout.nTotalWidth = 3840;
                                      layout.nTotalHeight = 2160;
                                      return layout;
                                  }});
        // URLs the dialog would open are recorded as local paths instead of being opened.
        dlg->SetOpener([this](const QUrl& url) { m_opened.push_back(url.toLocalFile().toStdString()); });
        dlg->SetStoreSettleTime(0ms);
        // The controls come alive once the display state is read.
        EXPECT_TRUE(test::WaitForLinkCalls());
        return dlg;
    }
    // A wall change reads its display state again.
    static void chooseWall(CBGImageSetDlg& dlg, int wall) {
        child<QComboBox>(&dlg, "wall")->setCurrentIndex(wall);
        EXPECT_TRUE(test::WaitForLinkCalls());
    }

    // Writes the picture under the temporary data home and returns its path. Qt picks the format
    // from the file suffix.
    std::string save(const QImage& image, const std::string& name) {
        const std::string path = (m_home.Root() / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    // Reports a missing child by name and returns nullptr.
    template <class T> static T* child(QWidget* parent, const char* name) {
        T* w = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QString text(QTableWidget* table, int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item != nullptr ? item->text() : QStringLiteral("<none>");
    }
    // Reads the table row by row into text lists, missing items included.
    static std::vector<QStringList> cells(QTableWidget* table) {
        std::vector<QStringList> rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columnCount(); ++c) {
                row << text(table, r, c);
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Returns the frames the simulator received, filtered by code when one is given.
    std::vector<std::string> frames(const std::string& code = {}) const {
        return test::SimFrames(m_sim, code);
    }

    std::shared_ptr<UiNotifier> m_previousNotifier;
    std::shared_ptr<BusyPopup> m_previousPopup;
    fs::path m_previousPack;
    DeviceSimulator m_sim;
    SimOverlayState m_overlays;
    // Read by the GFNS handler on every request, so a test can switch it between two loads.
    bool m_baseMapsSupported = true;
    // Filled by the opener installed in makeDialog.
    std::vector<std::string> m_opened;
    test::QtGuiThread m_gui;
};

TEST_F(BaseMapDialogTest, OpensWithTheWallsTheListOfWallAAndItsDisplayState) {
    // Wall A gets two rows with X, Y, width and height lists of equal length.
    GetAppData()->SetBgInfo({"/p/a.png", "/p/b.png"}, 0, 0, {"0", "1920"}, {"0", "0"}, {"1920", "1920"},
                            {"1080", "1080"});
    // Unequal lists on wall B: at opening they would give no rows; a wall change shows every path.
    GetAppData()->SetBgInfo({"/p/c.png", "/p/d.png"}, 0, 1, {"5"}, {""}, {"10", "20"}, {"30"});
    // Wall A's base map is reported as shown with picture 1, so the show1 radio must come up
    // checked.
    m_overlays.Edit([](SimOverlays& d) { d.baseMaps[0].shown = 1; });
    const auto dlg = makeDialog();
    auto* walls = child<QComboBox>(dlg.get(), "wall");
    ASSERT_EQ(walls->count(), 6);
    EXPECT_EQ(walls->itemText(0), QStringLiteral("Screen1"));
    EXPECT_EQ(walls->itemText(5), QStringLiteral("Screen6"));
    EXPECT_EQ(child<QComboBox>(dlg.get(), "baseMap")->itemText(0), QStringLiteral("image1"));
    auto* files = child<QTableWidget>(dlg.get(), "files");
    // The table shows the stored lists as they are: path, X, Y, width, height.
    EXPECT_EQ(cells(files), (std::vector<QStringList>{{"/p/a.png", "0", "0", "1920", "1080"},
                                                      {"/p/b.png", "1920", "0", "1920", "1080"}}));
    EXPECT_EQ(child<QProgressBar>(dlg.get(), "progress")->maximum(), 1000);
    // Opening reads wall A's display state once; the frame names the wall by its letter.
    EXPECT_EQ(frames(), (std::vector<std::string>{"<GBGP,1A>"}));
    EXPECT_TRUE(child<QRadioButton>(dlg.get(), "show1")->isChecked());

    // Size columns are shown, not edited; X and Y take digits only.
    EXPECT_FALSE(files->item(0, 3)->flags() & Qt::ItemIsEditable);
    // The path column is not editable either.
    EXPECT_FALSE(files->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(files->item(0, 1)->flags() & Qt::ItemIsEditable);

    m_sim.ClearRequests();
    chooseWall(*dlg, 1);
    EXPECT_EQ(cells(files),
              (std::vector<QStringList>{{"/p/c.png", "5", "", "10", "30"}, {"/p/d.png", "", "", "20", ""}}));
    // Choosing wall B sends one read of its state, with B as the wall letter.
    EXPECT_EQ(frames(), (std::vector<std::string>{"<GBGP,1B>"}));
    // Wall B's base map is not shown, so "hide" is checked.
    EXPECT_TRUE(child<QRadioButton>(dlg.get(), "hide")->isChecked());
}

TEST_F(BaseMapDialogTest, AddedPicturesFillTheWallRowByRowAndTheListIsStored) {
    // A 1920 x 1080 picture is half the 3840 x 2160 wall in each direction.
    const std::string picture = save(Pattern(1920, 1080), "full.png");
    const auto dlg = makeDialog();
    chooseWall(*dlg, 2);
    dlg->SetFileChooser([&](QWidget*) {
        return QStringList{QString::fromStdString(picture), QString::fromStdString(picture),
                           QString::fromStdString(picture)};
    });
    // Three copies fill the wall left to right, then wrap. The first lands at (0,0), the second at
    // (1920,0), which fills the 3840 width, and the third at (0,1080).
    child<QPushButton>(dlg.get(), "add")->click();
    const QString p = QString::fromStdString(picture);
    auto* files = child<QTableWidget>(dlg.get(), "files");
    EXPECT_EQ(cells(files), (std::vector<QStringList>{{p, "0", "0", "1920", "1080"},
                                                      {p, "1920", "0", "1920", "1080"},
                                                      {p, "0", "1080", "1920", "1080"}}));
    // Adding stores the new positions in the application data at once.
    EXPECT_EQ(GetAppData()->GetBgStartX(0, 2), (std::vector<std::string>{"0", "1920", "0"}));
    EXPECT_EQ(GetAppData()->GetBgStartY(0, 2), (std::vector<std::string>{"0", "0", "1080"}));

    // Deleting the selected row and cancelling a later choice both store the list.
    files->selectRow(1);
    child<QPushButton>(dlg.get(), "delete")->click();
    // The remaining rows keep their Y values 0 and 1080; deleting does not lay them out again.
    EXPECT_EQ(GetAppData()->GetBgStartY(0, 2), (std::vector<std::string>{"0", "1080"}));
    dlg->SetFileChooser([](QWidget*) { return QStringList{}; });
    child<QPushButton>(dlg.get(), "add")->click();
    // A cancelled choice adds no row.
    EXPECT_EQ(files->rowCount(), 2);
    child<QPushButton>(dlg.get(), "clear")->click();
    // "clear" empties the stored list for the wall.
    EXPECT_TRUE(GetAppData()->GetBgPaths(0, 2).empty());
}

// A picture whose text chunks would inflate to megabytes is refused when it is added, before any decoder
// reads it: the operator is told which file and why, and the list keeps it at no size, as any unreadable one.
TEST_F(BaseMapDialogTest, AnAddedPictureOfTooMuchExtraDataIsRefusedWithItsNameAndWhy) {
    // Three compressed text chunks, each holding 2 << 20 = 2 MiB of 'x', make 6 MiB once inflated.
    QByteArray texts;
    for (int i = 0; i < 3; ++i) {
        texts += test::CompressedTextChunk(QByteArray(2 << 20, 'x'));
    }
    const std::string hostile = (m_home.Root() / "texts.png").string();
    // A valid 16 x 16 PNG carrying those chunks.
    test::WriteBytes(hostile, test::WithChunks(test::Encoded(Pattern(16, 16), "PNG"), texts).toStdString());
    const std::string plain = save(Pattern(8, 4), "plain.png");
    const auto dlg = makeDialog();
    dlg->SetFileChooser([&](QWidget*) {
        return QStringList{QString::fromStdString(plain), QString::fromStdString(hostile)};
    });
    // Captures every message box raised while it exists.
    MessageBoxScript boxes;
    child<QPushButton>(dlg.get(), "add")->click();
    // Only the file with the chunks raises a box; the plain one is added silently.
    ASSERT_EQ(boxes.Texts().size(), 1);
    // The expected reason is built the same way the program builds its refusal notice, so it does
    // not depend on the wording.
    const std::string why = NoticeText(*NoticeOfRefusal(PictureRefusal::TooMuchExtraData, {}));
    EXPECT_EQ(boxes.Texts()[0].toStdString(), why + "\n" + hostile);
    EXPECT_EQ(boxes.Captions(), (QStringList{QStringLiteral("底图设置")}));
    auto* files = child<QTableWidget>(dlg.get(), "files");
    // Both files stay listed: the plain one with width 8 and the refused one with width 0.
    ASSERT_EQ(files->rowCount(), 2);
    EXPECT_EQ(text(files, 0, 3), "8");
    EXPECT_EQ(text(files, 1, 3), "0");
}

TEST_F(BaseMapDialogTest, SetUploadsEveryRowAndReportsOnlyWhatTheDeviceConfirmed) {
    const QImage image = Pattern(491, 2);
    const std::string picture = save(image, "p.png");
    // Two rows side by side on wall C: X 0 and 491, each 491 x 2.
    GetAppData()->SetBgInfo({picture, picture}, 0, 2, {"0", "491"}, {"0", "0"}, {"491", "491"}, {"2", "2"});
    const auto dlg = makeDialog();
    chooseWall(*dlg, 2);
    m_sim.ClearRequests();
    {
        MessageBoxScript boxes;
        child<QPushButton>(dlg.get(), "set")->click();
        EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("底图设置成功!")}));
        EXPECT_EQ(boxes.Captions(), (QStringList{QStringLiteral("底图设置")}));
    }
    // One header per row, naming the wall, then X, Y, width and height.
    EXPECT_EQ(frames("SBGT"), (std::vector<std::string>{"<SBGT,1C,0,0,491,2>", "<SBGT,1C,491,0,491,2>"}));
    for (const std::string& frame : frames()) {
        // Every frame names wall "1C" at characters 6 and 7, right after the four-letter code,
        // e.g. "<SBGT,1C,...".
        EXPECT_EQ(frame.substr(6, 2), "1C") << frame.substr(0, 12);
    }
    const SimBaseMapWall wall = m_overlays.Get().baseMaps[2];
    ASSERT_EQ(wall.pictures.size(), 2u);
    // The simulator holds 3 bytes a pixel: 491 * 2 * 3 = 2946 bytes for the second picture.
    EXPECT_EQ(wall.pictures[1].pixels.size(), 491u * 2 * 3);
    EXPECT_TRUE(wall.pictures[1].ended);
    // The progress bar ends at its maximum of 1000.
    EXPECT_EQ(child<QProgressBar>(dlg.get(), "progress")->value(), 1000);
    EXPECT_FALSE(GetBusyPopup()->IsBusyDialogVisible());

    // A refused data frame: the upload ends, but the device did not take it.
    m_sim.InjectFault(SimFault::Refuse, "WBGD");
    MessageBoxScript boxes;
    // The same list is uploaded again, this time with data frames refused.
    child<QPushButton>(dlg.get(), "set")->click();
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("底图设置失败!")}));
}

TEST_F(BaseMapDialogTest, EmptyListAndUnreadablePictureAreReportedAndNothingOfThemIsSent) {
    const auto dlg = makeDialog();
    {
        MessageBoxScript boxes;
        child<QPushButton>(dlg.get(), "set")->click();
        // With no rows, Set reports the empty list and sends nothing.
        EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("请添加底图!")}));
    }
    const std::string picture = save(Pattern(4, 4), "small.png");
    // Listed larger than it is.
    GetAppData()->SetBgInfo({picture}, 0, 0, {"0"}, {"0"}, {"5"}, {"4"});
    // A second dialog is needed because the list is read from the application data when the dialog
    // is built.
    const auto again = makeDialog();
    m_sim.ClearRequests();
    MessageBoxScript boxes;
    child<QPushButton>(again.get(), "set")->click();
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("图片打开失败！")}));
    // No header went out for the unreadable row.
    EXPECT_TRUE(frames("SBGT").empty());
    // The progress bar was never shown for that attempt.
    EXPECT_TRUE(child<QProgressBar>(again.get(), "progress")->isHidden());
}

TEST_F(BaseMapDialogTest, EscapeOnThePopupInterruptsAndDropsWhatWaits) {
    const std::string picture = save(Pattern(490, 100), "slow.png"); // 100 frames a picture
    // Two rows of the same picture, stacked at Y 0 and 100.
    GetAppData()->SetBgInfo({picture, picture}, 0, 0, {"0", "0"}, {"0", "100"}, {"490", "490"},
                            {"100", "100"});
    // A 5 ms reply delay on each data frame keeps the upload running long enough for Escape to
    // arrive.
    m_sim.SetReplyDelay("WBGD", 5ms);
    std::atomic<bool> dataArrived = false;
    // Flags the first data frame the simulator sees; the timer waits for it.
    m_sim.OnRequest([&](const SimRequest& r) {
        if (r.code == "WBGD") {
            dataArrived = true;
        }
    });
    const auto dlg = makeDialog();
    // Escape once the first data frame reached the device.
    QTimer escape;
    // Every 2 ms the timer looks for a visible busy popup. Once data has arrived, it presses
    // Escape on it and stops itself.
    QObject::connect(&escape, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* popup = qobject_cast<CWaittingMsg*>(w);
            if (popup != nullptr && popup->isVisible() && dataArrived) {
                escape.stop();
                QTest::keyClick(popup, Qt::Key_Escape);
                return;
            }
        }
    });
    escape.start(2);
    MessageBoxScript boxes;
    // Set blocks in the upload until Escape ends it; then the interruption box is raised.
    child<QPushButton>(dlg.get(), "set")->click();
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("底图设置中断!")}));
    m_sim.SetReplyDelay("WBGD", 0ms);
    // A read behind whatever still goes out, off the GUI thread as the program's exchanges are.
    std::async(std::launch::async, [] { GetCommunicateManager()->SendRawText("<GBGN,1>", 8); }).get();
    // The observer captures a local flag, so it is removed before the flag goes out of scope.
    m_sim.OnRequest({});
    // The second row's header and end go unless they waited in the queue when Escape came; its data never.
    const std::vector<std::string> headers = frames("SBGT");
    ASSERT_FALSE(headers.empty());
    // The first row's header was sent as usual.
    EXPECT_EQ(headers[0], "<SBGT,1A,0,0,490,100>");
    EXPECT_LE(headers.size(), 2u);
    // At 100 data frames a picture, fewer than 100 means not even the first picture's data was all
    // sent.
    EXPECT_LT(frames("WBGD").size(), 100u);
}

TEST_F(BaseMapDialogTest, ShowHideStoreAndClearGoToTheSelectedWall) {
    const auto dlg = makeDialog();
    chooseWall(*dlg, 3);
    m_sim.ClearRequests();
    // Each radio sends one SBGI frame: show1 gives 1, show2 gives 2 and hide gives 0, each
    // followed by wall letter D.
    child<QRadioButton>(dlg.get(), "show1")->click();
    child<QRadioButton>(dlg.get(), "show2")->click();
    child<QRadioButton>(dlg.get(), "hide")->click();
    ASSERT_TRUE(test::WaitForLinkCalls());
    EXPECT_EQ(frames(), (std::vector<std::string>{"<SBGI,1D>", "<SBGI,2D>", "<SBGI,0D>"}));
    EXPECT_TRUE(child<QRadioButton>(dlg.get(), "hide")->isChecked());

    struct Case {
        const char* button;
        const char* code;
        bool refused;
        const char* text;
    };
    // Each button is run once answered and once refused, and each outcome has its own box text.
    const std::vector<Case> cases = {
        {"save", "SVBG", false, "固化成功!"},
        {"save", "SVBG", true, "固化失败"},
        {"clearDevice", "CLBG", false, "清除成功!"},
        {"clearDevice", "CLBG", true, "清除失败!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.refused ? " refused" : ""));
        m_sim.ClearRequests();
        if (c.refused) {
            // The next frame with this code is refused.
            m_sim.InjectFault(SimFault::Refuse, c.code);
        }
        MessageBoxScript boxes;
        child<QPushButton>(dlg.get(), c.button)->click();
        // The reply comes back asynchronously; qWaitFor turns the event loop until a box appears.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Texts().isEmpty(); }));
        EXPECT_EQ(boxes.Texts(), (QStringList{QString::fromUtf8(c.text)}));
        // Storing sends "1D" and clearing sends "2D", one frame a click.
        EXPECT_EQ(frames(), (std::vector<std::string>{std::string("<") + c.code +
                                                      (c.code == std::string("SVBG") ? ",1D>" : ",2D>")}));
    }
    // At least one store reached the simulated device.
    EXPECT_GE(m_overlays.Get().baseMaps[3].saves, 1);
    // No operation is left marked busy after these exchanges.
    EXPECT_EQ(GetInitialManager()->GetBusyOperation(), 0);
}

TEST_F(BaseMapDialogTest, DoubleClicksOpenTheFolderOrAPictureButRunNothing) {
    const std::string picture = save(Pattern(2, 2), "shown.png");
    const std::string fake = (m_home.Root() / "fake.png").string();
    // A text file with a picture suffix.
    test::WriteBytes(fake, "#!/bin/sh\necho not a picture\n");
    GetAppData()->SetBgInfo({picture, fake}, 0, 0, {"0", "2"}, {"0", "0"}, {"2", "2"}, {"2", "2"});
    const auto dlg = makeDialog();
    auto* files = child<QTableWidget>(dlg.get(), "files");
    // Double-clicking the file cell opens the folder holding the file, even when the file is not a
    // picture.
    emit files->cellDoubleClicked(1, 0);
    emit files->cellDoubleClicked(1, 2); // not the file cell
    EXPECT_EQ(m_opened, (std::vector<std::string>{m_home.Root().string()}));

    m_opened.clear();
    files->selectRow(0);
    // Double-clicking the path column header opens the selected row's picture. For row 1, the fake
    // file, nothing is opened.
    emit files->horizontalHeader()->sectionDoubleClicked(0);
    files->selectRow(1);
    emit files->horizontalHeader()->sectionDoubleClicked(0);
    EXPECT_EQ(m_opened, (std::vector<std::string>{picture}));
}

TEST_F(BaseMapDialogTest, TheCommandOpensOnlyForAWallWithABaseMap) {
    test::SignInAs(kLevelAdministrator);
    // Walls 0 and 2 report a background and the other walls do not.
    m_overlays.Edit([](SimOverlays& d) { d.background = {1, 0, 2, 0, 0, 0}; });
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        CommandRegistry& commands = *frame.GetCommandRegistry();
        EXPECT_TRUE(commands.IsBound(cmd::kBaseMaps));
        // The command stays off until the device state is loaded.
        EXPECT_FALSE(commands.IsEnabled(cmd::kBaseMaps)) << "nothing loaded yet";

        CWallBackgroundState& state = test::Context().WallBackground();
        // In the program a worker loads the device state.
        const auto load = [&state] {
            // .get() makes the load finish on the other thread before the checks go on.
            std::async(std::launch::async, [&state] {
                state.LoadFromDevice(*GetCommunicateManager());
            }).get();
        };
        load();
        frame.View().SetCurrentWall(0);
        // The command follows the current wall: on for walls 0 and 2, off for wall 1.
        EXPECT_TRUE(commands.IsEnabled(cmd::kBaseMaps));
        frame.View().SetCurrentWall(1);
        EXPECT_FALSE(commands.IsEnabled(cmd::kBaseMaps));
        frame.View().SetCurrentWall(2);
        EXPECT_TRUE(commands.IsEnabled(cmd::kBaseMaps));

        m_baseMapsSupported = false;
        m_sim.ClearRequests();
        load();
        // With base maps unsupported, the load sends only the capability query.
        EXPECT_EQ(frames(), (std::vector<std::string>{"<GFNS,771>"}));
        // Now the command is off even though wall 2, which has a background, is current.
        EXPECT_FALSE(commands.IsEnabled(cmd::kBaseMaps));
    }
    // Runs the deleteLater calls queued while the frame was destroyed, then signs out again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetCurrentUser(tagUserData{});
}

// Needs nothing beyond the temporary data home.
class ShowImageDlgTest : public test::DataHomeTest {};

TEST_F(ShowImageDlgTest, DoubleClickPicksThePointEnterPicksNoneAndClosingCancels) {
    QImage image = Pattern(64, 48);
    // One marked pixel whose three channels are all different, so the byte order of the result
    // shows.
    image.setPixel(10, 20, qRgb(0x11, 0x22, 0x33));
    const std::string path = (m_home.Root() / "pick.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    // The size comes back as (width, height).
    EXPECT_EQ(CMyTool::GetImageSize(path), (std::pair{64, 48}));
    // The red channel lands in the low byte and blue in the high byte: 0x11, 0x22, 0x33 come back
    // as 0x332211.
    EXPECT_EQ(GetMyTool()->GetImagePixel(path, 10, 20), 0x332211);
    // x = 64 is one past the last column (0 to 63), which gives -1.
    EXPECT_EQ(CMyTool::GetImagePixel(path, 64, 0), -1);

    struct Case {
        const char* name;
        std::function<void(CShowImageDlg&)> act;
        int result;
        QPoint point;
    };
    const std::vector<Case> cases = {
        {"double-click", [](CShowImageDlg& d) { QTest::mouseDClick(&d, Qt::LeftButton, {}, QPoint(10, 20)); },
         QDialog::Accepted, QPoint(10, 20)},
        {"enter", [](CShowImageDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, QDialog::Accepted,
         QPoint(-1, -1)},
        {"close", [](CShowImageDlg& d) { d.close(); }, QDialog::Rejected, QPoint(-1, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new dialog, so no pick point carries over.
        CShowImageDlg dlg;
        dlg.SetImagePath(path);
        int result = -1;
        // A zero-delay shot runs once exec has started its loop, so the action reaches the dialog
        // while it is modal.
        QTimer::singleShot(0, &dlg, [&] {
            // A picture smaller than the screen is shown at its own size.
            EXPECT_EQ(dlg.size(), QSize(64, 48));
            c.act(dlg);
        });
        result = dlg.exec();
        EXPECT_EQ(result, c.result);
        // Only a double-click picks a point. Enter accepts with (-1,-1), and closing rejects with
        // (-1,-1).
        EXPECT_EQ(dlg.GetPickPoint(), c.point);
    }
}

// A picture larger than the screen used to make a window as large as itself (a 291-byte file claiming
// 65500 x 65500 made one of 32767 x 32767, 4 GB): it is shown scaled to the screen, and a double-click
// still names the picture's own pixel.
TEST_F(ShowImageDlgTest, APictureLargerThanTheScreenIsShownScaledToItAndCentred) {
    // A throwaway dialog, used only to read the available area of its screen.
    CShowImageDlg probe;
    const QRect area = probe.screen()->availableGeometry();
    // The picture is twice the available area in each direction.
    const int width = area.width() * 2;
    const int height = area.height() * 2;
    const std::string path = (m_home.Root() / "huge.png").string();
    ASSERT_TRUE(Pattern(width, height).save(QString::fromStdString(path)));
    CShowImageDlg dlg;
    dlg.SetImagePath(path);
    QTimer::singleShot(0, &dlg, [&] {
        // The whole frame, title bar included, fits the available area.
        EXPECT_LE(dlg.frameGeometry().width(), area.width());
        EXPECT_LE(dlg.frameGeometry().height(), area.height());
        // The window is at least half the area wide, so the picture is scaled down rather than
        // shrunk further.
        EXPECT_GE(dlg.width(), area.width() / 2);
        // Halving rounds on both sides.
        const QPoint centre = dlg.frameGeometry().center();
        EXPECT_LE(std::abs(centre.x() - area.center().x()), 2);
        EXPECT_LE(std::abs(centre.y() - area.center().y()), 2);
        // A double-click at the middle of the window.
        QTest::mouseDClick(&dlg, Qt::LeftButton, {}, QPoint(dlg.width() / 2, dlg.height() / 2));
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    // The pick is mapped back to the picture's own pixels: the middle of the window names about
    // (width/2, height/2), within 3 pixels.
    EXPECT_LE(std::abs(dlg.GetPickPoint().x() - width / 2), 3);
    EXPECT_LE(std::abs(dlg.GetPickPoint().y() - height / 2), 3);

    // A small JPEG whose header claims 65500 x 65500.
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Pattern(16, 16).save(&buffer, "JPG"));
    }
    // Finds the baseline frame marker (FF C0) of the encoded JPEG.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    // In a baseline frame header, offsets 5 and 7 from the marker hold the height and width. Each
    // is set to FF DC, which is 65500.
    for (const int at : {5, 7}) {
        jpeg[frame + at] = static_cast<char>(0xFF);
        jpeg[frame + at + 1] = static_cast<char>(0xDC);
    }
    const std::string lying = (m_home.Root() / "lying.jpg").string();
    test::WriteBytes(lying, std::string(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
    CShowImageDlg small;
    small.SetImagePath(lying);
    // Shown without exec; processEvents lets the size settle before it is checked.
    small.show();
    QCoreApplication::processEvents();
    // The window stays within the available area whatever size the header claims.
    EXPECT_LE(small.width(), area.width());
    EXPECT_LE(small.height(), area.height());
    small.close();
}

} // namespace
} // namespace quorlen
