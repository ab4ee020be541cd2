// General pocket and pad: the four directions (placement and floor
// projection, taper, translation) with their option menus, the vector
// sub-dialog, the Reverse buttons and datum-axis picks; and the laws (a
// Law Controlled taper, one law per outline curve for a By Outline taper,
// Law Controlled radii) through the host's law dialog.
#include <algorithm>
#include <vector>

#include "form_features/gen_pktpad_ui.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/math_records.h"
#include "hxmath/wcs_axis.h"
#include "hxmodel/gen_pktpad_calls.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/law_ui.h"
#include "hxsteps/ui_steps_lists.h"

namespace {

constexpr const char* kSource = "gen_pktpad_vectors";
constexpr int kEntityDatumAxis = 196;
// The first two values must match those in the methods file, which resets taper_type between
// create runs.
constexpr int kTaperConstant = 0, kTaperLawControlled = 1, kTaperByOutline = 2;
constexpr int kDefined = UI_STEPS_OK, kBackedOut = UI_STEPS_BACK, kCancelled = UI_STEPS_CANCEL;

// Compares the squared length, so the limit is a length of 1e-10: (0, 0, 1e-9) gives 1e-18 and
// counts as a direction, (0, 0, 1e-11) gives 1e-22 and counts as zero.
bool nonzero(const double v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1e-20; }
void copy3(const double from[3], double to[3]) { std::copy(from, from + 3, to); }

// Every callback of the action table starts so: the engine shows the item
// dialog again afterwards (and the dialog-created callback records it).
GEN_PKTPAD_ui_data_t* begin(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    // Any code that needs the open dialog has to run before this, or use GEN_PKTPAD_ui_of directly
    // as the pick callback does.
    ui->dialog = nullptr;
    return ui;
}

// The work-coordinate axis of options 3-5 ("+XC", "+YC", "+ZC" from `first`).
void wcs_axis(int option, int first, double vector[3]) { b602(2 * (option - first) + 1, vector); }

// The law dialog's control list for the taper and radius laws: the second
// and third law types are not offered.
struct LawTypes {
    C_MSG_s messages[8];
    LawTypes() {
        // Entry 0 names the list and entry m stands for law type m, so the two NOOP entries at 2
        // and 3 are the types held back.
        const char* texts[8] = {"CONTROL_LAW_TYPES", "ALLOW", "NOOP", "NOOP", "ALLOW", "ALLOW", "ALLOW", "ALLOW"};
        for (int m = 0; m < 8; ++m) messages[m] = C_MSG_title(texts[m]);
    }
};

// A projection option changed (items 16 and 19).
int projection_option(UI_STEPS_data_p steps, int option, const double ui_vector[3], int* kind, double vector[3]) {
    // The result steers the engine: 1 makes it run the item's action, here the vector sub-dialog,
    // and 0 ends the change. The kind written to the record is 0 for no vector, 1 for a vector, 2
    // for a datum axis and 3 for the stored direction.
    int draw = 1;
    switch (option) {
    case 0: *kind = 0; break;
    // Restores the vector last given in the sub-dialog, which ui keeps apart from the record, so
    // trying another option does not lose it.
    case GEN_PKTPAD_OPTION_SPECIFIED: *kind = 1, copy3(ui_vector, vector); break;
    // Leaves without refreshing the display, because vector_action does that once the sub-dialog
    // has closed.
    case 2: UI_STEPS_draw_selected_objects(steps, 1); return 1;
    case 3:
    case 4:
    case GEN_PKTPAD_OPTION_ZC: *kind = 1, wcs_axis(option, GEN_PKTPAD_OPTION_XC, vector); break;
    // Sets only the kind; no vector is computed here.
    case GEN_PKTPAD_OPTION_DATUM_AXIS: *kind = 2, draw = 0; break;
    case GEN_PKTPAD_OPTION_STORED: *kind = 3; break;
    default: break;
    }
    UI_STEPS_draw_selected_objects(steps, draw);
    GEN_PKTPAD_display_cb(steps);
    return 0;
}

// The vector sub-dialog for an action: the option and record vector it sets.
int vector_action(UI_STEPS_data_p steps, const char* title, int* defined, double ui_vector[3], int* option,
                  double record_vector[3], int defined_option, int undefined_option) {
    // Backing out does not always mean no vector. If ui_vector was (0, 0, 1) before, it is used
    // again and the option becomes the defined one; if it was all zeros, the option falls back to
    // the undefined one. The answer still tells the engine that the user backed out.
    const int answer = GEN_PKTPAD_ask_vector(title, defined, ui_vector);
    if (answer == kDefined || nonzero(ui_vector)) {
        // A new vector, or the one given before when the user backed out.
        *defined = 1;
        *option = defined_option;
        copy3(ui_vector, record_vector);
    } else {
        *option = undefined_option;
    }
    GEN_PKTPAD_display_cb(steps);
    return answer;
}

// Highlights the curve and shows an arrow at its start along its start tangent.
void show_curve_start(tag_t curve) {
    double start[3], tangent[3], end[3], end_tangent[3];
    DSS_HILT_highlight_object(curve);
    // When the end points cannot be had, the curve is highlighted without an arrow.
    if (SWEEP_ask_qj_endpoints(curve, start, tangent, end, end_tangent) == 0)
        DSS_TEMP_display_coneheads(-3, 0, 1, 2, 0.6, 1.0, 0.075, 4, 1, start, tangent);
}

void hide_curve_start(tag_t curve) {
    // Undoes show_curve_start; each dialog that shows a curve calls this afterwards, whatever the
    // user answered.
    DSS_TEMP_erase_temp_display(0);
    DSS_HILT_unhighlight_object(curve);
}

// A law's spine: a profile of the one curve (the edge reference where the
// curve is a snapshot shown for a stored edge). Null when the host refuses.
CM_profile* spine_of(tag_t curve, Norvik::FEATURE_RECORD* feature, double tolerance) {
    // Works in two stages: the curve goes into a string list and is validated into a temporary
    // profile, then that profile is converted into the spine. The temporaries are freed here and
    // the spine goes to the caller.
    CMP_STRING_s strings;
    CMP_init_string_list(&strings);
    const int one = 1;
    CMP_profile_s profile{};
    int error = 0;
    // The profile is created only if the string list succeeded, so this error path has just the
    // list to free.
    if (CMP_create_string_list(1, &one, &curve, nullptr, &strings) != 0 || CMP_create_cmp_profile(&profile) != 0) {
        CMP_free_string_list(&strings);
        ERROR_internal(kSource, __LINE__, "Unexpected error creating spine");
        return nullptr;
    }
    const double tolerances[3] = {srfc1.distance_tolerance, srfc1.angle_tolerance, 0.02};
    CMP_validate_strings(3, nullptr, 2, 2, 0, &strings, tolerances, &profile, &error);
    CM_profile* spine = nullptr;
    if (error != 0) {
        ERROR_internal(kSource, __LINE__, "Unexpected error creating spine");
    } else {
        // A snapshot curve shown for a stored edge gives way to the edge's reference.
        const GEN_PKTPAD_snapshot_table_s& table = GEN_PKTPAD_module().snapshots;
        tag_t string = NULL_TAG, first = NULL_TAG;
        // The profile was made from a single curve, so looking at the first entity of the first
        // string is enough.
        if (table.count > 0 && KI_gtinli(profile.strings, 1, &string) == 0 && KI_gtinli(string, 1, &first) == 0) {
            for (int i = 0; i < table.count; ++i) {
                if (table.curves[i] == NULL_TAG || table.curves[i] != first) continue;
                // Overwrites that first entity with the reference at the same index; curves and
                // references run in parallel.
                KI_pttgli(string, 1, 1, &table.references[i]);
                break;
            }
        }
        spine = CMP_set_cm_from_cmp(&profile, 0, 0, feature, tolerance, 1);
    }
    CMP_free_string_list(&strings);
    CMP_free_cmp_profile(&profile);
    return spine;
}

// The outline the per-curve laws follow: the placement's, else the floor's.
std::vector<tag_t> law_outline(const GEN_PKTPAD_data_s* r) {
    // Returns a copy, so the law dialogs can run without depending on the record's array. With
    // both outlines empty the result is empty, which the caller takes as a cancel.
    if (r->n_placement_outline > 0) return {r->placement_outline, r->placement_outline + r->n_placement_outline};
    if (r->n_floor_outline > 0) return {r->floor_outline, r->floor_outline + r->n_floor_outline};
    return {};
}

// No count is stored; it comes from the size of the block. With 8-byte pointers a 24-byte block
// holds 3 laws. The block must therefore be kept at the exact size of its contents.
int outline_law_count(const GEN_PKTPAD_data_s* r) {
    return r->outline_laws ? static_cast<int>(SM_length(r->outline_laws) / sizeof(MODL_law_t_data*)) : 0;
}

void free_outline_laws(GEN_PKTPAD_data_s* r) {
    const int n = outline_law_count(r);
    // Empty slots are fine, as GEN_PKTPAD_free_law returns at once on a null law.
    for (int i = 0; i < n; ++i) GEN_PKTPAD_free_law(&r->outline_laws[i]);
    SM_free(r->outline_laws);
    r->outline_laws = nullptr;
}

// The first curve a law's spine holds; NULL_TAG when the host cannot say.
bool spine_first_curve(Norvik::FEATURE_RECORD*, const MODL_law_t_data* law, tag_t* first) {
    int n = 0;
    tag_t* entities = nullptr;
    // A missing law, a missing spine and a refusal by the host all return false and leave the
    // output alone. An empty profile returns true with NULL_TAG, so the caller can tell it from a
    // failure.
    if (law == nullptr || law->spine == nullptr || SKIN_assign_skin_profile_p(law->spine, &n, &entities) != 0)
        return false;
    *first = n > 0 ? entities[0] : NULL_TAG;
    SM_free(entities);
    return true;
}

}  // namespace

// Returns only "defined" or "backed out", never "cancelled". On backing out the vector is
// unchanged, and the defined flag is cleared only if that vector is zero, so an earlier direction
// stays in force.
int GEN_PKTPAD_ask_vector(const char* title, int* defined, double vector[3]) {
    double copy[3], point[3] = {0, 0, 0};
    // The host dialog edits the copy; the caller's vector is written only after an accepting
    // answer.
    copy3(vector, copy);
    const C_MSG_s message = C_MSG_title(title);
    // The response starts at 2, below the accepting value of 3, so a dialog that sets no answer
    // counts as backed out.
    int method = 0, option = 1, mode = 1, response = 2;
    b600a(&message, &method, &option, &mode, copy, point, &response);
    if (response >= 3) {
        copy3(copy, vector);
        *defined = 1;
        return kDefined;
    }
    if (!nonzero(vector)) *defined = 0;
    return kBackedOut;
}

// Change callback of the placement projection menu. When it answers 1, the engine goes on to
// GEN_PKTPAD_placement_projection_vector_cb.
int GEN_PKTPAD_placement_projection_option_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    return projection_option(steps, ui->placement_projection_option, ui->placement_projection_vector,
                             &ui->record->placement_projection, ui->record->placement_projection_vector);
}

int GEN_PKTPAD_floor_projection_option_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    return projection_option(steps, ui->floor_projection_option, ui->floor_projection_vector,
                             &ui->record->floor_projection, ui->record->floor_projection_vector);
}

// Differs from the projection menus in that taper_direction takes only 0 or 1 here: a datum axis
// also sets 1, where a projection sets 2.
int GEN_PKTPAD_taper_vector_option_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    GEN_PKTPAD_data_s* r = ui->record;
    const int option = ui->taper_vector_option;
    int draw = 1;
    if (option == 0) {
        r->taper_direction = 0;
    } else if (option == GEN_PKTPAD_OPTION_SPECIFIED) {
        r->taper_direction = 1;
        copy3(ui->taper_vector, r->taper_vector);
    } else if (option == 2) {
        UI_STEPS_draw_selected_objects(steps, 1);
        return 1;
    } else if (option >= GEN_PKTPAD_OPTION_XC && option <= GEN_PKTPAD_OPTION_ZC) {
        wcs_axis(option, GEN_PKTPAD_OPTION_XC, r->taper_vector);
        r->taper_direction = 1;
    } else if (option == GEN_PKTPAD_OPTION_DATUM_AXIS) {
        r->taper_direction = 1;
        draw = 0;
    }
    UI_STEPS_draw_selected_objects(steps, draw);
    GEN_PKTPAD_display_cb(steps);
    return 0;
}

// The numbering is shifted against the other menus: 1 opens the vector sub-dialog and 2 to 4 are
// the axes. Option 3 gives 2 * (3 - 2) + 1 = 3 for b602. There is no kind field to set, since a
// translation has no "none" entry.
int GEN_PKTPAD_translation_option_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    GEN_PKTPAD_data_s* r = ui->record;
    const int option = ui->translation_option;
    int draw = 1;
    if (option == GEN_PKTPAD_TRANSLATION_SPECIFIED) {
        copy3(ui->translation_vector, r->translation_vector);
    } else if (option == 1) {
        UI_STEPS_draw_selected_objects(steps, 1);
        return 1;
    } else if (option >= 2 && option <= 4) {
        wcs_axis(option, 2, r->translation_vector);
    } else if (option == GEN_PKTPAD_TRANSLATION_DATUM_AXIS) {
        draw = 0;
    }
    UI_STEPS_draw_selected_objects(steps, draw);
    GEN_PKTPAD_display_cb(steps);
    return 0;
}

// The record's kind also serves as the defined flag: the sub-dialog writes 1 for a vector, which
// is the same 1 that projection_option uses, and 0 when there is none.
int GEN_PKTPAD_placement_projection_vector_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    GEN_PKTPAD_data_s* r = ui->record;
    return vector_action(steps, "Placement Outline Projection Vector", &r->placement_projection,
                         ui->placement_projection_vector, &ui->placement_projection_option,
                         r->placement_projection_vector, GEN_PKTPAD_OPTION_SPECIFIED, 0);
}

int GEN_PKTPAD_floor_projection_vector_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    GEN_PKTPAD_data_s* r = ui->record;
    // On a pad the face opposite the placement is called the top, so only the title changes with
    // the kind.
    const char* title = r->kind == GEN_PKTPAD_POCKET ? "Floor Outline Projection Vector" : "Top Outline Projection Vector";
    return vector_action(steps, title, &r->floor_projection, ui->floor_projection_vector, &ui->floor_projection_option,
                         r->floor_projection_vector, GEN_PKTPAD_OPTION_SPECIFIED, 0);
}

int GEN_PKTPAD_taper_vector_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    GEN_PKTPAD_data_s* r = ui->record;
    return vector_action(steps, "Taper Angle Vector", &r->taper_direction, ui->taper_vector, &ui->taper_vector_option,
                         r->taper_vector, GEN_PKTPAD_OPTION_SPECIFIED, 0);
}

int GEN_PKTPAD_translation_vector_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    // The record has no defined flag for the translation, so a local one takes the answer and is
    // dropped; without a vector the menu goes back to option 1.
    int defined = 0;
    return vector_action(steps, "Translation Vector", &defined, ui->translation_vector, &ui->translation_option,
                         ui->record->translation_vector, GEN_PKTPAD_TRANSLATION_SPECIFIED, 1);
}

// A plain toggle that returns 0; the action table pairs it with no action. The display is
// refreshed so that the new direction shows.
int GEN_PKTPAD_reverse_placement_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    ui->record->placement_outline_reversed = !ui->record->placement_outline_reversed;
    GEN_PKTPAD_display_cb(steps);
    return 0;
}

int GEN_PKTPAD_reverse_floor_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    ui->record->floor_outline_reversed = !ui->record->floor_outline_reversed;
    GEN_PKTPAD_display_cb(steps);
    return 0;
}

// Turns the menu of the current step to its datum axis entry when the user picks such an axis
// directly. Other entity types, and steps other than the three below, change nothing.
void GEN_PKTPAD_axis_selected_cb(UI_STEPS_data_p steps, tag_t object) {
    if (RM_ask_entity_type(object) != kEntityDatumAxis) return;
    // Does not go through begin(), which would clear ui->dialog; the item is refreshed in the
    // dialog that is still open.
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    int item = -1;
    switch (UI_STEPS_ask_step(steps)) {
    case GEN_PKTPAD_STEP_PLACEMENT_PROJECTION:
        ui->placement_projection_option = GEN_PKTPAD_OPTION_DATUM_AXIS;
        // The same kind that projection_option sets when the datum axis entry is chosen from the
        // menu.
        ui->record->placement_projection = 2;
        item = GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION;
        break;
    case GEN_PKTPAD_STEP_TRANSLATION:
        ui->translation_option = GEN_PKTPAD_TRANSLATION_DATUM_AXIS;
        item = GEN_PKTPAD_ITEM_TRANSLATION;
        break;
    case GEN_PKTPAD_STEP_FLOOR_PROJECTION:
        ui->floor_projection_option = GEN_PKTPAD_OPTION_DATUM_AXIS;
        ui->record->floor_projection = 2;
        item = GEN_PKTPAD_ITEM_FLOOR_PROJECTION;
        break;
    default: return;
    }
    GEN_PKTPAD_refresh_item(ui, item);
}

// Keeps the single taper law and the per-curve laws exclusive by freeing whichever the new type
// does not use, and both for a constant taper. Answering 1 sends the engine on to
// GEN_PKTPAD_taper_law_cb.
int GEN_PKTPAD_taper_type_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_data_s* r = begin(steps)->record;
    switch (r->taper_type) {
    case kTaperConstant:
        GEN_PKTPAD_free_law(&r->taper_law);
        free_outline_laws(r);
        return 0;
    case kTaperLawControlled: free_outline_laws(r); return 1;
    case kTaperByOutline: GEN_PKTPAD_free_law(&r->taper_law); return 1;
    default: return 0;
    }
}

// Looks at what exists after the dialog, not at its answer. Cancelling the edit of an existing law
// leaves that law and the type in place; cancelling a new one leaves no law, so the type falls
// back to constant.
int GEN_PKTPAD_taper_law_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_data_s* r = begin(steps)->record;
    if (r->taper_type == kTaperLawControlled) {
        GEN_PKTPAD_define_law(0, NULL_TAG, r->feature, &r->taper_law);
        if (r->taper_law == nullptr) r->taper_type = kTaperConstant;
    } else if (r->taper_type == kTaperByOutline) {
        GEN_PKTPAD_define_outline_laws(steps, r);
        if (r->outline_laws == nullptr) r->taper_type = kTaperConstant;
    }
    return kDefined;
}

int GEN_PKTPAD_placement_radius_option_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    const bool law = GEN_PKTPAD_module().placement_radius_law != 0;
    // Switching the law off frees it at once, so the flag and the pointer stay in step.
    if (!law) GEN_PKTPAD_free_law(&ui->record->placement_radius_law);
    // The open-outline side depends on the placement radius.
    GEN_PKTPAD_display_cb(steps);
    return law ? 1 : 0;
}

int GEN_PKTPAD_floor_radius_option_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = begin(steps);
    // Same rule as for the placement radius, but without a display refresh.
    if (GEN_PKTPAD_module().floor_radius_law != 0) return 1;
    GEN_PKTPAD_free_law(&ui->record->floor_radius_law);
    return 0;
}

int GEN_PKTPAD_placement_radius_law_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_data_s* r = begin(steps)->record;
    GEN_PKTPAD_define_law(0, NULL_TAG, r->feature, &r->placement_radius_law);
    // The flag was raised by the menu before any law existed; if none came out of the dialog it is
    // lowered again, so the menu does not claim a law that is missing.
    if (r->placement_radius_law == nullptr) GEN_PKTPAD_module().placement_radius_law = 0;
    return kDefined;
}

int GEN_PKTPAD_floor_radius_law_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_data_s* r = begin(steps)->record;
    GEN_PKTPAD_define_law(0, NULL_TAG, r->feature, &r->floor_radius_law);
    if (r->floor_radius_law == nullptr) GEN_PKTPAD_module().floor_radius_law = 0;
    return kDefined;
}

// Edits *law if there is one, otherwise creates it. A curve ties the law to a spine on that curve
// and shows its start during the dialog; NULL_TAG means a law without one. An existing law
// survives any answer, while a new one is freed and set to null unless accepted, so callers can
// test the pointer.
int GEN_PKTPAD_define_law(int per_curve, tag_t curve, Norvik::FEATURE_RECORD* feature, MODL_law_t_data** law) {
    static const LawTypes types;
    // Per-curve laws get no control list, so the restriction on law types applies only to the
    // taper and radius laws.
    const void* messages = per_curve == 0 ? static_cast<const void*>(types.messages) : nullptr;
    const bool with_curve = curve != NULL_TAG;
    int response = 2;
    if (*law != nullptr) {
        // The spine is remembered and put back after the dialog, so a per-curve law stays on its
        // own curve whatever the dialog did to that field.
        CM_profile* spine = (*law)->spine;
        if (with_curve) show_curve_start(curve);
        MODL_law_ui_td_edit_ok(false, messages, with_curve ? 3 : 0, *law, with_curve ? 1 : 0, &response);
        if (with_curve) {
            hide_curve_start(curve);
            (*law)->spine = spine;
        }
        // 1 means back, 2 means cancel and anything else means accepted; the response starts at 2,
        // so an unset answer is a cancel.
        return response == 1 ? kBackedOut : response == 2 ? kCancelled : kDefined;
    }
    *law = MODL_law_cre_new_td(0);
    if (*law == nullptr) return kCancelled;
    (*law)->feature = feature;
    if (with_curve) {
        (*law)->spine = spine_of(curve, feature, srfc1.distance_tolerance);
        show_curve_start(curve);
    }
    logical keep = false;
    MODL_law_ui_td_cre(true, messages, with_curve ? 1 : 0, *law, &response, &keep);
    if (with_curve) hide_curve_start(curve);
    // Freeing also sets *law to null, which the callers read as "no law defined".
    if (response == 1 || response == 2) {
        GEN_PKTPAD_free_law(law);
        return response == 1 ? kBackedOut : kCancelled;
    }
    return kDefined;
}

// Asks for one law per outline curve in outline order. Old laws are first matched to the present
// outline, so a changed outline keeps the laws of the curves it still has. Curves left without a
// law get no slot in the final block, so an index there need not be the curve's index.
int GEN_PKTPAD_define_outline_laws(UI_STEPS_data_p, GEN_PKTPAD_data_s* r) {
    const std::vector<tag_t> outline = law_outline(r);
    // With no outline there is nothing to attach laws to; the laws the record already holds are
    // left alone.
    if (outline.empty()) return kCancelled;
    const int n = static_cast<int>(outline.size());
    // Laws whose spine still starts on an outline curve keep that curve; the others go.
    std::vector<MODL_law_t_data*> slots(static_cast<std::size_t>(n), nullptr);
    std::vector<MODL_law_t_data*> unplaced;
    const int old_count = outline_law_count(r);
    bool matched = true;
    for (int i = 0; i < old_count; ++i) {
        MODL_law_t_data* law = r->outline_laws[i];
        if (law == nullptr) continue;
        tag_t first = NULL_TAG;
        if (!spine_first_curve(r->feature, law, &first)) {
            matched = false;
            break;
        }
        auto it = std::find(outline.begin(), outline.end(), first);
        // With outline A, B, C and old laws starting on C and D, the first goes to slot 2 and the
        // second is freed. A second law on a curve whose slot is taken is freed too.
        if (it != outline.end() && slots[static_cast<std::size_t>(it - outline.begin())] == nullptr) {
            slots[static_cast<std::size_t>(it - outline.begin())] = law;
            // The slot owns the law from here; clearing the old entry keeps it from being freed
            // twice.
            r->outline_laws[i] = nullptr;
        } else {
            GEN_PKTPAD_free_law(&r->outline_laws[i]);
        }
    }
    if (!matched) return kCancelled;
    // Resized from the old count to one entry per curve. By now the old entries are all null, as
    // each law was either moved to a slot or freed, so shrinking loses nothing.
    auto* block = static_cast<MODL_law_t_data**>(SM_realloc(r->outline_laws, static_cast<std::size_t>(n) * sizeof(MODL_law_t_data*)));
    if (block == nullptr) {
        for (MODL_law_t_data*& law : slots) GEN_PKTPAD_free_law(&law);
        return kCancelled;
    }
    r->outline_laws = block;
    // The laws pass from the slots to the block, and the record owns them again before any dialog
    // opens.
    std::copy(slots.begin(), slots.end(), block);
    int result = kDefined;
    // The index moves both ways. Going back at curve 2 reopens curve 1, whose law exists and is
    // therefore edited; going back at curve 0 ends the loop. A cancel also ends it, but laws
    // accepted earlier stay.
    for (int i = 0; i < n;) {
        result = GEN_PKTPAD_define_law(1, outline[static_cast<std::size_t>(i)], r->feature, &block[i]);
        if (result == kCancelled) break;
        if (result == kBackedOut) {
            if (i == 0) break;
            --i;
            continue;
        }
        ++i;
    }
    // Empty slots go, the others keep their order.
    const int kept = static_cast<int>(std::remove(block, block + n, nullptr) - block);
    if (kept == 0) {
        SM_free(block);
        r->outline_laws = nullptr;
    } else if (auto* shrunk = static_cast<MODL_law_t_data**>(SM_realloc(block, static_cast<std::size_t>(kept) * sizeof(MODL_law_t_data*)))) {
        r->outline_laws = shrunk;
    }
    return result;
}

// A profile pointer that is no longer valid is set to null and not freed, since its object is
// already gone. Both profiles are checked even after the first proves stale, so no dead pointer is
// left for GEN_PKTPAD_free_law to follow.
bool GEN_PKTPAD_law_spine_is_stale(MODL_law_t_data* law) {
    bool stale = false;
    for (CM_profile** profile : {&law->spine, &law->second_profile}) {
        // A null profile is not stale: a law without a curve has no spine to lose.
        if (*profile == nullptr || OM_valid_pointer(*profile)) continue;
        *profile = nullptr;
        stale = true;
    }
    return stale;
}

// Revalidation callback. A law whose profile has gone is freed, its controlling value goes back to
// 0 and the menu item is refreshed to show that.
void GEN_PKTPAD_check_laws_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    GEN_PKTPAD_data_s* r = ui->record;
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    // Ties each law to the value that selects it. Writing 0 suits all three: for taper_type it is
    // the constant type, for the two radius flags it means no law.
    const struct {
        MODL_law_t_data** law;
        int* flag;
        int item;
    } laws[] = {{&r->taper_law, &r->taper_type, GEN_PKTPAD_ITEM_TAPER_TYPE},
                {&r->placement_radius_law, &m.placement_radius_law, GEN_PKTPAD_ITEM_PLACEMENT_RADIUS_LAW},
                {&r->floor_radius_law, &m.floor_radius_law, GEN_PKTPAD_ITEM_FLOOR_RADIUS_LAW}};
    for (const auto& l : laws) {
        // The null test has to come first, as the stale check reads through the law.
        if (*l.law == nullptr || !GEN_PKTPAD_law_spine_is_stale(*l.law)) continue;
        GEN_PKTPAD_free_law(l.law);
        *l.flag = 0;
        GEN_PKTPAD_refresh_item(ui, l.item);
    }
}

// Accepts a pointer to a null law and leaves the pointer null, so it can be called twice and
// callers can test the pointer afterwards.
void GEN_PKTPAD_free_law(MODL_law_t_data** law) {
    if (*law == nullptr) return;
    // The profiles are deleted through the feature that they were built with. Without one, they
    // stay attached to the law when it is freed below.
    if ((*law)->feature != nullptr) {
        for (CM_profile** profile : {&(*law)->spine, &(*law)->second_profile}) {
            // Each profile is set to null after this, so the law no longer points to a deleted one
            // when it is freed.
            if (*profile) CMP_delete_profile_and_collectors(0, (*law)->feature, *profile);
            *profile = nullptr;
        }
    }
    MODL_law_td_free_with_section_builder(*law);
    *law = nullptr;
}
