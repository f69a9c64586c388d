#include "video/ui/PortTreeMenus.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <optional>
#include <string>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InitialManager.h"
#include "model/OutputManager.h"
#include "shell/CommandIds.h"
#include "video/RtspSourceEditor.h"
#include "video/ui/CameraListDlg.h"
#include "video/ui/DlgInputPassWordAndUserName.h"
#include "video/ui/DlgRtspUrl.h"
#include "video/ui/EdidFileChooser.h"
#include "video/ui/RenameDlg.h"
#include "widgets/FrameSite.h"
#include "widgets/ModelNoticeBox.h"

namespace quorlen {

namespace {

// The frame's trees keep each item's list index here.
constexpr int kIndexRole = Qt::UserRole;
constexpr int kNoSignalQuery = -1;

QString treeText(const char* key) {
    return QString::fromStdString(GetLangText("KDTreeCtrl", key));
}

QAction* addEntry(QMenu& menu, int id, const char* key) {
    QAction* action = menu.addAction(treeText(key));
    action->setData(id);
    return action;
}

int chosenId(QAction* action) {
    return action ? action->data().toInt() : 0;
}

constexpr int kIpStreamBoard = 0x7051;

// Signal types without an EDID of their own: SDI, CVBS and the PAL/NTSC variants.
bool TakesEdid(int signalType) {
    switch (signalType) {
    case 3:
    case 0:
    case 32:
    case 33:
    case 34:
    case 35:
        return false;
    default:
        return true;
    }
}

} // namespace

PortTreeMenus::PortTreeMenus(FrameSite& site)
    : QObject(site.Window()), m_site(site), m_window(site.Window()) {
    const struct {
        QTreeWidget* tree;
        bool inputs;
    } trees[] = {{site.GetSourceTree(), true}, {site.GetOutputTree(), false}};
    for (const auto& t : trees) {
        if (!t.tree) {
            continue;
        }
        t.tree->setContextMenuPolicy(Qt::CustomContextMenu);
        QTreeWidget* tree = t.tree;
        const bool inputs = t.inputs;
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this, tree, inputs](const QPoint& pos) { onContextMenu(tree, pos, inputs); });
    }
}

PortTreeMenus::~PortTreeMenus() {
    CInputManager::SetEdidFileChooser({});
}

void PortTreeMenus::onContextMenu(QTreeWidget* tree, const QPoint& viewportPos, bool inputs) {
    QTreeWidgetItem* item = tree->itemAt(viewportPos);
    if (!item) {
        return;
    }
    tree->setCurrentItem(item);
    tree->setFocus();
    const QPoint globalPos = tree->viewport()->mapToGlobal(viewportPos);
    if (inputs) {
        ShowInputMenu(item, globalPos);
    } else {
        ShowOutputMenu(item, globalPos);
    }
}

void PortTreeMenus::ShowInputMenu(QTreeWidgetItem* item, const QPoint& globalPos) {
    CInputManager* inputs = GetInputManager();
    const int index = item ? item->data(0, kIndexRole).toInt() : -1;
    const std::int32_t address = inputs->GetPortAddress(index);
    if (address < 0) {
        return;
    }
    int signalType = kNoSignalQuery;
    if (!IsAccepted(GetCommunicateManager()->CmdRPM3(static_cast<std::uint32_t>(address), kPrefixInput,
                                                     signalType))) {
        signalType = kNoSignalQuery;
    }
    // The board tells whether the input takes a stream address: only IP-stream boards do.
    const bool ipInput =
        GetCommunicateManager()->CmdRDID(static_cast<std::uint32_t>(address), kPrefixInput) == kIpStreamBoard;

    QMenu menu(m_window);
    menu.setObjectName(QStringLiteral("inputPortMenu"));
    addEntry(menu, cmd::kRefreshSources, "strMenu1");
    addEntry(menu, cmd::kRenamePort, "strMenu2");
    if (ipInput && inputs->GetSubPortCode(index) != kChildParentOfFour) {
        addEntry(menu, cmd::kRtspAddress, "strMenu23");
        // The same caption in every language.
        menu.addAction(QStringLiteral("\u7F51\u7EDC\u6444\u50CF\u5934\u5217\u8868"))
            ->setData(cmd::kCameraSourceList);
    }
    if (!ipInput && TakesEdid(signalType)) {
        addEntry(menu, cmd::kEdidUpdate, "strMenu21");
    }

    switch (chosenId(menu.exec(globalPos))) {
    case cmd::kRefreshSources:
        refreshSources();
        break;
    case cmd::kRenamePort:
        renameInput(index, globalPos);
        break;
    case cmd::kRtspAddress:
        editRtspSource(index, globalPos);
        break;
    case cmd::kCameraSourceList: {
        CCameraListDlg dialog(m_window);
        dialog.SetPortIndex(index);
        dialog.exec();
        break;
    }
    case cmd::kEdidUpdate:
        if (const auto notice = NoticeOf(inputs->UpdateEdid(index))) {
            ShowModelNotice(*notice);
        }
        break;
    default:
        break;
    }
    // Also after a dismissed menu: the port's texts may have changed on the device meanwhile.
    m_site.UpdateSourceTreeTexts();
}

void PortTreeMenus::ShowOutputMenu(QTreeWidgetItem* item, const QPoint& globalPos) {
    const int index = item ? item->data(0, kIndexRole).toInt() : -1;
    if (GetOutputManager()->GetPortAddress(index) < 0) {
        return;
    }
    QMenu menu(m_window);
    menu.setObjectName(QStringLiteral("outputPortMenu"));
    addEntry(menu, cmd::kRenamePort, "strMenu2");
    if (chosenId(menu.exec(globalPos)) == cmd::kRenamePort) {
        renameOutput(index, globalPos);
    }
}

void PortTreeMenus::refreshSources() {
    CInitialManager* runner = GetInitialManager();
    const int previous = runner->GetTask();
    runner->SetTask(CInitialManager::kTaskRefreshSources);
    // Without a link nothing ran; the runner keeps the task it had.
    if (runner->RunTask(true) == 0) {
        runner->SetTask(previous);
    }
}

void PortTreeMenus::renameInput(int index, const QPoint& at) {
    GetInputManager()->RenamePort(index, at.x(), at.y(), 0, renamePrompt());
}

void PortTreeMenus::editRtspSource(int index, const QPoint& at) {
    RtspSourceEditor editor(*GetInputManager());
    editor.EditRtspSource(
        index, at.x(), at.y(),
        [this](const std::string& current, int x, int y) -> std::optional<std::string> {
            CDlgRtspUrl dialog(QString::fromStdString(current), m_window);
            dialog.SetPosition(QPoint(x, y));
            if (dialog.exec() != QDialog::Accepted) {
                return std::nullopt;
            }
            return dialog.GetAddress().toStdString();
        },
        [this, &editor](int input, const std::string& entered) {
            CDlgInputPassWordAndUserName dialog(editor, input, entered, m_window);
            dialog.exec();
        });
}

CInputManager::PortNamePrompt PortTreeMenus::renamePrompt() const {
    return [window = m_window](const std::string& current, int x, int y) -> std::optional<std::string> {
        CRenameDlg dialog(QString::fromStdString(current), window);
        dialog.SetPosition(QPoint(x, y));
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.GetName().toStdString();
    };
}

void PortTreeMenus::renameOutput(int index, const QPoint& at) {
    COutputManager* outputs = GetOutputManager();
    outputs->RenamePort(index, at.x(), at.y(), 1, renamePrompt());
    const int wall = outputs->GetWallIndex(index);
    std::string text = outputs->GetPortName(index).value_or(std::string{});
    if (wall == -1) {
        text += "(" + GetLangText("MainFrm", "strHaveNot") + ")";
    } else {
        text += "(" + GetLangText("KDTreeCtrl", "strScreen") + std::to_string(wall + 1) + ")";
    }
    text = m_site.GetOutputLabel(text, outputs->GetPortKey(index));
    const QString label = QString::fromStdString(text);
    // Looked up again: the list may have been rebuilt while the dialog was open.
    QTreeWidget* tree = m_site.GetOutputTree();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->data(0, kIndexRole).toInt() == index) {
            item->setText(0, label);
            item->setToolTip(0, label);
        }
    }
}

void InstallPortTreeMenus(FrameSite& site) {
    new PortTreeMenus(site);
    InstallEdidFileChooser(site.Window());
}

} // namespace quorlen
