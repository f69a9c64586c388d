#pragma once
// "Screen wall settings": the modeless fine-tuning of one wall's screens. The view opens it, locks the
// wall's windows, and keeps a reference that the dialog clears as it goes; closing it unlocks every
// window of the wall it was opened on and deletes it.
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <array>

#include "wall/ScreenWallSet.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

namespace quorlen {

class CGridView;
class CIconListBox;
class CScreenWallSetDlg;

// The screens as cells of a grid, the selected one highlighted, with the boundaries between them as
// bars in the complex mode; a click picks a screen or a boundary.
class ScreenWallPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 60;
    static constexpr int kCellHeight = 51;
    static constexpr int kSpacing = 15;
    static constexpr int kInset = 2;

    explicit ScreenWallPreview(CScreenWallSetDlg& dialog, QWidget* parent = nullptr);

    int VisibleColumns() const;
    int VisibleRows() const;
    int FirstColumn() const { return m_firstColumn; }
    int FirstRow() const { return m_firstRow; }
    void SetFirst(int column, int row);
    // The canvas point a cell's centre has, for a screen in the visible range.
    QPoint CellCentre(int column, int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CScreenWallSetDlg& m_dialog;
    int m_firstColumn = 0;
    int m_firstRow = 0;
};

class CScreenWallSetDlg : public QDialog {
    Q_OBJECT
public:
    // Bound to `wall` of the view's page from here on; shown modeless and deleted when closed.
    CScreenWallSetDlg(const tagSpliceModel& layout, CGridView& view, int wall);
    ~CScreenWallSetDlg() override;

    ScreenWallSettings& Settings() { return m_settings; }
    int Wall() const { return m_settings.Wall(); }

    void OnApply();
    void OnMove(NudgeDirection direction);
    // A click on the preview at a point of its drawing area.
    void OnPreviewClick(int x, int y);
    void SelectScreen(int index);
    void ResetPreviewScroll();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QGroupBox* buildModes();
    QGroupBox* buildNudges();
    // The fields as the operator left them; with a bad offset the range message is shown.
    ScreenWallFields readFields(bool checkOffset);
    void showScreenProperties();
    void showFields(const ScreenWallFields& fields);
    void enableModeControls();
    void selectBlendBoundaries();
    void fillScreenList();

    QPointer<CGridView> m_view;
    ScreenWallSettings m_settings;
    bool m_showing = false; // fields being written: their change signals are not edits
    std::array<QRadioButton*, 3> m_modes{};
    QSpinBox* m_hSpace = nullptr;
    QSpinBox* m_vSpace = nullptr;
    QSpinBox* m_blendV = nullptr;
    QSpinBox* m_blendH = nullptr;
    std::array<QSpinBox*, 4> m_rect{};
    QSpinBox* m_angle = nullptr;
    QComboBox* m_quarter = nullptr;
    QSpinBox* m_offset = nullptr;
    CIconListBox* m_screens = nullptr;
    ScreenWallPreview* m_preview = nullptr;
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
};

} // namespace quorlen
