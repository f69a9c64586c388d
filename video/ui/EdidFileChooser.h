#pragma once
// The file choice of the EDID upload in the running program: an open-file dialog on the GUI thread.
#include <QString>
#include <optional>
#include <string>

#include "model/InputManager.h"

class QWidget;

namespace quorlen {

// "dat File(*.dat)|*.dat|All Files (*.*)|*.*|" -> "dat File(*.dat);;All Files (*.*)": pairs of caption
// and patterns; a caption that does not show its patterns gets them appended in parentheses.
QString ToQtFileFilter(const std::string& filter);

// The open-file dialog for `request`, owned by `parent`; nothing when cancelled.
std::optional<std::filesystem::path> ChooseFileToOpen(const CInputManager::FileDialogRequest& request,
                                                      QWidget* parent);

// Makes every EDID upload ask through ChooseFileToOpen, owned by `parent` while it lives.
void InstallEdidFileChooser(QWidget* parent);

} // namespace quorlen
