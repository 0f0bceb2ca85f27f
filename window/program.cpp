#include "window/program.h"

#include "window/frmPrinc.h"
#include "window/frmPrinc_description.h"

namespace window {

int runProgram(runtime::Backend& backend) {
    runtime::Runtime runtime(kFrmPrinc, backend);
    frmPrinc form(runtime);
    form.wireEvents(backend);
    runtime.dispatch([&] { form.ChargementFenetre(); });
    return backend.run();
}

}  // namespace window
