/*
 * Exercises the shared widgets through simulated keys, mouse clicks, direct calls and painted
 * pixels, with each test building its own widget, host window or dialog. The NumberEdit tests run
 * a table of starting text, caret position and typed keys through the numeric filter. A template
 * host puts a table inside a dialog that has a default button, so the editing tests can check that
 * Enter never reaches that button. Tests whose outcome comes from timers or queued events poll
 * with ProcessEventsUntil instead of waiting a fixed time. The final test drives a reading gate
 * through its expected answers and checks which controls it disables and brings back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "WindowScript.h"
#include "widgets/BnItem.h"
#include "widgets/EditCtrl.h"
#include "widgets/IconListBox.h"
#include "widgets/InplaceEdit.h"
#include "widgets/KDListCtrl.h"
#include "widgets/LargeIconComboBox.h"
#include "widgets/MySliderCtrl.h"
#include "widgets/NumberEdit.h"
#include "widgets/OtherEditCtrl.h"
#include "widgets/ReadingGate.h"
#include "widgets/SmallIconComboBox.h"

namespace quorlen {
namespace {

using test::ProcessEventsUntil;

// Builds a 32 x 32 icon filled with one solid colour, so the combo boxes get a real picture; an
// empty QIcon inserts no item. The colours only keep the icons apart.
QIcon colourIcon(Qt::GlobalColor colour) {
    QPixmap pm(32, 32);
    pm.fill(colour);
    return QIcon(pm);
}

TEST(NumberEdit, TypingFollowsTheNumericFilter) {
    struct Case {
        const char* start;
        int caret;
        const char* typed;
        const char* result;
        int caretAfter;
    };
    // Each row reads: text before, caret, keys typed, text after, caret after. For example, "12"
    // with the caret at 2 plus "-" gives "-12" with the caret at 3, so a minus goes in front
    // wherever the caret is. "a1b-" on an empty edit keeps only "-1", a second dot or minus is
    // dropped, and "e" is ignored.
    const Case cases[] = {
        {"12", 2, "-", "-12", 3},  {"12", 2, "..", "12.", 3}, {"0", 1, "0", "0", 1},
        {"", 0, "a1b-", "-1", 2},  {"-3", 2, "-", "-3", 2},   {"5", 0, "-", "-5", 1},
        {"1.5", 3, "e", "1.5", 3},
    };
    for (const Case& c : cases) {
        // Every row runs inside one test, so the trace labels any failure with the start text and
        // the typed keys.
        SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
        // A fresh edit for each row, so no text or caret position carries over from the previous
        // case.
        CNumberEdit edit;
        edit.setText(QString::fromLatin1(c.start));
        edit.setCursorPosition(c.caret);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.result));
        EXPECT_EQ(edit.cursorPosition(), c.caretAfter);
    }
}

TEST(NumberEdit, EditingKeysWorkAndPasteIsRefused) {
    CNumberEdit edit;
    edit.setText(QStringLiteral("123"));
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("2"));

    // The clipboard holds letters; after Ctrl+V the text must still be "2".
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("2"));

    // With everything selected, a typed minus replaces the text and gives "-" rather than "-2".
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("-"));
    EXPECT_EQ(edit.text(), QStringLiteral("-")) << "a whole selection is replaced";
}

// Before each test, a 200 x 100 host window holds one button created with the id 0x1EB, which
// clicked later reports. The host is shown and must be exposed before any mouse or hover event is
// sent.
class BnItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.resize(200, 100);
        m_button.CreateItem(QStringLiteral("swap"), 10, 10, 40, 30, &m_host, 0x1EB);
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    }
    // inside() is in the button's own coordinates, and outsideGlobal() is a far point of the host
    // in screen coordinates, as QCursor::setPos needs.
    QPoint inside() const { return QPoint(20, 15); }
    QPoint outsideGlobal() const { return m_host.mapToGlobal(QPoint(150, 80)); }

    QWidget m_host;
    CBnItem m_button;
};

TEST_F(BnItemTest, PressDragOffAndReleaseStillClicks) {
    QSignalSpy clicks(&m_button, &CBnItem::clicked);
    QTest::mousePress(&m_button, Qt::LeftButton, {}, inside());
    EXPECT_EQ(m_button.GetState(), CBnItem::kPressed);
    // The release lands outside the button and even outside the host, yet it still counts as one
    // click because the press was on the button.
    QTest::mouseRelease(&m_button, Qt::LeftButton, {}, QPoint(300, 300));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 0x1EB);
    EXPECT_EQ(m_button.GetState(), CBnItem::kNormal);

    // This release has no press before it, so the count must stay at one.
    QTest::mouseRelease(&m_button, Qt::LeftButton, {}, inside());
    EXPECT_EQ(clicks.count(), 1) << "a release without a press is no click";
}

TEST_F(BnItemTest, HoverEndsSoonAfterTheCursorLeaves) {
    // Only the real cursor is moved off the button later and no leave event is sent, so the state
    // must return to normal by itself. ProcessEventsUntil gives it the time to do so.
    QCursor::setPos(m_button.mapToGlobal(inside()));
    QTest::mouseMove(&m_button, inside());
    EXPECT_EQ(m_button.GetState(), CBnItem::kHover);
    QCursor::setPos(outsideGlobal());
    EXPECT_TRUE(ProcessEventsUntil([&] { return m_button.GetState() == CBnItem::kNormal; }));
}

TEST_F(BnItemTest, DisablingShowsTheDisabledStateUntilEnabled) {
    QSignalSpy clicks(&m_button, &CBnItem::clicked);
    // While the button is disabled, a click emits nothing; after it is enabled again, the same
    // click is reported.
    m_button.EnableItem(false);
    EXPECT_EQ(m_button.GetState(), CBnItem::kDisabled);
    QTest::mouseClick(&m_button, Qt::LeftButton, {}, inside());
    EXPECT_EQ(clicks.count(), 0);
    m_button.EnableItem(true);
    EXPECT_EQ(m_button.GetState(), CBnItem::kNormal);
    QTest::mouseClick(&m_button, Qt::LeftButton, {}, inside());
    EXPECT_EQ(clicks.count(), 1);
}

// A list inside a dialog whose default button must never fire from the list.
template <class List> class EditListHost {
public:
    // Builds a 2 x 8 table whose cells read "r<row>c<column>", next to an OK button that is the
    // dialog's default and accepts it. The dialog is then shown and made active, so keys reach the
    // focused widget.
    EditListHost() {
        list = new List(&dialog);
        list->setColumnCount(8);
        list->setRowCount(2);
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 8; ++c) {
                list->setItem(r, c, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
            }
        }
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        // As the default button, OK would be clicked by Enter anywhere in the dialog, and accept()
        // would hide the dialog with result 1. The tests check that neither happens.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto* layout = new QHBoxLayout(&dialog);
        layout->addWidget(list);
        layout->addWidget(ok);
        dialog.resize(900, 200);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // The in-place editor opened by a double click on (row, column), or null.
    QLineEdit* doubleClick(int row, int column) {
        // visualRect is in viewport coordinates, which is why both clicks are sent to the viewport
        // and not to the table.
        const QRect cell = list->visualRect(list->model()->index(row, column));
        // A real double click: the first click, then the second one reported as a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // Lets the editor open before the search for it.
        QApplication::processEvents();
        const QWidget* viewport = list->viewport();
        // Only a visible line edit inside the viewport counts as an open editor; a hidden one does
        // not.
        for (auto* editor : viewport->findChildren<QLineEdit*>()) {
            if (editor->isVisible()) {
                return editor;
            }
        }
        return nullptr;
    }

    QDialog dialog;
    List* list = nullptr;
};

TEST(EditCtrl, OnlyTheEditableColumnsOpenAnEditorWithTheCellText) {
    struct Case {
        int column;
        bool editCtrl;
        bool otherEditCtrl;
    };
    // Each row reads: column, whether CEditCtrl opens an editor, whether COtherEditCtrl does.
    // CEditCtrl edits columns 3 and 6, COtherEditCtrl edits 2, 3 and 7, and neither edits 0 or 1.
    const Case cases[] = {{0, false, false}, {1, false, false}, {2, false, true},
                          {3, true, true},   {6, true, false},  {7, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        {
            // A new host for each case and each list type, in its own scope, so each dialog is
            // gone before the next one opens.
            EditListHost<CEditCtrl> host;
            QLineEdit* editor = host.doubleClick(1, c.column);
            EXPECT_EQ(editor != nullptr, c.editCtrl);
            // The edit column follows the double click even when no editor opens, as with column
            // 0.
            EXPECT_EQ(host.list->GetEditColumn(), c.column);
            if (editor) {
                EXPECT_EQ(editor->text(), QStringLiteral("r1c%1").arg(c.column));
            }
        }
        {
            EditListHost<COtherEditCtrl> host;
            EXPECT_EQ(host.doubleClick(1, c.column) != nullptr, c.otherEditCtrl);
        }
    }
}

TEST(EditCtrl, EnterWritesTheCellAndNeverPressesTheDefaultButton) {
    EditListHost<CEditCtrl> host;
    QLineEdit* editor = host.doubleClick(0, 3);
    ASSERT_NE(editor, nullptr);
    // The caret is placed after the editor opens, so the test waits for it before typing, and "x"
    // is then appended to give "r0c3x".
    ASSERT_TRUE(ProcessEventsUntil([&] { return editor->cursorPosition() == editor->text().size(); }))
        << "the caret starts after the text";
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(ProcessEventsUntil([&] { return host.list->item(0, 3)->text() == QStringLiteral("r0c3x"); }));
    EXPECT_TRUE(host.dialog.isVisible());
    // Result 0 is QDialog::Rejected, the value before any accept, so OK was never triggered.
    EXPECT_EQ(host.dialog.result(), 0);

    // Enter is now pressed on the table with no editor open.
    host.list->setFocus();
    QTest::keyClick(host.list, Qt::Key_Return);
    EXPECT_TRUE(host.dialog.isVisible()) << "Enter on the list itself is consumed too";
}

TEST(EditCtrl, LosingTheFocusWritesTheCell) {
    EditListHost<CEditCtrl> host;
    QLineEdit* editor = host.doubleClick(1, 4);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("changed"));
    // The OK button is the only push button in the dialog; moving the focus to it ends the edit.
    host.dialog.findChild<QPushButton*>()->setFocus();
    EXPECT_TRUE(
        ProcessEventsUntil([&] { return host.list->item(1, 4)->text() == QStringLiteral("changed"); }));
}

TEST(InplaceEdit, ReportsEscapeAndEnter) {
    CInplaceEdit edit;
    QSignalSpy escapes(&edit, &CInplaceEdit::escapePressed);
    QSignalSpy enters(&edit, &CInplaceEdit::enterPressed);
    // Escape emits escapePressed once, Return and keypad Enter each emit enterPressed, and the
    // typed letters still reach the text.
    QTest::keyClick(&edit, Qt::Key_Escape);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Enter);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    EXPECT_EQ(escapes.count(), 1);
    EXPECT_EQ(enters.count(), 2);
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
}

TEST(IconComboBox, SelectsByIconIdAndKeepsTheSelectionForUnknownIds) {
    CSmallIconComboBox small;
    CLargeIconComboBox large;
    // Both combos are driven through the small combo's interface; the large one converts to it.
    for (CSmallIconComboBox* combo : {&small, static_cast<CSmallIconComboBox*>(&large)}) {
        EXPECT_EQ(combo->GetSelectedIcon(), 0);
        EXPECT_EQ(combo->InsertIcon(-1, 301, QIcon()), -1) << "no picture, no item";
        EXPECT_EQ(combo->count(), 0);
        EXPECT_EQ(combo->InsertIcon(-1, 301, colourIcon(Qt::red)), 0);
        EXPECT_EQ(combo->InsertIcon(-1, 302, colourIcon(Qt::green)), 1);
        // Inserting at 0 shifts the others, so ids 300, 301 and 302 now sit at indices 0, 1 and 2.
        EXPECT_EQ(combo->InsertIcon(0, 300, colourIcon(Qt::blue)), 0);
        combo->setCurrentIndex(-1);
        // With no current item, the selected id reads 0.
        EXPECT_EQ(combo->GetSelectedIcon(), 0);
        EXPECT_EQ(combo->SelectIcon(302), 2);
        EXPECT_EQ(combo->GetSelectedIcon(), 302);
        // An unknown id returns -1 and leaves 302 selected.
        EXPECT_EQ(combo->SelectIcon(999), -1);
        EXPECT_EQ(combo->GetSelectedIcon(), 302);

        int id = 301;
        // With false, the id is written into the combo, so 301 selects index 1; with true, the
        // selected id is read back into id.
        ExchangeIconCombo(false, *combo, id);
        EXPECT_EQ(combo->currentIndex(), 1);
        id = 0;
        ExchangeIconCombo(true, *combo, id);
        EXPECT_EQ(id, 301);
    }
    // Each combo keeps its own fixed height: 18 for the small one and 34 for the large one.
    EXPECT_EQ(small.height(), 18);
    EXPECT_EQ(large.height(), 34);
}

TEST(IconListBox, ItemsStartWithoutAPicture) {
    CIconListBox list;
    EXPECT_EQ(list.AddItem(QStringLiteral("Wall 1")), 0);
    EXPECT_EQ(list.AddItem(QStringLiteral("Wall 3")), 1);
    // Inserting at 1 pushes "Wall 3" to index 2, and inserting at -1 appends at index 3.
    EXPECT_EQ(list.InsertItem(1, QStringLiteral("Wall 2")), 1);
    EXPECT_EQ(list.InsertItem(-1, QStringLiteral("Wall 4")), 3);
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Wall 2"));
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_EQ(list.GetItemImage(i), -1);
    }
    list.SetImageList({QPixmap(16, 16)});
    list.SetItemImage(2, 0);
    EXPECT_EQ(list.GetItemImage(2), 0);
    // A row beyond the list reports -1, the same as a row without a picture.
    EXPECT_EQ(list.GetItemImage(9), -1);
    EXPECT_EQ(list.sizeHintForRow(0), CIconListBox::kItemHeight);
}

TEST(MySliderCtrl, ReportsEveryLeftButtonRelease) {
    CMySliderCtrl slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(200, 30);
    QSignalSpy released(&slider, &CMySliderCtrl::mouseReleased);
    // Only the left-button click is reported, and the signal carries the slider itself.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(180, 15));
    QTest::mouseClick(&slider, Qt::RightButton, {}, QPoint(180, 15));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).value<CMySliderCtrl*>(), &slider);
}

} // namespace
// Checks that a selected row keeps the blue fill while another widget has the focus, and that a
// context-menu event on the table opens no menu.
TEST(KDListCtrl, SelectedRowsStayWhiteOnBlueWithoutFocusAndNoMenuOpens) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* list = new CKDListCtrl(2, 1, &window);
    list->setGeometry(0, 30, 200, 120);
    list->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Admin")));
    list->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Operator")));
    window.show();
    list->selectRow(1);
    other->setFocus();
    // grab() renders the viewport into an image, so pixels can be read whether or not the window
    // is focused.
    const QImage image = list->viewport()->grab().toImage();
    const QRect selected = list->visualItemRect(list->item(1, 0));
    const QRect plain = list->visualItemRect(list->item(0, 0));
    // Pixels are sampled near each row's right edge, away from the cell text, so the colours are
    // the fill colours.
    EXPECT_EQ(QColor(image.pixel(selected.right() - 2, selected.center().y())), QColor(51, 153, 255));
    EXPECT_EQ(QColor(image.pixel(plain.right() - 2, plain.center().y())), QColor(Qt::white));

    // Closes each menu that becomes visible and counts it; a count of 0 means the context event
    // opened none.
    test::WhenVisible<QMenu> menus([](QMenu* m) { m->close(); });
    QContextMenuEvent event(QContextMenuEvent::Mouse, selected.center(),
                            list->viewport()->mapToGlobal(selected.center()));
    // sendEvent delivers the event at once, and processEvents runs anything it queued before the
    // count is read.
    QApplication::sendEvent(list->viewport(), &event);
    QApplication::processEvents();
    EXPECT_EQ(menus.Count(), 0);
}

} // namespace quorlen

namespace quorlen {
namespace {

// A dialog that reads the device shows at once, disabled under a hint apart from its kept buttons; the
// last answer brings back only what the gate disabled and runs what waited for it.
TEST(ReadingGate, DisablesUntilTheLastReadAndKeepsCancelUsable) {
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* off = new QLineEdit(&dialog);
    off->setEnabled(false);
    auto* box = new QGroupBox(&dialog);
    auto* apply = new QPushButton(QStringLiteral("Apply"), box);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), box);
    dialog.resize(300, 200);
    dialog.show();
    // Cancel is named as a kept button, so it stays enabled while reads are outstanding.
    CReadingGate gate(&dialog, {cancel});
    int ran = 0;
    // With no answer expected, WhenDone runs the callback straight away.
    gate.WhenDone([&] { ++ran; });
    EXPECT_EQ(ran, 1) << "nothing outstanding: at once";

    // Two answers are now outstanding. The callback registered next waits for the second one, and
    // the dialog is disabled under a label named "readingHint".
    gate.Expect(2);
    gate.WhenDone([&] { ++ran; });
    auto* hint = dialog.findChild<QLabel*>(QStringLiteral("readingHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_TRUE(gate.Reading());

    gate.Arrived();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(ran, 1);
    gate.Arrived();
    // A third answer beyond the two expected neither runs the callback again nor changes the
    // controls.
    gate.Arrived(); // a stray answer changes nothing
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(apply->isEnabled());
    // Only controls that the gate itself disabled are enabled again.
    EXPECT_FALSE(off->isEnabled()) << "a control disabled before the reads stays so";
    EXPECT_FALSE(hint->isVisible());
    EXPECT_FALSE(gate.Reading());
}

} // namespace
} // namespace quorlen
