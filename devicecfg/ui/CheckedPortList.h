#pragma once
// A list of ports or cards with check boxes, as the reset and test-pattern dialogs show them: number,
// name and the result of the last request, each row's background telling its state (white unchecked,
// grey checked, blue accepted, red failed; text always black).
#include <QColor>
#include <QString>
#include <QTableWidget>
#include <span>
#include <vector>

#include "devicecfg/PortTargets.h"

namespace quorlen {

class CheckedPortList : public QTableWidget {
    Q_OBJECT
public:
    struct Texts {
        QString number; // headers
        QString name;
        QString result;
        QString success; // result cells
        QString failure;
    };
    // With recolourOnCheck unset a row keeps its colour when checked until ShowResults or
    // ClearResults.
    CheckedPortList(const Texts& texts, bool recolourOnCheck, QWidget* parent = nullptr);

    static QColor UncheckedColour() { return {255, 255, 255}; }
    static QColor CheckedColour() { return {124, 124, 114}; }
    static QColor SucceededColour() { return {100, 100, 255}; }
    static QColor FailedColour() { return {255, 0, 0}; }

    // One row per target: its number from 1 and its name; all unchecked.
    void Fill(std::span<const PortTarget> targets);

    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    std::vector<int> CheckedRows() const;
    void CheckAll();
    void UncheckAll();
    void InvertChecks();

    // Empties every result cell and colours each row by its check.
    void ClearResults();
    // Marks the rows with their results, one per row in `rows`.
    void ShowResults(std::span<const int> rows, std::span<const RowResult> results);

    QString ResultText(int row) const;
    QColor RowColour(int row) const;

private:
    void setRowColour(int row, const QColor& colour);
    void onItemChanged(QTableWidgetItem* item);

    Texts m_texts;
    bool m_recolourOnCheck;
};

} // namespace quorlen
