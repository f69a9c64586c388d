#pragma once
// A list of output ports (the wall outputs and the matrix outputs): the input list's operations plus
// the output state, matrix routing and rotation of each output.
#include "model/InputManager.h"

namespace quorlen {

class COutputManager : public CInputManager {
public:
    COutputManager() = default;
    // A list the context loads over `link`; its outputs are switched to the inputs of `matrixInputs`.
    COutputManager(const ContextPart<CCommunicateManager>& link,
                   const ContextPart<CInputManager>& matrixInputs)
        : CInputManager(link), m_matrixInputs(&matrixInputs) {}

    // 40 wall outputs, or 20 matrix outputs routed round-robin from the wall input list.
    void InitDefaultPorts() override;
    void InitDefaultMatrixPorts() override;
    // RSTF with the output prefix.
    int ResetPort(int index, bool byKey = false) override;
    int ResetAllPorts() override;

    int GetOutputState(int index) const; // -1

    // ---- Matrix routing: inputs are named by their key in the matrix input list, -1 for none ----
    int GetRoutedInput(int index, bool byKey = false) const; // -1
    // With toggle set, routing the input an output already shows clears it (-1) instead.
    void SetRoutedInput(int index, int inputKey, bool toggle, bool byKey = false);
    void SetAllRoutedInputs(int inputKey, bool toggle);
    // Routes one matrix input to one output with SWCH; a second routing of the same input with toggle
    // set switches the output off. The model changes only when the device accepted the switch; false
    // when it refused (the caller shows kMatrixSwitchFailed). An output outside the list sends nothing.
    bool SwitchOutput(int index, int inputKey, bool toggle, bool byKey = false);
    // Routes one matrix input (-1: none) to every output; false as above.
    bool SwitchAllOutputs(int inputKey);

    // ---- Rotation and colour support of wall outputs ----
    int GetRotation(int index) const; // 0
    void SetRotation(int index, int value);
    int GetRotationSupport(int index) const; // -1
    int GetOutputFlag(int index) const;      // colorSupport; 0

private:
    CInputManager& MatrixInputs() const;

    const ContextPart<CInputManager>* m_matrixInputs = nullptr;
};

COutputManager* GetOutputManager();
COutputManager* GetMatrixOutputManager();

} // namespace quorlen
