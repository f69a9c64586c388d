// The timing editor as the operator meets it, and the redraw lock the port dialogs hold around their lists.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

#include "DeviceUiTest.h"
#include "model/ResolutionManager.h"
#include "widgets/RedrawLock.h"
#include "widgets/ResolutionEditDlg.h"

namespace quorlen {
namespace {

// The built-in 1024 x 768 timing at 60 Hz.
tagTiming Xga() {
    return CResolutionManager::FindBuiltInTiming(1024, 768, 60);
}

class TimingEditorTest : public test::DeviceUiTest {};

TEST_F(TimingEditorTest, TypingTheWidthInAddModeShowsTheNewTotalAndClock) {
    tagTiming start;
    start.hActive = 1024;
    start.vActive = 1080;
    start.refresh = 60;
    CResolutionEditDlg dialog(start, 0);
    dialog.Field("summaryWidth")->setValue(1920);
    EXPECT_EQ(dialog.Field("hActive")->value(), 1920);
    EXPECT_EQ(dialog.Field("hTotal")->value(), 2080);
    EXPECT_EQ(dialog.Field("vTotal")->value(), 1118);
    // The clock is hTotal x vTotal x refresh in units of 10 kHz: 2080 x 1118 x 60 = 139,526,400 Hz
    // rounds to 13953, shown in MHz as 139.5300.
    EXPECT_EQ(dialog.PixelClock()->text().toStdString(), "139.5300");
    EXPECT_EQ(dialog.Timing().pixelClock, 13953);
    // The scan type is offered but changes nothing.
    dialog.findChild<QComboBox*>(QStringLiteral("scanType"))->setCurrentIndex(1);
    EXPECT_EQ(dialog.Timing().pixelClock, 13953);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Accepting in Add mode sets lastMember to 1, the mark of a timing that is not built in, as
    // the Default Setting case below shows.
    EXPECT_EQ(dialog.Timing().lastMember, 1);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(TimingEditorTest, EachModeNamesItsButtonAndOpensItsFields) {
    struct Case {
        int mode;
        std::string ok;
        bool summaryEditable;
        bool detailEditable;
        bool defaultShown;
    };
    // Modes 0, 1 and 2 are Add, Modify and Delete; only Add opens the summary fields, and only
    // Modify opens the detail fields, the polarity choice and Default Setting.
    const std::vector<Case> cases = {
        {0, "Add", true, false, false},
        {1, "Modify", false, true, true},
        {2, "Delete", false, false, false},
    };
    for (const Case& c : cases) {
        CResolutionEditDlg dialog(Xga(), c.mode);
        EXPECT_EQ(dialog.OkButton()->text().toStdString(), c.ok);
        for (const char* name : {"summaryWidth", "summaryLines", "summaryRefresh"}) {
            EXPECT_EQ(!dialog.Field(name)->isReadOnly(), c.summaryEditable) << c.mode << " " << name;
        }
        for (const char* name : {"hFrontPorch", "vFrontPorch", "hSync", "vSync", "hTotal", "vTotal"}) {
            EXPECT_EQ(!dialog.Field(name)->isReadOnly(), c.detailEditable) << c.mode << " " << name;
        }
        // The active size and refresh stay read-only in every mode.
        for (const char* name : {"hActive", "vActive", "refresh"}) {
            EXPECT_TRUE(dialog.Field(name)->isReadOnly()) << c.mode << " " << name;
        }
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("hPolarity"))->isEnabled(), c.detailEditable);
        EXPECT_EQ(!dialog.DefaultButton()->isHidden(), c.defaultShown) << c.mode;
    }
    // Default Setting is for built-in timings only.
    tagTiming added = Xga();
    added.lastMember = 1;
    EXPECT_TRUE(CResolutionEditDlg(added, 1).DefaultButton()->isHidden());
}

TEST_F(TimingEditorTest, OkStaysOpenWithTheMessageOfABrokenRule) {
    CResolutionEditDlg dialog(Xga(), 1);
    // 1184 equals active plus front porch plus sync; the rule wants the total above that sum, so
    // Ok is refused and the dialog stays open.
    dialog.Field("hTotal")->setValue(1024 + 24 + 136);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Htoal > Hactive + Hfront + HSync ?"});
    // The total's edit recomputed its blank; Default Setting brings the built-in timing back.
    EXPECT_EQ(dialog.Timing().hBlank, 24 + 136);
    dialog.DefaultButton()->click();
    EXPECT_EQ(dialog.Field("hTotal")->value(), Xga().hTotal);
    // A sync of zero breaks the rule that each part is at least 1, and that rule's message is the
    // second one told.
    dialog.Field("vSync")->setValue(0);
    dialog.accept();
    EXPECT_EQ(m_notifier->Texts().back(), "Hfront >= 1 ; Hsync >= 1 ; Hback >= 1; HActive >= 1");
    dialog.Field("vSync")->setValue(6);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only the two refusals told the operator anything.
    EXPECT_EQ(m_notifier->Texts().size(), 2u);
}

TEST_F(TimingEditorTest, DeleteModeClosesAtOnce) {
    // A total of 0 would fail Modify's checks; Delete accepts without checking.
    tagTiming broken = Xga();
    broken.hTotal = 0;
    CResolutionEditDlg dialog(broken, 2);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST(RedrawLockTest, HoldsPaintingWhileHeldAndAcceptsNoWidget) {
    { const CRedrawLock none(nullptr); }
    QListWidget list;
    {
        const CRedrawLock lock(&list);
        EXPECT_FALSE(list.updatesEnabled());
        { const CRedrawLock inner(&list); }
        EXPECT_FALSE(list.updatesEnabled()); // an inner lock leaves the outer one holding
    }
    EXPECT_TRUE(list.updatesEnabled());
    // The widget may go while the lock is held.
    auto gone = std::make_unique<QListWidget>();
    const auto lock = std::make_unique<CRedrawLock>(gone.get());
    // The lock, declared after gone, is destroyed first at scope end, so its destructor runs after
    // the widget is already deleted and must not touch it.
    gone.reset();
}

} // namespace
} // namespace quorlen
