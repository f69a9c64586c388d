#pragma once
// One screen of a wall: the display one output drives, drawn beneath the windows. The page builds and
// owns the screens, keeps each wall's list in ascending number and sends their geometry to the device.
#include <cstdint>
#include <string>

#include "model/BasePort.h"

class QPainter;

namespace quorlen {

struct FrameLook;

// The screen's own context menu: commands of its popup, not of the frame.
inline constexpr int kScreenMenuSetActiveArea = 35153;
inline constexpr int kScreenMenuResetActiveArea = 35157;

// Number from 1, the output that drives it (-1 none), its wall rectangle (right and bottom exclusive),
// rotation in degrees, selection and its canvas rectangle.
// The box a screen counts with in a wall's bounds: its rectangle, or when turned by anything but a
// multiple of 360 degrees the square of its diagonal about its centre.
tagPortRect RotatedScreenBox(const tagPortRect& wall, double rotation);

struct CDrawScreenObj {
    int screenNo = 0;
    std::int32_t outputPort = -1;
    tagPortRect wall;
    tagPortRect view;
    double rotation = 0;
    bool selected = false;

    void SetScreenNumber(int number) { screenNo = number; }
    void SetOutputPort(std::int32_t address) { outputPort = address; }
    bool HasNoOutput() const { return outputPort == -1; }
    void SetWallRect(int x, int y, int width, int height) { wall = {x, y, x + width, y + height}; }
    void SetViewRect(int x, int y, int width, int height) { view = {x, y, x + width, y + height}; }
    void SetRotation(double degrees) { rotation = degrees; }
    double GetRotation() const { return rotation; }
    // The name the page gives it: "Screen" and the number.
    std::string GetName() const;
    // The second text line: the user-interface language's "no output" text, or its output-port label
    // followed by `outputName`.
    std::string OutputLine(const std::string& outputName) const;

    // The grey fill, the no-output veil and the two text lines, rotated about the canvas rectangle's
    // centre; `outputName` is the second line's port name.
    void Draw(QPainter& painter, const std::string& outputName) const;
    // The same with the fonts and texts of one repaint.
    void Draw(QPainter& painter, const std::string& outputName, const FrameLook& look) const;
    // The blue outline of the unrotated canvas rectangle.
    void DrawOutline(QPainter& painter) const;
};

} // namespace quorlen
