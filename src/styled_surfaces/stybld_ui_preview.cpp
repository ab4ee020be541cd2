// Styled blend preview: the dialog's update chain that turns a change into a
// new blend (walls, center curve, tangent curves, the dynamic surface, its
// shape, constraint and trims), and the preview that shows it with its
// handles, or withdraws the handles and greys out OK and Apply when a stage
// fails, until a later change succeeds.
#include "hxdialog/gwif.h"
#include "hxcore/error.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/stybld_dialog.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Rebuilds the blend after a change and decides whether its preview may stand.
// STYBLD_UI__update_all runs the stages in order of dependency from small tables, and the blend
// method picks which tables take part; the stages hand their work on through the shared
// STYBLD_data_s and answer 0 for success. STYBLD_preview calls it on the preview step and turns
// the result into preview_valid and into handles kept or withdrawn. Display, edit lists, item
// sensitivity and navigation buttons are refreshed last, because they follow the state just
// settled.
constexpr StybldPath kPath = StybldPath::dialog;

using Stage = int (*)(STYBLD_data_s*);

// Stops at the first stage with a nonzero result and passes that code on, so a stage can count on
// those before it in its table.
template <std::size_t N>
int run(STYBLD_data_s* data, const Stage (&stages)[N]) {
    for (Stage stage : stages)
        if (const int result = stage(data); result != 0) return result;
    return 0;
}

bool advanced_rebuild(const STYBLD_data_s* data) {
    const REBUILD_data_s* rebuild = data->parms->rebuild;
    return rebuild != nullptr && rebuild->rebuild_type[0] == REBUILD_ADVANCED;
}

bool any_rebuild(const STYBLD_data_s* data) {
    // A missing rebuild record counts as no rebuild, and the first rebuild type alone decides, as
    // in advanced_rebuild.
    const REBUILD_data_s* rebuild = data->parms->rebuild;
    return rebuild != nullptr && rebuild->rebuild_type[0] != REBUILD_NONE;
}

void withdraw_handles(STYBLD_data_s* data) {
    STYBLD_UI__clear_preview_selection(data);
    const int c = data->parms->control_type;
    // Control types 2 to 4 have an active handle and a value field to put away; the field is
    // hidden, not destroyed.
    if (c >= 2 && c <= 4) {
        STYBLD_UI__clear_active_handle(data);
        if (data->interact != nullptr && data->interact->value_field != nullptr)
            MT_gwif_manage(data->interact->value_field, false, 0);
    }
    data->preview_valid = 0;
    STYBLD_delete_handles(data, true);
}

void show_result(int result) {
    if (result == 0)
        mtClearStatusArea();
    else
        mtStatusArea(ERROR_decode(result));
}

}  // namespace

int STYBLD_UI__create_dynamic_surface(STYBLD_data_s* data) { return STYBLD_UI__create_surface(data, kPath); }

int STYBLD_UI__update_all(STYBLD_data_s* data) {
    mtClearStatusArea();
    static constexpr Stage walls[] = {
        [](STYBLD_data_s* d) { return STYBLD_UI__update_wall_1(d, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__update_wall_2(d, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__read_adjacent_blend(d, 1); },
        [](STYBLD_data_s* d) { return STYBLD_UI__read_adjacent_blend(d, 2); },
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_walls(d, 1, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_walls(d, 2, kPath); },
        STYBLD_adjacent_compatible,
    };
    // The caller sees 1 whichever wall stage failed; the later groups return the stage's own code
    // instead.
    if (run(data, walls) != 0) return 1;

    static constexpr Stage center[] = {
        STYBLD_UI__update_center,
        STYBLD_UI__update_reverse_center,
        STYBLD_UI__update_extend_center,
        [](STYBLD_data_s* d) {
            // The measurement gives the chain no result to test, so the stage answers 0 and cannot
            // stop it.
            STYBLD_UI__measure_center(d);
            return 0;
        },
    };
    static constexpr Stage curve_sets[] = {
        [](STYBLD_data_s* d) { return STYBLD_UI__update_spine(d, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_curves(d, 1, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_curves(d, 2, kPath); },
    };
    static constexpr Stage law_tubes[] = {
        STYBLD_UI__update_radius_law,
        [](STYBLD_data_s* d) { return STYBLD_UI__update_tube(d, 1, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__update_tube(d, 2, kPath); },
    };
    const int method = data->parms->method;
    // Method 0 goes straight to the curve sets. Method 2, for example, runs center, curve sets,
    // profile tube and then the tangents, while method 1 puts the radius law and its two tubes in
    // the profile tube's place.
    if (method != 0)
        if (const int result = run(data, center); result != 0) return result;
    if (const int result = run(data, curve_sets); result != 0) return result;
    if (method == 1)
        if (const int result = run(data, law_tubes); result != 0) return result;
    if (method == 2)
        if (const int result = STYBLD_UI__update_profile_tube(data, kPath); result != 0) return result;

    static constexpr Stage tangents[] = {
        [](STYBLD_data_s* d) { return STYBLD_UI__update_tangent(d, 1, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__update_tangent(d, 2, kPath); },
    };
    if (const int result = run(data, tangents); result != 0) return result;
    STYBLD_adjacent_warnings(data, 1);
    if (method != 0)
        if (const int result = STYBLD_match_tangent_curve_ends(data); result != 0) return result;
    if (const int result = STYBLD_set_adjacent_shape_law(data); result != 0) return result;

    int result = STYBLD_UI__create_dynamic_surface(data);
    // A non-fatal surface result is remembered while shaping, constraining and trimming go on, so
    // the user still gets a blend to look at. A constraint result of 1 joins it below; other
    // nonzero codes end the chain.
    if (result != 0 && result != STYBLD_SURFACE_NON_FATAL) return result;
    if (const int shaped = STYBLD_UI__shape_surface(data, kPath); shaped != 0) return shaped;
    if (const int constrained = STYBLD_UI__constrain_surface(data); constrained == 1)
        result = STYBLD_SURFACE_NON_FATAL;
    else if (constrained != 0)
        return constrained;
    if (const int trimmed = STYBLD_UI__trim_walls_preview(data); trimmed != 0) return trimmed;
    const int last = STYBLD_UI__trim_adjacent_preview(data);
    // The remembered condition takes precedence over the code of the last trim, and an advanced
    // rebuild reports it as a rebuild that was not met.
    if (result == STYBLD_SURFACE_NON_FATAL) return advanced_rebuild(data) ? STYBLD_REBUILD_NOT_MET : result;
    return last;
}

int STYBLD_preview(STYBLD_data_s* data) {
    if (data->step != STYBLD_STEP_PREVIEW) {
        STYBLD_UI__blank_temp_display(data);
        STYBLD_UI__show_walls_for_step(data);
        STYBLD_UI__show_blends_for_step(data);
        return 0;
    }
    data->preview_valid = 0;
    int result = STYBLD_UI__update_all(data);
    // Deviations are checked just for a result of 0, so a non-fatal surface code reaches the user
    // unchanged.
    if (result == 0 && any_rebuild(data) && STYBLD_blend_face_check_deviations(data, 20) != 0)
        result = STYBLD_REBUILD_NOT_MET;
    if (result == 0 || result == STYBLD_REBUILD_NOT_MET || result == STYBLD_SURFACE_NON_FATAL) {
        data->preview_valid = 1;
        // The drag curve and popup handles are made once and marked current, so repeated updates
        // do not stack up copies; the G markers are made again on each usable update.
        if (data->status_handles == STYBLD_STATUS_OUT_OF_DATE) {
            STYBLD_create_drag_chord_curve(data);
            STYBLD_create_popup_handles(data);
            data->status_handles = STYBLD_STATUS_CURRENT;
        }
        STYBLD_create_g_markers(data);
    } else {
        withdraw_handles(data);
    }
    // The two accepted codes still show their message here although the preview is valid; a result
    // of 0 clears the area.
    show_result(result);
    STYBLD__regen_display(data);
    STYBLD_set_handle_section_curves(data);
    STYBLD_UI__update_edit_lists(data);
    if (data->parms->labels != 0) STYBLD_UI__show_labels(data);
    if (data->parms->radius_constraint != 0 && data->preview_valid != 0) STYBLD_UI__show_min_radius(data);
    STYBLD_UI__set_step_item_sens(data);
    STYBLD_UI__set_nav_buttons(data);
    return result;
}
