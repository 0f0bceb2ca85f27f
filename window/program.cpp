/*
 * Builds the runtime over frmPrinc's resolved form, binds the handlers, then starts it with the
 * Load handler.
 */
#include "window/program.h"

#include "window/frmPrinc.h"
#include "window/frmPrinc_form.h"

namespace window {

int runProgram(runtime::Backend& backend) {
    runtime::Runtime runtime(kForm, backend);
    frmPrinc form(runtime);
    form.wireEvents(backend);
    return runtime.start([&] { form.ChargementFenetre(); });
}

}  // namespace window
