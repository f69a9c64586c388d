#pragma once
// How a canvas window shows while the preview cards run: its frame, its live picture, or nothing; where
// the sub-pictures of a split source lie; and the text of the live picture's information tooltip.
#include <string>
#include <vector>

#include "model/BasePort.h"

namespace quorlen {

class CDrawWndObj;

enum class LivePictureDrawing { Frame, Video, Nothing };

// `controlMode` is the preview cards' mode (1 signal preview, 2 wall echo, 3 single view, 4 idle),
// `areaCount` the number of preview areas of the window's source, `view` its canvas rectangle.
LivePictureDrawing DecideLivePicture(int controlMode, int areaCount, const tagPortRect& view,
                                     const tagPortRect& visible);

// The sub-pictures inside a video window of `width` x `height`, relative to it: two halves for display
// code 0x12, four strips for 0x14 (neighbours overlap by a pixel so no gap shows), none otherwise.
std::vector<tagPortRect> SubPictureRects(int displayCode, int width, int height);

// The window's id, source name, level, position and size as the canvas shows them, fixed at the time.
std::string LiveTooltipText(const CDrawWndObj& window);

} // namespace quorlen
