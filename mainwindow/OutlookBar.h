#pragma once
// A docked pane of pages, one shown at a time, picked with the page buttons at the bottom of the pane
// (the source pane holds the source list and the plan page; the output pane the output list).
#include <QDockWidget>
#include <QList>

class QButtonGroup;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quorlen {

class COutlookBar : public QDockWidget {
    Q_OBJECT
public:
    // The pane id names the pane in the saved window layout.
    COutlookBar(const QString& caption, int paneId, QWidget* parent = nullptr);

    int GetPaneId() const { return m_paneId; }
    // Returns the page's position.
    int AddPage(QWidget* page, const QString& caption, const QIcon& icon);
    // The old page is deleted; its button stays.
    void ReplacePage(int index, QWidget* page);
    int GetPageCount() const;
    QWidget* GetPage(int index) const;
    int GetCurrentPage() const;
    void SetCurrentPage(int index);
    QToolButton* GetPageButton(int index) const;

private:
    int m_paneId;
    QStackedWidget* m_pages = nullptr;
    QVBoxLayout* m_buttonColumn = nullptr;
    QButtonGroup* m_buttons = nullptr;
};

} // namespace quorlen
