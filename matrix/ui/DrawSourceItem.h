#pragma once
// One cell of the source bar: the matrix input at a position of the matrix input list, drawn with its
// number and name, type badge and audio mark, highlighted while hovered.
#include "matrix/SourceBarCells.h"

class QPainter;

namespace quorlen {

class CInputManager;

class CDrawSourceItem {
public:
    CDrawSourceItem() = default;

    void SetPosition(int position) { m_position = position; }
    int GetPosition() const { return m_position; }
    void SetRect(int x, int y, int width, int height) { m_rect = {x, y, width, height}; }
    SourceCellRect GetRect() const { return m_rect; }
    void SetHover(bool hovered) { m_hovered = hovered; }
    bool IsHovered() const { return m_hovered; }

    // `inputs` is the matrix input list the position is in.
    void Draw(QPainter& p, const CInputManager& inputs) const;

private:
    int m_position = 0;
    SourceCellRect m_rect;
    bool m_hovered = false;
};

} // namespace quorlen
