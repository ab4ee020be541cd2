// Taper: the command's entry, the state all taper callbacks share (reset,
// load of an edited taper, free) and the dialog loop, which re-opens the one
// item dialog until the user finishes. A new taper works under the undo mark
// "Taper", set at the first pick or step into the direction or point step;
// leaving any way but a successful OK takes it back.
#include "blends/ui_taper.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include "blends/ui_taper_internal.h"
#include "frame/expression_field.h"
#include "frame/fixed_text.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/topology_refs.h"
#include "hxdisplay/dss_hilt.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxfeature/eref_suppressed.h"
#include "hxmodel/divide.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace {

// Runs the taper dialog from the command or an edit entry to its last response. UI_TAPER_command
// chooses between creating and editing by whether the component has a feature, and both ways lead
// to UI_TAPER__run_dialog. That resets the shared record, loads an edited taper into it and shows
// the dialog again until answer() says to leave. The record from UI_TAPER__data() holds one run's
// state, while UI_TAPER__kept() holds the values that become the next run's defaults.
// init_dialog_data and free_dialog_data must alternate, and the state_held flag records which of
// them ran last.
constexpr const char* kHelpContext = "DSN_taper_feature";
constexpr int kCreateDialog = 5461, kEditDialog = 5462;
constexpr int kDefaultScope = 1;

// Whether the state holds what a reset gave it (freed once, by the loop or,
// when a host error leaves the dialog, by the run's guard).
bool& state_held() {
    static bool held = false;
    return held;
}

// Leaves an empty list with a null pointer, so that the same list can be freed again or filled
// anew by add_to_list.
void free_list(SEL_list_s& list) {
    SM_free(list.objects);
    list = SEL_list_s{0, nullptr};
}

// False when the list could not take the object.
bool add_to_list(SEL_list_s& list, tag_t object) {
    // An object already in the list counts as success: adding B to {A, B} answers true and the
    // count stays 2. Callers that highlight on true therefore highlight it again.
    for (int i = 0; i < list.count; ++i)
        if (list.objects[i].object == object) return true;
    auto* grown = static_cast<SEL_selected_object_s*>(
        SM_realloc(list.objects, sizeof(SEL_selected_object_s) * static_cast<std::size_t>(list.count + 1)));
    if (grown == nullptr) return false;
    // Stored before the new record is filled, because the block may have moved. If filling fails,
    // the list still owns the larger block under its old count.
    list.objects = grown;
    // A record the host could not fill is not counted, so nothing reads it.
    if (SEL_initialize_selected_object(&list.objects[list.count], object, 0, 0) != 0) return false;
    ++list.count;
    return true;
}

// Only the error code counts here; the value is dropped. The text is evaluated in the current work
// part, so a text that passed in one part can fail in another.
bool evaluates(const char* text) {
    double value = 0.0;
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value) == 0;
}

// Cut to fit the field.
void format_tolerance(double value, char* text) {
    // A tolerance field is much shorter than a general text field, so the host formats into a
    // full-size buffer first and the copy is cut to the field.
    char buffer[UI_TAPER_TEXT_SIZE];
    EXP_format_value(value, buffer);
    brevel::copy_cut(text, UI_TAPER_TOLERANCE_SIZE, buffer);
}

// The smallest distance and angle tolerances the kernel can work with.
double least_distance() { return JQ_SESSION_ask_precision() * qxsfac.kernel_to_part - EQ_ask_length_tolerance(); }
// The tolerance is taken off so that a value equal to the kernel's limit but for rounding still
// passes. With a scaled precision of 0.01 and a number tolerance of 0.001, the floor is 0.009.
// UI_TAPER__check_tolerance computes the same floors, so the two places must change together.
double least_angle() { return JQ_SESSION_ask_angle_precision() * UI_TAPER_DEGREES - EQ_ask_number_tolerance(); }

// Runs once while the library is loaded, since it clears first_use itself. A modeling tolerance
// below the floor is replaced by the kernel limit plus the comparison tolerance, which lies two
// such tolerances above the floor.
void first_use_values(UI_TAPER_data_t* d) {
    UI_TAPER_kept_s& k = UI_TAPER__kept();
    bool confirm = false;
    cdUIaskConfirmUponApply(&confirm);
    k.confirm_upon_apply = confirm ? 1 : 0;
    k.first_use = false;
    const double distance = TOLER_ask_distance_tol();
    const double kernel_distance = JQ_SESSION_ask_precision() * qxsfac.kernel_to_part;
    format_tolerance(distance >= least_distance() ? distance : kernel_distance + EQ_ask_length_tolerance(),
                     k.distance_tolerance);
    const double angle = TOLER_ask_angular_tol();
    const double kernel_angle = JQ_SESSION_ask_angle_precision() * UI_TAPER_DEGREES;
    format_tolerance(angle >= least_angle() ? angle : kernel_angle + EQ_ask_number_tolerance(), k.angle_tolerance);
    UI_TAPER__init_collector_data(d);
}

// Kept tolerance texts that no longer pass their check take the modeling tolerances.
void recheck_tolerances() {
    UI_TAPER_kept_s& k = UI_TAPER__kept();
    double value = 0.0;
    // A kept text can fail now although it passed earlier, because the work part and the session
    // precision are read at the moment of the check.
    if (UI_TAPER__check_tolerance(1, k.distance_tolerance, &value) != 0) format_tolerance(TOLER_ask_distance_tol(), k.distance_tolerance);
    if (UI_TAPER__check_tolerance(2, k.angle_tolerance, &value) != 0) format_tolerance(TOLER_ask_angular_tol(), k.angle_tolerance);
    // A failed check leaves its message in the status area. The text has been replaced by now and
    // the user has nothing to correct, so the message is cleared.
    mtStatusAreaImmediate("");
}

tag_t top_body_of(Norvik::FEATURE_RECORD* feature) {
    if (feature == nullptr) return NULL_TAG;
    return BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(feature));
}

// Called at the start of a run and again, with no feature, after a successful Apply. Apart from
// the selected rows it overwrites the heap pointers without freeing them, so free_dialog_data must
// have run on any earlier state. The sub-dialog frames and the component are left alone, which
// lets them outlive an Apply.
void init_dialog_data(UI_TAPER_data_t* d, Norvik::FEATURE_RECORD* feature) {
    UI_TAPER_kept_s& k = UI_TAPER__kept();
    // Zeroing the mark here also means that a taper already applied is not taken back when the
    // user later cancels the next one.
    d->preview_shown = false, d->ready = true, d->undo_mark = 0;
    // A new taper counts as modified from the start. An edit begins unmodified, and edit_feature
    // then changes nothing until the flag is set.
    d->modified = feature == nullptr;
    d->feature = feature;
    d->body = top_body_of(feature);
    d->n_preview_faces = 0, d->preview_faces = nullptr;
    d->reference_point = d->draw_direction = d->feature_direction = NULL_TAG;
    d->point_parent = d->direction_parent = NULL_TAG;
    d->n_points = 0, d->points = nullptr;
    d->edges_all_found = true;
    d->n_rules = 0, d->rules = nullptr;
    d->feature_collector = NULL_TAG;
    if (k.first_use)
        first_use_values(d);
    else
        recheck_tolerances();
    SM_free(k.selected_rows);
    k.selected_rows = nullptr, k.n_selected_rows = 0;
    k.next_point_number = 0;
    k.direction_shown_reversed = false, k.reversed_direction = NULL_TAG;
    char value[UI_TAPER_TEXT_SIZE];
    // A kept angle may name an expression that the present work part lacks. Such a text falls back
    // to 10 instead of opening the dialog with an angle that cannot be evaluated.
    if (!evaluates(k.angle)) EXP_format_value(10.0, value), brevel::copy_cut(k.angle, UI_TAPER_TEXT_SIZE, value);
    if (!evaluates(k.variable_angle)) brevel::copy_cut(k.variable_angle, UI_TAPER_TEXT_SIZE, "10");
    for (SEL_list_s* list : {&d->faces, &d->edges, &d->direction_parents, &d->point_parents, &d->point_markers,
                             &d->feature_edges, &d->removed_edges})
        *list = SEL_list_s{0, nullptr};
    // Set only when every list and heap pointer above has a defined value, because
    // free_dialog_data frees them all once this flag is true.
    state_held() = true;
    SEL_set_defaults(&d->selection, 132, 4, UI_TAPER__selection_filter, UI_TAPER__selection_cb, d);
    SEL_disable_all_types(&d->selection.type_filter);
    // The step follows the kept type for now. UI_TAPER__run_dialog works it out again after
    // load_feature, which may change the type.
    d->step = k.type == UI_TAPER_FROM_EDGES || k.type == UI_TAPER_SPLIT_LINE ? UI_TAPER_STEP_EDGES : UI_TAPER_STEP_FACES;
    d->selection_changed = false;
    if (feature != nullptr) k.refresh_collector_rule = true;
}

// Undoes what the run put on the screen and into the model, then frees its memory. The memory goes
// last because the display calls before it still read the lists and points.
void free_dialog_data(UI_TAPER_data_t* d) {
    UI_TAPER_kept_s& k = UI_TAPER__kept();
    // Cleared before the first host call, so that an error partway through does not make the run's
    // guard free the same state a second time.
    state_held() = false;
    // The memory goes however the host answers the display calls below.
    brevel::ScopeExit free_memory([d, &k] {
        SM_free(d->points);
        d->points = nullptr, d->n_points = 0;
        SM_free(k.selected_rows);
        k.selected_rows = nullptr, k.n_selected_rows = 0;
        for (SEL_list_s* list : {&d->faces, &d->edges, &d->direction_parents, &d->point_parents, &d->point_markers,
                                 &d->feature_edges, &d->removed_edges})
            free_list(*list);
        SM_free(d->rules);
        d->rules = nullptr, d->n_rules = 0;
    });
    UI_TAPER__erase_direction_display(d);
    UI_TAPER__erase_point_display(d);
    // Every row's temporary point goes; a row without one is skipped, not the
    // end of the walk, so that no later row's point is left in the model.
    for (int i = 0; i < d->n_points && d->points != nullptr; ++i) UI_TAPER__delete_temp_object(d->points[i].marker);
    // Entries that are not solid entities are the snapshots load_edge_defs woke up; they go dark
    // and back to sleep here. Edges of the solid are skipped, since they were never asleep.
    for (int i = 0; i < d->feature_edges.count; ++i) {
        const tag_t object = d->feature_edges.objects[i].object;
        if (RM_ask_entity_type(object) == ENTITY_TYPE_SOLID) continue;
        SEL_unhighlight_single(&d->feature_edges.objects[i]);
        RM_set_sleep_state(object, true);
    }
    UI_TAPER__remove_preview(d);
    // Whatever any step or the selection holds goes dark, also after a step
    // change that could not store its list.
    SEL_list_p held = SEL_ask_list(&d->selection);
    // The list from SEL_ask_list belongs to the caller. The guard frees it even if the
    // unhighlighting below raises a host error.
    brevel::ScopeExit free_held([held] { SEL_free_list(held); });
    UI_unhighlight_selection_list(held);
    free_held.end();
    for (SEL_list_s* list : {&d->faces, &d->edges, &d->direction_parents, &d->point_parents, &d->point_markers})
        UI_unhighlight_selection_list(list);
    if (k.reversed_direction != NULL_TAG) UI_TAPER__delete_temp_object(k.reversed_direction);
    k.reversed_direction = NULL_TAG;
    // Comes after the last UI_TAPER__delete_temp_object call and before the redraw.
    // UI_TAPER__apply keeps the same order.
    UPDATE_do_delete_no_update();
    DSS_REFRSH_refresh_display();
    free_memory.end();
}

// The feature's reference objects found in the model, with the points
// each keeps.
void load_edge_defs(UI_TAPER_data_t* d, Norvik::DD_taper_edges_body_parms* p) {
    UI_TAPER_kept_s& k = UI_TAPER__kept();
    // Both this loop and the one over the points stop at the size of the fixed arrays as well as
    // at the stored count, so a larger count cannot read past them.
    for (int i = 0; i < p->n_edge_def && i < TAPER_MAX_EDGE_DEFS; ++i) {
        const TAPER_edge_def& def = p->edge_def[i];
        // A suppressed edge is treated like one that cannot be found: it is skipped together with
        // its points, and edges_all_found records the gap.
        const tag_t found = EREF_ask_suppressed_edge(def.edge) ? NULL_TAG : TAPER_find_ref_eid(d->feature, def.edge);
        if (found == NULL_TAG) {
            d->edges_all_found = false;
            continue;
        }
        const bool snapshot = RM_ask_entity_type(found) != ENTITY_TYPE_SOLID;
        // A snapshot sleeps while the dialog is closed. It is woken here to be shown, and
        // free_dialog_data puts it back to sleep through feature_edges.
        if (snapshot) RM_set_sleep_state(found, false);
        // With a collector, rules_into has already filled d->edges from the rules, so only
        // snapshots are added here. Without one, each edge found has to be added.
        if ((snapshot || p->edge_collector == NULL_TAG) && add_to_list(d->edges, found)) DSS_HILT_highlight_object(found);
        add_to_list(d->feature_edges, found);
        const tag_t snapshot_curve = EREF_find_curve_snapshot(def.edge, d->feature);
        // Points are placed along the curve snapshot where the feature has one, otherwise along
        // the edge found, and the row keeps that same object.
        const tag_t carrier = snapshot_curve != NULL_TAG ? snapshot_curve : found;
        for (int j = 0; j < def.n_point_def && j < TAPER_MAX_POINT_DEFS; ++j) {
            double position[3], parameter = 0.0;
            if (TAPER_calculate_point_coordinate(carrier, def.point_def[j].parameter, position, &parameter) != 0) continue;
            char* text = EXP_ask_exp_str_of_exp(def.point_def[j].angle);
            // UI_TAPER__add_point has no argument for the angle, so the point's text is put into
            // the kept variable angle just before the call. After loading, that field still holds
            // the text of the last point.
            brevel::copy_cut(k.variable_angle, UI_TAPER_TEXT_SIZE, text);
            SM_free(text);
            UI_TAPER__add_point(d, carrier, position, parameter, def.point_def[j].parameter, nullptr);
        }
    }
}

void load_face_refs(UI_TAPER_data_t* d, int count, const tag_t* refs) {
    // A reference that no longer leads to a face is passed over, and the remaining faces still
    // load.
    for (int i = 0; i < count; ++i) {
        const tag_t face = FREF_ask_qj_eid_of_fref(refs[i]);
        if (face != NULL_TAG && add_to_list(d->faces, face)) DSS_HILT_highlight_object(face);
    }
}

// Copies the formula rather than its value, so an angle given as an expression stays one through
// an edit. Without a formula the text keeps what it held. The buffer must have UI_TAPER_TEXT_SIZE
// characters.
void angle_text_of(tag_t expression, char* text) {
    char* formula = EXP_ask_exp_str_of_exp(expression);
    if (formula != nullptr) brevel::copy_cut(text, UI_TAPER_TEXT_SIZE, formula);
    SM_free(formula);
}

// The objects of the collector's rules (the selection is still empty here).
void rules_into(UI_TAPER_data_t* d, tag_t collector, SEL_list_s& list) {
    if (collector == NULL_TAG) return;
    int n = 0;
    SC_rule_s* rules = nullptr;
    SEL_list_p held = SEL_ask_list(&d->selection);
    // Both calls must succeed before anything is added; otherwise the target list stays as it was.
    // The two frees below run either way.
    if (SC_collector_ask_rules(collector, &n, &rules) == 0 && UI_SC_ask_selection_list_from_rules(n, rules, held) == 0)
        for (int i = 0; held != nullptr && i < held->count; ++i) add_to_list(list, held->objects[i].object);
    SEL_free_list(held);
    SM_free(rules);
}

// The parameter class decides the taper type and which fields exist. The values go into the kept
// record, so an edited taper's settings also become the defaults of the next run.
void load_feature(UI_TAPER_data_t* d, Norvik::FEATURE_RECORD* feature) {
    UI_TAPER_kept_s& k = UI_TAPER__kept();
    MODL_unhighlight_frec(feature);
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (parms != nullptr && OM_check_ptr_class(parms, Norvik::DD_taper_edges_body_parmsClassId)) {
        auto* p = static_cast<Norvik::DD_taper_edges_body_parms*>(parms);
        k.type = UI_TAPER_FROM_EDGES, k.all_instances = p->taper_set, k.method = p->type;
        angle_text_of(p->angle, k.angle);
        d->feature_collector = p->edge_collector;
        // Must come before load_edge_defs, which relies on the collector's edges being in the list
        // already and then adds just the snapshots.
        rules_into(d, p->edge_collector, d->edges);
        load_edge_defs(d, p);
        d->draw_direction = d->feature_direction = p->smart_dir;
        // From-edges and split-line tapers share one parameter class, and the reference point
        // tells them apart. With NULL_TAG the type stays 1; with a point it becomes 3.
        if (p->smart_point != NULL_TAG) d->reference_point = p->smart_point, k.type = UI_TAPER_SPLIT_LINE;
        format_tolerance(p->dist_tol, k.distance_tolerance);
        format_tolerance(p->angle_tol, k.angle_tolerance);
    } else if (parms != nullptr && OM_check_ptr_class(parms, Norvik::DD_taper_faces_body_parmsClassId)) {
        auto* p = static_cast<Norvik::DD_taper_faces_body_parms*>(parms);
        k.type = UI_TAPER_TANGENT, k.all_instances = p->taper_set;
        angle_text_of(p->angle, k.angle);
        d->feature_collector = p->face_collector;
        if (p->face_collector != NULL_TAG)
            rules_into(d, p->face_collector, d->faces);
        else
            load_face_refs(d, p->n_face, p->face);
        d->draw_direction = d->feature_direction = p->smart_dir;
        // No angle tolerance is read for this class, so the kept text stays as it was.
        format_tolerance(p->dist_tol, k.distance_tolerance);
    } else if (parms != nullptr && OM_check_ptr_class(parms, Norvik::TAPER_PARMSClassId)) {
        auto* p = static_cast<Norvik::TAPER_PARMS*>(parms);
        k.type = UI_TAPER_FACES, k.all_instances = p->taper_set;
        angle_text_of(p->angle, k.angle);
        d->feature_collector = p->face_collector;
        if (p->face_collector != NULL_TAG)
            rules_into(d, p->face_collector, d->faces);
        else
            load_face_refs(d, p->n_face_refs, p->face_refs);
        d->draw_direction = d->feature_direction = p->smart_dir;
        d->reference_point = p->smart_point;
        format_tolerance(p->dist_tol, k.distance_tolerance);
    } else {
        // The kept type and the empty lists stay as they were, and the dialog still opens after
        // this report.
        ERROR_internal("ui_taper", __LINE__, "Illegal taper parm type");
        return;
    }
    const bool edges = k.type == UI_TAPER_FROM_EDGES || k.type == UI_TAPER_SPLIT_LINE;
    UI_TAPER__load_current_list(d, edges ? &d->edges : &d->faces);
}

void set_up_sub_dialogs(UI_TAPER_data_t* d) {
    UI_POINT_init_options(&d->point_options);
    d->point_options.filter = UI_TAPER__point_filter;
    d->point_options.filter_data = d;
    d->point_options.inference = 1, d->point_options.method = 1, d->point_options.repeat = 1;
    d->point_frame = UI_POINT_show_toolbar(0, nullptr, &d->point_options);
    UI_POINT_set_filter_data(d->point_frame, d);
    UI_DIRR_init_options(&d->direction_options);
    d->direction_options.reverse_allowed = 1;
    constexpr int kMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19};
    // The count comes from the array, so a method added above is counted by itself; the host's
    // methods array must still have room for it.
    d->direction_options.method_count = static_cast<int>(std::size(kMethods));
    std::copy(std::begin(kMethods), std::end(kMethods), d->direction_options.methods);
    d->direction_options.client_data = d;
    // Copied last, so that points picked while constructing a direction use the filter and flags
    // set above.
    d->direction_options.point_options = d->point_options;
}

enum class Loop { again, leave };

// Leaves the undo mark alone. The undo_run guard in UI_TAPER__run_dialog takes a new taper's mark
// back afterwards.
void cancel_run(UI_TAPER_data_t* d) {
    UI_unhighlight_selection_list(UI_TAPER__step_list(d, d->step, UI_TAPER__kept().type));
    free_dialog_data(d);
}

// What a constructor sub-dialog's answer does to the loop.
Loop after_constructor(UI_TAPER_data_t* d, int r) {
    // Cancel in a constructor ends the whole command, not just the constructor.
    if (r == MT_CANCEL_RESPONSE) return cancel_run(d), Loop::leave;
    // The test keeps the button from being locked again by each further OK. The end_run guard or a
    // successful apply unlocks it when creating.
    if (r == MT_OK_RESPONSE && undo_is_unlocked()) lock_undo_button();
    return Loop::again;
}

Loop answer(UI_TAPER_data_t* d, int response, int* status) {
    switch (response) {
    case MT_OK_RESPONSE:
        *status = UI_TAPER__apply(d, false);
        // After a failed apply nothing is freed, so the dialog comes back with the user's
        // selection and texts in place.
        if (*status != 0) return Loop::again;
        free_dialog_data(d);
        d->undo_mark = 0;  // the new taper stays
        return Loop::leave;
    case MT_CANCEL_RESPONSE:
    case MT_BACK_RESPONSE: return cancel_run(d), Loop::leave;
    case UI_TAPER_RESPONSE_DIRECTION: return after_constructor(d, UI_TAPER__construct_direction(d));
    case UI_TAPER_RESPONSE_POINT: return after_constructor(d, UI_TAPER__construct_point(d));
    case UI_TAPER_RESPONSE_MODIFY_POINT:
        if (UI_TAPER__modify_point(d) == MT_CANCEL_RESPONSE) return cancel_run(d), Loop::leave;
        return Loop::again;
    case UI_TAPER_RESPONSE_APPLY:
        *status = UI_TAPER__apply(d, true);
        if (*status != 0) return Loop::again;
        free_dialog_data(d);
        // Apply carries on with a new taper: the run state is reset without a feature, while the
        // kept type, angle and tolerances stay as defaults.
        init_dialog_data(d, nullptr);
        SEL_clear_list(&d->selection);
        return Loop::again;
    default: return Loop::again;
    }
}

}  // namespace

UI_TAPER_data_t& UI_TAPER__data() {
    // Value-initialized on the first call, so the pointers start as null and the test for a
    // component holds even before any command has stored one.
    static UI_TAPER_data_t data{};
    return data;
}

UI_TAPER_kept_s& UI_TAPER__kept() {
    static UI_TAPER_kept_s kept;
    return kept;
}

bool UI_TAPER__creating(const UI_TAPER_data_t* d) { return d->feature == nullptr; }

// The dialog: answers the last response, *status the last OK or Apply's.
int UI_TAPER__run_dialog(const char* title, Norvik::FEATURE_RECORD* feature, int* status) {
    // The angle is typed into the host's expression field.
    if (!brevel::expression_field_available("ui_taper", __LINE__)) {
        *status = 0;
        // Answered as a cancel before any state is set up, so there is nothing to release on this
        // path.
        return MT_CANCEL_RESPONSE;
    }
    UI_TAPER_data_t* d = &UI_TAPER__data();
    Norvik::UIFW_Component* angle_block = nullptr;
    // Without a component the block stays null, and the angle item is given that null.
    if (d->component != nullptr) d->component->AskSubComponents(1, &angle_block);
    init_dialog_data(d, feature);
    brevel::SelectionScope scope(kDefaultScope);
    // Taken once from the argument. An Apply sets d->feature to null, yet the item count, the undo
    // handling and the guards go on with the mode the run started in.
    const bool creating = feature == nullptr;
    // However the loop ends, the sub-dialogs go, the undo button is given back
    // and a new taper's mark is taken back unless OK kept it.
    brevel::ScopeExit end_run([d, creating] {
        UI_POINT_free(d->point_frame);
        UI_DIRR_free(d->direction_frame);
        d->point_frame = nullptr, d->direction_frame = nullptr;
        if (creating) unlock_undo_button();
    });
    set_up_sub_dialogs(d);
    brevel::ScopeExit free_state([d] {
        // The exits in answer() have already freed the state, so this acts only if a host error
        // left the run before them.
        if (state_held()) free_dialog_data(d);
    });
    brevel::ScopeExit undo_run([d, creating] {
        // The mark is zero after a successful OK or Apply, which leaves only an abandoned taper to
        // be undone here.
        if (creating && d->undo_mark != 0) CMERR_undo_and_delete_mark(&d->undo_mark);
    });
    if (feature != nullptr) load_feature(d, feature);
    d->step = UI_TAPER__kept().type == UI_TAPER_FROM_EDGES || UI_TAPER__kept().type == UI_TAPER_SPLIT_LINE
                  ? UI_TAPER_STEP_EDGES
                  : UI_TAPER_STEP_FACES;
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, creating ? kCreateDialog : kEditDialog);
    // The item array below is sized for the creating count, so the edit count must not exceed it.
    const int count = creating ? UI_TAPER_ITEM_COUNT : UI_TAPER_EDIT_ITEM_COUNT;
    int response = 0;
    *status = 0;
    for (;;) {
        MT_item_s items[UI_TAPER_ITEM_COUNT];
        // Built afresh on each pass, so that the items show the state the last response left
        // behind.
        UI_TAPER__build_items(d, items, count);
        items[UI_TAPER_ITEM_ANGLE].application_data = angle_block;
        mtStatusAreaImmediate("Use MB2 to progress to the next step");
        response = mtDialogExtended("", title, count, items, &attributes);
        // The dialog has closed by now. UI_TAPER__remove_preview tests this pointer before it
        // changes a label, so it must not stay set.
        d->dialog = nullptr;
        UI_TAPER__disable_collectors(d);
        // Has to precede answer(), because applying reads the step lists and not the live
        // selection.
        UI_TAPER__store_current_list(d);
        UI_DIRR_deactivate_selection(d->direction_frame);
        UI_POINT_deactivate_selection(d->point_frame);
        if (answer(d, response, status) == Loop::leave) break;
    }
    // The host's order: the sub-dialogs and the undo button, the selection
    // scope, then the mark of a new taper that OK did not keep.
    free_state.end();
    // Left to themselves, the guards would run in the reverse order of their declaration, with the
    // undo first. The explicit calls are what give the order stated above.
    end_run.end();
    scope.end();
    undo_run.end();
    return response;
}

int UI_TAPER_create_taper() {
    // The command's help context is popped when it ends, so that every run
    // leaves the help stack as it found it.
    brevel::HelpContext help(kHelpContext);
    int status = 0;
    UI_TAPER__run_dialog("Taper", nullptr, &status);
    return 0;
}

int UI_TAPER__edit_taper_face(Norvik::FEATURE_RECORD* feature, int* response) {
    int status = 0;
    const int last = UI_TAPER__run_dialog("Edit Taper", feature, &status);
    if (response != nullptr) *response = last;
    return status;
}

// The edit entries share one path, since load_feature finds the type from the feature's parameters
// and not from the entry used.
int UI_TAPER__edit_taper_edge(Norvik::FEATURE_RECORD* feature, int* response) { return UI_TAPER__edit_taper_face(feature, response); }
int UI_TAPER__edit_taper_tang(Norvik::FEATURE_RECORD* feature, int* response) { return UI_TAPER__edit_taper_face(feature, response); }

int UI_TAPER_command(Norvik::UICOMP_taper* component) {
    if (component == nullptr) return 0;
    Norvik::FEATURE_RECORD* feature = component->AskFeature();
    // Stored before the dialog runs, because UI_TAPER__run_dialog asks the component for its angle
    // block.
    UI_TAPER__data().component = component;
    if (feature == nullptr) return UI_TAPER_create_taper();
    int response = 0;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (parms != nullptr && OM_check_ptr_class(parms, Norvik::DD_taper_faces_body_parmsClassId))
        UI_TAPER__edit_taper_tang(feature, &response);
    else if (parms != nullptr && OM_check_ptr_class(parms, Norvik::DD_taper_edges_body_parmsClassId))
        UI_TAPER__edit_taper_edge(feature, &response);
    else
        UI_TAPER__edit_taper_face(feature, &response);
    return response;
}
