// The free-form face editor's in-body loops: the edited surface replaces
// the face inside its own body. They need the host's body-rebuilding
// services (face replacement, knitting, feature-record edits), which the
// library does not reach yet: both loops report that no method serves them
// and end the command.
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "sheet_editing/editff_command.h"

namespace {

void no_method(bool* ended) {
    CMERR_print_error(FMI_ERR_NO_METHOD);
    *ended = true;
}

}  // namespace

void editff_replace_in_body(int, int* selected, bool* ended) {
    *selected = 0;
    no_method(ended);
}

void editff_trim_divide_in_body(int, int* result, int* selected, bool* ended) {
    *result = EDITFF_PASS_CANCEL;
    *selected = 0;
    no_method(ended);
}
