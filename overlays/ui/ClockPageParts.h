#pragma once
// Small pieces the two clock pages share.
#include <QString>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quorlen {

// An edit for one coordinate: the operator types digits only, the device's value shows with its sign.
QLineEdit* MakeClockCoordinateEdit(QWidget* parent, const QString& name);
// The edit's number; empty counts as 0.
int ClockCoordinateOf(const QLineEdit* edit);
void FillClockCombo(QComboBox* combo, const std::vector<std::string>& entries);
QPushButton* MakeClockSetButton(QWidget* parent, const QString& name);

} // namespace quorlen
