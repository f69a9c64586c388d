#pragma once
// Colour and image helpers of the image-viewer and logo dialogs; one instance per process (GetMyTool).
namespace quorlen {

class CMyTool {};

} // namespace quorlen
