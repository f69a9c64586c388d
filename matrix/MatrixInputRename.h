#pragma once
// The in-place rename of a matrix input: the name the operator typed, with the input's place appended,
// goes into the matrix input list and, once the device has told the port's type, into "PortName.ini".
#include <cstdint>
#include <optional>
#include <string>

namespace quorlen {

class CCommunicateManager;
class CInputManager;

enum class MatrixRenameResult {
    Stored,   // named in the list and in "PortName.ini"
    ListOnly, // named in the list; the type query failed, so the file was left alone
};

// A rename named in the list, its type still to be asked.
struct MatrixRename {
    int position = 0;
    std::uint32_t address = 0;
    std::string name;
};

// "Camera" for the input at port 3, first sub-port index 1 becomes "Camera(Port3.2)" in the list. The
// place is added to whatever was typed, a place typed already included. Nothing for a position outside
// the list.
std::optional<MatrixRename> NameMatrixInput(CInputManager& inputs, int position, const std::string& typed);
// The card type (GCTP) the stored name is kept under: nothing when the device did not tell it.
std::optional<int> ReadRenameType(CCommunicateManager& link, const MatrixRename& rename);
// Keeps the name and `type` in "PortName.ini"; without a type the file is left alone (ListOnly).
MatrixRenameResult StoreMatrixRename(const MatrixRename& rename, std::optional<int> type);

} // namespace quorlen
