#pragma once
// The in-place rename of a matrix input: the name the operator typed, with the input's place appended,
// goes into the matrix input list and, once the device has told the port's type, into "PortName.ini".
#include <string>

namespace quorlen {

class CInputManager;

enum class MatrixRenameResult {
    NoInput,  // the position is outside the list: nothing changed
    Stored,   // named in the list and in "PortName.ini"
    ListOnly, // named in the list; the type query failed, so the file was left alone
};

// "Camera" for the input at port 3, first sub-port index 1 becomes "Camera(Port3.2)". The place is added
// to whatever was typed, a place typed already included.
MatrixRenameResult RenameMatrixInput(CInputManager& inputs, int position, const std::string& typed);

} // namespace quorlen
