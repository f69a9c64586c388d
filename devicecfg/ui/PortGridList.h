#pragma once
// The port list of the timing dialogs: a grid with a check box on each row and the row's background
// telling its state, and a column whose cells open a drop-down of the row's own choices (the 3D mode of
// an input), sent to the device as soon as the operator confirms one.
#include <QColor>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "devicecfg/PortConfig.h"

namespace quorlen {

class CMylistCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CMylistCtrl(QWidget* parent = nullptr);

    static QColor UncheckedColour() { return {255, 255, 255}; }
    static QColor CheckedColour() { return {124, 124, 114}; }
    static QColor SucceededColour() { return {100, 100, 255}; }
    static QColor FailedColour() { return {255, 0, 0}; }

    // Columns: header text, alignment and width each.
    struct Column {
        QString header;
        Qt::Alignment alignment;
        int width;
    };
    void SetColumns(const std::vector<Column>& columns);
    // Appends an unchecked white row with its texts; the first cell carries the check box and `data`.
    int AddRow(const QStringList& texts, std::uint32_t data);
    void SetText(int row, int column, const QString& text);
    QString Text(int row, int column) const;
    std::uint32_t RowData(int row) const;

    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    std::vector<int> CheckedRows() const;
    void SetRowColour(int row, const QColor& colour);
    QColor RowColour(int row) const;
    // The row's colour by its check alone.
    void ColourByCheck(int row);
    // First selected row, or -1.
    int SelectedRow() const;
    // Off: a row keeps its colour when its check changes (the colours then tell results only).
    void SetRecolourOnCheck(bool recolour) { m_recolourOnCheck = recolour; }
    // Lets the operator type into the cells of a column.
    void SetColumnEditable(int column, bool editable);

signals:
    // The operator or the program changed a row's check box.
    void checkChanged(int row, bool checked);

private:
    void onItemChanged(QTableWidgetItem* item);
    std::vector<bool> m_checks;
    std::vector<bool> m_editableColumns;
    bool m_recolourOnCheck = true;
};

class MyCGridColumnTraitCombo;

// The in-cell drop-down of one edit. A confirmed choice (even the one already shown) is sent at once.
class CMyGridEditorComboBox : public QComboBox {
    Q_OBJECT
public:
    CMyGridEditorComboBox(MyCGridColumnTraitCombo* trait, QWidget* parent);
    void OnSelEndOk(int index);
    bool Changed() const { return m_changed; }

private:
    MyCGridColumnTraitCombo* m_trait;
    bool m_changed = false;
};

// The drop-down column: default choices, rows that may not be edited, and rows with their own choices.
class MyCGridColumnTraitCombo : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Sends a confirmed choice for the row's data (a port address); the sender tells the device's answer
    // when it comes.
    using Sender = std::function<void(std::uint32_t data, std::int32_t value)>;
    MyCGridColumnTraitCombo(Sender sender, QObject* parent);

    void AddDefaultItem(std::int32_t value, const QString& text);
    void SetRowEditable(int row, bool editable);
    void SetRowItems(int row, const std::vector<Mode3DChoice>& choices);
    // The data of the row whose edit began last.
    std::uint32_t EditedRowData() const { return m_editedData; }

    // Nothing for a row that may not be edited.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Called by the editor once the operator confirmed an entry.
    void Confirm(CMyGridEditorComboBox* editor, std::int32_t value);

private:
    Sender m_sender;
    std::vector<Mode3DChoice> m_defaults;
    std::map<int, bool> m_editable;
    std::map<int, std::vector<Mode3DChoice>> m_rowItems;
    mutable std::uint32_t m_editedData = 0;
};

} // namespace quorlen
