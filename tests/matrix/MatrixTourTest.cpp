// The matrix tour and the matrix save: list 0 of the matrix store, letter N on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "matrix/MartixSceneManager.h"
#include "scenes/SceneSaver.h"
#include "scenes/SceneTourSupport.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using test::SceneTourTest;

TEST_F(SceneTourTest, AnEmptiedMatrixTourEndsAndEndedWorkersAreMadeAfreshByTheNextTour) {
    CBaseSceneManager walls;
    walls.SetWallTarget(m_view);
    ASSERT_NO_FATAL_FAILURE(Store(walls, 0, 3));
    const std::vector<int> wallTour{3};
    walls.SetTourScenes(wallTour, 0);
    ASSERT_EQ(walls.StartTour(), 1);
    CSceneLoop& wallLoop = walls.GetSceneLoop();
    ASSERT_TRUE(WaitFor([&] { return wallLoop.PassCount() >= 1; }));
    walls.StopTour();

    m_view->viewMode = 1;
    CMartixSceneManager matrix;
    matrix.SetWallTarget(m_view);
    matrix.AddScene(MakeStoredScene(1, 20, "M1"));
    m_scenes->SetScene('N', 1, SimScene{});
    const std::vector<int> matrixTour{1};
    matrix.SetTourScenes(matrixTour, 3); // the matrix tour is list 0 whatever the wall
    CSceneLoop& matrixLoop = matrix.GetSceneLoop();
    EXPECT_EQ(matrixLoop.GetSceneIds(0), std::vector<int>{1});
    const std::size_t before = Recalled().size();
    ASSERT_EQ(matrix.StartTour(), 1);
    ASSERT_TRUE(WaitFor([&] { return matrixLoop.PassCount() >= 1; }));
    // The wall's stopped workers share the one tour state and may recall their own list again meanwhile:
    // what counts is that the matrix tour recalled its scene with letter N.
    const std::vector<std::pair<char, int>> recalled = Recalled();
    const std::vector<std::pair<char, int>> since(recalled.begin() + static_cast<std::ptrdiff_t>(before),
                                                  recalled.end());
    EXPECT_NE(std::find(since.begin(), since.end(), std::pair<char, int>{'N', 1}), since.end());

    const std::vector<int> none;
    matrix.SetTourScenes(none, 0);
    m_clock->Advance(1s);
    EXPECT_TRUE(WaitFor([] { return GetSceneTourState() == kTourIdle; }));

    // Ending the matrix workers ends the wall workers too (one tour state); the next wall tour makes
    // fresh ones that recall again.
    matrixLoop.EndThreads();
    EXPECT_EQ(matrixLoop.WorkerCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return wallLoop.WorkerCount() == 0; }));
    m_view->viewMode = 2;
    m_scenes->ClearRecalls();
    walls.SetTourScenes(wallTour, 0); // as the dialog does: the list starts at its first scene
    ASSERT_EQ(walls.StartTour(), 1);
    EXPECT_EQ(wallLoop.WorkerCount(), 1);
    EXPECT_TRUE(WaitFor([&] { return Recalled() == std::vector<std::pair<char, int>>{{'A', 3}}; }));
}

TEST_F(SceneTourTest, TheMatrixSavesWithLetterNIntoItsOwnStore) {
    Waits w = GetWaits();
    w.sceneSavePause = std::chrono::milliseconds(0);
    SetWaits(w);
    CMartixSceneManager matrix;
    matrix.SetWallTarget(m_view);
    SceneSaver saver;
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::optional<SceneSaveOutcome> outcome;
    ASSERT_TRUE(saver.Run(
        *GetCommunicateManager(), 3, 20,
        [&](std::function<void()> work) {
            std::lock_guard lock(mutex);
            posted.push_back(std::move(work));
        },
        [&](const SceneSaveOutcome& o) { outcome = o; }));
    saver.Wait();
    for (auto& work : posted) {
        work();
    }
    ASSERT_TRUE(outcome.has_value());
    ASSERT_TRUE(ApplySavedScene(NamesToDevice(), matrix, *outcome, "Mx"));
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SAVE,3N>", "<WSCN,3N,4,\"2\"Mx>"}));
    ASSERT_NE(matrix.FindScene(3, 20), nullptr);
    EXPECT_EQ(matrix.FindScene(3, 20)->m_wallType, 20);
}

} // namespace
} // namespace quorlen
