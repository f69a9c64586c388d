#pragma once
// The event loop the program's QApplication gets, chosen before it is made.

namespace quorlen {

// Qt's glib loop lets a posted call that runs a modal loop (a dialog, the busy popup) keep the calls
// queued behind it from that loop until something else is posted: a reply already waiting never
// reached the dialog that waited for it. Qt's Unix loop sends the posted calls at every turn, nested
// loops included. Call before the QApplication exists.
void ChooseEventLoop();

} // namespace quorlen
