#pragma once
// A button that shows a colour and lets the operator pick another; picking sends nothing.
#include <QColor>
#include <QPushButton>
#include <array>
#include <functional>

class QMenu;

namespace quorlen {

class ColourButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColourButton(QWidget* parent = nullptr);

    QColor Colour() const { return m_colour; }
    void SetColour(const QColor& colour);

    // Asks the operator for a colour, starting from the current one; an invalid colour means cancelled.
    using Picker = std::function<QColor(QWidget* parent, const QColor& current)>;
    void SetPicker(Picker picker);

    // From then on a click offers a small palette and an "Other" entry that asks the picker.
    void EnablePalette();
    // The palette's menu; none until enabled.
    QMenu* PaletteMenu() const { return m_menu; }
    static const std::array<QColor, 16>& PaletteColours();

signals:
    // After every SetColour and every pick, so a preview can follow.
    void ColourChanged(const QColor& colour);

private:
    void onClicked();
    void pick();

    QColor m_colour = Qt::black;
    Picker m_picker;
    QMenu* m_menu = nullptr;
};

} // namespace quorlen
