#include "scenes/ui/SceneCommands.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "app/ViewModeRules.h"
#include "app/base/LangText.h"
#include "app/ui/CommandRegistry.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ViewArea.h"
#include "matrix/MartixSceneManager.h"
#include "matrix/MatrixSceneTarget.h"
#include "platform/UiNotifier.h"
#include "platform/Waits.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/WallSceneTarget.h"
#include "scenes/ui/StoreSceneSource.h"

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

CSceneCommands::CSceneCommands(CMainFrame& frame)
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

CSceneCommands::~CSceneCommands() {
    m_loader.Stop();
}

bool CSceneCommands::IsQuickCallEnabled(int n) const {
    return CStoreSceneSource::HasScene(isMatrixMode(m_frame), m_frame.GetViewArea()->GetCurrentWall(), n);
}

bool CSceneCommands::IsQuickCallChecked(int n) const {
    return IsQuickCallEnabled(n) && m_frame.GetState().currentQuickCallScene == n;
}

void CSceneCommands::QuickCall(int n) {
    const WaitCursor busy;
    if (!IsQuickCallEnabled(n)) {
        GetUiNotifier()->MessageBox(GetLangText("MainFrm", "strMessBox7"), {}, MsgButtons::Ok, MsgIcon::None);
        return;
    }
    m_frame.CallSceneById(n);
    m_frame.GetState().currentQuickCallScene = n;
    m_frame.GetCommandRegistry()->UpdateStates();
}

void CSceneCommands::LoadStoredScenes() {
    const StoredSceneJob job =
        isMatrixMode(m_frame) ? MatrixScenesJob() : WallScenesJob(m_frame.GetViewArea()->GetCurrentWall());
    if (!m_loader.Run(job)) {
        return;
    }
    QTimer::singleShot(GetWaits().storedSceneRebuild, this, [this] { rebuild(); });
}

void CSceneCommands::rebuild() {
    m_frame.RefreshSceneLists();
    m_frame.UpdateQuickCallButtons();
    m_frame.GetCommandRegistry()->UpdateStates();
}

CSceneCommands* BindSceneCommands(CMainFrame& frame, CCommandRegistry& registry) {
    auto* commands = new CSceneCommands(frame);
    QPointer<CViewArea> view = frame.GetViewArea();
    CBaseSceneManager::SetCurrentWallSource([view] { return view ? view->GetCurrentWall() : 0; });
    frame.SetSceneSource(std::make_shared<CStoreSceneSource>());

    for (int i = 0; i < CSceneCommands::kQuickCallCount; ++i) {
        const int id = CSceneCommands::kFirstQuickCall + i;
        const int n = i + 1;
        registry.Bind(id, [commands, n] { commands->QuickCall(n); });
        registry.SetEnableRule(id, [commands, n] { return commands->IsQuickCallEnabled(n); });
        registry.SetCheckRule(id, [commands, n] { return commands->IsQuickCallChecked(n); });
    }
    registry.Bind(CSceneCommands::kLoadStoredScenes, [commands] { commands->LoadStoredScenes(); });
    return commands;
}

CSceneCommands* GetSceneCommands(const CMainFrame& frame) {
    return frame.findChild<CSceneCommands*>(QStringLiteral("sceneCommands"), Qt::FindDirectChildrenOnly);
}

void InstallSceneStores() {
    SetWallSceneTarget(std::make_shared<CWallSceneStoreTarget>());
    SetMatrixSceneTarget(std::make_shared<CMatrixSceneStoreTarget>());
}

} // namespace quorlen
