// Geometric Expression: what the dialog collected becomes references the
// host's feature functions take — a point at the picked place, a curve's
// centre or midpoint, the object itself, each brought into the work part
// with its assembly transform when it lives in another part — and the
// feature is created under its own undo mark (rolled back on an error, a
// host exception or a rejected result) or edited.
#include "analysis/ui_gexp.h"

#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/curve_centre.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_surfaces.h"
#include "hxeval/evc.h"
#include "hxfeature/fmi.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmath/classic_math.h"
#include "hxmessages/messages.h"
#include "hxmodel/gexp.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/vesko_display.h"
#include "hxuihelp/ui_extract.h"
#include "hxundo/undo.h"

namespace {

// Creation and editing both switch on the dialog's current type and share one preparation: an
// occurrence or an object of another part is swapped for its source plus a transform, its part is
// loaded fully, and the host is called. Distance takes a longer path, where the qualifier of each
// pick decides between the object and a point built on it. Its transforms land in the dialog's
// record, so the references must be made before those transforms are read. Loading a feature runs
// the other way, from the stored scalar back to picks and qualifiers. Creation alone sets an undo
// mark and may ask for confirmation.
constexpr const char* kSource = "ui_gexp";
constexpr const char* kCreateMark = "Create Geometric Expression";
constexpr int kCentreMethod = 6;  // Arc/Ellipse/Sphere Center
constexpr int kExtractUpdate = 3;

// What the confirmation menu's answers mean.
struct MenuAnswer {
    int response;
    int result;
};
// Response 5, for example, becomes MT_OK_RESPONSE and the new feature is kept, while 6 becomes
// MT_BACK_RESPONSE, which the creation rolls back just as it does a cancel.
constexpr MenuAnswer menu_answers[] = {
    {1, MT_BACK_RESPONSE}, {2, MT_CANCEL_RESPONSE}, {3, MT_OK_RESPONSE}, {5, MT_OK_RESPONSE}, {6, MT_BACK_RESPONSE},
};

struct GexpCreateState {
    int confirm_default = 0;  // the confirmation menu's default choice, kept between calls
};

GexpCreateState& create_state() {
    static GexpCreateState s;
    return s;
}

int entity_type(tag_t object, int* subtype = nullptr) {
    int type = 0, sub = 0;
    RM_ask_entity_type_and_subtype(object, &type, &sub);
    if (subtype) *subtype = sub;
    return type;
}

tag_t part_of(tag_t object) { return PART_ask_part_of_object(object); }

// A smart scalar of the value in the work part.
tag_t parameter_scalar(tag_t work_part, int update, double value) {
    return SCALAR_create_double(work_part, update, value, 0);
}

// Whether the pick lies at the centre of an arc, a conic or a circular or
// elliptic edge.
bool picked_at_centre(const UI_GEXP_data_t* data, int i, tag_t object) {
    // Expects UI_GEXP_prepare_reference to have run for this reference: object is then the source,
    // while data->selected_object[i] is still what was picked.
    int subtype = 0;
    const int type = entity_type(object, &subtype);
    double centre[3] = {0, 0, 0};
    bool has_centre = false;
    if (type == 70 && subtype == 3) {
        int edge_type = 0;
        if (QX_edge_ask_type(object, &edge_type) == 0 &&
            (edge_type == QX_EDGE_CIRCLE || edge_type == QX_EDGE_ELLIPSE))
            has_centre = QX_curve_ask_centre(object, centre) == 0;
    } else if (type == 5 || type == 6) {
        has_centre = em0210(object, centre) == 0;
    }
    if (!has_centre) return false;
    // The centre was read from the source object, so it is moved to where the picked occurrence
    // sits before it is compared with the pick; untransformed, the two points would be in
    // different spaces.
    if (data->transform[i] != NULL_TAG || CONTEXT_ask_in_context())
        OCC_transform_point(data->selected_object[i], centre);
    int equal = 0;
    h302(centre, data->pick_point[i], &equal);
    return equal == 1;
}

// A point on the object at the pick: a copy of a point object, else the
// point of the curve nearest the pick as the active view sees it.
tag_t point_at_pick(const UI_GEXP_data_t* data, int i, tag_t object, tag_t work_part, int update) {
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DSS_VIEW_ask_3x3(DISPLAY_ask_tag_of_active_vseq(), matrix);
    // If no evaluator can be had, t stays 0, and the normalising below then falls back to the
    // limits 0 and 1, which gives the curve's start.
    double t = 0;
    void* evaluator = nullptr;
    if (EVC_initialize(object, &evaluator) == 0) {
        brevel::ScopeExit free_evaluator([evaluator] { EVC_free(evaluator); });
        EVC_ask_parm_of_closest_point(evaluator, data->pick_point[i], matrix, &t);
    }
    // The parameter found above plays no part for a point object, which has no place along it to
    // choose.
    if (entity_type(object) == 2) return POINT_create_extract(work_part, update, object, data->transform[i]);
    return POINT_create_on_curve(work_part, update, object,
                                 parameter_scalar(work_part, update, UI_GEXP_normalise_parameter(object, t)));
}

tag_t distance_reference(UI_GEXP_data_t* data, int i, tag_t object, tag_t work_part) {
    const int qualifier = data->qualifier[i];
    // An unset qualifier yields no reference and leaves the record's transform as it was.
    if (qualifier == UI_GEXP_QUAL_NONE) return NULL_TAG;
    if (qualifier != UI_GEXP_QUAL_OBJECT && qualifier != UI_GEXP_QUAL_MID_POINT &&
        qualifier != UI_GEXP_QUAL_PICK_POINT && qualifier != UI_GEXP_QUAL_CONTROL) {
        ERROR_internal(kSource, __LINE__, "Unrecognized qualifier[%d]! = %d", i, qualifier);
        return NULL_TAG;
    }
    // From here on object is the source and the record holds its transform, which the centre test,
    // the point extraction and the host's create or edit call read later. The part is loaded next,
    // before any point is built on the object.
    UI_GEXP_prepare_reference(&object, &data->transform[i], true);
    UI_GEXP_ensure_parts_loaded(1, &object);
    const int update = UI_GEXP_ask_update_option(work_part, object);
    if (qualifier == UI_GEXP_QUAL_OBJECT) return object;
    // The parameter is a fraction of the curve's length of parameter range, so 0.5 needs no
    // evaluator and no limits.
    if (qualifier == UI_GEXP_QUAL_MID_POINT)
        return POINT_create_on_curve(work_part, update, object, parameter_scalar(work_part, update, 0.5));
    // Pick point and control point share this path. Method 6 asks for the centre outright,
    // wherever the pick lies, and skips the comparison; with another method the centre is used if
    // the pick falls on it.
    if (data->point_method[i] == kCentreMethod || picked_at_centre(data, i, object))
        return POINT_create_center_of_conic(work_part, update, object);
    return point_at_pick(data, i, object, work_part, update);
}

void log_host_error(const Norvik::Error::Exception& e) {
    ERROR_note(kSource, __LINE__, "host error %d: %s", e.askCode(), e.askLocations().c_str());
}

void delete_create_mark(int mark) {
    // A mark that cannot be deleted is logged and nothing more, so the caller still reports the
    // outcome of the creation itself.
    if (const int code = UNDO_QJ_delete_mark(mark, kCreateMark); code != 0)
        ERROR_internal(kSource, __LINE__, "UNDO_QJ_delete_mark failed code %d\n", code);
}

void show_create_error(int code) {
    const char* decoded = ERROR_decode(code);
    // An error code without a text shows an empty line. The string must outlive the message call,
    // because lines points into its buffer.
    const std::string text = decoded ? decoded : "";
    const char* lines[] = {text.c_str()};
    mtMessage(0, lines, 1);
}

// The host's create call for the current type; its error code.
int create_of_type(UI_GEXP_data_t* data, tag_t work_part, tag_t* feature) {
    switch (UI_GEXP_current_type()) {
    case UI_GEXP_LENGTH: {
        // Length and angle work on local copies, so the picks in the record are still the picked
        // objects after the creation; editing overwrites them instead.
        tag_t object = data->selected_object[0];
        tag_t transform = NULL_TAG;
        UI_GEXP_prepare_reference(&object, &transform, false);
        UI_GEXP_ensure_parts_loaded(1, &object);
        return GEXP_create_length_feature(work_part, object, transform, feature);
    }
    case UI_GEXP_DISTANCE: {
        tag_t* references = nullptr;
        // Captured by reference because the array is allocated later, inside the call below; it is
        // also released when building a reference or loading a part raises an error.
        brevel::ScopeExit free_references([&references] { SM_free(references); });
        UI_GEXP_make_distance_references(data, &references);
        UI_GEXP_ensure_parts_loaded(2, references);
        return GEXP_create_distance_feature(work_part, references[0], references[1], data->transform[0],
                                            data->transform[1], feature);
    }
    case UI_GEXP_ANGLE: {
        tag_t objects[2] = {data->selected_object[0], data->selected_object[1]};
        tag_t transforms[2] = {NULL_TAG, NULL_TAG};
        for (int i = 0; i < 2; ++i) UI_GEXP_prepare_reference(&objects[i], &transforms[i], false);
        UI_GEXP_ensure_parts_loaded(2, objects);
        return GEXP_create_angle_feature(work_part, objects[0], objects[1], data->qualifier[0], data->qualifier[1],
                                         transforms[0], transforms[1], feature);
    }
    default: return 0;
    }
}

// The designer's answer to the new feature (highlighted while asked).
int confirm_feature(const UI_GEXP_data_t* data, tag_t feature) {
    // Without Confirm Upon Apply the feature counts as accepted and no menu appears.
    if (!data->confirm) return MT_OK_RESPONSE;
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(feature);
    FMI_invoke_highlight(frec, true);
    // The guard takes the highlight off even if the menu leaves with an exception.
    brevel::ScopeExit unhighlight([frec] { FMI_invoke_highlight(frec, false); });
    return UI_GEXP_confirm_result();
}

}  // namespace

// Replaces *object by its source and sets *transform to place that source. An object of the work
// part that is no occurrence stays as it is with a NULL_TAG transform, so callers can pass both
// values on without knowing which case applied. A stub that is no occurrence is left alone too,
// whatever its part.
void UI_GEXP_prepare_reference(tag_t* object, tag_t* transform, logical flag) {
    *transform = NULL_TAG;
    const bool other_part = part_of(*object) != CONTEXT_ask_work_part() && !OM_is_stub(TAG_ask_pointer_of_tag(*object));
    if (!OCC_is_occurrence(*object) && !other_part) return;
    tag_t source = NULL_TAG;
    *transform = UI_EXTRACT_create_xform(*object, kExtractUpdate, &source, flag);
    *object = source;
}

// Stops at the first part that fails by raising a host error, so code after this call can count on
// the parts being loaded. A null array is accepted and does nothing.
void UI_GEXP_ensure_parts_loaded(int count, const tag_t* objects) {
    for (int i = 0; objects != nullptr && i < count; ++i) {
        tag_t part = part_of(objects[i]);
        if (!PART_partially_loaded(part)) continue;
        PART_load_status_t status{};
        PART_ensure_parts_fully_loaded(1, &part, &status);
        // The outcome is copied out before the status is freed, since the error code sits in an
        // array the status owns; raising first would also leak it.
        const bool failed = status.failed;
        const int code = status.n_errors > 0 && status.statuses != nullptr ? status.statuses[0] : 0;
        PART_free_load_status(&status);
        if (failed) ERROR_raise(kSource, __LINE__, code, "Failed to ensure part is fully loaded");
    }
}

int UI_GEXP_ask_update_option(tag_t work_part, tag_t object) {
    return IP_are_objects_in_same_part(work_part, object) ? 1 : 3;
}

// Maps a parameter of the curve to the 0 to 1 fraction that points on curves are created with.
// With limits 2 and 6, parameter 3 gives (3 - 2) / (6 - 2) = 0.25. Without an evaluator the limits
// stay 0 and 1 and the value passes through unchanged.
double UI_GEXP_normalise_parameter(tag_t curve, double parameter) {
    void* evaluator = nullptr;
    double limits[2] = {0, 1};
    if (EVC_initialize(curve, &evaluator) == 0) {
        brevel::ScopeExit free_evaluator([evaluator] { EVC_free(evaluator); });
        EVC_ask_curve_limits(evaluator, limits);
    }
    return (parameter - limits[0]) / (limits[1] - limits[0]);
}

// The caller owns the array and must release it with SM_free. Besides filling it, the call
// rewrites the record's transform for each pick that has a qualifier.
void UI_GEXP_make_distance_references(UI_GEXP_data_t* data, tag_t** references) {
    *references = static_cast<tag_t*>(SM_alloc(2 * sizeof(tag_t)));
    if (*references == nullptr) ERROR_raise(kSource, __LINE__, ERROR_INTERNAL_CODE, "no memory for the references");
    (*references)[0] = (*references)[1] = NULL_TAG;
    const tag_t work_part = CONTEXT_ask_work_part();
    const tag_t* picked = data->selected_object;
    const bool one_occurrence = OCC_is_occurrence(picked[0]) && OCC_is_occurrence(picked[1]) &&
                                OCC_ask_part_occurrence(picked[0]) == OCC_ask_part_occurrence(picked[1]) &&
                                part_of(OCC_ask_prototype_of_occ(picked[0])) == work_part;
    // An occurrence of something in the work part itself is replaced by its prototype first. The
    // preparation then sees a local object, makes no extract and leaves the transform null.
    for (int i = 0; i < 2; ++i) {
        tag_t object = picked[i];
        if (one_occurrence ||
            (OCC_is_occurrence(object) && part_of(OCC_ask_prototype_of_occ(object)) == work_part))
            object = OCC_ask_prototype_of_occ(object);
        (*references)[i] = distance_reference(data, i, object, work_part);
    }
}

bool UI_GEXP_create_feature(UI_GEXP_data_t* data) {
    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, kCreateMark, &status);
    if (status != 0) ERROR_internal(kSource, __LINE__, "UNDO_QJ_set_mark failed code %d", status);
    tag_t feature = NULL_TAG;
    int code = 0;
    try {
        code = create_of_type(data, CONTEXT_ask_work_part(), &feature);
    } catch (const Norvik::Error::Exception& e) {
        log_host_error(e);
        // The mark must still exist when the model is rolled back to it, so it is deleted
        // afterwards. The exception then goes on to the caller, unlike an error code, which is
        // shown here and ends in false.
        UNDO_QJ_undo_to_mark(mark, kCreateMark);
        delete_create_mark(mark);
        throw;
    }
    if (code != 0) {
        show_create_error(code);
        UNDO_QJ_undo_to_mark(mark, kCreateMark);
        delete_create_mark(mark);
        return false;
    }
    const int answer = confirm_feature(data, feature);
    // The mark was invisible while the feature was being made; turning it visible gives the user
    // one named step to undo for a kept feature. A rejected one is rolled back and its mark
    // removed below.
    if (const int error = UNDO_QJ_set_mark_visibility(mark, kCreateMark, UNDO_QJ_user_visible); error != 0)
        ERROR_internal(kSource, __LINE__, "Error code %d from UNDO_QJ_set_mark_visibility", error);
    if (answer == MT_CANCEL_RESPONSE || answer == MT_BACK_RESPONSE) {
        UNDO_QJ_undo_to_mark(mark, kCreateMark);
        if (const int error = UNDO_QJ_delete_to_mark(mark, nullptr); error != 0)
            ERROR_internal(kSource, __LINE__, "UNDO_QJ_delete_to_mark failed code %d\n", error);
        return false;
    }
    return answer == MT_OK_RESPONSE;
}

int UI_GEXP_edit_feature(UI_GEXP_data_t* data) {
    int code = 0;
    switch (UI_GEXP_current_type()) {
    case UI_GEXP_LENGTH:
        // The record itself is rewritten here: after an edit, selected_object and transform hold
        // the source and its placement, no longer the pick.
        UI_GEXP_prepare_reference(&data->selected_object[0], &data->transform[0], false);
        UI_GEXP_ensure_parts_loaded(1, &data->selected_object[0]);
        code = GEXP_edit_length_feature(data->feature, data->selected_object[0], data->transform[0]);
        break;
    case UI_GEXP_DISTANCE: {
        tag_t* references = nullptr;
        brevel::ScopeExit free_references([&references] { SM_free(references); });
        UI_GEXP_make_distance_references(data, &references);
        UI_GEXP_ensure_parts_loaded(2, references);
        code = GEXP_edit_distance_feature(data->feature, references[0], references[1], data->transform[0],
                                          data->transform[1]);
        break;
    }
    case UI_GEXP_ANGLE:
        for (int i = 0; i < 2; ++i) UI_GEXP_prepare_reference(&data->selected_object[i], &data->transform[i], false);
        UI_GEXP_ensure_parts_loaded(2, data->selected_object);
        code = GEXP_edit_angle_feature(data->feature, data->selected_object[0], data->selected_object[1],
                                       data->qualifier[0], data->qualifier[1], data->transform[0],
                                       data->transform[1]);
        break;
    default: break;
    }
    // The selection is emptied whether the host reported success or an error code.
    SEL_free_list(SEL_ask_list(data->selection), true);
    return code;
}

void UI_GEXP_load_feature_objects(UI_GEXP_data_t* data) {
    tag_t scalar = NULL_TAG;
    OM_ask_tag(FREC_ask_parms_of_frec(data->feature), Norvik::GEXP_parms::scalar_soAttId, &scalar);
    int count = 0;
    switch (UI_GEXP_current_type()) {
    case UI_GEXP_DISTANCE:
        SCALAR_distance_ask_objects(scalar, &data->stored_object[0], &data->stored_object[1]);
        SCALAR_distance_ask_xforms(scalar, &data->transform[0], &data->transform[1]);
        count = 2;
        // The kind of pick is not read back for a distance: a stored point is itself the
        // referenced object, so both references are reused as objects. Angle, in contrast, reads
        // its qualifiers from the scalar.
        data->qualifier[0] = data->qualifier[1] = UI_GEXP_QUAL_OBJECT;
        break;
    case UI_GEXP_LENGTH:
        SCALAR_length_ask_object(scalar, &data->stored_object[0]);
        SCALAR_length_ask_xform(scalar, &data->transform[0]);
        count = 1;
        data->qualifier[0] = UI_GEXP_QUAL_OBJECT;
        break;
    case UI_GEXP_ANGLE:
        SCALAR_angle_ask_objects(scalar, &data->stored_object[0], &data->stored_object[1]);
        SCALAR_angle_ask_xforms(scalar, &data->transform[0], &data->transform[1]);
        SCALAR_angle_ask_qualifiers(scalar, &data->qualifier[0], &data->qualifier[1]);
        count = 2;
        break;
    default: ERROR_internal(kSource, __LINE__, "Illegal option %d!", UI_GEXP_current_type()); break;
    }
    data->selected_count = count;
    for (int i = 0; i < count; ++i) {
        // Looks for the occurrence, seen from the work occurrence, that the stored object and its
        // transform stand for. If there is none, the stored object serves as the pick. Smart
        // objects are kept in the record but not added to the selection list.
        const tag_t occurrence =
            XFORM_assy_context_ask_occ(data->transform[i], CONTEXT_ask_work_occ(), data->stored_object[i]);
        data->selected_object[i] = occurrence != NULL_TAG ? occurrence : data->stored_object[i];
        if (occurrence != NULL_TAG && !SO_is_so(occurrence)) SEL_add_to_list(data->selection, occurrence);
    }
    UI_GEXP_show_current_object(data, true);
}

int UI_GEXP_confirm_result() {
    const C_MSG_s title = C_MSG_title("Choose option to accept or reject result");
    const C_MSG_s entries = C_MSG_entries("Accept Result*Reject Result*");
    int flags = 1;
    for (;;) {
        // No table entry has 7 and it is above 6, so if the menu leaves it unchanged, the loop
        // logs it and asks again.
        int response = 7;
        // A menu the host could not show gives no answer: the result is not kept.
        if (gt101(&title, &entries, &create_state().confirm_default, &flags, &response) != 0)
            return MT_CANCEL_RESPONSE;
        for (const MenuAnswer& a : menu_answers)
            if (a.response == response) return a.result;
        ERROR_internal(kSource, __LINE__, "unknown response = %d", response);
        if (response <= 6) return response;
    }
}
