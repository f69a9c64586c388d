#pragma once
// The subsystems' parts a test's program keeps beside its context (the scene stores, the camera list), as
// the composition root keeps them: made by the test's first call, after its fixture has set its data
// home, and ended with the test.
#include "mainwindow/SubsystemParts.h"

namespace quorlen::test {

// The running test's subsystem parts; while they live, their getters read them.
SubsystemParts& Subsystems();

} // namespace quorlen::test
