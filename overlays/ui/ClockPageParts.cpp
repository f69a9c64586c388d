/*
 * Builds the clock pages' shared widgets: digit-only coordinate edits and their numeric read-back,
 * filled combos and set buttons.
 */
#include "overlays/ui/ClockPageParts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "widgets/TemplateText.h"

namespace quorlen {

QLineEdit* MakeClockCoordinateEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Nine digits at most: whatever is typed fits the 32-bit number the device takes.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    return edit;
}

int ClockCoordinateOf(const QLineEdit* edit) {
    bool ok = false;
    // Surrounding spaces are trimmed, so " 42 " gives 42; an empty edit fails toInt and gives 0.
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

void FillClockCombo(QComboBox* combo, const std::vector<std::string>& entries) {
    // Entries are appended, in order, after whatever the combo already holds.
    for (const std::string& e : entries) {
        combo->addItem(QString::fromStdString(e));
    }
}

QPushButton* MakeClockSetButton(QWidget* parent, const QString& name) {
    auto* button = new QPushButton(TemplateText("set", "设置", "設定"), parent);
    button->setObjectName(name);
    // Not auto-default, so Enter in a page's edit does not press the button.
    button->setAutoDefault(false);
    return button;
}

} // namespace quorlen
