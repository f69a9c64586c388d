#include "scenes/ui/SceneCommands.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "base/LangText.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/ViewArea.h"
#include "matrix/MartixSceneManager.h"
#include "matrix/MatrixSceneTarget.h"
#include "platform/UiNotifier.h"
#include "platform/Waits.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/WallSceneTarget.h"
#include "scenes/ui/StoreSceneSource.h"
#include "shell/ViewModeRules.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {

namespace {

bool isMatrixMode(const CMainFrame& frame) {
    return frame.GetViewArea()->GetViewMode() == kViewModeMatrix;
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

SceneCommands::SceneCommands(CMainFrame& frame)
    : QObject(&frame), m_frame(frame), m_loader([this](std::function<void()> handled) {
          // The frame's "scenes loaded" message: handled on the GUI thread while the worker waits.
          QMetaObject::invokeMethod(
              this,
              [this, handled] {
                  m_frame.UpdateQuickCallButtons();
                  m_frame.RefreshSceneLists();
                  handled();
              },
              Qt::QueuedConnection);
      }) {
    setObjectName(QStringLiteral("sceneCommands"));
}

SceneCommands::~SceneCommands() {
    m_loader.Stop();
}

bool SceneCommands::IsQuickCallEnabled(int n) const {
    return StoreSceneSource::HasScene(isMatrixMode(m_frame), m_frame.GetViewArea()->GetCurrentWall(), n);
}

bool SceneCommands::IsQuickCallChecked(int n) const {
    return IsQuickCallEnabled(n) && m_frame.GetState().currentQuickCallScene == n;
}

void SceneCommands::QuickCall(int n) {
    const WaitCursor busy;
    if (!IsQuickCallEnabled(n)) {
        GetUiNotifier()->MessageBox(GetLangText("MainFrm", "strMessBox7"), {}, MsgButtons::Ok, MsgIcon::None);
        return;
    }
    m_frame.CallSceneById(n);
    m_frame.GetState().currentQuickCallScene = n;
    m_frame.GetCommandRegistry()->UpdateStates();
}

void SceneCommands::LoadStoredScenes() {
    const StoredSceneJob job =
        isMatrixMode(m_frame) ? MatrixScenesJob() : WallScenesJob(m_frame.GetViewArea()->GetCurrentWall());
    if (!m_loader.Run(job)) {
        return;
    }
    QTimer::singleShot(GetWaits().storedSceneRebuild, this, [this] { rebuild(); });
}

void SceneCommands::rebuild() {
    m_frame.RefreshSceneLists();
    m_frame.UpdateQuickCallButtons();
    m_frame.GetCommandRegistry()->UpdateStates();
}

SceneCommands* BindSceneCommands(CMainFrame& frame, CommandRegistry& registry) {
    auto* commands = new SceneCommands(frame);
    QPointer<ViewArea> view = frame.GetViewArea();
    CBaseSceneManager::SetCurrentWallSource([view] { return view ? view->GetCurrentWall() : 0; });
    frame.SetSceneSource(std::make_shared<StoreSceneSource>());

    for (int i = 0; i < SceneCommands::kQuickCallCount; ++i) {
        const int id = SceneCommands::kFirstQuickCall + i;
        const int n = i + 1;
        registry.Bind(id, [commands, n] { commands->QuickCall(n); });
        registry.SetEnableRule(id, [commands, n] { return commands->IsQuickCallEnabled(n); });
        registry.SetCheckRule(id, [commands, n] { return commands->IsQuickCallChecked(n); });
    }
    registry.Bind(SceneCommands::kLoadStoredScenes, [commands] { commands->LoadStoredScenes(); });
    return commands;
}

SceneCommands* GetSceneCommands(const CMainFrame& frame) {
    return frame.findChild<SceneCommands*>(QStringLiteral("sceneCommands"), Qt::FindDirectChildrenOnly);
}

void InstallSceneStores() {
    SetWallSceneTarget(std::make_shared<WallSceneStoreTarget>());
    SetMatrixSceneTarget(std::make_shared<MatrixSceneStoreTarget>());
}

} // namespace quorlen
