#pragma once
// The preview pane's page: a tab per preview card and on it a grid of cells, one per source the card
// shows, each drawing the source's live picture. "<" and ">" page through the cells, the rows list sets
// how many rows show. A cell dragged onto the wall canvas opens a window on its source; a double click
// shows the source alone on its card's whole picture.
//
// The cells are registered with the cards' channels once while the pane shows (after a pause, so the
// cards have settled) and removed when it hides.
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "link/LinkCalls.h"
#include "video/ui/DlgSignalShow.h"
#include "widgets/VideoSinkWidget.h"

class QComboBox;
class QDrag;
class QPushButton;
class QTabBar;

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class CRecordCardCtrl;

// One cell: the source's picture, or for a split source (codes 18 and 20) its sub-pictures side by side.
class CPreviewChildDlg : public CVideoSinkWidget {
    Q_OBJECT
public:
    CPreviewChildDlg(QWidget* parent, const CInputManager& inputs, std::int32_t source,
                     std::int32_t displayCode, int index);

    std::int32_t GetSource() const { return m_source; }
    std::int32_t GetDisplayCode() const { return m_displayCode; }
    int GetIndex() const { return m_index; }
    const std::vector<CVideoSinkWidget*>& SubPictures() const { return m_subPictures; }

    // Runs the drag of the cell's source; the program's runs QDrag::exec.
    using DragRunner = std::function<void(QDrag& drag)>;
    static void SetDragRunner(DragRunner runner);

signals:
    // Double-clicked on a source with a live picture.
    void openSingleSignal(CPreviewChildDlg* cell);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void dragSource();

    const CInputManager& m_inputs;
    std::int32_t m_source;
    std::int32_t m_displayCode;
    int m_index;
    std::vector<CVideoSinkWidget*> m_subPictures;
    QPoint m_pressPos;
    bool m_pressed = false;
};

class CPreviewDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCards = 4;
    static constexpr int kButtonWidth = 40;

    CPreviewDlg(CCommunicateManager& link, CRecordCardCtrl& cards, CInputManager& inputs,
                QWidget* parent = nullptr);
    ~CPreviewDlg() override;

    const std::vector<CPreviewChildDlg*>& GetCellArray(int card) const;
    int GetCardCount() const { return m_cardCount; }
    int GetRows() const { return m_rows; }
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    int GetVisibleColumns() const { return m_columns; }
    int GetCurrentCard() const { return m_currentCard; }
    QTabBar* GetTabBar() const { return m_tabBar; }
    QPushButton* GetPrevButton() const { return m_prev; }
    QPushButton* GetNextButton() const { return m_next; }
    QComboBox* GetRowsList() const { return m_rowsList; }
    QPushButton* GetSetButton() const { return m_set; }
    CDlgSignalShow* GetSingleSignalView() const { return m_single; }
    // Cells and sub-pictures registered with a channel now.
    int GetRegisteredCount() const { return static_cast<int>(m_registered.size()); }

    void OnPrevPage();
    void OnNextPage();
    void OnSetRows();
    void OnSelChangeTab(int index);
    // Opens the single-signal view for a cell (a double click posts this).
    void OnOpenSingleSignal(CPreviewChildDlg* cell);

signals:
    // The cells are registered and the card streams started: the wall windows may attach now.
    void cellsAttached();
    // Live pictures elsewhere must let go before a card changes mode (the frame clears its flags).
    void previewFlagsToClear();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutControls(int cx, int cy);
    void layoutCells(int cx, int cy);
    void placeFrom(int first, bool dropNearRightEdge);
    int firstVisible(const std::vector<CPreviewChildDlg*>& cells) const;
    void hideAllCells();
    void registerCells();
    void removeRegistrations();

    CCommunicateManager& m_link;
    CRecordCardCtrl& m_cards;
    CInputManager& m_inputs;
    int m_cardCount = 0;
    int m_rows = 1;
    int m_cellWidth = 130;
    int m_cellHeight = 130;
    int m_columns = 0;
    int m_currentCard = 1;
    QWidget* m_tabCtrl = nullptr;
    QTabBar* m_tabBar = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_next = nullptr;
    QComboBox* m_rowsList = nullptr;
    QPushButton* m_set = nullptr;
    std::array<std::vector<CPreviewChildDlg*>, kCards> m_cells;
    std::vector<std::pair<int, CVideoSinkWidget*>> m_registered; // channel, sink
    std::uint64_t m_showGeneration = 0;
    QPointer<CDlgSignalShow> m_single;
    bool m_openingSingle = false; // its mode command is out
    // Last: dies first, so no reply reaches a pane being destroyed.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
