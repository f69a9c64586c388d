// The subsystems' parts that the application's context keeps (the scene stores, the preview cards, the
// camera list): their getters reach the innermost context's, the task runner's end releases the stores and
// the cards, and a start after a stop makes them again.
#include <gtest/gtest.h>

#include <vector>

#include "link/PreviewGuard.h"
#include "mainwindow/SceneStoreWiring.h"
#include "matrix/MartixSceneManager.h"
#include "scenes/BaseSceneManager.h"
#include "shell/AppContext.h"
#include "shell/RecordCardCtrl.h"
#include "support/context/TestContext.h"
#include "video/NetCameras.h"

namespace quorlen {
namespace {

std::vector<const void*> partsOf(AppContext& context) {
    return {context.Part<CBaseSceneManager>().get(), context.Part<CMartixSceneManager>().get(),
            context.Part<CRecordCardCtrl>().get(), context.Part<CCameraManager>().get()};
}

std::vector<const void*> fromGetters() {
    return {GetBaseSceneManager(), GetMartixSceneManager(), GetRecordCardCtrl(), GetCameraManager()};
}

TEST(ContextPartsTest, GettersReachTheInnermostContextsParts) {
    AppContext& outer = test::Context();
    EXPECT_EQ(fromGetters(), partsOf(outer));
    {
        AppContext inner;
        EXPECT_EQ(fromGetters(), partsOf(inner));
        EXPECT_NE(partsOf(inner), partsOf(outer));
    }
    EXPECT_EQ(fromGetters(), partsOf(outer));
}

TEST(ContextPartsTest, TheRunnersEndReleasesTheStoresAndCardsAndTheNextStartMakesThemAgain) {
    AppContext& context = test::Context();
    InstallSceneStores(context);
    InstallPreviewCardCtrl(context.Targets(), context.SharedPart<CRecordCardCtrl>(), context.Model().link);
    context.Runner().SetTargets(context.SharedTargets());
    GetBaseSceneManager();
    GetCameraManager();

    context.Model().runner.Release(); // as shutdown does: the runner releases the managers in its order
    EXPECT_FALSE(context.Part<CBaseSceneManager>().Alive());
    EXPECT_FALSE(context.Part<CMartixSceneManager>().Alive());
    EXPECT_FALSE(context.Part<CRecordCardCtrl>().Alive());
    EXPECT_FALSE(context.Model().Log().Alive());
    EXPECT_TRUE(context.Part<CCameraManager>().Alive()) << "the camera list lasts as long as the context";

    test::RestartManagers();
    for (const void* part : partsOf(context)) {
        EXPECT_NE(part, nullptr);
    }
    EXPECT_TRUE(context.Model().Log().Alive());
    UninstallPreviewCardCtrl(context.Targets());
}

// The link's preview guard is process-wide and outlives a program run in the same process: once that
// run's context is gone, a window command of a later one must find no cards, not the freed ones.
TEST(ContextPartsTest, ThePreviewGuardOfAnEndedContextHoldsNothing) {
    {
        AppContext run;
        InstallPreviewCardCtrl(run.Targets(), run.SharedPart<CRecordCardCtrl>(), run.Model().link);
        run.Part<CRecordCardCtrl>()->SetPreviewMode(1);
        EXPECT_TRUE(PreviewHoldsWindowEdits());
    }
    EXPECT_FALSE(PreviewHoldsWindowEdits());
    SetPreviewGuard(nullptr);
}

} // namespace
} // namespace quorlen
