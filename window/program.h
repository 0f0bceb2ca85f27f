#pragma once

#include "window/runtime/backend.h"

namespace window {

// Runs the program on a backend made for frmPrinc's form: creates the window,
// runs its Load handler, then the message loop. Returns the exit status.
int runProgram(runtime::Backend& backend);

}  // namespace window
