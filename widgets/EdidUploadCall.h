#pragma once
// The EDID update of an input port from a menu, for the port trees and the switching page's source bar
// alike.

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class LinkCallReceiver;

// Picks and reads the file on the window, then uploads it off the window; the outcome is told once the
// device answered. `receiver` ends the call with its owner.
void UpdateEdidFromWindow(CCommunicateManager& link, LinkCallReceiver& receiver, const CInputManager& inputs,
                          int index);

} // namespace quorlen
