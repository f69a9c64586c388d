#pragma once
// Every application object of the tree is made here, on the program's event loop: the program, the tests
// and the benchmarks then run what the operator runs.
#include <memory>

class QApplication;
class QGuiApplication;

namespace quorlen {

// Qt's glib loop lets a posted call that runs a modal loop (a dialog, the busy popup) keep the calls
// queued behind it from that loop until something else is posted: a reply already waiting never
// reached the dialog that waited for it. Qt's Unix loop sends the posted calls at every turn, nested
// loops included. `argc` and `argv` must outlive the object, as Qt asks.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);
// For code that draws but shows no widget.
std::unique_ptr<QGuiApplication> MakeGuiApplication(int& argc, char** argv);

// True when the running application's loop is the one chosen above.
bool OnTheProgramsEventLoop();

} // namespace quorlen
