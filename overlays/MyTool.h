#pragma once
// Small picture helpers of the overlay dialogs: a picture file's size and the colour of one of its pixels.
#include <cstdint>
#include <string>
#include <utility>

namespace quorlen {

class CMyTool {
public:
    // Width and height of the picture in the file; 0 and 0 when it cannot be read (see PictureFile.h).
    static std::pair<int, int> GetImageSize(const std::string& path);
    // The pixel's colour as a Windows colour value (0x00BBGGRR); nothing (-1) when the file cannot be read
    // or the point lies outside the picture.
    static std::int32_t GetImagePixel(const std::string& path, int x, int y);
};

// The process's tool object.
CMyTool* GetMyTool();

} // namespace quorlen
