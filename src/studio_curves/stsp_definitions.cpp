// The studio spline object: its life cycle, the ordered set of its
// positions and the queries that only read that set. The spline keeps its
// state in persistent attributes so that the host's undo restores it.
#include <cmath>
#include <cstdio>
#include <vector>

#include "frame/persistent_class.h"
#include "handles/handle_client.h"
#include "handles/handle_geometry.h"
#include "handles/handle_records.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxmath/bcdf.h"
#include "hxeval/evcrv.h"
#include "hxdialog/gwif.h"
#include "hxdisplay/disp_obj.h"
#include "hxfeature/fmi.h"
#include "hxfeaturebuilders/builder.h"
#include "hxmessages/app.h"
#include "hxsteps/edited_list.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cleanup.h"
#include "studio_curves/stsp_operation_mark.h"
#include "studio_curves/stsp_ui_geometry.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"

namespace {

// Keys no further apart than this count as one key: 0.5 and 0.50000000005 differ by 5e-11, so
// compare_keys returns 0 for them.
constexpr double kKeyTolerance = 1e-10;
// The owner number a display object must carry before get_constraint reads its application data as
// a position.
constexpr int kPositionMarkerOwner = 32;

// The ordering direction the set comparisons use. The callbacks get no
// spline, so it is one value for every spline, written by each init_create.
struct StspModule {
    int ascending = 1;
};

// A function-local static is made at its first use, so the comparisons do not depend on the order
// in which source files are initialised.
StspModule& module() {
    static StspModule m;
    return m;
}

// Equality is settled before the direction, so the tolerance holds either way and negating 0
// changes nothing. For a = 0.2 and b = 0.7 the result is -1 ascending and 1 descending.
int compare_keys(double a, double b) {
    int result = std::fabs(a - b) <= kKeyTolerance ? 0 : (a < b ? -1 : 1);
    return module().ascending ? result : -result;
}

// The cast is unchecked, so nothing but STSP_cnstr objects may enter a set that uses these
// comparisons.
double key_of(Norvik::OM::Object* member) { return static_cast<Norvik::STSP_cnstr*>(member)->get_key(); }

// Lets the set be searched by a bare number: the key must point at a double, as
// get_end_constraints passes it.
int compare_key_with_member(const void* key, Norvik::OM::Object* member) {
    return compare_keys(*static_cast<const double*>(key), key_of(member));
}

// Goes through the same compare_keys as the lookup by number. If the two callbacks ever differed
// in tolerance or direction, a member could be stored where a search by its key does not look.
int compare_members(Norvik::OM::Object* a, Norvik::OM::Object* b) { return compare_keys(key_of(a), key_of(b)); }

}  // namespace

namespace Norvik {

STSP* STSPFactory::create(STSP_UI_data_t* record, int ascending) {
    return brevel::frame::create_object<STSP>(STSPClassId, [&](STSP* spline) { spline->init_create(record, ascending); });
}

// The log entry has to come before the assignment so that an undo can bring the old pointer back.
// The block the field pointed at before is not freed here.
void STSP::write_pointer(void*& field, void* value) {
    Norvik::OM::log(this);
    field = value;
}

// A tool the spline made: stored at once, or deleted when it cannot be.
template <typename Tool>
void STSP::own_tool(Tool*& field, Tool* tool) {
    // Nothing was made, so there is nothing to store, and the spline gets no log entry.
    if (tool == nullptr) return;
    // Until the field is set, this local pointer is the only one this code holds to the tool. A
    // throw from the log would lose it, so the tool is deleted and the error passed on.
    try {
        Norvik::OM::log(this);
    } catch (...) {
        OM_delete_object(tool);
        throw;
    }
    field = tool;
}

// The order matters: client_data is written first because UpdateUIData reaches the dialog settings
// through it, and the sets exist before the tools are made. Pointers go through write_pointer or
// an explicit log, plain values through their attribute ids.
void STSP::init_create(STSP_UI_data_t* record, int ascending_keys) {
    write_pointer(client_data, record);
    auto* ordered = OM_create_b2tree_set(compare_key_with_member, compare_members);
    Norvik::OM::log(this);
    constraints = ordered;
    influenced_poles = OM_create_set();
    // The comparisons read the direction from here, so it is written while the new set is still
    // empty and before a first member can be placed.
    module().ascending = ascending_keys;
    // The spline's own copy of the direction; the comparison callbacks read the module value and
    // not this one.
    OM_set_int(this, ascendingAttId, ascending_keys);
    Norvik::OM::log(this);
    edit_set = OM_create_tag_set();
    OM_set_tag(this, spline_tagAttId, NULL_TAG);
    OM_set_tag(this, orig_spline_tagAttId, NULL_TAG);
    // Takes type, degree, closure and knot matching from the dialog settings. Without settings the
    // call returns at once and writes none of the four.
    UpdateUIData(true);
    OM_set_array_length(this, knotsAttId, 0);
    OM_set_array_length(this, parametersAttId, 0);
    OM_set_logical(this, first_drag_pos_recdAttId, false);
    OM_set_real(this, end_cnstr_keyAttId, 0.0);
    OM_set_int(this, constr_appln_statusAttId, 0);
    OM_set_int(this, deferred_gestureAttId, -1);
    // The block comes from SM_alloc and is released with SM_free, here on a failed store and
    // otherwise in implement_destroy. It is raw memory until STSP_UI__init_drag_data has filled
    // it.
    auto* drag = static_cast<STSP_UI_drag_data_t*>(SM_alloc(sizeof(STSP_UI_drag_data_t)));
    if (drag == nullptr) ERROR_raise("stsp_definitions", __LINE__, OM_ERR_NO_MEMORY, "no memory for the drag record");
    STSP_UI__init_drag_data(drag);
    try {
        write_pointer(drag_data, drag);
    } catch (...) {
        SM_free(drag);  // not yet the object's: the failed creation leaves nothing
        throw;
    }
    write_pointer(cached_data, nullptr);
    create_xyz_uv_tools();
    create_specify_constraint_tools();
    OM_set_tag(this, original_uv_handleAttId, NULL_TAG);
    // No handle is being dragged. STSP__begin_drag writes the real type and STSP__end_drag puts -1
    // back, which lies outside the range 1 to 10 that the drag code tests for.
    OM_set_int(this, m_cachedUVHandleTypeAttId, -1);
    OM_set_logical(this, is_xyz_translation_handleAttId, false);
    OM_set_logical(this, xyz_uv_tool_movedAttId, false);
    write_pointer(guide_curve, nullptr);
    OM_set_tag(this, guide_objectAttId, NULL_TAG);
    OM_set_logical(this, suppress_so_errorAttId, false);
    create_gwifs();
}

// Copies in one of two directions. With true the settings go into the object through its
// attributes; with false the object's values go back into the settings by plain assignment.
// Without settings neither happens.
void STSP::UpdateUIData(bool into_object) {
    STSP_UI_settings* s = client_data ? static_cast<STSP_UI_data_t*>(client_data)->settings : nullptr;
    if (s == nullptr) return;
    if (into_object) {
        OM_set_int(this, typeAttId, s->method);
        OM_set_int(this, degreeAttId, s->degree);
        OM_set_logical(this, periodicAttId, s->closed != 0);
        OM_set_logical(this, match_knotsAttId, s->matched_knot != 0);
        return;
    }
    s->method = type;
    s->degree = degree;
    s->closed = periodic ? 1 : 0;
    s->matched_knot = match_knots ? 1 : 0;
    // A single segment by poles needs exactly degree + 1 poles. At degree 3, four poles keep the
    // option and five switch it off; before a curve exists the option is left as the user set it.
    if (type == STSP_UI_TYPE_BY_POLES && spline_tag != NULL_TAG && s->single_segment && get_size() != degree + 1)
        s->single_segment = 0;
}

// The xyz tool looks like the work-coordinate-system tool; the uv tool has
// its input fields. Both start hidden and report the spline as client data.
void STSP::create_xyz_uv_tools() {
    DYNCS_create_data_t xyz{};
    DYNCS_config_for_wcs_like_tool(&xyz);
    // This must follow the configuration call, which fills the same record and could otherwise
    // overwrite the mask.
    if (APP_ask_current_application() == 1 || STSP_UI_get_in_sketch()) xyz.object_mask = 0x2011A;
    xyz.automate_gwif_val_change = false;
    // Each tool is the spline's as soon as it exists, so a later failure
    // deletes it with the spline.
    DYNCS* tool = DYNCS_create_system(&xyz, this);
    own_tool(xyz_tool, tool);
    // Registered only after own_tool has returned, so a throw from here on finds the tool already
    // in its field, where implement_destroy picks it up.
    DYNCS_register_gwif_value_ch_cb(tool, &STSP::xyz_value_changed);
    OM_set_tag(this, xyz_handleAttId, NULL_TAG);
    DYNCS_blank(tool, 0, true);

    // The uv tool reports the spline too: its typed values need it.
    DYNUV_create_data_t uv{};
    DYNUV_reset_create_data(&uv);
    uv.enable_gwifs = true;
    DYNUV* uv_handle_tool = DYNUV_create_system(&uv, this);
    own_tool(uv_tool, uv_handle_tool);
    DYNUV_register_gwif_value_ch_cb(uv_handle_tool, &STSP::uv_value_changed);
    OM_set_tag(this, uv_handleAttId, NULL_TAG);
    DYNUV_blank(uv_handle_tool, 0, true);
}

void STSP::create_specify_constraint_tools() {
    // The slots are filled from index 0 upwards, and implement_destroy relies on it: it stops at
    // the first empty slot.
    for (int i = 0; i < 3; ++i) {
        DYNCS_create_data_t data{};
        DYNCS_reset_create_data(&data);
        data.object_mask = GetSpecifyConstraintToolMask();
        data.angle_arc_span = 360.0;
        data.view_scalable_rotate_obj = true;
        // The client data is null and not the spline. get_tool_type therefore does not take these
        // for the xyz tool, and get_constraint goes on to read the client data of their handles as
        // a position.
        DYNCS* tool = DYNCS_create_system(&data, nullptr);
        own_tool(specify_cnstr_tool[i], tool);
        DYNCS_blank(tool, GetSpecifyConstraintToolMask(), true);
    }
}

// Each release runs as its own clean-up step, so one the host refuses does not keep the later ones
// from running. Pointers are copied to locals and the fields cleared first; the members go before
// their sets, and the focus is dropped before the tools are deleted.
void STSP::implement_destroy() {
    // The owned blocks are taken out of the object before anything logs it:
    // an undo that brings the spline back then finds no pointer to a freed
    // block, only none.
    // The guide is an evaluator and the held-back click owns a snap copy:
    // each goes its own way.
    void* guide = guide_curve;
    auto* held = static_cast<STSP_UI_sel_data_t*>(cached_data);
    // The snap pointer is copied out of the held click here, while that record is still readable,
    // so the later loop can free both blocks without looking into either.
    void* blocks[] = {drag_data, held ? held->snap : nullptr, cached_data, m_sketchSnapData};
    drag_data = cached_data = guide_curve = m_sketchSnapData = nullptr;
    // So is the box of the inference toggles: a log of the spline that the
    // host fails later must not keep the box from going.
    auto* toggles = static_cast<DLG_cb_data_s*>(gwifs_dlg_data);
    gwifs_dlg_data = nullptr;
    if (guide != nullptr) evcrvf(guide);
    brevel::stsp::CleanupSteps steps;
    steps.run([&] { OM_set_tag(this, spline_tagAttId, NULL_TAG); });
    if (m_builder != NULL_TAG) steps.run([&] { JA_BUILDER_destroy(m_builder); });
    // Written without a log entry: the object is going away.
    m_builder = NULL_TAG;
    type = 0;
    degree = 5;
    periodic = false;
    // An edited handle an undo selected again is lit: it goes out of the
    // selection before its set goes.
    if (edit_set != nullptr) steps.run([&] { deselect_edit_set(); });
    if (constraints != nullptr) {
        // refresh works on the constraints and edit_set fields, so it has to run before they are
        // cleared below. It deletes the positions; the loop afterwards deletes the emptied sets.
        steps.run([&] { refresh(); });
        Norvik::OM::Object* sets[3] = {constraints, influenced_poles, edit_set};
        // With the fields cleared first, anything called back during the deletions finds no set:
        // get_size answers 0 and is_member answers false.
        constraints = nullptr;
        influenced_poles = nullptr;
        edit_set = nullptr;
        for (auto* set : sets)
            if (set != nullptr) steps.run([&] { OM_delete_object(set); });
    }
    for (void* block : blocks) SM_free(block);
    // A tool's focus part is in the selection and lit: it goes out of both
    // before the tools go, as when the user deselects the tool.
    if (xyz_tool != nullptr || uv_tool != nullptr) steps.run([&] { set_focus(STSP_UI_TOOL_XYZ, NULL_TAG, -1, false); });
    Norvik::OM::Object* tools[2] = {xyz_tool, uv_tool};
    xyz_tool = nullptr;
    uv_tool = nullptr;
    for (auto* tool : tools)
        if (tool != nullptr) steps.run([&] { UI_UTIL_delete_om_object(tool); });
    DYNCS* specify[3] = {specify_cnstr_tool[0], specify_cnstr_tool[1], specify_cnstr_tool[2]};
    specify_cnstr_tool[0] = specify_cnstr_tool[1] = specify_cnstr_tool[2] = nullptr;
    for (auto* tool : specify) {
        // Creation fills the slots in order, so after a creation that failed part way the empty
        // ones are at the end and nothing is skipped by stopping here.
        if (tool == nullptr) break;
        steps.run([&] { UI_UTIL_delete_om_object(tool); });
    }
    if (toggles != nullptr) steps.run([&] { MT_gwif_delete(toggles); });
    steps.finish();
}

// ---- accessors ----

tag_t STSP::get_spline_tag() { return spline_tag; }
void STSP::set_spline_tag(tag_t tag) { OM_set_tag(this, spline_tagAttId, tag); }
void STSP::set_orig_spline_tag(tag_t tag) { OM_set_tag(this, orig_spline_tagAttId, tag); }
tag_t STSP::GetBuilder() { return m_builder; }
int STSP::get_degree() { return degree; }
void STSP::set_degree(int value) { OM_set_int(this, degreeAttId, value); }
int STSP::get_type() { return type; }
void STSP::set_type(int value) { OM_set_int(this, typeAttId, value); }
bool STSP::get_periodic() { return periodic; }
void STSP::set_periodic(bool value) { OM_set_logical(this, periodicAttId, value); }
bool STSP::get_match_knots() { return match_knots; }
void STSP::set_match_knots(bool value) { OM_set_logical(this, match_knotsAttId, value); }
Norvik::OM::Set* STSP::get_constraints_set() { return constraints; }
STSP_UI_data_t* STSP::get_client_data() { return static_cast<STSP_UI_data_t*>(client_data); }
bool STSP::get_first_drag_pos_flag() { return first_drag_pos_recd; }
void STSP::set_first_drag_pos_flag(bool value) { OM_set_logical(this, first_drag_pos_recdAttId, value); }
int STSP::get_constr_appln_status() { return constr_appln_status; }
void STSP::set_constr_appln_status(int value) { OM_set_int(this, constr_appln_statusAttId, value); }
int STSP::get_deferred_gesture() { return deferred_gesture; }
void STSP::set_deferred_gesture(int value) { OM_set_int(this, deferred_gestureAttId, value); }
STSP_UI_drag_data_t* STSP::get_drag_data() { return static_cast<STSP_UI_drag_data_t*>(drag_data); }
STSP_UI_sel_data_t* STSP::get_cached_data() { return static_cast<STSP_UI_sel_data_t*>(cached_data); }
// The record held before is not freed here. implement_destroy releases the last one, and its snap
// copy, with SM_free, so both must come from the matching allocator.
void STSP::set_cached_data(STSP_UI_sel_data_t* data) { write_pointer(cached_data, data); }
tag_t STSP::get_guide_object() { return guide_object; }
tag_t STSP::get_original_uv_handle() { return original_uv_handle; }
void STSP::set_original_uv_handle(tag_t handle) { OM_set_tag(this, original_uv_handleAttId, handle); }
int STSP::GetCachedUVHandleType() { return m_cachedUVHandleType; }
void STSP::SetCachedUVHandleType(int value) { OM_set_int(this, m_cachedUVHandleTypeAttId, value); }
bool STSP::get_is_xyz_translation_handle() { return is_xyz_translation_handle; }
void STSP::set_is_xyz_translation_handle(bool value) { OM_set_logical(this, is_xyz_translation_handleAttId, value); }
bool STSP::get_xyz_uv_tool_moved() { return xyz_uv_tool_moved; }
void STSP::set_suppress_so_error(bool value) { OM_set_logical(this, suppress_so_errorAttId, value); }
// Ownership passes to the spline: implement_destroy frees this block with SM_free.
void STSP::SetSketchSnapData(void* data) { write_pointer(m_sketchSnapData, data); }

// Valid indexes run from 0 to length - 1: of three parameters, index 2 is returned and index 3
// raises. A new spline has length 0, so every index raises until parameters are stored.
double STSP::GetParameter(int index) const {
    if (index < 0 || index >= parameters.length)
        ERROR_raise("stsp_definitions", __LINE__, OM_ERR_INDEX, "parameter %d of %d", index, parameters.length);
    return static_cast<const double*>(parameters.elements)[index];
}

// The length counts only when there is an array behind it; without one the answer is 0.
int STSP::GetNumberOfParameters() const { return parameters.elements ? parameters.length : 0; }

// A handle that is no position of this spline gives -1, which fails the callers' range test from
// STSP_UI_METHOD_G1 to STSP_UI_METHOD_G3.
int STSP::get_cnstr_method(tag_t handle) {
    STSP_cnstr* c = get_constraint(handle);
    return c ? c->cnstr_method_value() : -1;
}

// Each position remembers where it stood when the drag began, so that a later step can add the
// whole translation to that place and not to the previous step's result.
void STSP::SetBeginDragPositions() {
    if (constraints == nullptr) return;
    for (auto* member : *constraints) static_cast<STSP_cnstr*>(member)->SetBeginDragPosition();
}

// ---- the ordered set ----

int STSP::get_size() { return constraints ? OM_sizeof_set(constraints) : 0; }

bool STSP::is_member(STSP_cnstr* constraint) {
    return constraints != nullptr && constraint != nullptr && OM_is_member_of_set(constraints, constraint);
}

// Finds the object itself, by address, and answers its place in key order. The places before and
// after it are therefore its neighbours along the spline. -1 means that it is not in the set.
int STSP::get_constr_index(STSP_cnstr* constraint) {
    if (constraints == nullptr) return -1;
    for (int i = 0; i < constraints->count(); ++i)
        if (constraints->at(i) == constraint) return i;
    return -1;
}

int STSP::get_tool_type(tag_t handle) {
    // Owner alone is not enough: the specify-constraint tools are DYNCS systems too. Only the xyz
    // tool carries the spline itself as client data.
    if (DYNCS_is_owner(handle) && DYNCS_get_client_data_by_object(handle) == this) return STSP_UI_TOOL_XYZ;
    if (DYNUV_is_owner(handle)) return STSP_UI_TOOL_UV;
    return STSP_UI_TOOL_NONE;
}

bool STSP::is_uv_translation_type(tag_t handle) {
    if (get_tool_type(handle) != STSP_UI_TOOL_UV || uv_tool == nullptr) return false;
    // Parts 1 to 10 are the translation parts; 0 and 11 give false. The drag code tests the cached
    // handle type against the same range.
    int part = DYNUV_get_object_type(uv_tool, handle);
    return part >= 1 && part <= 10;
}

// A position marker keeps its position as application data, a constraint tool keeps it as client
// data. Handles of the xyz and uv tools are left out because the client data of those tools is the
// spline, not a position.
STSP_cnstr* STSP::get_constraint(tag_t handle) {
    void* found = nullptr;
    if (DISP_OBJ_is_display_object(handle) && DISP_OBJ_ask_owner(handle) == kPositionMarkerOwner)
        found = DISP_OBJ_ask_appl_data(handle);
    else if (get_tool_type(handle) == STSP_UI_TOOL_NONE)
        found = DYNCS_get_client_data_by_object(handle);
    auto* constraint = static_cast<STSP_cnstr*>(found);
    // Until here the pointer is only assumed to be a position and may belong to another spline or
    // to something else. It is handed out only if the set holds it; otherwise the caller gets
    // null.
    return is_member(constraint) ? constraint : nullptr;
}

void STSP::get_end_constraints(STSP_cnstr** first, STSP_cnstr** last) {
    *first = *last = nullptr;
    if (constraints == nullptr) return;
    // Two positions are by definition the two ends, so they are taken by index and their keys are
    // not consulted.
    if (constraints->count() == 2) {
        *first = static_cast<STSP_cnstr*>(constraints->at(0));
        *last = static_cast<STSP_cnstr*>(constraints->at(1));
        return;
    }
    // The search takes the address of a double, hence the named constant. The first end is the
    // member with key 0, the last the one with the stored end key; callers test both results for
    // null.
    const double start = 0.0;
    *first = static_cast<STSP_cnstr*>(OM_find_in_b2tree_set(constraints, &start));
    *last = static_cast<STSP_cnstr*>(OM_find_in_b2tree_set(constraints, &end_cnstr_key));
}

bool STSP::is_end_constraint(tag_t handle) {
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) return false;
    STSP_cnstr *first = nullptr, *last = nullptr;
    get_end_constraints(&first, &last);
    return c == first || c == last;
}

void STSP::query_all(STSP_cnstr*** out, int* count) {
    *out = nullptr;
    *count = 0;
    if (constraints == nullptr) return;
    Norvik::OM::Object** members = nullptr;
    // The count is written directly by this call, so on a failure it is put back to 0. A caller
    // then never pairs a count with a null array.
    if (OM_flatten_set(constraints, count, &members) != 0) {
        *count = 0;
        return;
    }
    *out = reinterpret_cast<STSP_cnstr**>(members);
}

bool STSP::get_constraint_info(tag_t handle, double direction[3], double* magnitude, double curvature[3],
                               double derivative[3]) {
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) return false;
    return c->get_constraint_info(direction, magnitude, curvature, derivative);
}

bool STSP::IsG0OnSurface(tag_t handle) {
    STSP_cnstr* c = get_constraint(handle);
    return c != nullptr && c->IsG0OnSurface();
}

// The counts are cumulative: a position with three constraints adds one each to positions, g1 and
// g2. Positions with 1, 3 and 4 constraints give positions 3, g1 2, g2 2, g3 1 and the total 8.
// Symmetric constraints are tallied separately from get_symmetric.
int STSP::get_total_num_of_constrs(int* positions, int* g1, int* g2, int* g3, int* symmetric) {
    *positions = *g1 = *g2 = *g3 = *symmetric = 0;
    int total = 0;
    if (constraints == nullptr) return 0;
    for (auto* member : *constraints) {
        auto* c = static_cast<STSP_cnstr*>(member);
        const int n = c->get_num_constraints();
        if (n >= 1) ++*positions;
        if (n >= 2) ++*g1;
        if (n >= 3) ++*g2;
        if (n == 4) ++*g3;
        *symmetric += c->get_symmetric();
        total += n;
    }
    return total;
}

bool STSP::insert_constraint(STSP_cnstr* constraint) {
    if (constraints == nullptr || constraint == nullptr) return true;
    // False means just one thing, that the key is already taken; the constraint then stays outside
    // the set and its geometry is not updated. A missing set or constraint returns true with
    // nothing done.
    if (OM_insert_into_set(constraints, constraint) == OM_ERR_DUPLICATE_MEMBER) return false;
    constraint->update_point_pole_geometry();
    return true;
}

void STSP::Activate(bool on) {
    if (constraints != nullptr)
        for (auto* member : *constraints) static_cast<STSP_cnstr*>(member)->Activate(on);
    // Switching off also takes down the inference toggles; switching on does not bring them back.
    if (!on) unmanage_gwifs();
}

// Empties the spline of its positions but keeps the sets themselves. The edit set is cleared
// first, so it does not go on listing handles of positions that are deleted next.
void STSP::refresh() {
    if (constraints == nullptr) return;
    brevel::stsp::CleanupSteps steps;
    steps.run([&] { OM_delete_all_from_set(edit_set); });
    // A removal the host refuses ends the loop, not the clean-up: the
    // curves the spline listed as edited still leave the list.
    steps.run([&] {
        while (constraints->count() > 0) {
            Norvik::OM::Object* member = constraints->at(0);
            // The member leaves the set before it is deleted, since the set's comparisons read the
            // key out of the member. The deletion is a step of its own, so a refusal there still
            // lets the loop go on.
            OM_remove_from_set(constraints, member);
            steps.run([&] { OM_delete_object(member); });
        }
    });
    steps.run([&] { EDITED_LIST_refresh(0); });
    steps.finish();
}

void STSP::print() {
    stsp_report("STSP report Start\n");
    stsp_report("*****************\n");
    stsp_report("STSP      : &%p\n", static_cast<void*>(this));
    stsp_report("spline_tag: %d\n", static_cast<int>(spline_tag));
    stsp_report(type == STSP_UI_TYPE_BY_POLES ? "type      : BY_POLES\n" : "type      : THRU_POINTS\n");
    stsp_report("degree    : %d\n", degree);
    stsp_report("periodic  : %d\n", periodic ? 1 : 0);
    stsp_report("\n");
    stsp_report("Constraint Size : %d\n\n", get_size());
    if (constraints != nullptr)
        for (auto* member : *constraints) {
            static_cast<STSP_cnstr*>(member)->print();
            stsp_report("+++++++++\n\n");
        }
    stsp_report("STSP report End\n");
    stsp_report("*****************\n\n\n\n");
}

}  // namespace Norvik

namespace Norvik {

// Through points: the automatic slope of the defining data at the
// position; by poles: along the first or the last leg of the polygon.
void STSP::get_help_dir(STSP_cnstr* position, double vector[3]) {
    // The zero vector is also the answer when no direction can be given: fewer than two positions,
    // a position not in the set, no defining data, or an inner pole.
    vector[0] = vector[1] = vector[2] = 0.0;
    const int n = get_size();
    const int index = get_constr_index(position);
    if (n < 2 || index < 0) return;
    // Packed x, y, z per position, so position i starts at 3 * i: position 2 fills elements 6 to
    // 8.
    std::vector<double> xyz(3 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) static_cast<STSP_cnstr*>(constraints->at(i))->get_g0_or_g1_value(0, &xyz[3 * i]);
    if (type == STSP_UI_TYPE_THRU_POINTS) {
        BCDF_s* data = BCDF_create_df_from_pts(xyz.data(), n, 3, 0);
        if (data == nullptr) return;
        BCDF_CALC_auto_slope(data, index, vector);
        BCDF_free_structure(data);
        return;
    }
    // Both legs run in index order. With four poles, pole 0 uses the leg 0 to 1 and pole 3 the leg
    // 2 to 3, while poles 1 and 2 leave from at -1. The result is not normalised: a leg from
    // (0,0,0) to (3,4,0) gives (3,4,0).
    int from = -1, to = -1;
    if (index == 0) from = 0, to = 1;
    else if (index == n - 1) from = n - 2, to = n - 1;
    if (from < 0) return;
    for (int k = 0; k < 3; ++k) vector[k] = xyz[3 * to + k] - xyz[3 * from + k];
}

}  // namespace Norvik
