#pragma once

#include "window/runtime/backend.h"

namespace window {

// Starts the program on a backend that has created frmPrinc: runs its Load
// handler, then the message loop. Returns the exit status.
int runProgram(runtime::Backend& backend);

}  // namespace window
