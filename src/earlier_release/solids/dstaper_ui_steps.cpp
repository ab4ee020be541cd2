// Body Taper's selection steps: what each step takes (sheet faces and edges
// only, one body unless creating), the counts shown while picking, the move
// on from the parting and direction steps, the smart collectors of the list
// steps, the curve snapshots that stand for an edited feature's consumed
// edges, and the gathering of the picks into the host's taper data.
#include <cstdio>
#include <vector>

#include "earlier_release/solids/dstaper_ui_data.h"
#include "frame/scope_guards.h"
#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/ki_ray.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxgeom/dirr_temp_display.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"

namespace brevel::dstaper {

// Steps 2, 3, 5 and 7 hold edges; of the other list steps, 4, 6 and 8 hold faces. Callers treat a
// list step that fails this test as a face step, so they rule out the parting and direction steps
// first, or loop over list steps only.
bool is_edge_step(int step) {
    return step == LOOP_ABOVE_STEP || step == LOOP_BELOW_STEP || step == UNMATCHED_EDGES_STEP ||
           step == MOVABLE_EDGES_STEP;
}
// Guards list_of: only steps 2 to 8 map to the indexes 0 to 6 of the per-list arrays. The parting
// step would give -2, so code that may run in any step asks here before indexing.
bool is_list_step(int step) { return step >= kFirstListStep && step < STEP_COUNT; }

namespace {

constexpr int kEdgeRuleSet = 783;
constexpr int kFaceRuleSet = 127;
constexpr int kFirstRuleMethod = 4;
// The entity type under which faces and edges are picked. Snapshot curves have another type, which
// is how convert_step leaves them out of the taper data.
constexpr int kSolidEntity = 70;
// The settings of the list steps, in the order they are built.
constexpr int kSettingsOrder[kListCount] = {LOOP_ABOVE_STEP, LOOP_BELOW_STEP, UNMATCHED_EDGES_STEP,
                                            MOVABLE_EDGES_STEP, FACES_STEP, UNMATCHED_FACES_STEP,
                                            MOVABLE_FACES_STEP};

// The settings have static storage because the engine and the dialog record are given their
// addresses. Each list has one block, set up again by UI_DSTAPER__build_collector_settings and
// read by method_changed.
UI_SC_data_s& settings_of(int list) {
    static UI_SC_data_s settings[kListCount];
    return settings[list];
}

// Maps a list index to its member of the taper data. The order must follow the Step enum:
// FACES_STEP is 4, list_of gives 2, and the third entry is the faces list. A new step needs its
// entry at the same position here. The index is not checked.
DSTAPER_ref_list_s& taper_list(DSTAPER_taper_data_s& t, int list) {
    DSTAPER_ref_list_s* lists[kListCount] = {&t.loop_above,      &t.loop_below,    &t.faces,        &t.unmatched_edges,
                                             &t.unmatched_faces, &t.movable_edges, &t.movable_faces};
    return *lists[list];
}

// Copies the engine's array into a vector and frees the array on return, so callers own nothing of
// the host's and may change the step's picks while they walk the copy. A step without picks gives
// an empty vector.
std::vector<tag_t> step_objects(UI_STEPS_data_p engine, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, step, &objects, &count);
    const brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return objects ? std::vector<tag_t>(objects, objects + count) : std::vector<tag_t>{};
}

bool contains(const std::vector<tag_t>& tags, tag_t tag) {
    for (tag_t t : tags)
        if (t == tag) return true;
    return false;
}

// Tells whether the object is one of the curves that stand for consumed edges of this list. Face
// lists record NULL_TAG in place of a curve, so no real object matches there.
bool is_snapshot_of(const SnapshotTable& table, tag_t object) {
    for (int i = 0; i < table.count; ++i)
        if (table.curves[i] == object) return true;
    return false;
}

// The host tag of the sheet body of a face or edge; NULL_TAG when it is none.
tag_t sheet_body_of(tag_t entity) {
    const tag_t kernel = ES_solid_ask_keldon_tag(entity);
    if (kernel == NULL_TAG) return NULL_TAG;
    int kernel_class = 0;
    tag_t body = NULL_TAG;
    JQ_ENTITY_ask_class(kernel, &kernel_class);
    // A kernel entity that is not a face is asked for its body as an edge. If that query fails or
    // finds no body, the test below gives NULL_TAG, and the type query is then not made.
    const int found = kernel_class == JQ_CLASS_FACE ? JQ_FACE_ask_body(kernel, &body) : JQ_EDGE_ask_body(kernel, &body);
    int type = 0;
    if (found != 0 || body == NULL_TAG || JQ_BODY_ask_type(body, &type) != 0) return NULL_TAG;
    // The sheet type is 5602 (5601 is the solid's: a test of 5601 would take
    // solids and refuse every sheet).
    return type == JQ_BODY_TYPE_SHEET ? qxlook(body) : NULL_TAG;
}

// Decides whether a list step may take the object. It knows three cases: a face or edge, a whole
// feature, and a snapshot curve of an edited feature. The filter adds its own conditions for the
// unmatched steps.
bool sheet_test(const DSTAPER_UI_data_t& d, int step, tag_t object) {
    const int type = RM_ask_entity_type(object);
    if (type == kSolidEntity) {
        const tag_t body = sheet_body_of(object);
        // The first pick fixes the body: while taper.body is NULL_TAG any sheet is taken, and
        // after that only faces and edges of the same sheet. With multiple_bodies set, the
        // comparison is skipped but the body must still be a sheet.
        return body != NULL_TAG && (d.multiple_bodies || d.taper.body == NULL_TAG || d.taper.body == body);
    }
    if (type == ENTITY_TYPE_FEATURE) {
        FEATURE_RECORD_s* feature = frec_by_eid(object);
        int n = 0;
        tag_t* found = nullptr;
        if (feature != nullptr) FREC_ask_body_eids(feature, &n, &found);
        // The host's array is copied and freed at once, so the early returns below have nothing to
        // release.
        const std::vector<tag_t> bodies = found ? std::vector<tag_t>(found, found + n) : std::vector<tag_t>{};
        SM_free(found);
        // A feature without bodies is refused, and so is one with several unless multiple_bodies
        // is set. Every body left must then prove to be a sheet; a single solid among them refuses
        // the whole feature.
        if (bodies.empty() || (!d.multiple_bodies && bodies.size() != 1)) return false;
        for (tag_t body : bodies) {
            int body_type = 0;
            const tag_t kernel = ES_solid_ask_keldon_tag(body);
            if (kernel == NULL_TAG || JQ_BODY_ask_type(kernel, &body_type) != 0 || body_type != JQ_BODY_TYPE_SHEET)
                return false;
        }
        return true;
    }
    // What is neither a face, an edge nor a feature passes only as a snapshot curve of this very
    // step. The list test comes first because list_of has no valid index for the parting and
    // direction steps.
    return is_list_step(step) && is_snapshot_of(d.snapshots[list_of(step)], object);
}

// Writes the step's pick count into its own message buffer and shows it: 1 gives "1 edge
// selected.", 3 gives "3 edges selected.". A count of 0 empties the buffer, which also clears the
// status area. Needs a list step.
void show_count(DSTAPER_UI_data_t& d, int step) {
    const int list = list_of(step);
    const int n = d.counters[list];
    const char* format = is_edge_step(step) ? (n > 1 ? "%d edges selected." : "%d edge selected.")
                                            : (n > 1 ? "%d faces selected." : "%d face selected.");
    if (n <= 0) {
        d.messages[list][0] = '\0';
    } else {
        std::snprintf(d.messages[list], kMessageSize, format, n);
    }
    mtStatusAreaImmediate(d.messages[list]);
}

// A direction through a datum plane's point along its normal.
tag_t direction_of_plane(tag_t plane) {
    double point[3], normal[3];
    if (DSTAPER_ask_plane_point_and_normal(plane, point, normal) != 0) return NULL_TAG;
    return DIRR_create_doubles(CONTEXT_ask_work_part(), 1, point, normal);
}

// Keeps the plane and the sheet exclusive: storing one clears the other. An empty pick, or a face
// or edge without a kernel entity behind it, leaves the stored parting as it was. A plane also
// supplies the direction from its normal, but only when the user has picked none and the taper
// data holds none.
void store_parting(DSTAPER_UI_data_t& d, tag_t parting, bool direction_selected) {
    if (parting == NULL_TAG) return;
    if (RM_ask_entity_type(parting) == kSolidEntity && ES_solid_ask_keldon_tag(parting) == NULL_TAG) return;
    if (DSTAPER_is_plane(parting)) {
        d.taper.parting_plane = parting;
        d.taper.parting_sheet = NULL_TAG;
        if (!direction_selected && d.taper.direction == NULL_TAG) d.taper.direction = direction_of_plane(parting);
    } else {
        d.taper.parting_sheet = parting;
        d.taper.parting_plane = NULL_TAG;
    }
}

// --- snapshot tables -------------------------------------------------------------

void append(SnapshotTable& table, tag_t curve, tag_t entity, tag_t reference) {
    if (table.spare == 0) {
        const int capacity = table.count + 10;
        auto grow = [capacity](tag_t*& array) {
            auto* grown = static_cast<tag_t*>(SM_realloc(array, capacity * sizeof(tag_t)));
            // The old pointer is replaced only on success, since a failed realloc leaves the old
            // block in place. If one array cannot grow, the row is dropped while count and spare
            // stay unchanged, so the rows already there remain valid and a later call tries again.
            if (grown != nullptr) array = grown;
            return grown != nullptr;
        };
        if (!grow(table.curves) || !grow(table.entities) || !grow(table.references)) return;
        table.spare = 10;
    }
    table.curves[table.count] = curve;
    table.entities[table.count] = entity;
    table.references[table.count] = reference;
    ++table.count;
    --table.spare;
}

// Reads the variant from the class of the feature's parameters rather than from the taper type in
// the record. A feature without parameters counts as an edge variant.
bool is_face_variant(FEATURE_RECORD_s* feature) {
    auto* parms = FREC_ask_parms_of_frec(feature);
    return parms != nullptr && (OM_check_ptr_class(parms, Norvik::DSTAPER_faces_undercutClassId) ||
                                OM_check_ptr_class(parms, Norvik::DSTAPER_faces_double_sidedClassId) ||
                                OM_check_ptr_class(parms, Norvik::DSTAPER_faces_ref_taperClassId));
}

// --- list changed (edit, edge steps) ------------------------------------------

// The entries of the step's pick list whose rule gives the same edges as
// the entry of `entity` (the entity itself included).
std::vector<tag_t> rule_fellows(UI_STEPS_data_p engine, int step, tag_t entity) {
    SEL_list_p list = nullptr;
    UI_STEPS_ask_selection_list(engine, step, &list);
    const brevel::ScopeExit free_list([&list] { SEL_free_list(list); });
    // The entity itself comes first in the result, even when it is not in the pick list or has no
    // rule. The caller can therefore rely on at least one element.
    std::vector<tag_t> fellows{entity};
    if (list == nullptr) return fellows;
    const SC_rule_s* rule = nullptr;
    for (int i = 0; i < list->count; ++i)
        if (list->objects[i].object == entity) rule = list->objects[i].rule;
    if (rule == nullptr) return fellows;
    for (int i = 0; i < list->count; ++i)
        if (list->objects[i].object != entity && list->objects[i].rule != nullptr &&
            SC_EDGE__is_data_same(rule, list->objects[i].rule))
            fellows.push_back(list->objects[i].object);
    return fellows;
}

// Takes one snapshot row out of use after its curve was deselected: the curve goes to the hidden
// list, and the consumed edge leaves the pick list together with the edges that its rule brought
// in. The hidden list is created on first need; if that fails, nothing is changed.
void hide_entry(DSTAPER_UI_data_t& d, UI_STEPS_data_p engine, int step, int entry) {
    const int list = list_of(step);
    SnapshotTable& table = d.snapshots[list];
    if (d.hidden[list] == nullptr && SEL_initialize_selection_list(&d.hidden[list]) != 0) return;
    SEL_add_tag_to_list(d.hidden[list], table.curves[entry]);
    // A consumed edge the model no longer has is out of use with its curve.
    if (table.entities[entry] == NULL_TAG) return;
    // rule_fellows returns its own vector, so removing entries from the engine's list inside the
    // loop does not disturb the iteration. Its comparison of rules must happen before the
    // removals, because it reads them from that list.
    for (tag_t fellow : rule_fellows(engine, step, table.entities[entry])) {
        SEL_add_tag_to_list(d.hidden[list], fellow);
        UI_STEPS_remove_object_from_sel_list(engine, step, fellow);
        DSS_HILT_unhighlight_object(fellow);
    }
}

}  // namespace

// --- the step callbacks ------------------------------------------------------------

logical UI_DSTAPER__step_active(UI_STEPS_data_p, int step) {
    // The taper type selects the list steps: an edge taper uses 2, 3, 5 and 7, a face taper 4, 6
    // and 8. Parting and direction are active for both.
    const int type = record().taper.type;
    if (step == FACES_STEP || step == UNMATCHED_FACES_STEP || step == MOVABLE_FACES_STEP) return type == FACE_TYPE;
    if (is_edge_step(step)) return type == EDGE_TYPE;
    return true;
}

logical UI_DSTAPER__filter(UI_STEPS_data_p engine, tag_t object) {
    const DSTAPER_UI_data_t& d = record();
    // When a feature is edited, objects that fail the time stamp check against it are refused in
    // every step, before any test of the step's own. On create there is no feature and the check
    // is skipped.
    if (d.feature != nullptr && !MODL_check_eid_time_stamp(d.feature, object, 0)) return false;
    const int step = UI_STEPS_ask_step(engine);
    switch (step) {
    case PARTING_STEP: {
        if (DSTAPER_is_plane(object)) return true;
        int kernel_class = 0;
        const tag_t kernel = ES_solid_ask_keldon_tag(object);
        // Only a kernel face is refused as parting. An object with no kernel entity, or one whose
        // class cannot be asked, passes here.
        return !(kernel != NULL_TAG && JQ_ENTITY_ask_class(kernel, &kernel_class) == 0 && kernel_class == JQ_CLASS_FACE);
    }
    case DIRECTION_STEP: return true;
    case UNMATCHED_EDGES_STEP: {
        // Unmatched edges are a subset of the loops: an edge is accepted only if it is already
        // picked in the loop above or the loop below. The loops must therefore be filled first.
        // The unmatched faces depend on the faces step in the same way.
        if (!sheet_test(d, step, object)) return false;
        return contains(step_objects(engine, LOOP_ABOVE_STEP), object) ||
               contains(step_objects(engine, LOOP_BELOW_STEP), object);
    }
    case UNMATCHED_FACES_STEP:
        return sheet_test(d, step, object) && contains(step_objects(engine, FACES_STEP), object);
    default: return sheet_test(d, step, object);
    }
}

void UI_DSTAPER__select_cb(UI_STEPS_data_p engine, tag_t object) {
    DSTAPER_UI_data_t& d = record();
    d.last_picked = object;
    const int step = UI_STEPS_ask_step(engine);
    if (step == PARTING_STEP) {
        const bool plane = DSTAPER_is_plane(object);
        // A direction that is already stored wins over the plane's normal. The same rule holds in
        // store_parting, so picking another plane does not overturn it.
        if (plane && d.taper.direction == NULL_TAG) d.taper.direction = direction_of_plane(object);
        mtStatusAreaImmediate(plane ? "Parting datum plane selected." : "Parting sheet selected.");
        // Only a request: the step change itself happens in UI_DSTAPER__advance, which
        // UI_DSTAPER__update_cb calls after it has stored the parting and the direction.
        d.auto_advance = true;
        return;
    }
    if (step == DIRECTION_STEP) {
        d.auto_advance = true;
        if (DIRR_is_dirr(object)) DIRR_ask_direction(object, d.draw_direction);
        return;
    }
    if (!is_list_step(step)) return;
    ++d.counters[list_of(step)];
    show_count(d, step);
    // Records the sheet that sheet_test compares later picks with. A pick for which no sheet body
    // is found leaves the earlier body in place.
    if (const tag_t body = sheet_body_of(object); body != NULL_TAG) d.taper.body = body;
}

void UI_DSTAPER__deselect_cb(UI_STEPS_data_p engine, tag_t) {
    DSTAPER_UI_data_t& d = record();
    const int step = UI_STEPS_ask_step(engine);
    if (step == PARTING_STEP) {
        UI_STEPS_set_step_cue(engine, PARTING_STEP, "Select a sheet/datum to define parting.");
        return;
    }
    if (!is_list_step(step)) return;
    int& n = d.counters[list_of(step)];
    // The counter is held at 0 or above, since picks that did not pass through the select
    // callback, such as those loaded from a collector, were not counted there.
    if (n > 0) --n;
    show_count(d, step);
    if (n == 0) d.taper.body = NULL_TAG;
}

void UI_DSTAPER__advance(UI_STEPS_data_p engine) {
    DSTAPER_UI_data_t& d = record();
    // Moves on only after a pick has asked for it and while the dialog exists. Parting leads to
    // direction; direction leads to step 4 for a face taper and to step 2 for an edge taper.
    if (!d.auto_advance || UI_STEPS_ask_dialog_data(engine) == nullptr) return;
    const int step = UI_STEPS_ask_step(engine);
    if (step != PARTING_STEP && step != DIRECTION_STEP) return;
    // Cleared first: entering the next step asks here again.
    d.auto_advance = false;
    UI_STEPS_set_step(engine, step == PARTING_STEP ? DIRECTION_STEP
                              : d.taper.type == FACE_TYPE ? FACES_STEP
                                                          : LOOP_ABOVE_STEP);
    UI_STEPS_control_menu(engine);
}

void UI_DSTAPER__update_cb(DLG_cb_data_s*, UI_STEPS_data_p engine) {
    DSTAPER_UI_data_t& d = record();
    const tag_t parting = UI_STEPS_ask_selected_object(engine, PARTING_STEP);
    tag_t direction = UI_STEPS_ask_selected_object(engine, DIRECTION_STEP);
    // The parting is stored before the direction, so that a direction picked by the user replaces
    // one derived from a plane. The last argument tells store_parting not to derive one at all in
    // that case.
    store_parting(d, parting, direction != NULL_TAG);
    if (direction != NULL_TAG) d.taper.direction = direction;
    DSS_TEMP_erase_temp_display(0);
    if (UI_STEPS_ask_step(engine) == DIRECTION_STEP && d.taper.direction != NULL_TAG) {
        if (SO_is_so(d.taper.direction)) SO_evaluate(d.taper.direction);
        // A derived direction is not yet a pick of the step. It is entered as one here, so that
        // the user sees it selected and UI_DSTAPER__gather finds it there.
        if (direction != d.taper.direction) UI_STEPS_set_selected_array(engine, DIRECTION_STEP, &d.taper.direction, 1);
        DIRR_temp_display(d.taper.direction, -3, 0);
        // Drawn once: each drawing counts with the host until drawn off.
        if (parting != d.drawn_parting) {
            if (d.drawn_parting != NULL_TAG) UI_STEPS_draw_object(d.drawn_parting, 1);
            d.drawn_parting = NULL_TAG;
            if (parting != NULL_TAG && UI_STEPS_draw_object(parting, 0) == 0) d.drawn_parting = parting;
        }
    }
    UI_DSTAPER__advance(engine);
}

void UI_DSTAPER__engine_item_state(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    constexpr int kEngineItem6 = 6;
    if (dialog == nullptr) return;
    if (UI_STEPS_ask_step(engine) == DIRECTION_STEP) {
        mtChangeItemSensitivity(dialog, kEngineItem6, true);
    } else {
        mtChangeItemVisibility(dialog, kEngineItem6, true);
        mtChangeItemSensitivity(dialog, kEngineItem6, false);
    }
}

// Works only while a feature is edited, in an edge step. Deselecting a snapshot curve hides its
// row and removes the consumed edge it stands for; selecting the curve again takes both off the
// hidden list and puts the edge back among the picks, highlighted.
void UI_DSTAPER__list_changed_cb(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed) {
    DSTAPER_UI_data_t& d = record();
    const int step = UI_STEPS_ask_step(engine);
    if (d.feature == nullptr || !is_edge_step(step)) return;
    const int list = list_of(step);
    SnapshotTable& table = d.snapshots[list];
    for (int i = 0; removed != nullptr && i < removed->count; ++i)
        for (int e = 0; e < table.count; ++e)
            if (table.curves[e] == removed->objects[i].object) hide_entry(d, engine, step, e);
    for (int i = 0; added != nullptr && i < added->count; ++i)
        for (int e = 0; e < table.count; ++e) {
            if (table.curves[e] != added->objects[i].object || d.hidden[list] == nullptr) continue;
            SEL_remove_object_from_list(d.hidden[list], table.curves[e]);
            // A consumed edge the model no longer has is recorded as NULL_TAG; then only the curve
            // comes back.
            if (table.entities[e] == NULL_TAG) continue;
            SEL_remove_object_from_list(d.hidden[list], table.entities[e]);
            UI_STEPS_add_object_to_sel_list(engine, step, table.entities[e]);
            DSS_HILT_highlight_object(table.entities[e]);
        }
}

// --- collectors, initial selections, snapshots --------------------------------------

namespace {

void method_changed(void* data) {
    auto& d = *static_cast<DSTAPER_UI_data_t*>(data);
    // Remembers the chosen rule method for the next create. Edits are ignored, so changing an old
    // feature does not alter the defaults. For edge steps the method is kept, for face steps the
    // flags, and UI_DSTAPER__build_collector_settings feeds each back as that list's method.
    if (d.feature != nullptr || d.engine == nullptr) return;
    const int step = UI_STEPS_ask_step(d.engine);
    if (!is_list_step(step)) return;
    UI_SC_toolbar_method_data_s method{};
    if (UI_SC_ask_toolbar_method(&method) != 0) return;
    const int list = list_of(step);
    remembered().rule_method[list] = is_edge_step(step) ? method.method : method.flags;
    remembered().angle_tolerance[list] = settings_of(list).angle_tolerance;
}

int collector_filter(tag_t object, void*, void*, void* engine) {
    return UI_DSTAPER__filter(static_cast<UI_STEPS_data_p>(engine), object);
}

}  // namespace

// Sets up one settings block per list step and hands it to the engine. d.engine, d.feature and the
// collectors in d.taper must be set before the call, since they are copied into the settings or
// decide them.
void UI_DSTAPER__build_collector_settings(DSTAPER_UI_data_t& d) {
    Remembered& kept = remembered();
    double angle = MODL_ask_angular_tol();
    for (int step : kSettingsOrder) {
        const int list = list_of(step);
        UI_SC_data_s& s = settings_of(list);
        UI_SC_init_sc_data(&s);
        const tag_t collector = d.taper.collectors[list];
        int method = kFirstRuleMethod;
        if (collector != NULL_TAG) {
            UI_SC_collector_ask_suggested_type(collector, &method, nullptr);
        } else {
            // Without a collector the step starts fresh. The first use in the process keeps the
            // default method 4 and the model's angular tolerance; later ones take what
            // method_changed last stored for this list.
            d.fresh_collector[list] = true;
            if (!kept.first_use) {
                method = kept.rule_method[list];
                angle = kept.angle_tolerance[list];
            }
        }
        if (is_edge_step(step)) {
            // An edge step has its face rule set to 0 and a face step its curve rule, so each
            // collector works with one kind of rule.
            s.face_rule = 0;
            s.option = d.feature != nullptr ? 5 : 1;
            s.curve_rule = method;
            s.curve_rule_mask = kEdgeRuleSet;
        } else {
            s.face_rule = method;
            s.face_rule_mask = kFaceRuleSet;
            s.option = 16;
            s.curve_rule = 0;
        }
        s.distance_tolerance = s.chaining_tolerance = MODL_ask_distance_tol();
        s.angle_tolerance = angle;
        s.selection = nullptr;
        s.filter = &collector_filter;
        s.filter_data = d.engine;
        s.rule_callback = &method_changed;
        s.rule_data = &d;
        s.feature = d.feature;
        d.collector_settings[list] = &s;
        UI_STEPS_set_collector_data(d.engine, step, &s);
    }
    kept.first_use = false;
}

void UI_DSTAPER__set_initial_selections(DSTAPER_UI_data_t& d) {
    UI_STEPS_data_p engine = d.engine;
    const DSTAPER_taper_data_s& t = d.taper;
    const tag_t parting = t.parting_sheet != NULL_TAG ? t.parting_sheet : t.parting_plane;
    // A create starts with the parting and direction steps emptied, and only a stored parting is
    // selected again. An edit goes on to load the direction and the active lists from the
    // feature's data.
    if (d.feature == nullptr) {
        UI_STEPS_clear_selected_array(engine, PARTING_STEP);
        UI_STEPS_clear_selected_array(engine, DIRECTION_STEP);
        if (parting != NULL_TAG) UI_STEPS_set_selected_array(engine, PARTING_STEP, &parting, 1);
        return;
    }
    if (parting != NULL_TAG) UI_STEPS_set_selected_array(engine, PARTING_STEP, &parting, 1);
    if (t.direction != NULL_TAG) UI_STEPS_set_selected_array(engine, DIRECTION_STEP, &t.direction, 1);
    for (int step = kFirstListStep; step < STEP_COUNT; ++step) {
        if (!UI_DSTAPER__step_active(engine, step)) continue;
        const int list = list_of(step);
        if (t.collectors[list] != NULL_TAG) {
            // The collector supplies the step's picks, and the snapshot curves of consumed edges
            // are added to them. UI_DSTAPER__build_snapshot_tables must have run before, or there
            // are no curves to add.
            UI_STEPS_set_step_data_from_collector(engine, step, t.collectors[list]);
            if (is_edge_step(step))
                for (int e = 0; e < d.snapshots[list].count; ++e)
                    if (d.snapshots[list].curves[e] != NULL_TAG)
                        UI_STEPS_add_object_to_sel_list(engine, step, d.snapshots[list].curves[e]);
            continue;
        }
        DSTAPER_ref_list_s& l = taper_list(d.taper, list);
        // Without a collector the stored entities are selected directly. Entries may be NULL_TAG
        // where the entity is gone, so these are left out of the array.
        std::vector<tag_t> live;
        for (int i = 0; i < l.count; ++i)
            if (l.entities[i] != NULL_TAG) live.push_back(l.entities[i]);
        if (!live.empty()) UI_STEPS_set_selected_array(engine, step, live.data(), static_cast<int>(live.size()));
    }
}

void UI_DSTAPER__build_snapshot_tables(DSTAPER_UI_data_t& d) {
    const bool faces = is_face_variant(d.feature);
    for (int list = 0; list < kListCount; ++list) {
        const int step = list + kFirstListStep;
        // Skips the lists of the other variant: the two values are equal for a face variant at an
        // edge step and for an edge variant at a face step. The same comparison is used in
        // UI_DSTAPER__gather.
        if (faces == is_edge_step(step)) continue;
        DSTAPER_ref_list_s& l = taper_list(d.taper, list);
        for (int i = 0; i < l.count; ++i) {
            const tag_t entity = l.entities[i], reference = l.references[i];
            if (!is_edge_step(step)) {
                // A face gets no curve, but its reference is kept when the face is gone or has no
                // kernel entity. convert_step looks it up there when it cannot ask the kernel for
                // one.
                if (entity == NULL_TAG || ES_solid_ask_keldon_tag(entity) == NULL_TAG)
                    append(d.snapshots[list], NULL_TAG, entity, reference);
                continue;
            }
            // An edge that its reference still finds needs no substitute. The others get a row,
            // with NULL_TAG as the curve if no snapshot is alive. Living curves are woken and
            // regenerated so that they can be seen and picked; free_snapshots puts them back to
            // sleep.
            if (CMP_ask_edge_of_eref(reference) != NULL_TAG) continue;
            const tag_t curve =
                EREF_is_snapshot_alive(reference, d.feature) ? EREF_find_curve_snapshot(reference, d.feature) : NULL_TAG;
            append(d.snapshots[list], curve, entity, reference);
            if (curve != NULL_TAG) {
                RM_set_sleep_state(curve, false);
                DSS_REGEN_regen_object(curve);
            }
        }
    }
}

// --- gathering ------------------------------------------------------------------

namespace {

// The step's picks into the taper list, and its collector made or updated.
void convert_step(DSTAPER_UI_data_t& d, UI_STEPS_data_p engine, int step) {
    const int list = list_of(step);
    DSTAPER_ref_list_s& l = taper_list(d.taper, list);
    const SnapshotTable& table = d.snapshots[list];
    // The old arrays go first, and the list is left empty if the function returns early. The list
    // owns the new arrays made below; empty_list or the next conversion frees them.
    SM_free(l.entities);
    SM_free(l.references);
    l.entities = l.references = nullptr;
    l.count = 0;
    std::vector<tag_t> entities, references;
    SEL_list_p working = nullptr;
    if (SEL_initialize_selection_list(&working) != 0) return;
    const brevel::ScopeExit free_working([&working] { SEL_free_list(working); });
    for (tag_t pick : step_objects(engine, step)) {
        if (RM_ask_entity_type(pick) != kSolidEntity) continue;  // snapshot curves
        SEL_add_tag_to_list(working, pick);
        const tag_t kernel = ES_solid_ask_keldon_tag(pick);
        tag_t reference = NULL_TAG;
        if (kernel != NULL_TAG) reference = is_edge_step(step) ? EREF_ask_eref_of_edge(kernel) : FREF_ask_fref_of_face(kernel);
        // A picked entity without a kernel reference may be a consumed one from the edited
        // feature. Its old reference is taken from the snapshot table, so that the feature does
        // not lose it.
        if (reference == NULL_TAG)
            for (int e = 0; e < table.count; ++e)
                if (table.entities[e] == pick) reference = table.references[e];
        entities.push_back(pick);
        references.push_back(reference);
    }
    // Snapshots whose references are no longer among the picks are deleted from the edited
    // feature. This must wait until all references have been collected.
    if (d.feature != nullptr)
        for (int e = 0; e < table.count; ++e)
            if (is_edge_step(step) && !contains(references, table.references[e]))
                CMP_delete_snapshot(table.references[e], d.feature);
    if (!entities.empty()) {
        l.entities = static_cast<tag_t*>(SM_alloc(entities.size() * sizeof(tag_t)));
        l.references = static_cast<tag_t*>(SM_alloc(references.size() * sizeof(tag_t)));
        if (l.entities != nullptr && l.references != nullptr) {
            for (std::size_t i = 0; i < entities.size(); ++i) l.entities[i] = entities[i], l.references[i] = references[i];
            l.count = static_cast<int>(entities.size());
        }
    }
    int n_rules = 0;
    SC_rule_s* rules = nullptr;
    UI_SC_ask_rules_from_selection_list(working, &n_rules, &rules);
    const brevel::ScopeExit free_rules([&rules] { SM_free(rules); });
    tag_t& collector = d.taper.collectors[list];
    // No rules means no collector, and an existing one is logged for deletion. On an edit the
    // existing collector gets the new rules in place and keeps its tag; otherwise one is made from
    // the rules, with the first pick passed along.
    if (n_rules == 0) {
        if (collector != NULL_TAG) UPDATE_log_entity_to_delete(collector);
        collector = NULL_TAG;
    } else if (collector != NULL_TAG && d.feature != nullptr) {
        SC_collector_set_rules(collector, n_rules, rules, nullptr);
    } else {
        SC_collector* made = SC_collectorFactory::from_rules(entities.empty() ? NULL_TAG : entities.front(), n_rules, rules);
        collector = made != nullptr ? OM_ask_object_tag(made) : NULL_TAG;
    }
}

// Frees the arrays and resets the list, so that lists of the type not in use carry nothing over
// after the user switches between edges and faces.
void empty_list(DSTAPER_ref_list_s& l) {
    SM_free(l.entities);
    SM_free(l.references);
    l = DSTAPER_ref_list_s{};
}

}  // namespace

// Turns the picks into taper data. The lists are converted first because the body is found from
// their first entity; the parting comes after the body, because a missing parting falls back to
// it.
void UI_DSTAPER__gather(DSTAPER_UI_data_t& d) {
    UI_STEPS_data_p engine = d.engine;
    DSTAPER_taper_data_s& t = d.taper;
    const tag_t direction = UI_STEPS_ask_selected_object(engine, DIRECTION_STEP);
    if (direction != NULL_TAG && DIRR_is_dirr(direction)) DIRR_ask_direction(direction, d.draw_direction);
    const tag_t parting = UI_STEPS_ask_selected_object(engine, PARTING_STEP);
    if (parting != NULL_TAG && parting == d.drawn_parting) {
        UI_STEPS_draw_object(parting, 1);
        d.drawn_parting = NULL_TAG;
    }
    if (direction != NULL_TAG) UI_STEPS_draw_object(direction, 1);
    const bool faces = t.type == FACE_TYPE;
    for (int step = kFirstListStep; step < STEP_COUNT; ++step) {
        if (faces == is_edge_step(step))
            empty_list(taper_list(t, list_of(step)));
        else
            convert_step(d, engine, step);
    }
    const auto first = [](const DSTAPER_ref_list_s& l) { return l.count > 0 ? l.entities[0] : NULL_TAG; };
    // An edge taper takes its body from the loop above, or from the loop below when the one above
    // is empty.
    const tag_t seed = faces ? first(t.faces) : (first(t.loop_above) != NULL_TAG ? first(t.loop_above) : first(t.loop_below));
    t.body = seed != NULL_TAG ? sheet_body_of(seed) : NULL_TAG;
    store_parting(d, parting, direction != NULL_TAG);
    if (direction != NULL_TAG) t.direction = direction;
    t.spare[0] = t.spare[1] = 0;
    // With neither a sheet nor a plane stored, the tapered sheet body itself serves as the
    // parting. It stays NULL_TAG if no body was found.
    if (t.parting_sheet == NULL_TAG && t.parting_plane == NULL_TAG) t.parting_sheet = t.body;
}

void UI_DSTAPER__find_body(DSTAPER_UI_data_t& d) {
    d.taper.body = NULL_TAG;
    if (d.engine == nullptr) return;
    const int face_steps[] = {FACES_STEP, UNMATCHED_FACES_STEP};
    const int edge_steps[] = {LOOP_ABOVE_STEP, LOOP_BELOW_STEP, UNMATCHED_EDGES_STEP};
    const bool faces = d.taper.type == FACE_TYPE;
    // The steps are tried in order and the first one with a pick decides, even when no sheet body
    // is found for that pick. With no picks in these steps the body stays NULL_TAG.
    for (int step : faces ? std::vector<int>(face_steps, face_steps + 2) : std::vector<int>(edge_steps, edge_steps + 3)) {
        const tag_t first = UI_STEPS_ask_selected_object(d.engine, step);
        if (first == NULL_TAG) continue;
        d.taper.body = sheet_body_of(first);
        return;
    }
}

void reset_counters(DSTAPER_UI_data_t& d) {
    for (int i = 0; i < kListCount; ++i) {
        d.counters[i] = 0;
        d.messages[i][0] = '\0';
    }
}

void free_snapshots(DSTAPER_UI_data_t& d) {
    // The parting is drawn off here too, since a run can end without UI_DSTAPER__gather having
    // done it.
    if (d.drawn_parting != NULL_TAG) UI_STEPS_draw_object(d.drawn_parting, 1);
    d.drawn_parting = NULL_TAG;
    for (int list = 0; list < kListCount; ++list) {
        SnapshotTable& table = d.snapshots[list];
        for (int e = 0; e < table.count; ++e)
            if (table.curves[e] != NULL_TAG) {
                DSS_HILT_unhighlight_object(table.curves[e]);
                RM_set_sleep_state(table.curves[e], true);
            }
        SM_free(table.curves);
        SM_free(table.entities);
        SM_free(table.references);
        // Back to count 0, spare 0 and null arrays, so a later append starts with a new block of
        // 10 and no freed pointer is kept.
        table = SnapshotTable{};
        if (d.hidden[list] != nullptr) SEL_free_list(d.hidden[list]);
        d.hidden[list] = nullptr;
    }
}

}  // namespace brevel::dstaper
