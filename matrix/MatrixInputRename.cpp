#include "matrix/MatrixInputRename.h"

#include <cstdint>

#include "base/SysConfManager.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/BasePort.h"
#include "model/InputManager.h"

namespace quorlen {

MatrixRenameResult RenameMatrixInput(CInputManager& inputs, int position, const std::string& typed) {
    const std::int32_t address = inputs.GetPortAddress(position);
    if (address < 0) {
        return MatrixRenameResult::NoInput;
    }
    const std::string name = CutToUtf16Units(typed + inputs.GetPlaceSuffix(position), kPortNameMax);
    inputs.SetPortName(position, name);

    // The stored name counts only while the card keeps the type it has now, so the type is asked first.
    int type = 0;
    if (!IsAccepted(
            GetCommunicateManager()->CmdGCTP(static_cast<std::uint32_t>(address), kPrefixInput, type))) {
        return MatrixRenameResult::ListOnly;
    }
    // Matrix input keys are their positions.
    CSysConfManager file(CInputManager::PortNameFile());
    file.SetMatrixInPortName(position, name);
    file.SetMatrixInPortType(position, CInputManager::FormatStoredType(type));
    return MatrixRenameResult::Stored;
}

} // namespace quorlen
