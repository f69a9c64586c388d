#include "mainwindow/SwitchPageSite.h"

#include <QPointer>
#include <QSettings>
#include <optional>

#include "mainwindow/ViewArea.h"
#include "matrix/SwitchLayout.h"
#include "matrix/ui/MatrixOutputNewNameDlg.h"
#include "matrix/ui/SwitchPage.h"
#include "model/InitialManager.h"
#include "model/LoadTargets.h"
#include "platform/HandOffMark.h"
#include "platform/Paths.h"
#include "video/ui/VolumeSetDlg.h"

namespace quorlen {

namespace {

QString profileFile() {
    return QString::fromStdString((ConfigFolder() / "Workspace.ini").string());
}

const QString kZoomKey = QStringLiteral("SwitchPage/ZoomLevel");

} // namespace

void SwitchPageWallViewModel::ApplySwitchList(std::span<const std::int32_t> values) {
    WallViewModel::ApplySwitchList(values);
    if (m_hooks.applySwitchList) {
        m_hooks.applySwitchList(values);
    }
}

void SwitchPageWallViewModel::RefreshSwitchPage() {
    if (m_hooks.refresh) {
        m_hooks.refresh();
    }
}

CSwitchPage* InstallSwitchPage(ViewArea& view, SwitchPageWallViewModel& model) {
    auto* page = new CSwitchPage;
    page->SetZoomLevel(view.GetSwitchZoomLevel());
    CSwitchPage::Hooks hooks;
    hooks.refreshAll = [] {
        CInitialManager* runner = GetInitialManager();
        runner->SetTask(CInitialManager::kTaskRefreshSources);
        runner->RunTask(true);
    };
    hooks.runVolumeDialog = [page](const std::string& label) {
        CVolumeSetDlg dialog(label, page);
        dialog.exec();
        return static_cast<int>(dialog.GetVolume());
    };
    hooks.askOutputName = [page](const QString& current) -> std::optional<QString> {
        CMatrixOutputNewNameDlg dialog(page);
        dialog.SetName(current);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.GetName();
    };
    page->SetHooks(std::move(hooks));
    view.SetSwitchPageWidget(page);

    QPointer<CSwitchPage> guarded(page);
    model.SetPageHooks({.applySwitchList =
                            [guarded](std::span<const std::int32_t> values) {
                                if (guarded) {
                                    guarded->ApplySwitchList(values);
                                }
                            },
                        .refresh =
                            [guarded] {
                                if (guarded) {
                                    QMetaObject::invokeMethod(guarded.data(),
                                                              MarkHandOff([guarded] { guarded->Refresh(); }),
                                                              Qt::QueuedConnection);
                                }
                            }});
    const std::shared_ptr<LoadTargets> targets = GetInitialManager()->SharedTargets();
    targets->SetSwitchPage(page->MakeLoadTarget());
    QObject::connect(page, &QObject::destroyed, [&model, targets] {
        model.SetPageHooks({});
        targets->SetSwitchPage(nullptr);
    });
    return page;
}

int LoadSwitchZoomLevel() {
    const QSettings settings(profileFile(), QSettings::IniFormat);
    return ValidSwitchZoomLevel(settings.value(kZoomKey, kSwitchZoomDefault).toInt());
}

void SaveSwitchZoomLevel(int level) {
    QSettings settings(profileFile(), QSettings::IniFormat);
    settings.setValue(kZoomKey, level);
}

} // namespace quorlen
