/*
 * Builds the matrix switching page and ties it to the view area, the task runner and the wall view
 * model. SwitchPageWallViewModel forwards switch lists and refresh requests to hooks that
 * InstallSwitchPage sets. Those hooks move the work to the GUI thread behind a QPointer, so a page
 * deleted in the meantime is skipped. When the page is destroyed, the hooks and the loads'
 * switch-page target are cleared. The zoom level is kept in Workspace.ini in the config folder.
 */
#include "mainwindow/SwitchPageSite.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QThread>
#include <functional>
#include <optional>
#include <vector>

#include "link/CommunicateManager.h"
#include "mainwindow/ViewArea.h"
#include "matrix/SwitchLayout.h"
#include "matrix/ui/MatrixOutputNewNameDlg.h"
#include "matrix/ui/SwitchPage.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/ModelParts.h"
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

SwitchPageWallViewModel::SwitchPageWallViewModel()
    : WallViewModel(
          std::make_shared<WallWindowLink>(),
          std::make_shared<InputListSourceInfo>([]() -> const CInputManager* { return GetInputManager(); }),
          std::make_shared<WallPreviewHooks>()) {}

// The base model applies the list first, and the page hook then mirrors it. While no hook is set,
// only the base update happens.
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

CSwitchPage* InstallSwitchPage(ModelParts& parts, ViewArea& view, SwitchPageWallViewModel& model) {
    auto* page = new CSwitchPage(parts);
    page->SetZoomLevel(view.GetSwitchZoomLevel());
    CSwitchPage::Hooks hooks;
    // parts.runner is dereferenced without a check, so it must exist whenever the page asks for a
    // full refresh.
    hooks.refreshAll = [&parts] {
        CInitialManager* runner = parts.runner.get();
        runner->SetTask(CInitialManager::kTaskRefreshSources);
        runner->RunTask(true);
    };
    hooks.runVolumeDialog = [&parts, page](const std::string& label) {
        CVolumeSetDlg dialog(*parts.link, label, page);
        dialog.exec();
        // The volume is read after exec however the dialog was closed.
        return static_cast<int>(dialog.GetVolume());
    };
    hooks.askOutputName = [page](const QString& current) -> std::optional<QString> {
        CMatrixOutputNewNameDlg dialog(page);
        dialog.SetName(current);
        // Any result other than Accepted gives nullopt, which keeps a cancel apart from an
        // accepted empty name.
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.GetName();
    };
    page->SetHooks(std::move(hooks));
    view.SetSwitchPageWidget(page);

    // The loads call these on the task runner's worker, which never touches the page: the work goes to
    // the GUI thread, and only there is the page looked for.
    QPointer<CSwitchPage> guarded(page);
    const auto onPageThread = [guarded](std::function<void(CSwitchPage&)> work) {
        auto run = [guarded, work = std::move(work)] {
            if (guarded) {
                work(*guarded);
            }
        };
        // On the GUI thread the work runs at once. From any other thread it is queued to the
        // application object, which lives on the GUI thread, and runs there later.
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            run();
            return;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), MarkHandOff(std::move(run)),
                                  Qt::QueuedConnection);
    };
    model.SetPageHooks({.applySwitchList =
                            [onPageThread](std::span<const std::int32_t> values) {
                                // The span is copied into a vector because the queued call can run
                                // after the caller's buffer has gone.
                                onPageThread([list = std::vector<std::int32_t>(values.begin(), values.end())](
                                                 CSwitchPage& p) { p.ApplySwitchList(list); });
                            },
                        .refresh =
                            [guarded] {
                                // Queued on every thread, so it follows the load work queued before it.
                                QMetaObject::invokeMethod(QCoreApplication::instance(),
                                                          MarkHandOff([guarded] {
                                                              if (guarded) {
                                                                  guarded->Refresh();
                                                              }
                                                          }),
                                                          Qt::QueuedConnection);
                            }});
    // The destroyed handler keeps its own share of the targets, so it clears the switch page
    // without going through parts. `model` is captured by reference, so it must outlive the page.
    const std::shared_ptr<LoadTargets> targets = parts.runner->SharedTargets();
    targets->SetSwitchPage(page->MakeLoadTarget());
    QObject::connect(page, &QObject::destroyed, [&model, targets] {
        model.SetPageHooks({});
        targets->SetSwitchPage(nullptr);
    });
    return page;
}

int LoadSwitchZoomLevel() {
    const QSettings settings(profileFile(), QSettings::IniFormat);
    // A missing key gives kSwitchZoomDefault, and any stored value passes through
    // ValidSwitchZoomLevel before use.
    return ValidSwitchZoomLevel(settings.value(kZoomKey, kSwitchZoomDefault).toInt());
}

void SaveSwitchZoomLevel(int level) {
    QSettings settings(profileFile(), QSettings::IniFormat);
    // The level is stored as given, with no range check; QSettings writes the file when it is
    // destroyed.
    settings.setValue(kZoomKey, level);
}

} // namespace quorlen
