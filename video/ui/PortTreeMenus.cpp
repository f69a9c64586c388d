#include "video/ui/PortTreeMenus.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <optional>
#include <string>
#include <utility>

#include "base/LangText.h"
#include "devicecfg/ui/ColorParamDlg.h"
#include "devicecfg/ui/SourcePropertyDlg.h"
#include "link/AudioFunction.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/PortLabel.h"
#include "model/LoadTargets.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "shell/InputPortMenu.h"
#include "video/OutputPortActions.h"
#include "video/PortSelection.h"
#include "video/PortTreeView.h"
#include "video/RtspSourceEditor.h"
#include "video/ui/CameraListDlg.h"
#include "video/ui/DlgInputPassWordAndUserName.h"
#include "video/ui/DlgRtspUrl.h"
#include "video/ui/EdidFileChooser.h"
#include "video/ui/KDTreeCtrl.h"
#include "video/ui/RenameDlg.h"
#include "video/ui/VideoProDlg.h"
#include "video/ui/VolumeSetDlg.h"
#include "widgets/FrameSite.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"
#include "widgets/UiNotifier.h"

namespace quorlen {

namespace {

const PackSection treeText{"KDTreeCtrl"};

QAction* addEntry(QMenu& menu, int id, const char* key) {
    QAction* action = menu.addAction(treeText(key));
    action->setData(id);
    return action;
}

int chosenId(QAction* action) {
    return action ? action->data().toInt() : 0;
}

void show(const Notice& notice) {
    PresentNotice(notice);
}

CKDTreeCtrl* portTree(QTreeWidget* tree) {
    return qobject_cast<CKDTreeCtrl*>(tree);
}

std::string outputVolumeLabel(std::int32_t output) {
    return std::to_string(output) + "Y";
}

// The window's port panes as a reload of the inputs refreshes them; the menus run on the GUI thread.
class SitePanes : public MainFrameTarget {
public:
    explicit SitePanes(FrameSite& site) : m_site(site) {}
    void RefreshSourceTree() override { m_site.RefreshSourceTree(); }
    void RefreshOutputList() override { m_site.RefreshOutputList(); }

private:
    FrameSite& m_site;
};

} // namespace

void OpenSourcePropertyDialog(QWidget* parent, CCommunicateManager& link, const CInputManager& names,
                              std::int32_t address, int portType) {
    CSourcePropertyDlg dialog(link, names, parent);
    dialog.SetPortAddress(address);
    dialog.SetPortType(portType);
    dialog.exec();
}

// Current entries are the submenu's default, drawn bold.
void AddPortMenuEntries(QMenu& menu, const std::vector<PortMenuEntry>& entries) {
    for (const PortMenuEntry& e : entries) {
        if (e.separator) {
            menu.addSeparator();
            continue;
        }
        const QString text = QString::fromStdString(e.text);
        if (!e.submenu.empty() || e.id == 0) {
            QMenu* sub = menu.addMenu(text);
            AddPortMenuEntries(*sub, e.submenu);
            continue;
        }
        QAction* action = menu.addAction(text);
        action->setData(e.id);
        action->setEnabled(e.enabled);
        if (e.current) {
            menu.setDefaultAction(action);
        }
    }
}

PortTreeMenus::PortTreeMenus(FrameSite& site, AppContext& context, std::shared_ptr<WallViewTarget> view)
    : QObject(site.Window()), m_site(site), m_parts(context.Model()), m_view(std::move(view)),
      m_window(site.Window()) {
    if (CKDTreeCtrl* tree = portTree(site.GetSourceTree())) {
        tree->SetMenuHandler(
            [this](CKDTreeCtrl&, QTreeWidgetItem* item, const QPoint& at) { ShowInputMenu(item, at); });
    }
    if (CKDTreeCtrl* tree = portTree(site.GetOutputTree())) {
        tree->SetMenuHandler(
            [this](CKDTreeCtrl&, QTreeWidgetItem* item, const QPoint& at) { ShowOutputMenu(item, at); });
    }
}

PortTreeMenus::~PortTreeMenus() {
    CInputManager::SetEdidFileChooser({});
}

void PortTreeMenus::ShowInputMenu(QTreeWidgetItem* item, const QPoint& globalPos) {
    CInputManager* inputs = m_parts.inputs.get();
    const int index = CKDTreeCtrl::GetPortIndex(item);
    if (inputs->GetPortAddress(index) < 0) {
        return;
    }
    const InputMenuFacts facts = ReadInputMenuFacts(*inputs, index, g_nSelectedSource);
    QMenu menu(m_window);
    menu.setObjectName(QStringLiteral("inputPortMenu"));
    AddPortMenuEntries(menu, PlanInputMenu(facts));
    RunInputCommand(chosenId(menu.exec(globalPos)), index, globalPos);
    // Also after a dismissed menu: the port's texts may have changed on the device meanwhile.
    m_site.UpdateSourceTreeTexts();
}

void PortTreeMenus::RunInputCommand(int id, int index, const QPoint& at) {
    CInputManager* inputs = m_parts.inputs.get();
    if (IsForcedModeCommand(id)) {
        if (const auto notice = ApplyForcedMode(*inputs, index, id)) {
            show(*notice);
        }
        return;
    }
    switch (id) {
    case cmd::kRefreshSources:
        refreshSources();
        break;
    case cmd::kRenamePort:
        renameInput(index, at);
        break;
    case cmd::kSwitchAuto:
    case cmd::kSwitchForcedInput:
        show(ApplySwitchMode(*inputs, index, id == cmd::kSwitchAuto ? 0 : 1));
        break;
    case cmd::kSignalProperty:
        OpenSourcePropertyDialog(m_window, *m_parts.link, *inputs, g_nSelectedSource,
                                 inputs->GetPortType(index));
        break;
    case cmd::kVideoPro: {
        CVideoProDlg dialog(*m_parts.link, m_window);
        dialog.SetPortAddress(g_nSelectedSource);
        dialog.exec();
        break;
    }
    case cmd::kEdidUpdate:
        if (const auto notice = NoticeOf(inputs->UpdateEdid(index))) {
            PresentNotice(*notice);
        }
        break;
    case cmd::kRtspAddress:
        editRtspSource(index, at);
        break;
    case cmd::kCameraSourceList: {
        CCameraListDlg dialog(*m_parts.link, m_window);
        dialog.SetPortIndex(index);
        dialog.exec();
        break;
    }
    case cmd::kOpenSecondSubport:
    case cmd::kCloseSecondSubport: {
        SitePanes panes(m_site);
        WallViewTarget none;
        ApplySecondSubport(*inputs, *m_parts.matrixInputs, inputs->GetPortAddress(index),
                           id == cmd::kOpenSecondSubport, panes, m_view ? *m_view : none);
        m_site.RefreshOutputList();
        break;
    }
    case cmd::kOpenDoubleInput:
    case cmd::kCloseDoubleInput:
        toggleDoubleInput(inputs->GetPortAddress(index), id == cmd::kOpenDoubleInput);
        break;
    default:
        break;
    }
}

void PortTreeMenus::toggleDoubleInput(std::int32_t address, bool open) {
    const auto notice = ApplyDoubleInput(address, open);
    if (!notice) {
        return;
    }
    show(*notice);
    CKDTreeCtrl* tree = portTree(m_site.GetSourceTree());
    if (tree) {
        tree->OnSaveTreeState();
    }
    CInputManager* inputs = m_parts.inputs.get();
    inputs->LoadInputPorts();
    inputs->RefreshInputStatus();
    m_site.RefreshSourceTree();
    if (tree) {
        tree->OnRestoreTreeState();
    }
}

void PortTreeMenus::ShowOutputMenu(QTreeWidgetItem* item, const QPoint& globalPos) {
    if (!item) {
        return;
    }
    COutputManager* outputs = m_parts.outputs.get();
    const int index = outputs->GetIndexByAddress(g_nSelectedOutput);
    QMenu menu(m_window);
    menu.setObjectName(QStringLiteral("outputPortMenu"));
    addEntry(menu, cmd::kRenamePort, "strMenu2");
    addEntry(menu, cmd::kDeleteOutputMappings, "strMenu22");
    if (outputs->GetOutputFlag(index) != 0) {
        addEntry(menu, cmd::kColorPro, "strMenu27");
    }
    if (GetAudioFunction()->SupportsAudio(outputVolumeLabel(g_nSelectedOutput))) {
        // The same caption in every language.
        menu.addAction(QStringLiteral("\u97F3\u91CF\u8C03\u8282"))->setData(cmd::kPortVolume);
    }
    RunOutputCommand(chosenId(menu.exec(globalPos)), index, globalPos);
}

void PortTreeMenus::RunOutputCommand(int id, int index, const QPoint& at) {
    switch (id) {
    case cmd::kRenamePort:
        renameOutput(index, at);
        break;
    case cmd::kDeleteOutputMappings: {
        const UnmapOutcome outcome =
            DeleteOutputMappings(g_nSelectedOutput, GetPortTreeView(), *m_parts.outputs,
                                 [this] { m_site.UpdateOutputListTexts(); });
        if (const std::string text = UnmapOutcomeText(outcome); !text.empty()) {
            ShowMessage(text);
        }
        break;
    }
    case cmd::kColorPro: {
        CColorParamDlg dialog(g_nSelectedOutput, m_window);
        dialog.exec();
        break;
    }
    case cmd::kPortVolume: {
        CVolumeSetDlg dialog(outputVolumeLabel(g_nSelectedOutput), m_window);
        dialog.exec();
        break;
    }
    default:
        break;
    }
}

void PortTreeMenus::refreshSources() {
    m_parts.runner.get()->StartSourceRefresh();
}

void PortTreeMenus::renameInput(int index, const QPoint& at) {
    m_parts.inputs.get()->RenamePort(index, at.x(), at.y(), 0, renamePrompt());
}

void PortTreeMenus::editRtspSource(int index, const QPoint& at) {
    RtspSourceEditor editor(*m_parts.inputs.get());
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
    COutputManager* outputs = m_parts.outputs.get();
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
    if (CKDTreeCtrl* tree = portTree(m_site.GetOutputTree())) {
        if (QTreeWidgetItem* item = tree->FindItemByIndex(index)) {
            item->setText(0, label);
        }
    }
    if (const PortTreeView& view = GetPortTreeView(); view.redraw) {
        view.redraw();
    }
}

void InstallPortTreeMenus(FrameSite& site, AppContext& context, std::shared_ptr<WallViewTarget> view) {
    new PortTreeMenus(site, context, std::move(view));
    InstallEdidFileChooser(site.Window());
}

} // namespace quorlen
