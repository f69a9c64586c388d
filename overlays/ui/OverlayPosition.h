#pragma once
// The position controls the subtitle page and the station-logo dialog share: a "customize" box, X and Y
// with their labels, and nine preset places. A custom position shows X and Y, else the places; each
// dialog lays the controls out, keeps its own "set" button and sends the position itself.
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quorlen {

class OverlayPosition {
public:
    static constexpr int kPlaces = 9;
    // The controls' object names; the places are `place` followed by their number from 1.
    struct Names {
        const char* custom;
        const char* x;
        const char* y;
        const char* place;
    };
    using EditMaker = std::function<QLineEdit*(QWidget* parent, const char* name)>;

    // Made as children of `parent`: `edit` makes the X and Y edits, `placeTexts` are the places'
    // captions, and `onPlace` runs with the number (1-9) of a place clicked.
    OverlayPosition(QWidget* parent, const Names& names, const EditMaker& edit,
                    const std::array<QString, kPlaces>& placeTexts, std::function<void(int place)> onPlace);

    // Checks the box to match; shows X and Y for a custom position, else the places.
    void ShowCustom(bool custom) const;
    // X and Y with their labels.
    void ShowPoint(bool show) const;
    void ShowPlaces(bool show) const;
    // Checks place `place` (1-9) alone; none for another number.
    void MarkPlace(int place) const;
    void SetPoint(int x, int y) const;

    QCheckBox* custom = nullptr;
    QLabel* xLabel = nullptr;
    QLabel* yLabel = nullptr;
    QLineEdit* x = nullptr;
    QLineEdit* y = nullptr;
    std::array<QPushButton*, kPlaces> places{};
};

} // namespace quorlen
