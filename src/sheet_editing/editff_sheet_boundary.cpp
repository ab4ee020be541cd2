// Edit Sheet Boundary: the command loop over picked sheet bodies.
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "sheet_editing/editff_sheet_boundary.h"

void UI_EDITF__sheet_boundary(int* answer, bool* nothing_accepted) {
    CMERR_print_error(FMI_ERR_NO_METHOD);
    *answer = -3;
    *nothing_accepted = true;
}
