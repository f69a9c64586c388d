#pragma once
// The table both camera dialogs show, filled from the stored list.
#include <QString>
#include <QStringList>

#include "video/NetCameras.h"

class QTableWidget;
class QWidget;

namespace quorlen {

inline const QString kMaskedPassword = QStringLiteral("******");

// A table with these headers, whole rows selected, a light grid.
QTableWidget* MakeCameraTable(const QStringList& headers, QWidget* parent);

// Reads the stored list; an unreadable file is told to the operator (and left for a later save).
NetCameraList ReadCamerasTellingFaults(const CCameraManager& cameras);

// Tells the operator why the list was not saved; nothing for Saved.
void TellSaveFault(NetCameraSave outcome);

} // namespace quorlen
