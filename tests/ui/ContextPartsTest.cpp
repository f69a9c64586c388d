// The parts the program keeps beside its link and managers (the scene stores, the preview cards, the
// camera list, the log): their getters reach the innermost owner's, the task runner's end releases the
// stores, the cards and the log, and the next start makes them again.
#include <gtest/gtest.h>

#include <vector>

#include "base/LogManager.h"
#include "link/HexParameterFile.h"
#include "link/PreviewGuard.h"
#include "mainwindow/SceneStoreWiring.h"
#include "mainwindow/SubsystemParts.h"
#include "model/MachinePanelTool.h"
#include "shell/AppContext.h"
#include "shell/RecordCardCtrl.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"

namespace quorlen {
namespace {

std::vector<const void*> partsOf(AppContext& context, SubsystemParts& parts) {
    return {parts.WallScenes().get(),
            parts.MatrixScenes().get(),
            context.PreviewCards().get(),
            parts.Cameras().get(),
            context.Model().Log().get(),
            context.Model().MachinePanel().get(),
            context.Model().HexParameters().get()};
}

std::vector<const void*> fromGetters() {
    return {GetBaseSceneManager(), GetMartixSceneManager(), GetRecordCardCtrl(),  GetCameraManager(),
            GetLogManager(),       GetMachinePanelTool(),   GetHexParameterFile()};
}

using ContextPartsTest = test::DataHomeTest;

TEST_F(ContextPartsTest, GettersReachTheInnermostOwnersParts) {
    AppContext& outer = test::Context();
    SubsystemParts& outerParts = test::Subsystems();
    EXPECT_EQ(fromGetters(), partsOf(outer, outerParts));
    {
        AppContext inner;
        SubsystemParts innerParts;
        EXPECT_EQ(fromGetters(), partsOf(inner, innerParts));
        const std::vector<const void*> innerSeen = partsOf(inner, innerParts);
        const std::vector<const void*> outerSeen = partsOf(outer, outerParts);
        for (std::size_t i = 0; i < innerSeen.size(); ++i) {
            EXPECT_NE(innerSeen[i], outerSeen[i]) << "part " << i;
        }
    }
    EXPECT_EQ(fromGetters(), partsOf(outer, outerParts));
}

TEST_F(ContextPartsTest, TheRunnersEndReleasesTheStoresCardsAndLogAndTheNextStartMakesThemAgain) {
    AppContext& context = test::Context();
    SubsystemParts& parts = test::Subsystems();
    InstallSceneStores(context, parts);
    InstallPreviewCardCtrl(context.Targets(), context.SharedPreviewCards(), context.Model().link);
    context.Runner().SetTargets(context.SharedTargets());
    GetLogManager();

    context.Model().runner.Release(); // as shutdown does: the runner releases the managers in its order
    EXPECT_FALSE(parts.WallScenes().Alive());
    EXPECT_FALSE(parts.MatrixScenes().Alive());
    EXPECT_FALSE(context.PreviewCards().Alive());
    EXPECT_FALSE(context.Model().Log().Alive());
    EXPECT_TRUE(parts.Cameras().Alive()) << "the camera list lasts as long as its owner";
    EXPECT_TRUE(context.Model().MachinePanel().Alive());
    EXPECT_TRUE(context.Model().HexParameters().Alive());

    // The next start: a new runner, which makes the released parts again when it creates the managers.
    test::RestartManagers();
    context.Runner().SetTargets(context.SharedTargets());
    context.Runner().CreateManagers();
    for (const void* part : partsOf(context, parts)) {
        EXPECT_NE(part, nullptr);
    }
    EXPECT_EQ(fromGetters(), partsOf(context, parts));
    UninstallPreviewCardCtrl(context.Targets());
}

// The loads' targets belong to the task runner, which may outlive the owner of the scene stores: once that
// owner is gone, a stop of the managers finds the stores empty, not freed.
TEST_F(ContextPartsTest, TheLoadTargetsOfEndedStoresHoldNothing) {
    AppContext& context = test::Context();
    {
        SubsystemParts parts;
        InstallSceneStores(context, parts);
        context.Runner().SetTargets(context.SharedTargets());
    }
    context.Model().runner.Release(); // under the address checker, a freed store would be caught here
}

// The link's preview guard is process-wide and outlives a program run in the same process: once that
// run's context is gone, a window command of a later one must find no cards, not the freed ones.
TEST_F(ContextPartsTest, ThePreviewGuardOfAnEndedContextHoldsNothing) {
    {
        AppContext run;
        InstallPreviewCardCtrl(run.Targets(), run.SharedPreviewCards(), run.Model().link);
        run.PreviewCards()->SetPreviewMode(1);
        EXPECT_TRUE(PreviewHoldsWindowEdits());
    }
    EXPECT_FALSE(PreviewHoldsWindowEdits());
    SetPreviewGuard(nullptr);
}

} // namespace
} // namespace quorlen
