#pragma once
// The nine scene icons (index 0-8) that scenes carry in their records.
#include <QIcon>

namespace quorlen {

constexpr int kSceneIconCount = 9;

// Index outside 0-8: icon 0.
QIcon SceneIcon(int index, int size = 16);

} // namespace quorlen
