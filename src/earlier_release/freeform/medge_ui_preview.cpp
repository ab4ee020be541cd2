// Match Edge's preview: the matched surface shown over the parent face
// through the host's animation object while the Preview step runs, its
// recompute after every change, the target surface's U and V, which handles
// may be dragged, and the drag rules of the matched portion and the depth.
#include <algorithm>

#include "earlier_release/freeform/medge_ui.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"

namespace {

// Smallest parameter distance a drag must leave between the start and the end of the matched
// portion. kSlack softens the comparisons so that a value landing on a limit is not refused for
// rounding.
constexpr double kGap = 0.001;
constexpr double kSlack = 1e-10;
constexpr double kDepthOffset = 0.05;

}  // namespace

void MEDGE_UI_begin_animation(MEDGE_UI_data_t* d) {
    if (d->parent_face == NULL_TAG) return;
    const int version = d->match_data == nullptr ? MEDGE_SURFACE_VERSION : d->match_data->surface_version;
    d->preview.face = d->parent_face;
    // Surface versions up to 39 are passed on as 0. Without match data the current
    // MEDGE_SURFACE_VERSION decides.
    d->preview.version = version > 39 ? version : 0;
    brevel::modifysrf::begin_animation(d->preview);
}

void MEDGE_UI_end_animation(MEDGE_UI_data_t* d) {
    if (d->preview.animation == NULL_TAG && d->preview.hidden == NULL_TAG) return;
    MEDGE_UI_change_handle_display(d, false, false);
    // With pole edits present the result surface is kept, since it carries them. Otherwise the
    // pointer is cleared before the surface is handed to ev4350, so d no longer refers to it.
    if (!d->pole_edits && d->result_surface != nullptr) {
        BSURF_DATA* held = d->result_surface;
        d->result_surface = nullptr;
        ev4350(held);
    }
    brevel::modifysrf::end_animation(d->preview);
}

// Does nothing and reports success unless d->step is already Preview and an animation exists, so
// both must be set up before the call. An error from the recompute returns before the labels,
// handles and shown surface are updated.
int MEDGE_UI_do_animation(MEDGE_UI_data_t* d, bool with_deviations) {
    if (d->step != MEDGE_STEP_PREVIEW || d->preview.animation == NULL_TAG) return 0;
    DSS_TEMP_erase_temp_display(0);
    if (const int error = MEDGE_UI_update_bsurf(d, false, with_deviations); error != 0) return error;
    MEDGE_UI_tar_bs_display_uv(d);
    MEDGE_UI_update_edit_face_handles(d, true);
    brevel::modifysrf::update_animation(d->preview, d->result_surface);
    return 0;
}

void MEDGE_UI_tar_bs_display_uv(MEDGE_UI_data_t* d) {
    if (d->step == MEDGE_STEP_PREVIEW && d->match_data != nullptr && d->match_data->target_surface != nullptr &&
        !d->periodic)
        brevel::modifysrf::display_uv_labels(d->parent_face, d->match_data->target_surface);
    MEDGE_UI_draw_vectors(d, false);
}

void MEDGE_UI_manage_draggability(MEDGE_UI_data_t* d) {
    for (int i = 0; i < 4; ++i) d->handles[i].draggable = 0;
    const MATCH_E_data_t* m = d->match_data;
    const MEDGE_UI_options_t& o = *d->options;
    if (m == nullptr) return;
    if (m->target_curve != nullptr && o.g0 && !o.end_to_end) {
        d->handles[MEDGE_HANDLE_MIDDLE].draggable = 1;
        d->handles[MEDGE_HANDLE_START].draggable = o.start_lock ? 0 : 1;
        d->handles[MEDGE_HANDLE_END].draggable = o.end_lock ? 0 : 1;
    }
    d->handles[MEDGE_HANDLE_DEPTH].draggable = o.g0 && m->target_surface != nullptr ? 1 : 0;
}

bool MEDGE_UI_drag_portion(MATCH_E_data_t* m, int handle, double value) {
    double& start = m->start_parameter;
    double& end = m->end_parameter;
    switch (handle) {
    // The side of the end on which the start lies sets the direction of the test, so reversed
    // portions work too. With end at 0.8 and start below it, 0.799 is accepted and 0.7995 is
    // refused, leaving start unchanged.
    case MEDGE_HANDLE_START:
        if (end > start ? value >= end - kGap + kSlack : value <= end + kGap - kSlack) return false;
        start = value;
        return true;
    case MEDGE_HANDLE_END:
        if (start > end ? value >= start - kGap + kSlack : value <= start + kGap - kSlack) return false;
        end = value;
        return true;
    // Moves both ends by the same shift, so the portion keeps its length. From 0.2 and 0.6 the
    // middle is 0.4: a value of 0.7 gives 0.5 and 0.9, while 0.9 would give 0.7 and 1.1 and is
    // refused whole.
    case MEDGE_HANDLE_MIDDLE: {
        const double shift = value - (start + end) / 2.0;
        const double low = -kSlack, high = 1.0 + kSlack;
        if (start + shift < low || start + shift > high || end + shift < low || end + shift > high) return false;
        start += shift;
        end += shift;
        return true;
    }
    case MEDGE_HANDLE_DEPTH: m->target_depth = value; return true;
    default: return false;
    }
}

// A projected value is returned unclamped when there is no drag. During one, 0.65 becomes 0.60,
// and 0.03 becomes -0.02 and is returned as 0.
double MEDGE_UI_depth_drag_parameter(double projected, bool dragging) {
    if (!dragging) return projected;
    const double value = projected - kDepthOffset;
    if (value < -kSlack) return 0.0;
    if (value > 1.0 + kSlack) return 1.0;
    return value;
}
