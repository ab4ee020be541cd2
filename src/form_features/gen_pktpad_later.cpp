// General pocket and pad: the entries of the command's later parts (vectors,
// taper and laws; alignment points, open-outline side and temporary
// display; completeness and apply). They are not built yet: each answers the
// host's "no method" and prints it as the feature library's error, so that
// nothing the user asks of them passes for done.
#include "form_features/gen_pktpad_ui.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"

namespace {

int no_method() {
    CMERR_print_error(FMI_ERR_NO_METHOD);
    return FMI_ERR_NO_METHOD;
}

}  // namespace

void GEN_PKTPAD_display_cb(UI_STEPS_data_p) { no_method(); }

void GEN_PKTPAD_alignment_points_changed(UI_STEPS_data_p, SEL_list_p, SEL_list_p) { no_method(); }

int GEN_PKTPAD_show_outline_direction(UI_STEPS_data_p, int, bool) { return no_method(); }

int GEN_PKTPAD_show_taper_vector(UI_STEPS_data_p, int) { return no_method(); }

bool GEN_PKTPAD_region_side_computable(UI_STEPS_data_p) {
    no_method();
    return false;
}

int GEN_PKTPAD_point_constructor_cb(UI_STEPS_data_p) { return no_method(); }
int GEN_PKTPAD_reverse_region_cb(UI_STEPS_data_p) { return no_method(); }
