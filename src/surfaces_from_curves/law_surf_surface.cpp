// The law surface's By Surface page (a base sheet and a control sheet).
#include "hxcore/error.h"
#include "hxfeature/fmi.h"
#include "surfaces_from_curves/law_surf_parts.h"

namespace law_surf {

// Not built yet: the page answers that no method serves it, so the page
// loop ends with the host's error instead of running nothing.
int run_by_surface_page(LAW_SURF_s*) {
    ERROR_raise(__FILE__, __LINE__, FMI_ERR_NO_METHOD, "no method serves the By Surface page");
}

}  // namespace law_surf
