/*
 * Builds and runs the right-click menus of the source and output port trees. The constructor hooks
 * both trees' menu handlers. Each click first asks the device what to offer through a CallLink on
 * m_menuCalls, and the menu shows in the reply. The chosen command id goes to RunInputCommand or
 * RunOutputCommand. Device work runs off the window through m_commandCalls, and the reply
 * callbacks apply results to the FrameSite and the wall view. Replies are dropped when cancelled
 * or when the port's address no longer matches. The object is parented to the site window, and its
 * destructor clears the EDID chooser that InstallPortTreeMenus sets.
 */
#include "video/ui/PortTreeMenus.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/LangText.h"
#include "link/AudioFunction.h"
#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/LinkStatus.h"
#include "link/PortLabel.h"
#include "model/LoadTargets.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "shell/InputPortMenu.h"
#include "shell/OutputPortActions.h"
#include "shell/PortSelection.h"
#include "shell/PortTreeView.h"
#include "video/NetCameras.h"
#include "video/RtspSourceEditor.h"
#include "video/ui/CameraListDlg.h"
#include "video/ui/DlgInputPassWordAndUserName.h"
#include "video/ui/DlgRtspUrl.h"
#include "video/ui/EdidFileChooser.h"
#include "video/ui/RenameDlg.h"
#include "video/ui/VideoProDlg.h"
#include "video/ui/VolumeSetDlg.h"
#include "widgets/ColorParamDlg.h"
#include "widgets/EdidUploadCall.h"
#include "widgets/FrameSite.h"
#include "widgets/KDTreeCtrl.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"
#include "widgets/PortMenuEntries.h"
#include "widgets/SourcePropertyDlg.h"

namespace quorlen {

namespace {

// Menu captions are looked up in the "KDTreeCtrl" text section.
const PackSection treeText{"KDTreeCtrl"};

// The command id travels in the action's data; chosenId reads it back after exec.
QAction* addEntry(QMenu& menu, int id, const char* key) {
    QAction* action = menu.addAction(treeText(key));
    action->setData(id);
    return action;
}

int chosenId(QAction* action) {
    // A dismissed menu returns a null action, which gives 0.
    return action ? action->data().toInt() : 0;
}

void show(const Notice& notice) {
    PresentNotice(notice);
}

CKDTreeCtrl* portTree(QTreeWidget* tree) {
    return qobject_cast<CKDTreeCtrl*>(tree);
}

std::string outputVolumeLabel(std::int32_t output) {
    // Output 5 gives "5Y"; the same label is used for the volume support query and for the volume
    // dialog.
    return std::to_string(output) + "Y";
}

// What a reload of the inputs off the window tells the window's panes and the wall view, kept and handed
// to them on the GUI thread.
class HeldPanes : public MainFrameTarget {
public:
    // These only record what was requested. The work lambda fills them off the window, and the
    // reply applies them on the GUI thread.
    void RefreshSourceTree() override { sources = true; }
    void RefreshOutputList() override { outputs = true; }
    bool sources = false;
    bool outputs = false;
};

class HeldCardTable : public WallViewTarget {
public:
    // Exists() answers with the value read from the real view before the call started.
    explicit HeldCardTable(bool exists) : m_exists(exists) {}
    bool Exists() const override { return m_exists; }
    void SetOutputCardTable(std::vector<tagOutputCardLayers> t) override { table = std::move(t); }
    std::optional<std::vector<tagOutputCardLayers>> table;

private:
    bool m_exists;
};

// Plain values carried from the work lambda to the reply, so no widget is touched off the window.
struct HeldReload {
    bool sources = false;
    bool outputs = false;
    std::optional<std::vector<tagOutputCardLayers>> table;
};

} // namespace

PortTreeMenus::PortTreeMenus(FrameSite& site, AppContext& context, const ContextPart<CCameraManager>& cameras,
                             std::shared_ptr<WallViewTarget> view)
    : QObject(site.Window()), m_site(site), m_parts(context.Model()), m_cameras(cameras),
      m_view(std::move(view)), m_window(site.Window()) {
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
    // Clears the chooser installed with this object, which refers to the window, so later uploads
    // no longer use it.
    CInputManager::SetEdidFileChooser({});
}

void PortTreeMenus::ShowInputMenu(QTreeWidgetItem* item, const QPoint& globalPos) {
    CInputManager* inputs = m_parts.inputs.get();
    const int index = CKDTreeCtrl::GetPortIndex(item);
    // A row with a negative port address has no port and gets no menu.
    if (inputs->GetPortAddress(index) < 0) {
        return;
    }
    // The menu shows once the device told what the port takes; a newer right-click replaces one that
    // still waits.
    m_menuCalls.Cancel();
    const InputMenuRow row = InputMenuRowOf(*inputs, index);
    CallLink<InputMenuFacts>(
        m_parts.link->Calls(), m_menuCalls, "input menu",
        [row, source = g_nSelectedSource](CCommunicateManager& link) {
            return ReadInputMenuFacts(link, row, source);
        },
        [this, index, address = row.address, globalPos](const LinkReply<InputMenuFacts>& reply) {
            // A lost link, or a list read again meanwhile: the click is for a row that is no more.
            if (reply.Cancelled() || m_parts.inputs.get()->GetPortAddress(index) != address) {
                return;
            }
            showInputMenu(reply.Value(), index, globalPos);
        });
}

void PortTreeMenus::showInputMenu(const InputMenuFacts& facts, int index, const QPoint& globalPos) {
    QMenu menu(m_window);
    menu.setObjectName(QStringLiteral("inputPortMenu"));
    AddPortMenuEntries(menu, PlanInputMenu(facts));
    // exec blocks until a choice is made or the menu is dismissed; a dismissed menu passes 0 to
    // RunInputCommand.
    RunInputCommand(chosenId(menu.exec(globalPos)), index, globalPos);
    // Also after a dismissed menu: the port's texts may have changed on the device meanwhile.
    m_site.UpdateSourceTreeTexts();
}

void PortTreeMenus::RunInputCommand(int id, int index, const QPoint& at) {
    CInputManager* inputs = m_parts.inputs.get();
    // Forced-mode ids are handled before the switch and never reach it.
    if (IsForcedModeCommand(id)) {
        // The port's row takes what the device accepted, off the window; the texts follow the answer.
        CallLink<std::optional<Notice>>(
            m_parts.link->Calls(), m_commandCalls, "forced mode",
            [inputs, index, id](CCommunicateManager& link) {
                return ApplyForcedMode(link, *inputs, index, id);
            },
            [this](const LinkReply<std::optional<Notice>>& reply) {
                if (!reply.Cancelled() && reply.Value()) {
                    show(*reply.Value());
                }
                // Runs also for a cancelled call, so the texts are refreshed in every case.
                m_site.UpdateSourceTreeTexts();
            });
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
        CallLink<Notice>(
            m_parts.link->Calls(), m_commandCalls, "switch mode",
            [inputs, index, mode = id == cmd::kSwitchAuto ? 0 : 1](CCommunicateManager& link) {
                return ApplySwitchMode(link, *inputs, index, mode);
            },
            [](const LinkReply<Notice>& reply) {
                if (!reply.Cancelled()) {
                    show(reply.Value());
                }
            });
        break;
    case cmd::kSignalProperty:
        // Uses the currently selected source address together with the clicked row's port type.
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
        // The upload's link calls go through m_commandCalls, like the other commands.
        UpdateEdidFromWindow(*m_parts.link, m_commandCalls, *inputs, index);
        break;
    case cmd::kRtspAddress:
        editRtspSource(index, at);
        break;
    case cmd::kCameraSourceList: {
        // The dialog sends its commands through m_commandCalls, so they belong to this object's
        // calls.
        CCameraListDlg dialog(*m_parts.link, *m_parts.inputs, *m_cameras, m_window);
        dialog.SetPortIndex(index);
        dialog.SendThrough(m_commandCalls);
        dialog.exec();
        break;
    }
    case cmd::kOpenSecondSubport:
    case cmd::kCloseSecondSubport:
        // The port address is looked up when the command runs, after the menu closed.
        switchSecondSubport(inputs->GetPortAddress(index), id == cmd::kOpenSecondSubport);
        break;
    case cmd::kOpenDoubleInput:
    case cmd::kCloseDoubleInput:
        toggleDoubleInput(inputs->GetPortAddress(index), id == cmd::kOpenDoubleInput);
        break;
    default:
        break;
    }
}

void PortTreeMenus::switchSecondSubport(std::int32_t address, bool open) {
    // Both input lists are read again off the window; the panes and the wall view follow the answer.
    CallLink<HeldReload>(
        m_parts.link->Calls(), m_commandCalls, "second sub-port",
        [inputs = m_parts.inputs.get(), matrix = m_parts.matrixInputs.get(), address, open,
         viewExists = m_view && m_view->Exists()](CCommunicateManager& link) {
            HeldPanes panes;
            HeldCardTable view(viewExists);
            ApplySecondSubport(link, *inputs, *matrix, address, open, panes, view);
            // The card table is moved into the reply only if ApplySecondSubport set one.
            return HeldReload{panes.sources, panes.outputs, std::move(view.table)};
        },
        [this](const LinkReply<HeldReload>& reply) {
            if (!reply.Cancelled()) {
                const HeldReload& held = reply.Value();
                if (held.sources) {
                    m_site.RefreshSourceTree();
                }
                if (held.outputs) {
                    m_site.RefreshOutputList();
                }
                if (held.table && m_view) {
                    m_view->SetOutputCardTable(*held.table);
                }
            }
            // Runs even for a cancelled call, so the output list is refreshed at least once per
            // reply.
            m_site.RefreshOutputList();
        });
}

void PortTreeMenus::toggleDoubleInput(std::int32_t address, bool open) {
    // The input ports are read again off the window once the device took it; the tree follows the answer.
    CInputManager* inputs = m_parts.inputs.get();
    CallLink<std::optional<Notice>>(
        m_parts.link->Calls(), m_commandCalls, "double input",
        [inputs, address, open](CCommunicateManager& link) {
            // Only when a notice comes back are the input ports reloaded and their status
            // refreshed, still off the window.
            auto notice = ApplyDoubleInput(link, address, open);
            if (notice) {
                inputs->LoadInputPorts();
                inputs->RefreshInputStatus();
            }
            return notice;
        },
        [this](const LinkReply<std::optional<Notice>>& reply) {
            // A cancelled call, or no notice, changes nothing on screen.
            if (reply.Cancelled() || !reply.Value()) {
                return;
            }
            show(*reply.Value());
            // The tree's expansion state is saved before the rebuild and restored after it;
            // without a tree only the refresh runs.
            CKDTreeCtrl* tree = portTree(m_site.GetSourceTree());
            if (tree) {
                tree->OnSaveTreeState();
            }
            m_site.RefreshSourceTree();
            if (tree) {
                tree->OnRestoreTreeState();
            }
        });
}

void PortTreeMenus::ShowOutputMenu(QTreeWidgetItem* item, const QPoint& globalPos) {
    if (!item) {
        return;
    }
    // As the input menu: shown once the device told whether the output has a volume.
    m_menuCalls.Cancel();
    // The selected output is captured before the call, so the reply shows the menu for this
    // output.
    const std::int32_t output = g_nSelectedOutput;
    CallLink<bool>(
        m_parts.link->Calls(), m_menuCalls, "output menu",
        [label = outputVolumeLabel(output)](CCommunicateManager& link) {
            return link.Audio().SupportsAudio(label);
        },
        [this, output, globalPos](const LinkReply<bool>& reply) {
            if (!reply.Cancelled()) {
                showOutputMenu(output, reply.Value(), globalPos);
            }
        });
}

void PortTreeMenus::showOutputMenu(std::int32_t output, bool volume, const QPoint& globalPos) {
    COutputManager* outputs = m_parts.outputs.get();
    // The index comes from the output address as the list is now; the menu commands also use
    // g_nSelectedOutput.
    const int index = outputs->GetIndexByAddress(output);
    QMenu menu(m_window);
    menu.setObjectName(QStringLiteral("outputPortMenu"));
    addEntry(menu, cmd::kRenamePort, "strMenu2");
    addEntry(menu, cmd::kDeleteOutputMappings, "strMenu22");
    // The colour entry appears only for outputs whose flag is non-zero.
    if (outputs->GetOutputFlag(index) != 0) {
        addEntry(menu, cmd::kColorPro, "strMenu27");
    }
    if (volume) {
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
        // The text refresh callback runs inside DeleteOutputMappings; an empty outcome text shows
        // no notice.
        const UnmapOutcome outcome =
            DeleteOutputMappings(*m_parts.link, g_nSelectedOutput, GetPortTreeView(), *m_parts.outputs,
                                 [this] { m_site.UpdateOutputListTexts(); });
        if (const std::string text = UnmapOutcomeText(outcome); !text.empty()) {
            PresentNotice(Notice(text));
        }
        break;
    }
    case cmd::kColorPro: {
        CColorParamDlg dialog(*m_parts.link, g_nSelectedOutput, m_window);
        dialog.exec();
        break;
    }
    case cmd::kPortVolume: {
        CVolumeSetDlg dialog(*m_parts.link, outputVolumeLabel(g_nSelectedOutput), m_window);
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
    // The address dialog opens once the device told the current address; the write and the credentials
    // step follow its answer, all off the window.
    const auto port = RtspSourceEditor(*m_parts.inputs.get()).PortOf(index);
    // A row without an RTSP port opens no dialog.
    if (!port) {
        return;
    }
    CallLink<std::string>(
        m_parts.link->Calls(), m_commandCalls, "RIIP",
        [port = *port](CCommunicateManager& link) { return RtspSourceEditor::ReadAddress(link, port); },
        [this, index, port = *port, at](const LinkReply<std::string>& reply) {
            RtspSourceEditor editor(*m_parts.inputs.get());
            // A lost link, or a list read again meanwhile: the choice was for a row that is no more.
            if (reply.Cancelled() || editor.PortOf(index) != port) {
                return;
            }
            // The address read is recorded for the row before the dialog opens, so it is kept even
            // if the dialog is cancelled.
            editor.TakeRead(index, reply.Value());
            CDlgRtspUrl dialog(QString::fromStdString(reply.Value()), m_window);
            dialog.SetPosition(at);
            // A cancelled dialog or an empty address writes nothing.
            if (dialog.exec() != QDialog::Accepted || dialog.GetAddress().isEmpty()) {
                return;
            }
            writeRtspSource(index, port, dialog.GetAddress().toStdString());
        });
}

void PortTreeMenus::writeRtspSource(int index, std::uint32_t port, const std::string& entered) {
    CallLink<int>(
        m_parts.link->Calls(), m_commandCalls, "WIIP",
        [port, entered](CCommunicateManager& link) {
            return RtspSourceEditor::WriteAddress(link, port, entered);
        },
        [this, index, port, entered](const LinkReply<int>& reply) {
            RtspSourceEditor editor(*m_parts.inputs.get());
            // Only the row check guards the reply here. Its status goes to TakeWriteAnswer, which
            // may call back with an input and address to open the credentials dialog.
            if (editor.PortOf(index) != port) {
                return;
            }
            editor.TakeWriteAnswer(
                index, entered, reply.Status(), [this, &editor](int input, const std::string& e) {
                    CDlgInputPassWordAndUserName dialog(editor, *m_parts.link, input, e, m_window);
                    dialog.exec();
                });
        });
}

CInputManager::PortNamePrompt PortTreeMenus::renamePrompt() const {
    // The window pointer is copied into the prompt; a cancelled dialog gives no name, and any
    // accepted name, even empty, is returned.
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
    // A port without a name starts from an empty string.
    std::string text = outputs->GetPortName(index).value_or(std::string{});
    // A wall index of -1 appends the "strHaveNot" text; otherwise the screen number is 1-based, so
    // wall 0 shows "(" + screen text + "1)".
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
    // redraw is optional and is called only when set.
    if (const PortTreeView& view = GetPortTreeView(); view.redraw) {
        view.redraw();
    }
}

void InstallPortTreeMenus(FrameSite& site, AppContext& context, const ContextPart<CCameraManager>& cameras,
                          std::shared_ptr<WallViewTarget> view) {
    // Not kept here: the window owns it as its QObject parent.
    new PortTreeMenus(site, context, cameras, std::move(view));
    // The EDID chooser is parented to the same window; the menus' destructor clears it again.
    InstallEdidFileChooser(site.Window());
}

} // namespace quorlen
