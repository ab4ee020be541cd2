// How a studio spline position gets its tangent and curvature: inferred from
// the curve or face under it (G1, G2 or G3), or set by hand with a
// specify-constraint tool, of which only one interior position has one at a
// time. Here the spline switches a position's method, flips the automatic
// inference, takes a G1 direction along a face's u or v arrows or in a
// section plane, highlights what the selected constraints were made from,
// and shows the "Infer G1/G2/G3" toggles beside a position after a snap.
#include <cstdio>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxassemblyref/occ.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_tag_set.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_on_face.h"
#include "hxgeom/smart_point.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "studio_curves/freeform_inference.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cnstr_internal.h"
#include "studio_curves/stsp_operation_mark.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

constexpr int kInferFieldId = 140000;
constexpr int kDeleteInferredG1 = 10004;
constexpr int kSolidBody = 70;
constexpr const char* kNoInferenceByPoles = "Cannot infer constraints for spline by poles until spline is created";

// The three inference toggles: what each applies when switched on or off,
// and how it sets the other two (1 on, 0 off, -1 left as it is).
struct InferToggle {
    const char* label;
    const char* name;
    int method_on;
    int method_off;
    int others_on[3];
    int others_off[3];
    int event;
    int possible_flag;  // the flag of GetPossibleConstraintMethods that shows it
};
// The row order must match the item index of the toggles, which picks the row in
// STSP::infer_toggled. Switching G2 on shows G1 as on and leaves G3 alone; switching it off falls
// back to the G1 method and clears G3. Switching G1 off clears both higher toggles, as they build
// on it.
constexpr InferToggle kInferToggles[3] = {
    {"Infer G1", "g1_cont", STSP_UI_METHOD_G1, STSP_UI_METHOD_NONE, {-1, -1, -1}, {-1, 0, 0}, 10020, 1},
    {"Infer G2", "g2_cont", STSP_UI_METHOD_G2, STSP_UI_METHOD_G1, {1, -1, -1}, {-1, -1, 0}, 10021, 3},
    {"Infer G3", "g3_cont", STSP_UI_METHOD_G3, STSP_UI_METHOD_G2, {1, 1, -1}, {-1, -1, -1}, 10022, 4},
};

// Relies on the G1, G2 and G3 method values being consecutive, with no other method between them.
bool inferred(int method) { return method >= STSP_UI_METHOD_G1 && method <= STSP_UI_METHOD_G3; }

// There is no third state here, so callers must filter out the table's -1 themselves before
// calling.
void set_toggle(DLG_cb_data_s* box, int item, bool on) {
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = on ? 1 : 0;
    mtSetItemValue(box, item, &v);
}

}  // namespace

namespace brevel::stsp {

// Compares the mark count before and after, so true means that a new mark was really added. The
// caller needs this to avoid undoing an earlier mark that is not its own.
bool set_event_mark(STSP_UI_data_t* record, int event) {
    if (record == nullptr) return false;
    const int before = record->mark_count;
    STSP_UI__set_incremental_undo(record, event);
    return record->mark_count > before;
}

}  // namespace brevel::stsp

namespace Norvik {

// ---- methods ----

int STSP::set_cnstr_method(tag_t handle, int method) {
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) return STSP_DONE;
    // Kept because the setter below overwrites it, and the cleanup depends on which method is
    // being left.
    const int old = c->get_cnstr_method();
    STSP_cnstr *first = nullptr, *last = nullptr;
    get_end_constraints(&first, &last);
    const bool end = c == first || c == last;
    // Ends neither lose their specified method here nor take it from others. With five positions
    // and methods specified at 0 and 2, specifying 3 resets 2 to none and leaves 0 as it is.
    if (method == STSP_UI_METHOD_SPECIFIED && !end)
        for (auto* member : *constraints) {
            auto* other = static_cast<STSP_cnstr*>(member);
            if (other != c && other != first && other != last && other->get_cnstr_method() == STSP_UI_METHOD_SPECIFIED)
                other->set_cnstr_method(STSP_UI_METHOD_NONE);
        }
    c->set_cnstr_method(method);
    int status = STSP_DONE;
    if (method == STSP_UI_METHOD_SPECIFIED) {
        c->set_cnstr_tool_update_flag(true);
        update_all_tools(false, true, nullptr);
        display_xyz_uv_tool(handle, true, true);
        unmanage_gwifs();
    } else {
        if (inferred(method)) {
            status = STSP__infer_constraint_at_any_position(method, handle);
            if (status == STSP_DONE) {
                // The handle is copied first so that both calls get the same one, even if the
                // first call changes the member.
                if (const tag_t xyz = xyz_handle; xyz != NULL_TAG) {
                    display_xyz_uv_tool(xyz, true, false);
                    display_xyz_uv_tool(xyz, false, false);
                }
                // The new constraint can leave the position without a usable uv tool, so this is
                // checked again after the inference.
                if (uv_handle != NULL_TAG && !can_display_uv_tool(get_constraint(uv_handle)))
                    display_xyz_uv_tool(uv_handle, true, false);
            }
        } else if (inferred(old)) {
            // Reached when an inferred method gives way to none or another kind. Going from G3 to
            // G2 does not pass here, because the new method is inferred as well and the branch
            // above handles it.
            delete_constraint(kDeleteInferredG1, handle);
        }
        if (old == STSP_UI_METHOD_SPECIFIED) release_cnstr_tool(c);
        c->set_cnstr_tool_update_flag(false);
    }
    if (type == STSP_UI_TYPE_BY_POLES)
        for (auto* member : *constraints) {
            auto* p = static_cast<STSP_cnstr*>(member);
            // Passes over a lone position, which is first and last at once; in a longer spline
            // every position refreshes its symbols, not just the changed one.
            if (!(p == first && p == last)) p->update_constr_symbols_display();
        }
    return status;
}

// Concerns a spline by poles with a single position, which has no curve to infer for. It goes
// through set_cnstr_method rather than the position's own setter, so the inferred constraint is
// deleted along with the method.
void STSP::reset_infer_cnstr_method() {
    if (type != STSP_UI_TYPE_BY_POLES || get_size() != 1) return;
    auto* only = static_cast<STSP_cnstr*>(constraints->at(0));
    const int method = only->get_cnstr_method();
    if (method != STSP_UI_METHOD_G1 && method != STSP_UI_METHOD_G2) return;
    set_cnstr_method(only->get_point_pole_handle(), STSP_UI_METHOD_NONE);
    unmanage_gwifs();
    mtStatusArea(kNoInferenceByPoles);
}

// Inference needs a position that lies on an object. By poles, once the curve exists, interior
// poles are ruled out too; before that, any pole may pass this test. The extracted flag is set on
// each path, false when the position is rejected early.
bool STSP::can_infer_constraint(STSP_cnstr* position, bool* extracted) {
    *extracted = false;
    if (position == nullptr) return false;
    if (type == STSP_UI_TYPE_BY_POLES && spline_tag != NULL_TAG) {
        STSP_cnstr *first = nullptr, *last = nullptr;
        get_end_constraints(&first, &last);
        if (position != first && position != last) return false;
    }
    bool on_object = false;
    *extracted = position->is_g0_on_object(&on_object);
    return on_object;
}

bool STSP::can_infer_constraint_at_obj(tag_t handle, bool* extracted) {
    *extracted = false;
    // Stricter than STSP::can_infer_constraint, which accepts a spline by poles that has no curve
    // yet.
    if (type == STSP_UI_TYPE_BY_POLES && spline_tag == NULL_TAG) return false;
    return can_infer_constraint(get_constraint(handle), extracted);
}

void STSP::ChangeAutoProperty(bool automatic) {
    // Set before the loop, so that an undo takes back the change at all positions together.
    brevel::stsp::OperationMark mark;
    for (auto* member : *constraints) static_cast<STSP_cnstr*>(member)->ChangeAutoProperty(automatic);
    if (update_so() > 200) {
        mark.undo();
        return;
    }
    // Copied because the same handle is needed twice and the first call may change the member.
    if (const tag_t uv = uv_handle; uv != NULL_TAG) {
        display_xyz_uv_tool(uv, true, false);
        display_xyz_uv_tool(uv, false, false);
    }
}

// Acts on a handle that belongs to the uv tool while that tool is up; otherwise it returns
// STSP_DONE with nothing changed. The direction is taken first and the curve updated after it, and
// a failure of either step undoes both.
int STSP::adopt_g1_direction(tag_t handle) {
    if (!DYNUV_is_owner(handle) || uv_handle == NULL_TAG || uv_tool == nullptr) return STSP_DONE;
    STSP_cnstr* c = get_constraint(uv_handle);
    if (c == nullptr) return STSP_DONE;
    brevel::stsp::OperationMark mark;
    int status = c->adopt_g1_direction(DYNUV_get_object_type(uv_tool, handle));
    if (status != STSP_DONE) {
        mark.undo();
        return status;
    }
    status = update_so();
    // Codes of 200 and above count as failures; lower ones keep the change and are passed on to
    // the caller.
    if (status > 199) {
        mark.undo();
        return status;
    }
    // The flags at the ends are cleared before the tools are updated and reset afterwards;
    // resetting them earlier would let the update see the wrong flags.
    set_tool_update_flags_at_ends(false);
    set_move_dir_info_for_poles(false);
    update_all_tools(false, false, nullptr);
    reset_tool_update_flags_for_all();
    return status;
}

// Turns a picked object, or what the cursor snapped to when there is none, into a section angle at
// the position of the uv tool. The direction itself is not kept: it serves to measure the angle,
// which is then applied as if typed.
int STSP::AssignSectionalDirection(tag_t object) {
    STSP_cnstr* c = uv_handle != NULL_TAG ? get_constraint(uv_handle) : nullptr;
    if (c == nullptr) return STSP_DONE;
    tag_t direction = NULL_TAG;
    if (object != NULL_TAG) {
        const int entity = RM_ask_entity_type(object);
        // The part check is made for datum planes and axes. It receives the address of object, so
        // direction is read from object after the check and not before.
        if ((entity == ENTITY_TYPE_DATUM_PLANE || entity == ENTITY_TYPE_DATUM_AXIS) && !brevel::stsp::same_part(&object))
            return STSP_OTHER_PART;
        direction = object;
    } else {
        STSP_UI_data_t* record = get_client_data();
        GIT_snap_data_s snap{};
        // Without a selection or a snap there is nothing to infer from, and that counts as done
        // rather than as an error.
        if (record == nullptr || record->selection == nullptr || GIT_ask_snap_data(record->selection, &snap) != 0)
            return STSP_DONE;
        tag_t snapped = NULL_TAG, second = NULL_TAG;
        INFER_PT_ask_snap_objects(&snap, &snapped, &second);
        if (snapped != NULL_TAG && !brevel::stsp::same_part(&snapped)) return STSP_OTHER_PART;
        STSP_UI_infer_data_t request{};
        request.kind = STSP_UI_CNSTR_G1;
        request.object = snapped;
        INFER_PT_ask_rectified_pos(&snap, request.position);
        // Converted in place: the array is both input and output, so from here on the position is
        // in work coordinates.
        brevel::stsp::to_work(request.position, request.position);
        get_help_dir(c, request.help_vector);
        request.view = brevel::stsp::active_view(record);
        request.update_option = record->point_client.update_option;
        request.collection = record->point_client.collection;
        request.g1_direction = STSP_UI_DIR_SECTIONAL;
        tag_t curvature = NULL_TAG, derivative = NULL_TAG;
        const int inferred_status = STSP_UI__infer_constraint_at_pos(&request, &direction, &curvature, &derivative);
        if (inferred_status >= 200) return inferred_status;
    }
    // A direction made only to measure the angle goes whatever happens.
    brevel::ScopeExit drop_temporary([&] {
        // A direction passed in as object belongs to the caller and stays, even if it is of the
        // kind that is deleted here.
        if (direction != NULL_TAG && direction != object && DIRR_is_dirr(direction))
            JA_UPDATE_add_to_delete_list(direction);
    });
    double angle = 0.0;
    int status = STSP_UI__ask_section_angle(c->get_pos_tag(), direction, &angle);
    if (status < 200) {
        char text[133];
        // Six decimals are written, so 30 degrees becomes "30.000000" and finer digits of the
        // measured angle are lost before it is applied.
        std::snprintf(text, sizeof text, "%lf", angle);
        // The influenced poles are loaded before the angle moves the curve and refreshed once it
        // has been applied.
        load_influenced_pole_set();
        set_first_drag_pos_flag(false);
        status = STSP__apply_section_angle(text);
        refresh_influenced_pole_set();
    }
    return status;
}

// The label names what a switch would lead to, not the present state: a sectional direction gives
// "Switch to Isoparametric Constraint". A false result leaves the label empty, for a position off
// a surface or an interior pole of an existing curve by poles.
bool STSP::GetSwitchG1DirPopupLabel(tag_t handle, const char** label) {
    *label = "";
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr || !c->IsG0OnSurface()) return false;
    if (type == STSP_UI_TYPE_BY_POLES && spline_tag != NULL_TAG) {
        STSP_cnstr *first = nullptr, *last = nullptr;
        get_end_constraints(&first, &last);
        if (c != first && c != last) return false;
    }
    *label = c->GetG1DirectionType() == STSP_UI_DIR_SECTIONAL ? "Switch to Isoparametric Constraint"
                                                                : "Switch to Sectional Constraint";
    return true;
}

// Changes the direction type and updates the curve; a status of 200 or more undoes the switch
// before any tool is touched.
void STSP::SwitchG1DirectionOnSurface(tag_t handle) {
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) return;
    brevel::stsp::OperationMark mark;
    c->SwitchG1DirectionType();
    if (update_so() > 199) {
        mark.undo();
        return;
    }
    // The uv tool is shown anew just when it stands on this very position; a tool elsewhere is
    // served by the general update below.
    if (handle == uv_handle) {
        display_xyz_uv_tool(handle, true, false);
        display_xyz_uv_tool(handle, false, false);
    }
    set_tool_update_flags_at_ends(false);
    update_all_tools(false, false, nullptr);
    reset_tool_update_flags_for_all();
}

void STSP::highlight_parents() {
    Norvik::OM::Set* parents = OM_create_tag_set();
    // The set is deleted on the way out even if a display call throws.
    brevel::ScopeExit drop([&] { OM_delete_object(parents); });
    for (tag_t h = get_next_in_edit_set(NULL_TAG); h != NULL_TAG; h = get_next_in_edit_set(h)) {
        STSP_cnstr* c = get_constraint(h);
        if (c == nullptr) continue;
        if (c->is_point_pole_type(h)) {
            // A point or pole handle stands for the position itself, so its G0 parents are
            // collected. A tangent handle leads to the G1 parents, and a curvature handle does so
            // just when the assigned constraint is G2.
            c->get_constraint_parent(STSP_UI_CNSTR_G0, parents);
        } else {
            const int part = c->get_spec_tool_handle_type(h);
            if (part == brevel::stsp::kToolTangent ||
                (part == brevel::stsp::kToolCurvature && c->get_assigned_constr_type() == STSP_UI_CNSTR_G2))
                c->get_constraint_parent(STSP_UI_CNSTR_G1, parents);
        }
        const auto* set = static_cast<const Norvik::OM::TagSet*>(parents);
        for (int i = 0; i < set->tag_count(); ++i) {
            const tag_t parent = set->tags()[i];
            // Parents that cannot be displayed or are already condemned are passed over, since
            // drawing them would touch objects on their way out.
            if (!RM_is_entity_displayable(parent) || RM_ask_condemned_state(parent)) continue;
            // A solid body is drawn through its keldon tag with a view specification; other
            // parents go through the ordinary temporary display.
            if (RM_ask_entity_type(parent) == kSolidBody) {
                DSS_TEMP_view_spec_s spec{};
                DSS_TEMP_get_view_spec_from_opt(-1, &spec);
                DSS_TEMP_display_keldon(&spec, ES_solid_ask_keldon_tag(parent), 0, 0, 0);
            } else {
                DSS_TEMP_display_objects(1, &parent, -3, 0, -3);
            }
        }
        // One set serves the whole loop, so it is emptied here; otherwise the parents of earlier
        // handles would be drawn again with each later one.
        OM_delete_all_from_set(parents);
    }
}

// ---- the inference toggles ----

void STSP::create_gwifs() {
    // Cleared first, so that a creation that fails leaves a null pointer, which the show and hide
    // methods check before using it.
    write_pointer(gwifs_dlg_data, nullptr);
    OM_set_tag(this, gwif_handleAttId, NULL_TAG);
    MT_item_s items[3];
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        MT_initialize_item(&items[i]);
        items[i].kind = MT_TOGGLE_ITEM;
        items[i].label = kInferToggles[i].label;
        items[i].bitmap = kInferToggles[i].name;
        items[i].value = &values[i];
        items[i].callback_count = 1;
        // The spline passes itself as client, which is how the static callback finds its way back
        // to the object.
        items[i].callbacks[0] = MT_item_callback_s{MT_REASON_VALUE_CHANGED, &STSP::infer_toggled, this};
    }
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, kInferFieldId);
    MT_gwif_position_s position{};
    // The origin is a placeholder until STSP::manage_gwifs sets the real position.
    const double at[3] = {0, 0, 0};
    const int offset[2] = {10, 10};
    MT_gwif_init_pos_for_absolute(&position, at, 0, offset);
    // A second spline alive at once finds the field id taken: it shows no toggles.
    DLG_cb_data_s* box = MT_gwif_create(3, items, &attributes, &position, false, this);
    if (box == nullptr) return;
    try {
        write_pointer(gwifs_dlg_data, box);
    } catch (...) {
        // The pointer was not stored, so nothing else could delete the field later.
        MT_gwif_delete(box);
        throw;
    }
}

void STSP::unmanage_gwifs() {
    if (auto* box = static_cast<DLG_cb_data_s*>(gwifs_dlg_data)) MT_gwif_manage(box, false, 0);
    // Cleared even when there is no field, so no position stays tied to the toggles.
    OM_set_tag(this, gwif_handleAttId, NULL_TAG);
}

// Shows the toggles after a snap, outside a sketch, for a position on an object that has no
// inferred method yet. Each test that fails returns without changing the field, so a caller that
// wants it gone must use STSP::unmanage_gwifs.
void STSP::manage_gwifs(STSP_cnstr* position) {
    auto* box = static_cast<DLG_cb_data_s*>(gwifs_dlg_data);
    if (box == nullptr || position == nullptr || STSP_UI_get_in_sketch()) return;
    if (position->get_pos_tag() != NULL_TAG && POINT_is_extracted_point(position->get_pos_tag())) return;
    bool extracted = false;
    if (!can_infer_constraint(position, &extracted) || inferred(position->get_cnstr_method())) return;
    if (type == STSP_UI_TYPE_BY_POLES) {
        STSP_cnstr *first = nullptr, *last = nullptr;
        get_end_constraints(&first, &last);
        // Stricter than the test in can_infer_constraint: a spline by poles must already have its
        // curve before an end pole is offered inference.
        if (spline_tag == NULL_TAG || (position != first && position != last)) return;
    }
    STSP_UI_data_t* record = get_client_data();
    GIT_snap_data_s snap{};
    const GIT_snap_data_s* used = nullptr;
    // The live snap of the selection comes first; the cached one steps in when the selection
    // cannot give any, and without either the toggles stay away.
    if (record != nullptr && record->selection != nullptr && GIT_ask_snap_data(record->selection, &snap) == 0)
        used = &snap;
    else if (const STSP_UI_sel_data_t* held = get_cached_data(); held != nullptr && held->snap != nullptr)
        used = held->snap;
    if (used == nullptr || !brevel::freeform::snap_offers_inference(INFER_PT_ask_snap_type(used))) return;
    bool possible[6];
    GetPossibleConstraintMethods(position->get_point_pole_handle(), position, possible);
    for (int i = 0; i < 3; ++i) {
        // All three start as off, which fits the position, because inferred methods have been
        // turned away above. Visibility follows the possible flags 1, 3 and 4 named in the table.
        set_toggle(box, i, false);
        mtChangeItemVisibility(box, i, possible[kInferToggles[i].possible_flag]);
    }
    double at[3], absolute[3];
    position->get_constr_handle_pos(STSP_UI_CNSTR_G0, at);
    // The handle position is in work coordinates, while the field is placed in absolute ones.
    brevel::stsp::to_absolute(at, absolute);
    MT_gwif_position_s placed{};
    const int offset[2] = {10, 10};
    MT_gwif_init_pos_for_absolute(&placed, absolute, 0, offset);
    MT_gwif_set_position(box, &placed);
    // Remembers which position the toggles belong to; STSP::infer_toggled reads it back when one
    // is pressed.
    OM_set_tag(this, gwif_handleAttId, position->get_point_pole_handle());
    MT_gwif_manage(box, true, 0);
}

int STSP::infer_toggled(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* spline = static_cast<STSP*>(client);
    // The index is checked before it is used on the table of three rows; a bad one is ignored with
    // 0.
    if (spline == nullptr || value == nullptr || value->item_index < 0 || value->item_index > 2) return 0;
    const InferToggle& toggle = kInferToggles[value->item_index];
    const bool on = value->integer != 0;
    STSP_UI_data_t* record = spline->get_client_data();
    // The mark has to be set before the method changes, or the undo below would have nothing to
    // return to.
    const bool marked = brevel::stsp::set_event_mark(record, toggle.event);
    const int* others = on ? toggle.others_on : toggle.others_off;
    for (int i = 0; i < 3; ++i)
        if (others[i] >= 0) set_toggle(dialog, i, others[i] != 0);
    // Switching off steps down one level instead of clearing everything: G3 off asks for G2, G2
    // off for G1, and G1 off for none.
    const int status = spline->set_cnstr_method(spline->gwif_handle, on ? toggle.method_on : toggle.method_off);
    // A refused change is undone just when this event made a mark of its own; otherwise the undo
    // would take back an earlier, unrelated step.
    if (stsp_refused(status) && marked) STSP_UI__undo_and_delete_last(record);
    return 1;
}

}  // namespace Norvik
