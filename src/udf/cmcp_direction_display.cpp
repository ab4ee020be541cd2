// The reference-direction cone of the reference items: one temporary cone
// at a time, at the reference direction of the object a reference is (or
// would be) mapped to, turned when the pair's pick point says so.
#include "frame/scope_guards.h"
#include "frame/ui_util_mapping_display.h"
#include "hxassemblyref/occ.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/preview_display.h"
#include "hxmodel/cmcp.h"
#include "udf/cmcp_ui.h"

namespace {

// The label of the cone shown now, 0 for none.
int& direction_label() {
    static int label = 0;
    return label;
}

// The defaults describe a pair without a pick point: nothing is turned.
struct PickFlags {
    bool found = false;
    bool reverse = false;
    bool start_side = false;
};

PickFlags pick_flags(tag_t reference, tag_t object) {
    double point[3] = {};
    int reverse = 0, start_side = 0;
    PickFlags flags;
    // Only the answer 1 counts as a pick point; the cone is turned only if one was found.
    flags.found = CMCP_ask_object_pick_point(reference, object, point, &reverse, &start_side) == 1;
    flags.reverse = reverse != 0;
    flags.start_side = start_side != 0;
    return flags;
}

void erase_cone() {
    int& label = direction_label();
    if (label == 0) return;
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(-3, &spec);
    // The stored label is cleared before the delete, so a call arriving while the delete runs
    // finds nothing left to erase.
    const int shown = label;
    label = 0;
    DSS_TEMP_delete_by_label(spec, shown, true);
}

}  // namespace

bool CMCP_ui_display_direction_flag(tag_t reference, tag_t object, bool show) {
    // Erasing comes first on each path. Hiding, a failed direction query and a new cone all start
    // without the old one, which keeps at most one on display.
    erase_cone();
    if (!show) return true;
    const PickFlags flags = pick_flags(reference, object);
    double origin[3] = {}, direction[3] = {};
    if (CMCP_get_ref_direction(object, origin, direction) != 0) return false;
    // Turning negates the three components: (0, 0, 1) is drawn as (0, 0, -1). The origin stays.
    if (flags.found && flags.reverse)
        for (double& d : direction) d = -d;
    int& label = direction_label();
    // Stored through the reference before drawing, so the next call can erase this cone. The guard
    // copies the number and ends the label on return.
    label = DSS_TEMP_new_label();
    brevel::ScopeExit close_label([label] { DSS_TEMP_end_label(label); });
    int context = 0;
    // For an occurrence, both origin and direction must go through its transform, or the cone
    // would stand where the untransformed object lies.
    if (OCC_is_occurrence(object)) {
        OCC_transform_direction(object, direction);
        OCC_transform_point(object, origin);
        context = 3;
    } else {
        context = SO_ask_context_adjustment(object);
    }
    const tag_t view = UI_UTIL_mapping_ask_work_view();
    const int vseq = view != NULL_TAG ? DSS_VIEW_ask_vseq_of_tag(view) : 0;
    DSS_TEMP_display_coneheads(vseq, UI_MODL_ask_model_preview_color(), 1, 0, 0.6, 1.0, 0.075, context, 1, origin,
                               direction);
    return true;
}

// Gives the raw reference direction: the pick point's reverse flag is not applied here, unlike for
// the cone. On failure it answers 0 and leaves the outputs untouched; a null output is skipped.
int CMCP_ui_display_ask_point_direction(tag_t reference, tag_t object, double origin[3], double direction[3],
                                        bool* start_side) {
    const PickFlags flags = pick_flags(reference, object);
    double o[3] = {}, d[3] = {};
    if (CMCP_get_ref_direction(object, o, d) != 0) return 0;
    for (int i = 0; i < 3; ++i) {
        if (origin) origin[i] = o[i];
        if (direction) direction[i] = d[i];
    }
    if (start_side) *start_side = flags.start_side;
    return 1;
}
