// The plan editor, the command form, the plan panel and the plan ribbon buttons, driven as an operator
// would, with the plan files in a temporary data home and recording command targets.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "mainwindow/FrameIcons.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/RibbonBar.h"
#include "scenes/PlanFiles.h"
#include "scenes/PlanRunner.h"
#include "scenes/ThirdPartyDevice.h"
#include "scenes/ui/PlanHotKeys.h"
#include "scenes/ui/PlanPro.h"
#include "scenes/ui/SystemPlanDialog.h"
#include "scenes/ui/SystemPlanSetDialog.h"
#include "shell/UserData.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"
#include "widgets/LargeIconComboBox.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using Editor = CSystemPlanSetDialog;

// Records each send as one text: controller bytes prefixed "C:", loop sends "L<flag>:", external
// sends "E(<device>):". The mutex lets the runner's sends and the test's Take share the list.
class RecordingTargets : public PlanTargets {
public:
    void SendController(std::string_view bytes) override { add("C:" + std::string(bytes)); }
    // Always reports 0 to its caller.
    int SendLoop(int flag, const std::string& text) override {
        add("L" + std::to_string(flag) + ":" + text);
        return 0;
    }
    void SendExternal(const std::string& device, std::string_view bytes) override {
        add("E(" + device + "):" + std::string(bytes));
    }
    // Returns everything sent so far and empties the list, so each call sees only the sends made
    // since the previous one.
    Texts Take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_sent, {});
    }

private:
    void add(std::string s) {
        std::lock_guard lock(m_mutex);
        m_sent.push_back(std::move(s));
    }
    std::mutex m_mutex;
    Texts m_sent;
};

// Builds the attributes the tree file stores for one item. ID, Title and isGroup come from the
// arguments, then every pair in more is copied over, replacing any of those three on a clash. For
// example, Entry(2, "Two", false, {{"vK","65"}}) gives ID 2, Title Two, isGroup 0 and vK 65.
PlanAttributes Entry(int id, const std::string& title, bool group, PlanAttributes more = {}) {
    PlanAttributes entry = {{"ID", std::to_string(id)}, {"Title", title}, {"isGroup", group ? "1" : "0"}};
    for (auto& [k, v] : more) {
        entry[k] = v;
    }
    return entry;
}

// One custom controller command named "c" with a delay of "0". A nonzero enable picks the first of
// the two enable texts and 0 picks the second, which the editor's enable column then shows.
CPlanCommdInfo Cmd(int plan, const std::string& content, int enable = 1) {
    return CommandFromRow(plan, "c", kFuncTypeCustom, enable ? "是" : "否", content, "Controller", "0");
}

// Runs in DataHomeTest's temporary data home, with the English pack in use, an administrator
// signed in and a recording notifier in place of the current one. TearDown restores the notifier
// and the pack in reverse order.
class PlanDialogsTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        m_pack.Use();
        test::SignInAs(kLevelAdministrator);
        m_previousNotifier = SetUiNotifier(m_notifier);
    }
    void TearDown() override {
        SetUiNotifier(m_previousNotifier);
        m_pack.Restore();
    }

    // A group 0 holding plans 1 and 2, and plan 3 at the top level.
    static void WriteSampleTree() {
        // Items give the tree's shape with labels and ids, while attributes are stored separately
        // by id, so both lists must name the same ids.
        CTreeCtrlXML tree;
        tree.Items() = {PlanTreeItem{"Group", 0, true, {{"One", 1, false, {}}, {"Two", 2, false, {}}}},
                        PlanTreeItem{"Three", 3, false, {}}};
        // Plan 1 has a polling time and auto-poll. Plan 2 has a hot key (vK 65, wM 1) and icon 5.
        // The group and plan 3 have only the three base attributes.
        tree.SetItemAttributes({{0, Entry(0, "Group", true)},
                                {1, Entry(1, "One", false, {{"timepoll", "1:2:3"}, {"autoPoll", "1"}})},
                                {2, Entry(2, "Two", false, {{"vK", "65"}, {"wM", "1"}, {"iconIndex", "5"}})},
                                {3, Entry(3, "Three", false)}});
        ASSERT_TRUE(tree.SaveToXml(PlanTreePath()));
    }
    // Searches the whole tree for an exact label and returns the first match, or null.
    static QTreeWidgetItem* Find(QTreeWidget* tree, const char* label) {
        const auto found = tree->findItems(QString::fromUtf8(label), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // The last callback stands in for the device manager and only counts its runs. m_tree and
    // m_rows then point into this editor and are replaced whenever another editor is opened.
    std::unique_ptr<Editor> OpenEditor(Editor::AskCommand ask = {}, std::function<QIcon(int)> planIcon = {}) {
        auto editor = std::make_unique<Editor>(nullptr, std::move(planIcon), std::move(ask),
                                               [this](QWidget*) { ++m_deviceRuns; });
        m_tree = editor->findChild<QTreeWidget*>("planTree");
        m_rows = editor->findChild<QTableWidget*>("commandList");
        return editor;
    }
    void Click(Editor& editor, const char* name) {
        auto* b = editor.findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Makes the item current and calls the click handler directly, so the editor loads that item's
    // fields without a mouse event.
    void Select(Editor& editor, QTreeWidgetItem* item) {
        m_tree->setCurrentItem(item);
        editor.OnTreeClick(item);
    }

    test::EnglishPack m_pack;
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previousNotifier;
    QTreeWidget* m_tree = nullptr;
    QTableWidget* m_rows = nullptr;
    int m_deviceRuns = 0;
};

TEST_F(PlanDialogsTest, EditorGivesNewIdsAndPlacesNewItems) {
    auto editor = OpenEditor();
    // With nothing selected, the group and the plan both go to the top level and get ids 0 and 1.
    Click(*editor, "addGroup");
    Click(*editor, "addPlan");
    EXPECT_EQ(editor->Entries().size(), 2u);
    EXPECT_EQ(editor->Entries().at(0).at("isGroup"), "1");
    EXPECT_EQ(editor->Entries().at(1).at("isGroup"), "0");
    EXPECT_EQ(editor->Entries().at(1).at("Title"), "新预案");
    EXPECT_EQ(editor->Entries().at(1).size(), 10u); // every attribute, as stored
    // A plan added with a group selected goes into it; one added with a plan selected goes after it.
    Select(*editor, m_tree->topLevelItem(0));
    Click(*editor, "addPlan");
    ASSERT_EQ(m_tree->topLevelItem(0)->childCount(), 1);
    // Item ids are kept in the UserRole data. The plan added into the selected group takes the
    // next id, 2.
    EXPECT_EQ(m_tree->topLevelItem(0)->child(0)->data(0, Qt::UserRole).toInt(), 2);
    Select(*editor, m_tree->topLevelItem(0)->child(0));
    Click(*editor, "addPlan");
    // With a plan selected, the new one goes after it, at index 1, with id 3.
    EXPECT_EQ(m_tree->topLevelItem(0)->child(1)->data(0, Qt::UserRole).toInt(), 3);

    // The tree file follows at once.
    CTreeCtrlXML back;
    // No save was clicked, yet the file already matches the editor's entries.
    ASSERT_TRUE(back.LoadFromXml(PlanTreePath()));
    EXPECT_EQ(back.GetItemAttributes(), editor->Entries());
}

TEST_F(PlanDialogsTest, EditorShowsAPlansFieldsAndStoresThemOnSave) {
    WriteSampleTree();
    // Plan 2's second command is stored with enable 0, which row 1's enable column must show.
    ASSERT_TRUE(SavePlanCommands(2, {Cmd(2, "#a"), Cmd(2, "B1", 0)}));
    auto editor = OpenEditor();
    EXPECT_EQ(m_tree->topLevelItemCount(), 2);
    Select(*editor, Find(m_tree, "Two"));
    EXPECT_TRUE(Find(m_tree, "Two")->checkState(0) == Qt::Checked); // a click on the label checks it
    ASSERT_EQ(m_rows->rowCount(), 2);
    EXPECT_EQ(m_rows->item(1, Editor::kColEnable)->text(), QStringLiteral("否"));
    // Icon 5 and Shift+A come from plan 2's stored iconIndex 5, vK 65 and wM 1.
    EXPECT_EQ(editor->findChild<QComboBox*>("iconChoice")->currentIndex(), 5);
    EXPECT_EQ(editor->findChild<QKeySequenceEdit*>("hotKey")->keySequence(),
              QKeySequence(Qt::SHIFT | Qt::Key_A));

    // Plan "One" has a polling interval; "Three" has none, so the fields keep One's values.
    Select(*editor, Find(m_tree, "One"));
    // pollM shows the middle part of One's timepoll "1:2:3".
    EXPECT_EQ(editor->findChild<QLineEdit*>("pollM")->text(), QStringLiteral("2"));
    Select(*editor, Find(m_tree, "Three"));
    EXPECT_EQ(editor->findChild<QLineEdit*>("pollM")->text(), QStringLiteral("2"));
    editor->findChild<QLineEdit*>("callH")->setText("8");
    editor->findChild<QLineEdit*>("callM")->setText("0");
    editor->findChild<QLineEdit*>("callS")->setText("0");
    editor->findChild<QCheckBox*>("timeCall")->setChecked(true);
    // Saved as vK 116 with wM 2, the same pair that the hot-key table test maps to Ctrl+F5.
    editor->findChild<QKeySequenceEdit*>("hotKey")->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_F5));
    Click(*editor, "save");
    EXPECT_EQ(m_notifier->Texts(), Texts{"保存成功!"});
    const PlanAttributes& three = editor->Entries().at(3);
    EXPECT_EQ(three.at("timecall"), "8:0:0");
    EXPECT_EQ(three.at("isTimeCall"), "1");
    // Three had no timepoll, but save writes the fields as shown, and they still held One's
    // "1:2:3".
    EXPECT_EQ(three.at("timepoll"), "1:2:3");
    EXPECT_EQ(three.at("vK"), "116");
    EXPECT_EQ(three.at("wM"), "2");
    // Saving creates plan 3's command file even though the plan has no commands.
    EXPECT_TRUE(fs::exists(PlanCommandPath(3)));

    // A group disables and empties the fields.
    Select(*editor, Find(m_tree, "Group"));
    EXPECT_FALSE(editor->findChild<QLineEdit*>("pollM")->isEnabled());
    EXPECT_TRUE(editor->findChild<QLineEdit*>("pollM")->text().isEmpty());
    EXPECT_EQ(m_rows->rowCount(), 0);
}

TEST_F(PlanDialogsTest, MouseOnTheLabelChecksAndOnTheBoxToggles) {
    WriteSampleTree();
    auto editor = OpenEditor();
    editor->show();
    QTreeWidgetItem* three = Find(m_tree, "Three");
    const QRect rect = m_tree->visualItemRect(three);
    // A quarter of the row's width right of centre lands on the label, not on the check indicator.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(rect.width() / 4, 0));
    EXPECT_EQ(three->checkState(0), Qt::Checked);
    EXPECT_EQ(editor->LoadedItem(), three);
    // Rebuilds the row's style option so the style reports where it draws the check indicator. A
    // click at its centre toggles the check instead of loading the item.
    QStyleOptionViewItem option;
    option.initFrom(m_tree);
    option.rect = rect;
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = m_tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, m_tree);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, box.center());
    // Lets any events posted by the click run before the state is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(three->checkState(0), Qt::Unchecked);
}

TEST_F(PlanDialogsTest, EditorSaveMessagesAndTheEmptyTree) {
    WriteSampleTree();
    auto editor = OpenEditor();
    // Nothing is selected yet, so save asks for a plan.
    Click(*editor, "save");
    EXPECT_EQ(m_notifier->Texts(), Texts{"请选择对应的预案!"});
    m_notifier->Clear();
    // An item the editor holds no entry for.
    {
        // Blocking the tree's signals keeps the editor from loading the stray item. Save then
        // finds a current item with id 77 and no entry for it, and reports failure.
        const QSignalBlocker quiet(m_tree);
        auto* stray = new QTreeWidgetItem(m_tree, QStringList{"stray"});
        stray->setData(0, Qt::UserRole, 77);
        m_tree->setCurrentItem(stray);
    }
    Click(*editor, "save");
    EXPECT_EQ(m_notifier->Texts(), Texts{"保存失败了!"});
    m_notifier->Clear();

    // With the tree emptied, save reports success and leaves no tree file behind.
    m_tree->clear();
    Click(*editor, "save");
    EXPECT_EQ(m_notifier->Texts(), Texts{"保存成功!"});
    EXPECT_FALSE(fs::exists(PlanTreePath()));
}

TEST_F(PlanDialogsTest, RenameToEmptyKeepsTheLabelButStillSaves) {
    WriteSampleTree();
    auto editor = OpenEditor();
    QTreeWidgetItem* three = Find(m_tree, "Three");
    Select(*editor, three);
    // An empty label is refused and the old label put back.
    three->setText(0, "");
    EXPECT_EQ(three->text(0), QStringLiteral("Three"));
    three->setText(0, "Drei");
    // A real rename reaches the entries and the file at once, with no message told.
    EXPECT_EQ(editor->Entries().at(3).at("Title"), "Drei");
    CTreeCtrlXML back;
    ASSERT_TRUE(back.LoadFromXml(PlanTreePath()));
    EXPECT_EQ(back.Items()[1].label, "Drei");
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(PlanDialogsTest, DeleteAsksAndRemovesCheckedItemsWithTheirSubtreesFiles) {
    WriteSampleTree();
    for (int id : {0, 1, 2, 3}) {
        // Every item, the group included, gets a command file, so the deletion can be checked file
        // by file.
        ASSERT_TRUE(SavePlanCommands(id, {Cmd(id, "#x")}));
    }
    auto editor = OpenEditor();
    // Checking the group checks its subtree; one child is unchecked again.
    Find(m_tree, "Group")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Find(m_tree, "One")->checkState(0), Qt::Checked);
    Find(m_tree, "One")->setCheckState(0, Qt::Unchecked);

    // The queued No answers the one confirmation, and both top-level items stay.
    m_notifier->QueueAnswer(kIdNo);
    Click(*editor, "deletePlans");
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "确定要删除吗?");
    EXPECT_EQ(m_notifier->Messages()[0].caption, "确认");
    EXPECT_EQ(m_tree->topLevelItemCount(), 2);

    // With Yes, the checked group goes with its whole subtree, so One goes too although it was
    // unchecked.
    m_notifier->QueueAnswer(kIdYes);
    Click(*editor, "deletePlans");
    ASSERT_EQ(m_tree->topLevelItemCount(), 1);
    EXPECT_EQ(m_tree->topLevelItem(0)->text(0), QStringLiteral("Three"));
    for (int id : {0, 1, 2}) {
        EXPECT_FALSE(fs::exists(PlanCommandPath(id))) << id; // the unchecked child's file too
    }
    EXPECT_TRUE(fs::exists(PlanCommandPath(3)));
    // The highest id left is 3; the next item is 4.
    Click(*editor, "addPlan");
    EXPECT_TRUE(editor->Entries().contains(4));
}

TEST_F(PlanDialogsTest, CommandsAreAddedAndDeletedWithTheFileWrittenAtOnce) {
    WriteSampleTree();
    // Stands in for the command form and returns the same command on every add.
    auto editor =
        OpenEditor([](QWidget*) { return Editor::NewCommand{"n", 0, 0, "A1 B2", "LoopDev", "250"}; });
    Click(*editor, "addCommand");
    // No plan is selected, so the add is refused with the prompt.
    EXPECT_EQ(m_notifier->Texts(), Texts{"请选择对应的预案!"});
    // A group shuts the button, and the handler refuses it too.
    Select(*editor, Find(m_tree, "Group"));
    EXPECT_FALSE(editor->findChild<QPushButton*>("addCommand")->isEnabled());
    // Called directly, bypassing the disabled button, to show the handler refuses a group by
    // itself: the prompt is told a second time.
    editor->OnAddCommand();
    EXPECT_EQ(m_notifier->Texts(), (Texts{"请选择对应的预案!", "请选择对应的预案!"}));

    Select(*editor, Find(m_tree, "Three"));
    Click(*editor, "addCommand");
    Click(*editor, "addCommand");
    ASSERT_EQ(m_rows->rowCount(), 2);
    // The row shows the scene type, and the stored command keeps the returned command's disabled
    // flag, delay 250 and device LoopDev.
    EXPECT_EQ(m_rows->item(0, Editor::kColType)->text(), QString::fromUtf8(kFuncTypeScene));
    PlanCommandList stored = LoadPlanCommands(3);
    ASSERT_EQ(stored.commands.size(), 2u);
    EXPECT_EQ(stored.commands[0].m_Enable, 0);
    EXPECT_EQ(stored.commands[0].m_delayTime, 250);
    EXPECT_EQ(stored.commands[0].m_controlDev, "LoopDev");

    // Deleting every selected row empties both the table and plan 3's command file.
    m_rows->selectAll();
    Click(*editor, "deleteCommand");
    EXPECT_EQ(m_rows->rowCount(), 0);
    EXPECT_TRUE(LoadPlanCommands(3).commands.empty());

    Click(*editor, "deviceManager");
    EXPECT_EQ(m_deviceRuns, 1);
    // After the device-manager run, the choices hold Controller and LoopDev.
    EXPECT_EQ(editor->DeviceChoices(), (QStringList{"Controller", "LoopDev"}));
}

TEST_F(PlanDialogsTest, UntouchedCommandFormGivesTheDefaults) {
    // One third-party device is saved under the list's file name. The form's device choice then
    // holds three entries.
    ASSERT_TRUE(SaveThirdPartyDevices({{"proj", "1", "127.0.0.1", "5000", "COM1", "9600", "", ""}},
                                      kThirdPartyDevicesName));
    CPlanPro pro;
    EXPECT_EQ(pro.findChild<QComboBox*>("planDevice")->count(), 3);
    QTest::keyClick(&pro, Qt::Key_Escape); // never closes the form
    EXPECT_EQ(pro.result(), 0);
    QTest::mouseClick(pro.findChild<QPushButton*>("ok"), Qt::LeftButton);
    // Untouched, the form accepts with these defaults, and the delay stays empty.
    EXPECT_EQ(pro.result(), QDialog::Accepted);
    EXPECT_EQ(pro.m_name, "新命令");
    EXPECT_EQ(pro.m_isCustom, 1);
    EXPECT_EQ(pro.m_enable, 1);
    EXPECT_EQ(pro.m_content, "");
    EXPECT_EQ(pro.m_device, "Controller");
    EXPECT_EQ(pro.m_delay, "");
}

// Panels send through m_targets, and their settings button only counts editor runs instead of
// opening the editor.
class PlanPanelTest : public PlanDialogsTest {
protected:
    std::unique_ptr<CSystemPlanDialog> OpenPanel() {
        auto panel = std::make_unique<CSystemPlanDialog>(m_targets, test::Context().Time(), nullptr, nullptr,
                                                         [this](QWidget*) { ++m_editorRuns; });
        m_panelTree = panel->findChild<QTreeWidget*>("planTree");
        return panel;
    }
    // Sync waits for the panel's runner, so every send from a run is recorded before Take empties
    // the list.
    Texts Sent(CSystemPlanDialog& panel) {
        panel.Runner().Sync();
        return m_targets->Take();
    }
    std::shared_ptr<RecordingTargets> m_targets = std::make_shared<RecordingTargets>();
    QTreeWidget* m_panelTree = nullptr;
    int m_editorRuns = 0;
};

TEST_F(PlanPanelTest, DoubleClickRunsPlansButNotGroups) {
    WriteSampleTree();
    ASSERT_TRUE(SavePlanCommands(0, {Cmd(0, "#group")}));
    ASSERT_TRUE(SavePlanCommands(2, {Cmd(2, "#a"), Cmd(2, "#off", 0), Cmd(2, "#b")}));
    auto panel = OpenPanel();
    panel->show();
    // The group has a command file of its own, yet double-clicking it sends nothing.
    panel->OnTreeDblClick(Find(m_panelTree, "Group"));
    EXPECT_EQ(Sent(*panel), Texts{});
    panel->OnTreeDblClick(Find(m_panelTree, "Two"));
    // Plan 2's disabled command is skipped. The other two are sent in order, without the leading #
    // of their content.
    EXPECT_EQ(Sent(*panel), (Texts{"C:a", "C:b"}));

    // The filter selects the first match below the first item.
    panel->findChild<QLineEdit*>("planFilter")->setText("Tw");
    EXPECT_EQ(m_panelTree->currentItem(), Find(m_panelTree, "Two"));
}

TEST_F(PlanPanelTest, HotKeysGetOneApplicationShortcutPerCombination) {
    WriteSampleTree();
    CTreeCtrlXML tree;
    ASSERT_TRUE(tree.LoadFromXml(PlanTreePath()));
    auto entries = tree.GetItemAttributes();
    // Plan 3 gets vK 65 with wM 9. The panel reduces this to {65, 1}, the same combination plan 2
    // already uses.
    entries[3]["vK"] = "65";
    entries[3]["wM"] = "9"; // Shift with the extended bit
    tree.SetItemAttributes(entries);
    ASSERT_TRUE(tree.SaveToXml(PlanTreePath()));
    ASSERT_TRUE(SavePlanCommands(2, {Cmd(2, "#two")}));
    ASSERT_TRUE(SavePlanCommands(3, {Cmd(3, "#three")}));
    auto panel = OpenPanel();
    // Both plans share one combination, so it is listed once and only one shortcut is made.
    EXPECT_EQ(panel->HotKeys(), (std::vector<std::pair<int, int>>{{65, 1}}));
    const auto shortcuts = panel->findChildren<QShortcut*>();
    ASSERT_EQ(shortcuts.size(), 1);
    EXPECT_EQ(shortcuts[0]->key(), QKeySequence(Qt::SHIFT | Qt::Key_A));
    EXPECT_EQ(shortcuts[0]->context(), Qt::ApplicationShortcut);
    // The one shortcut runs both plans, 2 and then 3.
    emit shortcuts[0]->activated();
    EXPECT_EQ(Sent(*panel), (Texts{"C:two", "C:three"}));
    // vK 65 with modifier 0 matches no registered combination, so nothing runs.
    panel->OnHotKey(0, 65);
    EXPECT_EQ(Sent(*panel), Texts{});
}

TEST_F(PlanPanelTest, SettingAndPollingAreForAdministratorsOnly) {
    WriteSampleTree();
    // For each non-administrator level both controls stay hidden, and a direct OnSetting call
    // still opens no editor.
    for (int level : {kLevelNormalUser, kLevelSceneUser}) {
        test::SignInAs(level);
        auto panel = OpenPanel();
        panel->show();
        EXPECT_FALSE(panel->findChild<QPushButton*>("settingButton")->isVisible()) << level;
        EXPECT_FALSE(panel->findChild<QCheckBox*>("autoPollCheck")->isVisible());
        panel->OnSetting();
        EXPECT_EQ(m_editorRuns, 0);
    }
    test::SignInAs(kLevelAdministrator);
    auto panel = OpenPanel();
    panel->show();
    EXPECT_TRUE(panel->findChild<QPushButton*>("settingButton")->isVisible());
    QTest::mouseClick(panel->findChild<QPushButton*>("settingButton"), Qt::LeftButton);
    EXPECT_EQ(m_editorRuns, 1);
    // After the editor run the hot keys are registered again, and there is still one combination.
    EXPECT_EQ(panel->HotKeys().size(), 1u); // registered again after the editor
}

TEST_F(PlanPanelTest, PlanButtonsComeFromIconsAndEnabledCommandsAndRunTheirPlan) {
    CTreeCtrlXML tree;
    // Four top-level plans with ids 1, 5, 6 and 7. Plan 5 has two commands and plan 7 only a
    // disabled one.
    tree.Items() = {{"a", 1, false, {}}, {"b", 5, false, {}}, {"c", 6, false, {}}, {"d", 7, false, {}}};
    tree.SetItemAttributes({{1, Entry(1, "a", false, {{"iconIndex", "2"}})},
                            {5, Entry(5, "b", false, {{"iconIndex", "9"}})},
                            {6, Entry(6, "c", false, {{"iconIndex", "0"}})},
                            {7, Entry(7, "d", false, {{"iconIndex", "4"}})}});
    ASSERT_TRUE(tree.SaveToXml(PlanTreePath()));
    ASSERT_TRUE(SavePlanCommands(1, {Cmd(1, "#one")}));
    ASSERT_TRUE(SavePlanCommands(5, {Cmd(5, "#five"), Cmd(5, "#more")}));
    ASSERT_TRUE(SavePlanCommands(6, {Cmd(6, "#six")}));
    ASSERT_TRUE(SavePlanCommands(7, {Cmd(7, "#seven", 0)}));

    auto panel = OpenPanel();
    std::vector<std::tuple<int, std::string, int>> added;
    panel->AddPlanButtonsToRibbon(
        [&](int id, const std::string& title, int icon) { added.emplace_back(id, title, icon); });
    // Only plans 1 and 5 get buttons: plan 6 has icon 0 and plan 7 has no enabled command.
    EXPECT_EQ(added, (std::vector<std::tuple<int, std::string, int>>{{1, "a", 2}, {5, "b", 9}}));

    // In the main window: the panel sits on the plan page and the buttons run through it.
    CMainFrame frame(test::Context(), test::Subsystems());
    auto* framePanel = qobject_cast<CSystemPlanDialog*>(frame.GetPlanPage());
    ASSERT_NE(framePanel, nullptr);
    // Runs pending deferred deletes, so widgets scheduled for deletion are gone before the ribbon
    // is searched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto hasButton = [&frame](int id) {
        for (QToolButton* b : frame.GetRibbon()->findChildren<QToolButton*>()) {
            if (b->property("commandId").toInt() == id) {
                return true;
            }
        }
        return false;
    };
    // The command ids checked are 360000 plus the plan id: plans 1 and 5 have buttons, 6 and 7 do
    // not.
    EXPECT_TRUE(hasButton(360001));
    EXPECT_TRUE(hasButton(360005));
    EXPECT_FALSE(hasButton(360006));
    EXPECT_FALSE(hasButton(360007));
    // Triggering plan 5's command runs it through the frame's panel. Sync waits for that run to
    // finish before the frame is destroyed.
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(360005));
    framePanel->Runner().Sync();
}

TEST_F(PlanPanelTest, TheIconChoiceIsTheIconListAndTheChosenIndexMakesTheRibbonButton) {
    WriteSampleTree();
    ASSERT_TRUE(SavePlanCommands(2, {Cmd(2, "#a")}));
    auto editor = OpenEditor({}, &FrameIcons::PlanImage);
    editor->show();
    auto* icons = editor->findChild<CLargeIconComboBox*>("iconChoice");
    ASSERT_NE(icons, nullptr);
    // Ten entries, each only an icon with its index as data, in rows 34 high for 32-pixel icons.
    ASSERT_EQ(icons->count(), 10);
    for (int i = 0; i < icons->count(); ++i) {
        EXPECT_TRUE(icons->itemText(i).isEmpty()) << i;
        EXPECT_FALSE(icons->itemIcon(i).isNull()) << i;
        EXPECT_EQ(icons->itemData(i).toInt(), i);
        EXPECT_EQ(icons->view()->sizeHintForRow(i), 34) << i;
    }
    EXPECT_EQ(icons->iconSize(), QSize(32, 32));
    EXPECT_EQ(icons->height(), 17);
    EXPECT_EQ(icons->currentIndex(), -1) << "nothing chosen before a plan is";

    // The operator picks icon 7 from the open list and saves.
    Select(*editor, Find(m_tree, "Two"));
    // Shows plan Two's stored icon 5.
    EXPECT_EQ(icons->currentIndex(), 5);
    // Opens the list, presses Down or Up once per step between the current and wanted index, and
    // confirms with Return, which must close the list. From 5 to 7 that is two Down presses.
    const auto choose = [&](int index) {
        icons->showPopup();
        QAbstractItemView* list = icons->view();
        ASSERT_TRUE(list->isVisible());
        const Qt::Key key = index > icons->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
        for (int n = std::abs(index - icons->currentIndex()); n > 0; --n) {
            QTest::keyClick(list, key);
        }
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(icons->currentIndex(), index);
    };
    choose(7);
    Click(*editor, "save");
    const auto storedIcon = [] {
        CTreeCtrlXML back;
        EXPECT_TRUE(back.LoadFromXml(PlanTreePath()));
        return back.GetItemAttributes().at(2).at("iconIndex");
    };
    // The file stores "7", and a fresh panel makes one button for plan 2 with icon 7.
    EXPECT_EQ(storedIcon(), "7");
    const auto buttons = [this] {
        std::vector<std::pair<int, int>> added;
        OpenPanel()->AddPlanButtonsToRibbon(
            [&](int id, const std::string&, int icon) { added.emplace_back(id, icon); });
        return added;
    };
    EXPECT_EQ(buttons(), (std::vector<std::pair<int, int>>{{2, 7}}));

    // Read back on the next opening; index 0 takes the plan's button away.
    editor = OpenEditor({}, &FrameIcons::PlanImage);
    icons = editor->findChild<CLargeIconComboBox*>("iconChoice");
    editor->show();
    Select(*editor, Find(m_tree, "Two"));
    EXPECT_EQ(icons->currentIndex(), 7);
    choose(0);
    Click(*editor, "save");
    // Icon 0 is stored as "0" and the plan loses its button.
    EXPECT_EQ(storedIcon(), "0");
    EXPECT_EQ(buttons(), (std::vector<std::pair<int, int>>{}));
}

TEST_F(PlanDialogsTest, TheStoredIconIndexIsReadAndWrittenBackAsBefore) {
    struct Case {
        const char* stored; // nullptr: no attribute
        int shown;
        const char* saved;
    };
    // Stored indexes 5 and 9 show and save unchanged. A missing attribute shows and saves 0. Both
    // -1 and the out-of-range 12 show no choice and save "-1".
    const Case cases[] = {
        {"5", 5, "5"}, {nullptr, 0, "0"}, {"-1", -1, "-1"}, {"12", -1, "-1"}, {"9", 9, "9"}};
    for (const Case& c : cases) {
        CTreeCtrlXML tree;
        tree.Items() = {PlanTreeItem{"P", 0, false, {}}};
        PlanAttributes more;
        if (c.stored) {
            more["iconIndex"] = c.stored;
        }
        tree.SetItemAttributes({{0, Entry(0, "P", false, more)}});
        ASSERT_TRUE(tree.SaveToXml(PlanTreePath()));
        auto editor = OpenEditor(); // no pictures: the ten entries are there all the same
        auto* icons = editor->findChild<CLargeIconComboBox*>("iconChoice");
        ASSERT_NE(icons, nullptr);
        ASSERT_EQ(icons->count(), 10);
        Select(*editor, Find(m_tree, "P"));
        EXPECT_EQ(icons->currentIndex(), c.shown) << (c.stored ? c.stored : "none");
        Click(*editor, "save");
        CTreeCtrlXML back;
        ASSERT_TRUE(back.LoadFromXml(PlanTreePath()));
        EXPECT_EQ(back.GetItemAttributes().at(0).at("iconIndex"), c.saved);
    }
}

TEST_F(PlanPanelTest, ATreeFileNestedTooDeeplyIsReportedAtStartAndKept) {
    // 30,000 levels overflowed the stack at every start until the file was deleted.
    std::string bytes = "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?><XML><Items>";
    for (int i = 0; i < 30000; ++i) {
        bytes += "<Item Title=\"p\" ID=\"" + std::to_string(i) + "\">";
    }
    for (int i = 0; i < 30000; ++i) {
        bytes += "</Item>";
    }
    bytes += "</Items></XML>";
    test::WriteBytes(PlanTreePath(), bytes);

    // Starting the main window reads the file, and the plan tree stays empty.
    CMainFrame frame(test::Context(), test::Subsystems());
    auto* framePanel = qobject_cast<CSystemPlanDialog*>(frame.GetPlanPage());
    ASSERT_NE(framePanel, nullptr);
    auto* tree = framePanel->findChild<QTreeWidget*>("planTree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    const Texts told = m_notifier->Texts();
    // The not-read message is told exactly once. rfind at position 0 checks that a text starts
    // with it.
    EXPECT_EQ(std::count_if(told.begin(), told.end(),
                            [](const std::string& t) { return t.rfind(kPlanTreeNotRead, 0) == 0; }),
              1);
    // The file is left byte for byte as written, neither rewritten nor deleted.
    EXPECT_EQ(test::ReadBytes(PlanTreePath()), bytes);
}

TEST(PlanHotKeyTableTest, StoredKeysMapToQtAndBack) {
    struct Case {
        StoredHotKey stored;
        QKeyCombination key;
    };
    // Each stored pair must map to its Qt combination and back again. Flag 8 is dropped on the way
    // to Qt, yet comes back for Left and Delete, so the reverse mapping adds it for those keys.
    const std::vector<Case> cases = {
        {{65, 1}, QKeyCombination(Qt::ShiftModifier, Qt::Key_A)},
        {{0x70 + 4, 2}, QKeyCombination(Qt::ControlModifier, Qt::Key_F5)},
        {{'7', 4 | 2}, QKeyCombination(Qt::AltModifier | Qt::ControlModifier, Qt::Key_7)},
        {{0x63, 0}, QKeyCombination(Qt::KeypadModifier, Qt::Key_3)},
        {{0x25, 8}, QKeyCombination(Qt::NoModifier, Qt::Key_Left)},
        {{0x2E, 2 | 8}, QKeyCombination(Qt::ControlModifier, Qt::Key_Delete)},
        {{0xBC, 0}, QKeyCombination(Qt::NoModifier, Qt::Key_Comma)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtKeyOfHotKey(c.stored), c.key) << c.stored.vK;
        EXPECT_EQ(HotKeyOfQtKey(c.key), c.stored) << c.stored.vK;
    }
    // vK 0 and 0xFF give no Qt key, and a bare Shift key has no stored form.
    EXPECT_FALSE(QtKeyOfHotKey({0, 0}));
    EXPECT_FALSE(QtKeyOfHotKey({0xFF, 1}));
    EXPECT_FALSE(HotKeyOfQtKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_Shift)));
}

} // namespace
} // namespace quorlen
