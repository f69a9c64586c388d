#include "matrix/MatrixInputRename.h"

#include "base/SysConfManager.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/BasePort.h"
#include "model/InputManager.h"

namespace quorlen {

std::optional<MatrixRename> NameMatrixInput(CInputManager& inputs, int position, const std::string& typed) {
    const std::int32_t address = inputs.GetPortAddress(position);
    if (address < 0) {
        return std::nullopt;
    }
    MatrixRename rename{position, static_cast<std::uint32_t>(address),
                        CutToUtf16Units(typed + inputs.GetPlaceSuffix(position), kPortNameMax)};
    inputs.SetPortName(position, rename.name);
    return rename;
}

std::optional<int> ReadRenameType(CCommunicateManager& link, const MatrixRename& rename) {
    // The stored name counts only while the card keeps the type it has now, so the type is asked.
    int type = 0;
    if (!IsAccepted(link.CmdGCTP(rename.address, kPrefixInput, type))) {
        return std::nullopt;
    }
    return type;
}

MatrixRenameResult StoreMatrixRename(const MatrixRename& rename, std::optional<int> type) {
    if (!type) {
        return MatrixRenameResult::ListOnly;
    }
    // Matrix input keys are their positions.
    CSysConfManager file(CInputManager::PortNameFile());
    file.SetMatrixInPortName(rename.position, rename.name);
    file.SetMatrixInPortType(rename.position, CInputManager::FormatStoredType(*type));
    return MatrixRenameResult::Stored;
}

} // namespace quorlen
