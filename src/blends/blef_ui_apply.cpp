// Face Blend host record, apply and preview: the dialog's values become the
// host's face-blend record through the mapping tables below; OK and Apply
// make a blend feature (or an unparameterized blend), an edit's OK writes
// the feature's parameters, and the preview follows the readiness check.
#include <cstring>
#include <utility>
#include <vector>

#include "blends/blef_ui_internal.h"
#include "frame/step_objects.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps_options.h"

namespace {

constexpr const char* kSourceName = "blef_ui";
// Exceptions leaving the apply carry this fixed number as their location, whereas the internal
// errors below report __LINE__.
constexpr int kApplyLocationLine = 5835;
constexpr int kFocusAfterApply = BLEF_ITEM_END_OVERFLOW;
constexpr int kSuggestionSize = 133;

// Blend type -> section kind, and with "Create Sections".
constexpr int kSectionKind[] = {0, 0, 1, 3};
// With attach method "Create Sections" this replaces the table entry for every section type but
// the sphere: a disc (2) gets kind 2 instead of 1, while a sphere keeps 0.
constexpr int kSectionsKind = 2;
// Sphere radius method -> radius type.
constexpr int kSphereRadiusType[] = {0, 2, 1};
// Disc and isoparameter sections use the same radius type as a law-controlled sphere. The two
// conic types differ in whether the fill also hands over a rho law.
constexpr int kLawRadiusType = 2, kConicWithRho = 3, kConicWithoutRho = 4;

// Pointers of the state the fill handed to the record (laws, the spine):
// put back when the blend is not made, so that the next Apply finds them.
struct HandedOver {
    // Each entry holds the address of a state field and the value it had. The addresses stay good
    // between calls because the state record lives as long as the process.
    std::vector<std::pair<void**, void*>> fields;
    void take(void** field) {
        fields.emplace_back(field, *field);
        *field = nullptr;
    }
    // Going backwards matters when one field was taken twice: the second entry holds null, so the
    // first, with the real pointer, has to be written last.
    void restore() {
        for (auto it = fields.rbegin(); it != fields.rend(); ++it) *it->first = it->second;
        fields.clear();
    }
    // Forgets the entries without freeing anything: the pointers now belong to the blend or
    // feature, and a later restore must not bring them back into the state.
    void keep() { fields.clear(); }
};
// One list serves both the apply and the edit's OK, so every real fill has to end in either keep
// or restore before the next one starts.
HandedOver& handed() {
    static HandedOver h;
    return h;
}
template <typename T>
void hand_over(T** field) {
    // The cast lets one list hold law and spine pointers alike. The field is nulled here, so a
    // caller must copy the pointer into the record first.
    handed().take(reinterpret_cast<void**>(field));
}

bool editing(const BLEF_UI_face_blend_data_t& d) { return d.frec != nullptr; }

// A copy of a step's objects for the record (host allocator, freed with it).
tag_t* step_array(UI_STEPS_data_p engine, int step, int* count) {
    tag_t* tags = nullptr;
    // A failed query and an empty selection end the same way, as a null array with count 0, so
    // callers need to test only the pointer.
    if (UI_STEPS_ask_selected_array(engine, step, &tags, count) != 0 || *count <= 0) {
        SM_free(tags);
        *count = 0;
        return nullptr;
    }
    return tags;
}

// The arrays a fill put into the record.
void free_record_arrays(BLEF_ui_data_t& r) {
    // The pointers are nulled as well as freed because the apply's record is part of the
    // long-lived state and would otherwise keep dangling addresses.
    for (tag_t** block : {&r.first_wall_faces, &r.second_wall_faces, &r.cliff_edges, &r.first_tangency_edges,
                          &r.first_tangency_curves, &r.second_tangency_edges, &r.second_tangency_curves,
                          &r.middle_faces}) {
        SM_free(*block);
        *block = nullptr;
    }
}

// Frees only the two-tag blocks, not the expressions they name. Where the expressions must go too,
// delete_pair has to run first, since the tags are read from the block.
void free_pair_blocks(BLEF_ui_data_t& r) {
    SM_free(r.start_end);
    SM_free(r.start_end_2);
    r.start_end = r.start_end_2 = nullptr;
}

void delete_pair(tag_t* pair) {
    for (int i = 0; pair != nullptr && i < 2; ++i)
        if (pair[i] != NULL_TAG) EXP_delete_exp(pair[i]);
}

int fill_wall(BLEF_UI_face_blend_data_t& d, UI_STEPS_data_p engine, int step, int* type, int* count, tag_t** faces) {
    const brevel::StepObjects objects(engine, step);
    return BLEF_fill_faces_set(d.frec, objects.count, objects.tags, type, count, faces);
}

// Step 3 as the tangency of one wall: edges when its first object is a
// solid-body entity, else curves.
void fill_tangency(UI_STEPS_data_p engine, int* count, tag_t** edges, tag_t** curves) {
    // The array's ownership passes to the record. The first object alone decides the field, so all
    // picked objects land together in either edges or curves.
    tag_t* objects = step_array(engine, BLEF_STEP_TANGENCY, count);
    if (objects == nullptr) return;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(objects[0], &type, &subtype);
    (type == ENTITY_TYPE_SOLID ? *edges : *curves) = objects;
}

// Reads the selection steps into the record. A preview gets plain object arrays only; the smart
// collectors are made just for a real blend or edit.
void fill_steps(UI_STEPS_data_p engine, BLEF_UI_face_blend_data_t& d, BLEF_ui_data_t& r, bool preview) {
    fill_wall(d, engine, BLEF_STEP_FIRST_SET, &r.first_wall_type, &r.first_wall_count, &r.first_wall_faces);
    fill_wall(d, engine, BLEF_STEP_SECOND_SET, &r.second_wall_type, &r.second_wall_count, &r.second_wall_faces);
    r.first_wall_reversed = d.reverse_first, r.second_wall_reversed = d.reverse_second;
    if (!preview) {
        BLEF_UI__collector_of_step(engine, BLEF_STEP_FIRST_SET, d.first_set_collector, &r.first_wall_collector);
        BLEF_UI__collector_of_step(engine, BLEF_STEP_SECOND_SET, d.second_set_collector, &r.second_wall_collector);
    }
    r.cliff_edges = step_array(engine, BLEF_STEP_CLIFF_EDGES, &r.cliff_edge_count);
    // In a three-face blend the tangency step holds the middle wall, so it is read as faces and
    // the tangency fields are left alone. A conic never takes this path, even with three_face set.
    if (d.three_face && d.section_type != BLEF_CONIC) {
        r.middle_faces = step_array(engine, BLEF_STEP_TANGENCY, &r.middle_face_count);
        r.middle_face_reversed = d.reverse_middle;
        return;
    }
    // A sphere's tangency always goes to the first wall. A conic's goes to the first wall when
    // projecting on the first set and otherwise to the second. Disc and isoparameter sections read
    // none.
    if (d.section_type == BLEF_SPHERE || (d.section_type == BLEF_CONIC && d.project_on_first_set)) {
        fill_tangency(engine, &r.first_tangency_count, &r.first_tangency_edges, &r.first_tangency_curves);
        if (!preview)
            BLEF_UI__collector_of_step(engine, BLEF_STEP_TANGENCY, d.tangency_collector, &r.first_tangency_collector);
    } else if (d.section_type == BLEF_CONIC) {
        fill_tangency(engine, &r.second_tangency_count, &r.second_tangency_edges, &r.second_tangency_curves);
        if (!preview)
            BLEF_UI__collector_of_step(engine, BLEF_STEP_TANGENCY, d.tangency_collector, &r.second_tangency_collector);
    }
}

// An expression of the state handed to the record; the state lets go of it
// through the engine so that a rolled-back Apply gives it back.
int hand_over_exp(UI_STEPS_data_p engine, tag_t* field, const char* text, tag_t* into) {
    // The text is applied before anything moves, so on an error the record's tag is untouched and
    // the state still holds its expression.
    const int code = BLEF_UI__set_exp_with_units(engine, field, text);
    if (code != 0) return code;
    *into = *field;
    return UI_STEPS_set_pointer_ref(engine, field, NULL_TAG);
}

// A start and end pair of a three-face blend: the record's own expressions
// edited (an edit), or new ones in a new block.
int make_pair(BLEF_UI_face_blend_data_t& d, tag_t** pair, const char* start, const char* end) {
    if (editing(d) && *pair != nullptr) {
        const int code = EXP_edit_exp((*pair)[0], start);
        return code != 0 ? code : EXP_edit_exp((*pair)[1], end);
    }
    *pair = static_cast<tag_t*>(SM_calloc(2, static_cast<int>(sizeof(tag_t))));
    // The block is stored in the record before its expressions are made, so if creating one fails,
    // the caller's cleanup still finds the block and frees it.
    if (*pair == nullptr) return BLEF_ERR_NO_MEMORY;
    const tag_t part = CONTEXT_ask_work_part();
    const int code = EXP_create_system_exp(part, start, &(*pair)[0]);
    return code != 0 ? code : EXP_create_system_exp(part, end, &(*pair)[1]);
}

// Fills the radius, law and offset fields for the section type. In a preview the record only
// borrows the state's laws and expression; otherwise the state gives them up through hand_over or
// hand_over_exp.
int fill_radius(UI_STEPS_data_p engine, BLEF_UI_face_blend_data_t& d, BLEF_ui_data_t& r, bool preview, bool tangency) {
    switch (d.section_type) {
    case BLEF_SPHERE:
        // The check guards the table index below. A bad method is reported but does not stop the
        // fill; the radius type then stays as the record was initialised.
        if (d.radius_method < 0 || d.radius_method > 2) {
            ERROR_internal(kSourceName, __LINE__, "Unexpected radius type %d", d.radius_method);
            return 0;
        }
        // The two numberings differ: Law Controlled (1) becomes radius type 2, and Tangency
        // Controlled (2) becomes 1.
        r.radius_type = kSphereRadiusType[d.radius_method];
        if (d.radius_method == BLEF_CONSTANT && !preview) return hand_over_exp(engine, &d.radius_exp, d.radius_text, &r.radius_exp);
        if (d.radius_method == BLEF_CONSTANT) r.radius_exp = d.radius_exp;
        if (d.radius_method == BLEF_LAW_CONTROLLED) {
            r.radius_law = d.radius_law;
            if (!preview) hand_over(&d.radius_law);
        }
        return 0;
    case BLEF_DISC:
    case BLEF_ISOPARAMETER: {
        r.radius_type = kLawRadiusType;
        r.radius_law = d.radius_law;
        if (!preview) hand_over(&d.radius_law);
        // The pairs are skipped for a preview because make_pair can create expressions in the work
        // part.
        if (!d.three_face || preview) return 0;
        r.has_start_end = 1;
        int code = make_pair(d, &r.start_end, d.start_3face_text, d.end_3face_text);
        if (code != 0) return code;
        // The second pair needs both values to be non-zero: 5 and 0 give no second pair, 5 and 3
        // give one.
        r.has_start_end_2 = d.start_3face_2 != 0.0 && d.end_3face_2 != 0.0 ? 1 : 0;
        if (r.has_start_end_2) code = make_pair(d, &r.start_end_2, d.start_3face_2_text, d.end_3face_2_text);
        return code;
    }
    case BLEF_CONIC: {
        r.conic = 1;
        // Rho is left out when tangency objects were picked or the method is Auto. The tangency
        // flag comes from the counts fill_steps wrote, so the steps have to be read first.
        r.radius_type = tangency || d.rho_method == BLEF_AUTO ? kConicWithoutRho : kConicWithRho;
        if (!preview && d.spine != nullptr) hand_over(&d.spine);
        struct Offset {
            int method;
            Norvik::MODL_law** curve;
            Norvik::MODL_law** value;
            Norvik::MODL_law** into;
            int* kind;
        };
        // Rho travels in the record's radius_law field. Its Auto method is mapped to the curve law
        // here, but that entry is never used, since Auto makes the radius type kConicWithoutRho
        // and the loop skips it.
        const Offset offsets[] = {
            {d.first_offset_method, &d.first_offset_curve_law, &d.first_offset_value_law, &r.first_offset_law,
             &r.first_offset_law_kind},
            {d.second_offset_method, &d.second_offset_curve_law, &d.second_offset_value_law, &r.second_offset_law,
             &r.second_offset_law_kind},
            {d.rho_method == BLEF_CONSTANT ? BLEF_CONSTANT : BLEF_LAW_CONTROLLED, &d.rho_curve_law, &d.rho_value_law,
             &r.radius_law, &r.rho_law_kind},
        };
        for (const Offset& o : offsets) {
            if (o.into == &r.radius_law && r.radius_type != kConicWithRho) continue;
            const bool curve = o.method == BLEF_LAW_CONTROLLED;
            // This is the address of the state's field, not the law itself, so that hand_over can
            // null the field and later restore it. The record's kind becomes 1 for a law curve and
            // 0 for a constant value.
            Norvik::MODL_law** from = curve ? o.curve : o.value;
            *o.into = *from;
            *o.kind = curve ? 1 : 0;
            if (!preview) hand_over(from);
        }
        return 0;
    }
    default: return 0;
    }
}

}  // namespace

// True for success and for the codes from BLEF_BLEND_RESULT_FIRST to BLEF_BLEND_RESULT_LAST. For
// these the laws are gone with the blend, so the state must not get them back.
bool BLEF_UI__unparameterized_result_consumed(int result) {
    return result == 0 || (result >= BLEF_BLEND_RESULT_FIRST && result <= BLEF_BLEND_RESULT_LAST);
}

// Only the result code goes back to the caller. The two returned tags are delisted when set, and
// the face array is freed here.
int BLEF_UI__create_unparameterized_blend(BLEF_ui_data_t* record) {
    int result = 0, n_faces = 0;
    tag_t* faces = nullptr;
    tag_t first = NULL_TAG, second = NULL_TAG;
    BLEF_create_blend(record, &n_faces, &faces, &first, &second, &result);
    if (first != NULL_TAG) KI_delist(first);
    if (second != NULL_TAG) KI_delist(second);
    SM_free(faces);
    return result;
}

// An existing expression is edited and keeps its tag. A new one is made in the work part with the
// default length unit, and is stored through the engine only once its creation succeeded.
int BLEF_UI__set_exp_with_units(UI_STEPS_data_p engine, tag_t* exp, const char* text) {
    if (exp == nullptr || text == nullptr) return EXP_ERR_NO_EXP;
    if (*exp != NULL_TAG) return EXP_edit_exp(*exp, text);
    tag_t made = NULL_TAG;
    const int code = EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), text,
                                                   UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_LENGTH), &made);
    if (code != 0) return code;
    return UI_STEPS_set_pointer_ref(engine, exp, made);
}

// Expects a record fresh from BLEF_init_ui_data, because fields that do not apply are skipped, not
// cleared. A real fill moves laws and expressions out of the state, so its caller must follow with
// keep or restore; a preview leaves the state as it was.
int BLEF_UI__fill_face_blend_ui_data(UI_STEPS_data_p engine, BLEF_ui_data_t* record, bool preview) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    BLEF_ui_data_t& r = *record;
    // Starts a new list, so that a later restore returns only what this fill takes.
    if (!preview) handed().keep();
    const int attach = d.attach_method;
    // Limit planes make the blend unparameterized only with these two attach methods; with the
    // others they are still copied into the record.
    const bool limited = (d.has_limit_start || d.has_limit_end) && (attach == BLEF_ATTACH_TRIM_BLEND || attach == BLEF_ATTACH_NO_TRIM);
    const bool helped = d.has_help_point && !(attach >= 0 && attach <= 3);
    r.modified = d.modified;
    r.reserved = 0;
    // The conditional applies to the whole "or" chain. For example, a help point with attach
    // method 2 keeps the blend parametric, with method 5 it gives 0, and "Create Sections" gives 0
    // in every case.
    r.parametric = attach == BLEF_ATTACH_CREATE_SECTIONS || limited || helped ? 0 : 1;
    r.section_auto = d.section_auto, r.section_output = d.section_output;
    r.section_plane = d.section_plane, r.section_count = d.section_count;
    std::memcpy(r.section_vector, d.section_vector, sizeof r.section_vector);
    // When the edited feature's faces cannot be changed, the steps are not read at all. Walls,
    // cliff edges and tangency stay as initialised, so a conic then counts as having no tangency.
    const bool walls = !editing(d) || BLEF__is_face_editable(d.frec);
    if (walls) fill_steps(engine, d, r, preview);
    r.has_help_point = d.has_help_point;
    std::memcpy(r.help_point, d.help_point, sizeof r.help_point);
    r.end_overflow = d.end_overflow;
    r.remove_self_intersections = d.remove_self_intersections;
    const bool law_section = d.section_type == BLEF_DISC || d.section_type == BLEF_ISOPARAMETER;
    // Disc and isoparameter sections never roll over, whatever the dialog's toggle says.
    r.roll_over = law_section ? 0 : d.roll_over;
    // A preview does not touch the tolerance expression; its caller passes the tolerance text to
    // the host instead.
    if (!preview) {
        const int code = hand_over_exp(engine, &d.tolerance_exp, d.tolerance_text, &r.tolerance_exp);
        if (code != 0) return code;
    }
    // A negative value means the attach method has no trim option. That is reported, and the
    // record keeps its initial one while the fill goes on.
    const int trim = BLEF_UI__trim_option_of(attach);
    if (trim < 0)
        ERROR_internal(kSourceName, __LINE__, "Unexpected trim option %d", attach);
    else
        r.trim_option = trim;
    if (d.section_type < BLEF_SPHERE || d.section_type > BLEF_ISOPARAMETER) {
        ERROR_internal(kSourceName, __LINE__, "Unexpected cross section type %d", d.section_type);
    } else {
        r.section_kind = attach == BLEF_ATTACH_CREATE_SECTIONS && d.section_type != BLEF_SPHERE
                             ? kSectionsKind
                             : kSectionKind[d.section_type];
        const bool tangency = r.first_tangency_count > 0 || r.second_tangency_count > 0;
        const int code = fill_radius(engine, d, r, preview, tangency);
        if (code != 0) return code;
    }
    r.has_limit_start = d.has_limit_start, r.has_limit_end = d.has_limit_end;
    std::memcpy(r.limit_start_point, d.limit_start_point, sizeof r.limit_start_point);
    std::memcpy(r.limit_start_dir, d.limit_start_dir, sizeof r.limit_start_dir);
    std::memcpy(r.limit_end_point, d.limit_end_point, sizeof r.limit_end_point);
    std::memcpy(r.limit_end_dir, d.limit_end_dir, sizeof r.limit_end_dir);
    // The sense is inverted: projecting on the first set is 0, on the second set 1.
    r.project = d.project_on_first_set ? 0 : 1;
    return 0;
}

namespace {

int create_from_record(BLEF_UI_face_blend_data_t& d) {
    BLEF_ui_data_t& r = d.ui_data;
    int result = 0;
    if (r.parametric) {
        UPDATE_do_update_no_message();
        BLEF_create_feature(&r, nullptr, &result);
        // The pair expressions now belong to the feature (or to the rolled-back Apply).
        free_pair_blocks(r);
        return result;
    }
    // The unparameterized path. When the result counts as consumed, the record's expressions are
    // deleted here, because no feature refers to them.
    result = BLEF_UI__create_unparameterized_blend(&r);
    if (BLEF_UI__unparameterized_result_consumed(result)) {
        // The blend keeps none of the expressions; the laws went with it.
        for (tag_t exp : {r.tolerance_exp, r.radius_exp})
            if (exp != NULL_TAG) EXP_delete_exp(exp);
        // The expressions go before free_pair_blocks, which discards the tags needed to delete
        // them.
        if (r.has_start_end) delete_pair(r.start_end);
        if (r.has_start_end_2) delete_pair(r.start_end_2);
        free_pair_blocks(r);
        // The apply itself keeps the handed-over pointers only for result 0, so the other consumed
        // codes have to be settled here. Otherwise the apply's cleanup would put used-up laws back
        // into the state.
        handed().keep();
    }
    return result;
}

}  // namespace

namespace {

// Releases what a fill put into a local record, on every exit.
struct RecordArrays {
    BLEF_ui_data_t& record;
    // Declare the guard after the record it refers to, so that it is destroyed first. It frees
    // arrays and pair blocks only, never laws or expressions.
    ~RecordArrays() {
        free_record_arrays(record);
        free_pair_blocks(record);
    }
};

// The apply once the reference-error callback may be registered: *handle
// names it while it is.
int apply_record(UI_STEPS_data_p engine, BLEF_UI_face_blend_data_t& d, int* handle) {
    // An error here returns before the preview is set aside and before a callback exists, so the
    // caller only has to undo the fill.
    const int code = BLEF_UI__fill_face_blend_ui_data(engine, &d.ui_data, false);
    if (code != 0) return code;
    if (DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine)) mtSetFocusToItem(dialog, kFocusAfterApply);
    // The preview is set aside while the blend is made.
    d.saved_preview_count = d.preview_count;
    // The saved fields hold the faces until BLEF_UI__update_face_blend_preview moves them back as
    // the current preview.
    d.saved_preview_faces = d.preview_faces;
    if (d.preview_count > 0) BLEF_delete_preview_blend(d.preview_count, d.preview_faces);
    d.preview_count = 0;
    d.preview_faces = nullptr;
    *handle = CALLBACK_add_function(BLEF_ask_ref_error_data_reason(), &BLEF_ret_data_CB, &d.ui_data);
    int result = create_from_record(d);
    // The callback was given the address of the record, so it is removed before the apply frees
    // the record's arrays. Clearing the handle keeps the caller's cleanup from removing it a
    // second time.
    if (*handle != 0) CALLBACK_remove_function(*handle);
    *handle = 0;
    if (result == 0) handed().keep();
    // This may replace the result with BLEF_ERR_RADIUS_SUGGESTED, so it has to run before the
    // return.
    if (result != 0) BLEF_UI__report_radius_suggestion(&result, &d.ui_data);
    return result;
}

}  // namespace

int BLEF_UI__apply_face_blend(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    BLEF_init_ui_data(&d.ui_data);
    int handle = 0;
    // Whatever ends the apply, the callback goes, what the state handed over
    // comes back unless the blend kept it, and the record's arrays are freed.
    auto release = [&d, &handle] {
        if (handle != 0) CALLBACK_remove_function(handle);
        handle = 0;
        handed().restore();
        free_pair_blocks(d.ui_data);
        free_record_arrays(d.ui_data);
    };
    // Every path runs release before it leaves. A host exception gets the location and goes on as
    // itself, while a standard one is wrapped as Severe.
    try {
        const int result = apply_record(engine, d, &handle);
        release();
        return result;
    } catch (Norvik::Error::Exception& e) {
        e.addLocation(kSourceName, kApplyLocationLine);
        release();
        throw;
    } catch (const std::exception& e) {
        release();
        throw Norvik::Error::Severe(e);
    }
}

// Only the two radius codes lead to a dialog; any other code comes back unchanged. After the
// dialog both *result and the return value are BLEF_ERR_RADIUS_SUGGESTED.
int BLEF_UI__report_radius_suggestion(int* result, const BLEF_ui_data_t* record) {
    if (result == nullptr || record == nullptr) return 0;
    const char* format = nullptr;
    if (*result == BLEF_ERR_RADIUS_TOO_SMALL) format = "Specified blend radius too small.  %f is suggested";
    if (*result == BLEF_ERR_RADIUS_TOO_LARGE) format = "Specified blend radius too large.  %f is suggested";
    if (format == nullptr) return *result;
    char line[kSuggestionSize];
    STR_snprintf(line, sizeof line, nat110(format), record->suggested_radius);
    const char* lines[] = {line};
    mtErrorDialog("Warning", lines, 1, true, nullptr);
    *result = BLEF_ERR_RADIUS_SUGGESTED;
    return *result;
}

int BLEF_UI__ok_edit_face_blend(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    const bool walls = BLEF__is_face_editable(d.frec);
    // Must come before the fill, which copies the flag into the record. Even with fixed walls,
    // changing the radius method, such as from Constant (0) to Law Controlled (1), marks the blend
    // as modified.
    if (walls || d.radius_method != d.loaded_radius_method) BLEF_UI__set_modified(&d, true);
    BLEF_ui_data_t record;
    BLEF_init_ui_data(&record);
    const RecordArrays release{record};
    // What the state handed over comes back when the host throws.
    struct Handed {
        bool kept = false;
        // Runs on every exit but restores only while kept is false, that is, until the host has
        // loaded the parameters into the feature.
        ~Handed() {
            if (!kept) handed().restore();
        }
    } hand_back;
    // A value the fill cannot hand over leaves the feature's own.
    BLEF_UI__fill_face_blend_ui_data(engine, &record, false);
    BLEF_load_blef_parms(d.frec, &record, false);
    // The feature has the laws now. Dropping the list and setting the flag belong together, after
    // the load has returned.
    handed().keep();
    hand_back.kept = true;
    return 0;
}

// Brings the preview in line with the dialog. A preview set aside by an apply is taken back first;
// otherwise the shown one is blanked, so leaving early keeps its faces on record for the next
// call.
void BLEF_UI__update_face_blend_preview(bool ready, UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    if (d.saved_preview_faces != nullptr) {
        d.preview_count = d.saved_preview_count;
        d.preview_faces = d.saved_preview_faces;
        d.saved_preview_count = 0;
        d.saved_preview_faces = nullptr;
    } else if (d.preview_count > 0) {
        BLEF_blank_preview_blend(true, d.preview_count, d.preview_faces);
    }
    if (!ready || !d.enable_preview || d.three_face) return;
    BLEF_ui_data_t record;
    BLEF_init_ui_data(&record);
    const RecordArrays release{record};
    if (BLEF_UI__fill_face_blend_ui_data(engine, &record, true) == 0) {
        // The old faces are held aside while the host writes the new ones into the cleared fields.
        // If that fails they are put back, so they are not lost; if it succeeds, only their array
        // remains to be freed here.
        const int old_count = d.preview_count;
        tag_t* old_faces = d.preview_faces;
        d.preview_count = 0;
        d.preview_faces = nullptr;
        if (BLEF_create_preview_blend_with_display(&record, d.radius_text, d.tolerance_text, old_count, old_faces,
                                                   &d.preview_count, &d.preview_faces) != 0) {
            mtStatusAreaImmediate("Cannot create blend preview");
            d.preview_count = old_count;
            d.preview_faces = old_faces;
        } else {
            SM_free(old_faces);
        }
    }
}
