// General pocket and pad: the twelve selection steps with their filters,
// which steps are available when, which picks are accepted, the selection
// intent (face collectors, outline sections) the steps pick with, the faces
// kept in the host record, the ids stored for datums, and the exit that
// frees what the dialog made.
#include <cmath>
#include <exception>

#include "feature_editing/ui_util_do_nothing.h"
#include "form_features/gen_pktpad_ui.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_reference.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/daxis.h"
#include "hxgeom/dplane.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/sc_section_query.h"
#include "hxundo/undo_bytes.h"

namespace {

// Hands the engine fixed step and filter tables, then answers its callbacks while the user works.
// GEN_PKTPAD_init_selection_intent_cb fills four intent and two section records in the module
// state and links them to the dialog's data. Selection changes are passed to face or outline
// handlers, which edit the record's tag arrays through GEN_PKTPAD_append_tag and
// GEN_PKTPAD_remove_tag. The intent records outlast a dialog, so their rule choices carry over,
// while feature and tolerances are filled in anew. GEN_PKTPAD_exit_cb comes last and empties the
// record.
constexpr const char* kSource = "gen_pktpad_steps";
constexpr int kEntityDatumAxis = 196, kEntityDatumPlane = 197, kEntityPlane = 46;
constexpr int kSeveral = 1, kVectorStep = 72;
constexpr int kMaskCollector = 16777216, kMaskDatumPlane = 256, kMaskPlane = 128, kMaskDatumAxis = 1024;

// The number of entries is passed by hand in GEN_PKTPAD_setup_steps, here as 3, so adding a filter
// means changing the count there too.
const UI_STEPS_sel_filter_s kFaceFilters[] = {{"Collector", kMaskCollector, nullptr, nullptr},
                                              {"Datum Plane", kMaskDatumPlane, nullptr, nullptr},
                                              {"Plane", kMaskPlane, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kSectionOutlineFilters[] = {{"Collector", kMaskCollector, nullptr, nullptr},
                                                        {"Datum Axis", kMaskDatumAxis, nullptr, nullptr}};
// The first mask is the sum of the other three: 64 for curves, 4 for edges and 1024 for datum axes
// make 1092. A further kind of object has to be added to it as well as getting its own row.
const UI_STEPS_sel_filter_s kListOutlineFilters[] = {{"All", 1092, nullptr, nullptr},
                                                     {"Curves", 64, nullptr, nullptr},
                                                     {"Edges", 4, nullptr, nullptr},
                                                     {"Datum Axis", kMaskDatumAxis, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kBodyFilters[] = {{"Body", 24, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kAxisFilters[] = {{"Datum Axis", kMaskDatumAxis, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kPointFilters[] = {{"Existing Point", 32, nullptr, nullptr},
                                               {"##01End Point", 100, nullptr, nullptr},
                                               {"Control Point", 100, nullptr, nullptr}};

// One step: its titles and prompts for a pocket and a pad, its first filter
// in the section and in the list form, and its selection value.
struct StepRow {
    const char* pocket_title;
    const char* pad_title;
    const char* pocket_cue;
    const char* pad_cue;
    const char* section_filter;
    const char* list_filter;
    int value;
};
// The index is the step number, so the rows must stay in the order of the step constants. Rows 8
// and 10 repeat the rows before them and hold the places of steps that are not offered. The target
// row has null titles, because target_title supplies them.
constexpr StepRow kSteps[GEN_PKTPAD_STEP_COUNT] = {
    {"Placement Face", "Placement Face", "Select placement faces of pocket.", "Select placement faces of pad.",
     "Collector", "Collector", kSeveral},
    {"Placement Outline", "Placement Outline",
     "Select placement outline curves or specify taper from floor outline.",
     "Select placement outline curves or specify taper from top outline.", "Collector", "All", kSeveral},
    {"Floor Face", "Top Face", "Select floor faces of pocket or specify offset/translation from placement.",
     "Select top faces of pad or specify offset/translation from placement.", "Collector", "Collector", kSeveral},
    {"Floor Outline", "Top Outline", "Select floor outline curves or specify taper from placement outline.",
     "Select top outline curves or specify taper from placement outline.", "Collector", "All", kSeveral},
    {nullptr, nullptr, "Select optional target body.", "Select optional target body.", "Body", "Body", kSeveral},
    {"Placement Outline Projection Vector", "Placement Outline Projection Vector",
     "Specify placement outline projection vector.", "Specify placement outline projection vector.", "Datum Axis",
     "Datum Axis", kVectorStep},
    {"Floor Face Translation Vector", "Top Face Translation Vector", "Specify floor translation vector.",
     "Specify top translation vector.", "Datum Axis", "Datum Axis", kVectorStep},
    {"Floor Outline Projection Vector", "Top Outline Projection Vector", "Specify floor outline projection vector.",
     "Specify top outline projection vector.", "Datum Axis", "Datum Axis", kVectorStep},
    {"Floor Outline Projection Vector", "Top Outline Projection Vector", "Specify floor outline projection vector.",
     "Specify top outline projection vector.", "Datum Axis", "Datum Axis", kVectorStep},
    {"Placement Alignment Points", "Placement Alignment Points", "Select alignment points on placement outline.",
     "Select alignment points on placement outline.", "Control Point", "Control Point", kSeveral},
    {"Placement Alignment Points", "Placement Alignment Points", "Select alignment points on placement outline.",
     "Select alignment points on placement outline.", "Control Point", "Control Point", kSeveral},
    {"Floor Alignment Points", "Top Alignment Points", "Select alignment points on floor outline.",
     "Select alignment points on top outline.", "Control Point", "Control Point", kSeveral},
};

// The target body step's title names the form and the kind.
const char* target_title(bool pocket, bool section_form) {
    if (section_form) return pocket ? "##13Target Body" : "##14Target Body";
    return pocket ? "##15Target Body" : "##16Target Body";
}

bool is_type(tag_t object, int type) { return RM_ask_entity_type(object) == type; }

// The face-reference array and count of a face step.
struct FaceSlot {
    int* count;
    tag_t** faces;
};
// A step other than the placement face gets the floor list, so this is meant for the two face
// steps, the ones from which the face callbacks are called.
FaceSlot face_slot(GEN_PKTPAD_data_s* record, int step) {
    if (step == GEN_PKTPAD_STEP_PLACEMENT_FACE) return {&record->n_placement_faces, &record->placement_faces};
    return {&record->n_floor_faces, &record->floor_faces};
}

// Sets the values that are to last from one dialog to the next, which is why it must not run for
// each dialog: it would put the rules back to 1.
void init_intent_once(UI_SC_data_s* intent) {
    UI_SC_init_sc_data(intent);
    intent->angle_tolerance = TOLER_ask_angular_tol();
    intent->face_rule = 1;
    intent->curve_rule = 1;
    // The pointer leads into the same record, so the record must stay where it is; a copy would
    // still point at the original.
    intent->reported_rules = &intent->reported_face_rule;
}

void fill_common(UI_SC_data_s* intent, GEN_PKTPAD_ui_data_t* ui) {
    // The filter gets the dialog's data back as its last argument and casts it to that type, so
    // these two assignments belong together.
    intent->filter = &GEN_PKTPAD_time_stamp_filter_cb;
    intent->filter_data = ui;
    intent->feature = ui->record->feature;
}

void fill_face_intent(UI_SC_data_s* intent, GEN_PKTPAD_ui_data_t* ui) {
    // A rule of 0 means that none is set, so it becomes 1; a rule kept from an earlier dialog
    // stays.
    if (intent->face_rule == 0) intent->face_rule = 1;
    intent->face_rule_mask = 55;
    // A face step turns the curve rule off, just as an outline step turns the face rule off.
    intent->curve_rule = 0;
    intent->option = 16;
    intent->preset = nullptr;
    intent->distance_tolerance = ui->record->distance_tolerance;
    // The host keeps this tolerance squared: a stored 0.0001 gives 0.01.
    intent->chaining_tolerance = std::sqrt(acom.chaining_tolerance_squared);
    fill_common(intent, ui);
}

// An outline's intent record and section record: the stored section of the
// feature, or a new section of the work part.
void fill_outline_intent(UI_SC_data_s* intent, UI_SC_section_data_s* section, tag_t stored, GEN_PKTPAD_ui_data_t* ui) {
    GEN_PKTPAD_data_s* record = ui->record;
    intent->face_rule = 0;
    // As for faces, an earlier curve rule is kept and only an unset one becomes 1.
    if (intent->curve_rule == 0) intent->curve_rule = 1;
    intent->curve_rule_mask = 111;
    intent->option = 5;
    intent->preset = nullptr;
    intent->distance_tolerance = record->distance_tolerance;
    SC_section* object = nullptr;
    if (stored != NULL_TAG) {
        object = static_cast<SC_section*>(TAG_ask_pointer_of_tag(stored));
        // The value serves as the default handed to the query, which replaces it with the
        // section's own tolerance. For a distance tolerance of 0.01 the default is 0.0095.
        double chaining = 0.95 * record->distance_tolerance;
        SC_section_ask_tolerances(object, nullptr, &chaining, nullptr);
        intent->chaining_tolerance = chaining;
    } else {
        intent->chaining_tolerance = 0.95 * record->distance_tolerance;
        // The new section gets the same chaining tolerance as the intent record, so that picking
        // and the section agree on which curves join.
        object = SC_sectionFactory::object(CONTEXT_ask_work_part(), record->distance_tolerance,
                                           intent->chaining_tolerance, TOLER_ask_angular_tol());
    }
    // The host's undo gives the record back the section it held before.
    UNDO_save_bytes(section, sizeof section->section);
    section->section = object;
    section->reserved_8 = nullptr;
    section->flags = 1;
    section->feature = record->feature;
    // With this callback set, changes to the section reach the record's outline list; the client
    // data below is what the callback casts back to the dialog's data.
    section->changed_cb = &GEN_PKTPAD_section_changed_cb;
    section->complete_cb = static_cast<UI_SC_section_complete_cb_t>(&UI_UTIL_do_nothing);
    section->client_data = ui;
    fill_common(intent, ui);
}

// Deletes the dialog's section when nothing keeps it: the record stores no
// section, and no feature references it.
bool delete_unused_section(UI_SC_section_data_s* section, tag_t stored) {
    // A section stored in the record belongs to the feature and is kept. This test relies on the
    // stored tag, so the caller may clear that tag only afterwards.
    if (section->section == nullptr || stored != NULL_TAG) return false;
    const tag_t object = OM_ask_object_tag(section->section);
    if (OM_count_referencing_top_objects(object, Norvik::FEATURE_RECORDClassId) != 0) return false;
    // The pointer is dropped before the object is logged, so the module's record does not keep
    // pointing at a deleted section. The object goes only when the caller runs the update, which
    // the result true asks for.
    section->section = nullptr;
    UPDATE_log_object_to_delete(object);
    return true;
}

// Logs each point object for deletion and frees the point arrays.
bool delete_points(int* count, tag_t** points, tag_t** curves, double** parameters) {
    // Noted before the count is set to 0, because the result tells the caller whether a deletion
    // update is needed.
    const bool any = *count > 0;
    for (int i = 0; i < *count; ++i) UPDATE_log_object_to_delete((*points)[i]);
    SM_free(*points);
    SM_free(*curves);
    SM_free(*parameters);
    *points = *curves = nullptr;
    *parameters = nullptr;
    *count = 0;
    return any;
}

// Clears the pointer along with the block, so that GEN_PKTPAD_append_tag later sees an empty array
// and not a stale address.
template <typename T>
void free_block(T** block) {
    SM_free(*block);
    *block = nullptr;
}

// A datum query of the host that throws answers false, as for a datum
// outside a coordinate system.
template <typename Query>
bool datum_query(Query query) {
    // Both handlers note the error and fall through to false, so the callers go on as for a datum
    // with a feature of its own. An exception of another type is passed on.
    try {
        return query();
    } catch (Norvik::Error::Exception& e) {
        e.addLocation(kSource, __LINE__);
        ERROR_note(kSource, __LINE__, "datum query failed with code %d", e.askCode());
    } catch (const std::exception& e) {
        // A standard exception carries no host code, so it is wrapped to obtain one for the log.
        Norvik::Error::Severe severe(e);
        severe.addLocation(kSource, __LINE__);
        ERROR_note(kSource, __LINE__, "datum query failed with code %d", severe.askCode());
    }
    return false;
}

// The id to store for a datum: normally that of the feature behind it. A coordinate system member
// is stored as itself, and null stays null.
tag_t feature_eid(tag_t object, bool csys_member) {
    if (object == NULL_TAG || csys_member) return object;
    return CM_ask_eid_of_object(frec_by_eid(object));
}

// The way back from feature_eid, from the stored id to the object to select. An id without a
// feature record, or a feature without a body id, gives the stored id back unchanged.
tag_t object_eid(tag_t stored) {
    if (stored == NULL_TAG) return NULL_TAG;
    Norvik::FEATURE_RECORD* feature = FREC_ask_frec_of_tag(stored);
    if (feature == nullptr) return stored;
    const tag_t body = FREC_ask_body_eid_p(feature);
    return body != NULL_TAG ? body : stored;
}

}  // namespace

// Returns null when the steps carry no application data. The callbacks use the result directly, so
// the link must be set before the engine can call them.
GEN_PKTPAD_ui_data_t* GEN_PKTPAD_ui_of(UI_STEPS_data_p steps) {
    void* link = UI_STEPS_ask_appl_data(steps);
    return link != nullptr ? &GEN_PKTPAD_engine_link::record(link) : nullptr;
}

// Appends a value and enlarges the block when it is full. Array and count change together or not
// at all: after a failed allocation both are as before, and the old block is still valid.
bool GEN_PKTPAD_append_tag(tag_t** array, int* count, tag_t value) {
    const std::size_t needed = static_cast<std::size_t>(*count + 1) * sizeof(tag_t);
    if (*array == nullptr || SM_length(*array) < needed) {
        // The capacity doubles, with 4 as the least: an empty array gets 4 places, a full one of 4
        // gets 8. An array of exactly 3 entries gets 6, so there is room for the new value in each
        // case.
        const std::size_t capacity = std::max<std::size_t>(4, static_cast<std::size_t>(*count) * 2);
        auto* grown = static_cast<tag_t*>(SM_realloc(*array, capacity * sizeof(tag_t)));
        if (grown == nullptr) return false;
        *array = grown;
    }
    (*array)[(*count)++] = value;
    return true;
}

// Removes the first match and keeps the order of the rest: 5, 7, 9 without 7 is 5, 9. A second
// equal entry stays. False means that the value was not there.
bool GEN_PKTPAD_remove_tag(tag_t** array, int* count, tag_t value) {
    for (int i = 0; i < *count; ++i) {
        if ((*array)[i] != value) continue;
        for (int j = i + 1; j < *count; ++j) (*array)[j - 1] = (*array)[j];
        // Removing the last entry frees the block as well, so a count of 0 reached here goes with
        // a null array.
        if (--*count == 0) free_block(array);
        return true;
    }
    return false;
}

int GEN_PKTPAD_setup_steps(UI_STEPS_data_p steps, int kind, bool section_form) {
    const bool pocket = kind == GEN_PKTPAD_POCKET;
    UI_STEPS_sel_step_s table[GEN_PKTPAD_STEP_COUNT];
    for (int i = 0; i < GEN_PKTPAD_STEP_COUNT; ++i) {
        // One row serves both kinds and both forms: the kind chooses title and prompt, the form
        // chooses the first filter. That filter name must occur in the filter list passed for the
        // step below.
        const StepRow& row = kSteps[i];
        const char* title = i == GEN_PKTPAD_STEP_TARGET ? target_title(pocket, section_form)
                                                        : (pocket ? row.pocket_title : row.pad_title);
        table[i] = {title, pocket ? row.pocket_cue : row.pad_cue, section_form ? row.section_filter : row.list_filter,
                    row.value, nullptr};
    }
    // The section form offers two filters because single curves and edges come in through the
    // collector; the list form offers them one by one. The count on the next line must change
    // together with the table.
    const UI_STEPS_sel_filter_s* outlines = section_form ? kSectionOutlineFilters : kListOutlineFilters;
    const int n_outlines = section_form ? 2 : 4;
    // The filter lists follow in step order, twelve pairs of table and count: faces, outline,
    // faces, outline, body, four for axes and three for points. A pair out of place would give its
    // step, and those after it, the wrong filters.
    return UI_STEPS_setup_steps(steps, 0, table, GEN_PKTPAD_STEP_COUNT, nullptr,
                                pocket ? "gen_pktpad_pocket.zbm" : "gen_pktpad_pad.zbm", kFaceFilters, 3, outlines,
                                n_outlines, kFaceFilters, 3, outlines, n_outlines, kBodyFilters, 1, kAxisFilters, 1,
                                kAxisFilters, 1, kAxisFilters, 1, kAxisFilters, 1, kPointFilters, 3, kPointFilters, 3,
                                kPointFilters, 3);
}

// Prepares the records through which the steps pick. The host record must already hold the stored
// sections and the feature, since they decide between reusing a section and making a new one.
int GEN_PKTPAD_init_selection_intent_cb(void* link) {
    GEN_PKTPAD_ui_data_t* ui = &GEN_PKTPAD_engine_link::record(link);
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    // The flag lives in the module state, so the starting rules are set for the first dialog only
    // and later ones find the rules as they were left.
    if (m.intent_first_use) {
        for (UI_SC_data_s* intent :
             {&m.placement_outline_intent, &m.floor_outline_intent, &m.placement_face_intent, &m.floor_face_intent})
            init_intent_once(intent);
        m.intent_first_use = false;
    }
    fill_outline_intent(&m.placement_outline_intent, &m.placement_section, ui->record->placement_section, ui);
    fill_outline_intent(&m.floor_outline_intent, &m.floor_section, ui->record->floor_section, ui);
    fill_face_intent(&m.placement_face_intent, ui);
    fill_face_intent(&m.floor_face_intent, ui);
    // The dialog's data only points at the module's records and does not own them;
    // GEN_PKTPAD_exit_cb therefore frees none of the four intents.
    ui->placement_outline_intent = &m.placement_outline_intent;
    ui->floor_outline_intent = &m.floor_outline_intent;
    ui->placement_section = &m.placement_section;
    ui->floor_section = &m.floor_section;
    ui->placement_face_intent = &m.placement_face_intent;
    ui->floor_face_intent = &m.floor_face_intent;
    // Without steps the records are still filled and linked, but there is no engine to hand them
    // to.
    if (ui->steps) {
        UI_STEPS_set_collector_data(ui->steps, GEN_PKTPAD_STEP_PLACEMENT_FACE, ui->placement_face_intent);
        UI_STEPS_set_collector_data(ui->steps, GEN_PKTPAD_STEP_FLOOR_FACE, ui->floor_face_intent);
        UI_STEPS_set_section_data(ui->steps, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE, ui->placement_outline_intent,
                                  ui->placement_section);
        UI_STEPS_set_section_data(ui->steps, GEN_PKTPAD_STEP_FLOOR_OUTLINE, ui->floor_outline_intent,
                                  ui->floor_section);
    }
    return 0;
}

// Sets the rules of an edit to those that fit the stored sections and collectors. An outline or
// face set that stores none, or whose query fails, keeps the rule it had.
void GEN_PKTPAD_load_suggested_rule_types(GEN_PKTPAD_ui_data_t* ui) {
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    const struct {
        tag_t section;
        UI_SC_data_s* intent;
    } outlines[] = {{ui->record->placement_section, &m.placement_outline_intent},
                    {ui->record->floor_section, &m.floor_outline_intent}};
    for (const auto& o : outlines) {
        if (o.section == NULL_TAG) continue;
        int type = 0, flag1 = 0, flag2 = 0;
        if (UI_SC_section_ask_suggested_type(static_cast<SC_section*>(TAG_ask_pointer_of_tag(o.section)), &type,
                                             &flag1, &flag2, nullptr, nullptr) != 0)
            continue;
        o.intent->curve_rule = type;
        // The two flags go to the bytes the host reads them from.
        auto* bytes = reinterpret_cast<unsigned char*>(o.intent);
        // The offsets 165 and 166 depend on the layout of UI_SC_data_s and must be changed with
        // it. The comparison turns each nonzero flag into 1.
        bytes[165] = static_cast<unsigned char>(flag1 != 0);
        bytes[166] = static_cast<unsigned char>(flag2 != 0);
    }
    const struct {
        tag_t collector;
        UI_SC_data_s* intent;
    } faces[] = {{ui->record->placement_face_collector, &m.placement_face_intent},
                 {ui->record->floor_face_collector, &m.floor_face_intent}};
    // Faces need just the rule type; a collector reports no flags here that would have to be
    // passed on.
    for (const auto& f : faces) {
        int type = 0;
        if (f.collector != NULL_TAG && UI_SC_collector_ask_suggested_type(f.collector, &type, nullptr) == 0)
            f.intent->face_rule = type;
    }
}

// Tells the engine which steps can be entered now. It works from the present record and selection
// and stores nothing, so the answer changes as soon as an outline gains or loses its curves.
logical GEN_PKTPAD_step_sensitivity_cb(UI_STEPS_data_p steps, int step) {
    const GEN_PKTPAD_data_s* record = GEN_PKTPAD_ui_of(steps)->record;
    switch (step) {
    case GEN_PKTPAD_STEP_PLACEMENT_FACE:
    case GEN_PKTPAD_STEP_PLACEMENT_OUTLINE:
    case GEN_PKTPAD_STEP_FLOOR_FACE:
    case GEN_PKTPAD_STEP_FLOOR_OUTLINE: return true;
    // The target body can be chosen only while the feature is being created.
    case GEN_PKTPAD_STEP_TARGET: return UI_STEPS_ask_mode(steps) == UI_STEPS_CREATE;
    case GEN_PKTPAD_STEP_PLACEMENT_PROJECTION:
        return GEN_PKTPAD_outline_has_curves(steps, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE);
    case GEN_PKTPAD_STEP_TRANSLATION: return record->floor_mode == 1;
    case GEN_PKTPAD_STEP_FLOOR_PROJECTION: return GEN_PKTPAD_outline_has_curves(steps, GEN_PKTPAD_STEP_FLOOR_OUTLINE);
    case GEN_PKTPAD_STEP_PLACEMENT_POINTS:
    case GEN_PKTPAD_STEP_FLOOR_POINTS:
        // Pairs need curves on both sides, so a datum axis standing in for one outline keeps both
        // point steps closed, even with alignment method 1.
        return GEN_PKTPAD_outline_has_curves(steps, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE) &&
               GEN_PKTPAD_outline_has_curves(steps, GEN_PKTPAD_STEP_FLOOR_OUTLINE) && record->alignment_method == 1;
    default: return false;  // 8 and 10 are never offered
    }
}

logical GEN_PKTPAD_selection_filter_cb(UI_STEPS_data_p steps, tag_t object) {
    const GEN_PKTPAD_data_s* record = GEN_PKTPAD_ui_of(steps)->record;
    // An edit takes only objects that may be parents of the feature.
    if (record->feature && !MODL_check_eid_time_stamp(record->feature, object, 0)) return false;
    const int step = UI_STEPS_ask_step(steps);
    // The rest of the function concerns a datum axis in an outline step; everything else is
    // accepted here.
    if ((step != GEN_PKTPAD_STEP_PLACEMENT_OUTLINE && step != GEN_PKTPAD_STEP_FLOOR_OUTLINE) ||
        !is_type(object, kEntityDatumAxis))
        return true;
    tag_t* objects = nullptr;
    int count = 0;
    GEN_PKTPAD_ask_step_objects(steps, step, &objects, &count);
    // An axis is taken if the step is empty or holds just one axis, which it then replaces. With
    // one curve in the step it is refused, so a stray pick cannot wipe out an outline. The count
    // is tested first because an empty step has no first object to read.
    const bool free_for_axis = count == 0 || (count == 1 && is_type(objects[0], kEntityDatumAxis));
    SM_free(objects);
    return free_for_axis;
}

// The same age test as in GEN_PKTPAD_selection_filter_cb, in the form the intent records call: 1
// accepts and 0 refuses. While no feature exists yet, there is nothing to be older than, and each
// object passes.
int GEN_PKTPAD_time_stamp_filter_cb(tag_t object, void*, void*, void* data) {
    const auto* ui = static_cast<const GEN_PKTPAD_ui_data_t*>(data);
    if (ui == nullptr || ui->record == nullptr || ui->record->feature == nullptr) return 1;
    return MODL_check_eid_time_stamp(ui->record->feature, object, 0) ? 1 : 0;
}

// Passes each changed object to the handler for the current step. Steps without a handler keep
// their objects in the engine's selection alone.
void GEN_PKTPAD_selection_changed_cb(UI_STEPS_data_p steps, SEL_list_p added, SEL_list_p removed) {
    // The dialog's own changes of a step's objects are not the user's picks.
    if (GEN_PKTPAD_module().setting_selection) return;
    const int step = UI_STEPS_ask_step(steps);
    // Either list may be null when nothing was added or removed; the loop then does not run.
    auto each = [](SEL_list_p list, auto&& apply) {
        for (int i = 0; list != nullptr && i < list->count; ++i) apply(&list->objects[i]);
    };
    switch (step) {
    case GEN_PKTPAD_STEP_PLACEMENT_FACE:
    case GEN_PKTPAD_STEP_FLOOR_FACE:
        // Removals come before additions, so an object that appears in both lists ends up kept and
        // not dropped.
        each(removed, [&](const SEL_selected_object_s* o) { GEN_PKTPAD_face_deselected_cb(o, steps); });
        each(added, [&](const SEL_selected_object_s* o) { GEN_PKTPAD_face_selected_cb(o, steps); });
        break;
    case GEN_PKTPAD_STEP_PLACEMENT_OUTLINE:
    case GEN_PKTPAD_STEP_FLOOR_OUTLINE:
        each(removed, [&](const SEL_selected_object_s* o) { GEN_PKTPAD_outline_deselected_cb(o, steps); });
        each(added, [&](const SEL_selected_object_s* o) { GEN_PKTPAD_outline_selected_cb(o, steps); });
        // Called once after all the objects, so that the items are judged by the finished outline
        // and not by a state in between.
        GEN_PKTPAD_update_outline_items(steps);
        break;
    case GEN_PKTPAD_STEP_PLACEMENT_POINTS:
    case GEN_PKTPAD_STEP_FLOOR_POINTS: GEN_PKTPAD_alignment_points_changed(steps, added, removed); break;
    default: break;
    }
}

// Adds a picked face to the record as a reference and not as the displayed object. An object that
// leads to no face or no reference is passed over without an error.
void GEN_PKTPAD_face_selected_cb(const SEL_selected_object_s* selected, UI_STEPS_data_p steps) {
    const tag_t object = selected->object;
    // Planes can be picked in a face step too, but they are no faces and do not belong in the list
    // of face references.
    if (is_type(object, kEntityDatumPlane) || is_type(object, kEntityPlane)) return;
    const tag_t face = ES_solid_ask_keldon_tag(object);
    if (face == NULL_TAG) return;
    const tag_t reference = FREF_ask_fref_of_face(face);
    if (reference == NULL_TAG) return;
    FaceSlot slot = face_slot(GEN_PKTPAD_ui_of(steps)->record, UI_STEPS_ask_step(steps));
    if (!GEN_PKTPAD_append_tag(slot.faces, slot.count, reference))
        ERROR_note(kSource, __LINE__, "no memory to keep face %u", static_cast<unsigned>(object));
}

// Goes through the same conversion as the selection, because the list holds references: the
// displayed object itself would match no entry.
void GEN_PKTPAD_face_deselected_cb(const SEL_selected_object_s* selected, UI_STEPS_data_p steps) {
    const tag_t object = selected->object;
    if (is_type(object, kEntityDatumPlane) || is_type(object, kEntityPlane)) return;
    const tag_t face = ES_solid_ask_keldon_tag(object);
    if (face == NULL_TAG) return;
    FaceSlot slot = face_slot(GEN_PKTPAD_ui_of(steps)->record, UI_STEPS_ask_step(steps));
    GEN_PKTPAD_remove_tag(slot.faces, slot.count, FREF_ask_fref_of_face(face));
}

void GEN_PKTPAD_engine_free_cb(void* link) {
    // The exit runs only if the link still yields the dialog's data; with null there is nothing to
    // clean up.
    if (GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_engine_link::freeing(link)) GEN_PKTPAD_exit_cb(ui);
}

// Brings the record and the dialog's data back to an empty state and removes the objects that
// existed for the dialog alone. Deletions are only logged on the way and carried out by a single
// update at the end. Neither the record nor the dialog's data is itself freed here.
void GEN_PKTPAD_exit_cb(void* data) {
    auto* ui = static_cast<GEN_PKTPAD_ui_data_t*>(data);
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    GEN_PKTPAD_data_s* record = ui->record;
    bool deleted = false;
    m.region_reverse = 0;
    free_block(&record->placement_faces);
    free_block(&record->floor_faces);
    record->n_placement_faces = record->n_floor_faces = 0;
    // The collectors are only forgotten, not deleted.
    record->placement_face_collector = record->floor_face_collector = NULL_TAG;
    GEN_PKTPAD_free_law(&record->taper_law);
    if (record->outline_laws) {
        // No count is kept beside this array, so the number of laws comes from the length of its
        // block: the block must be allocated for exactly the entries it holds.
        const std::size_t n = SM_length(record->outline_laws) / sizeof(MODL_law_t_data*);
        for (std::size_t i = 0; i < n; ++i) GEN_PKTPAD_free_law(&record->outline_laws[i]);
        free_block(&record->outline_laws);
    }
    record->taper_type = 0;
    free_block(&record->placement_outline);
    record->n_placement_outline = 0;
    // Must come before the stored tag is cleared, since that tag is what protects a feature's
    // section. The operator |= makes the call run whatever deleted already holds; || would skip it
    // after the first hit.
    deleted |= delete_unused_section(&m.placement_section, record->placement_section);
    record->placement_section = NULL_TAG;
    free_block(&record->floor_outline);
    record->n_floor_outline = 0;
    deleted |= delete_unused_section(&m.floor_section, record->floor_section);
    record->floor_section = NULL_TAG;
    record->placement_outline_reversed = record->floor_outline_reversed = 0;
    record->alignment_method = 0;
    record->n_alignment_pairs = 0;
    free_block(&record->alignment_placement_curves);
    free_block(&record->alignment_placement_parameters);
    free_block(&record->alignment_floor_curves);
    free_block(&record->alignment_floor_parameters);
    // Each point array goes with its count, so a second exit would find 0 points and log nothing.
    deleted |= delete_points(&ui->n_placement_points, &ui->placement_points, &ui->placement_point_curves,
                             &ui->placement_point_parameters);
    deleted |= delete_points(&ui->n_floor_points, &ui->floor_points, &ui->floor_point_curves,
                             &ui->floor_point_parameters);
    free_block(&ui->working_outline);
    free_block(&ui->ordered_outline);
    free_block(&ui->ordered_reversed);
    free_block(&ui->point_positions);
    ui->n_working_outline = 0;
    // Only the pointer is dropped here; the block is not freed through it.
    ui->record_outline = nullptr;
    // Label 0 means that nothing is drawn. Setting it back to 0 afterwards keeps a later refresh
    // from deleting a label that is already gone.
    if (ui->display_label != 0) {
        DSS_TEMP_view_spec_s views{};
        DSS_TEMP_get_view_spec_from_opt(-3, &views);
        DSS_TEMP_delete_by_label(views, ui->display_label, false);
        ui->display_label = 0;
    }
    // Runs after the sections and points have all been logged, and is left out if there were none.
    if (deleted) UPDATE_do_delete_no_update();
}

bool GEN_PKTPAD_is_csys_axis(tag_t object) {
    // The type is tested first, so the host is asked about a coordinate system only for an object
    // that is a datum axis. If the query throws, the answer is false.
    return datum_query([&] { return is_type(object, kEntityDatumAxis) && DAXIS_is_datum_csys_axis(object); });
}

bool GEN_PKTPAD_is_csys_plane(tag_t object) {
    return datum_query([&] { return is_type(object, kEntityDatumPlane) && DPLANE_is_datum_csys_plane(object); });
}

// Gives the id under which an axis is kept in the record; GEN_PKTPAD_axis_object_eid turns it back
// into the object when the feature is loaded for an edit.
tag_t GEN_PKTPAD_axis_feature_eid(tag_t object) { return feature_eid(object, GEN_PKTPAD_is_csys_axis(object)); }
tag_t GEN_PKTPAD_plane_feature_eid(tag_t object) { return feature_eid(object, GEN_PKTPAD_is_csys_plane(object)); }
tag_t GEN_PKTPAD_axis_object_eid(tag_t stored) {
    // A coordinate system member was stored as itself, so it is returned without looking for a
    // feature, which would lead away from the single axis.
    return GEN_PKTPAD_is_csys_axis(stored) ? stored : object_eid(stored);
}
tag_t GEN_PKTPAD_plane_object_eid(tag_t stored) {
    // The same rule for planes; load_faces relies on it for a face step that stores a plane of
    // kind 1.
    return GEN_PKTPAD_is_csys_plane(stored) ? stored : object_eid(stored);
}
