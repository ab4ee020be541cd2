// The studio spline's translation tools: a coordinate-system tool that moves
// a selected position freely or along an axis, and a surface-parameter tool
// that slides a position lying on a curve or face along the object's u and v
// directions or turns its sectional tangent. The spline owns one of each and
// moves them from position to position; here it chooses which tool a
// position gets, keeps it in place, focuses and highlights its parts, turns
// typed values into moves, and works out the translation a drag of a tool
// part produces. The move itself is the spline's drag step.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxentity/uico.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evcrv.h"
#include "hxeval/bsurf.h"
#include "hxmath/bcurve.h"
#include "hxmath/toler.h"
#include "hxmodel/bs_face_options.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cnstr_internal.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// Compared with the part types DYNUV_get_object_type returns. Several methods single this part
// out: it moves in its own drag plane, and selecting datums is switched on while it has the focus.
constexpr int kSectionPart = 13;
// The three masks are alternatives for one call: display_xyz_uv_tool blanks the whole uv tool and
// then shows just the parts in the mask that fits the position's object and tangent direction.
constexpr int kUvAlongCurveMask = 782;
constexpr int kUvSectionalMask = 127234;
constexpr int kUvFaceMask = 3902;
// Added to the selection when the uv tool appears without a sectional direction, and removed again
// in take_tool_off.
constexpr int kUvArrowGestureBit = 256;
// These two numbers must match their rows in the command's table of event names, which turns them
// into the undo marks "Change Position" and "Change Section Angle".
constexpr int kChangePosition = 10018;
constexpr int kChangeSectionAngle = 10019;

bool is_snap_drag(int gesture) { return gesture == GIT_GESTURE_SNAP_DRAG || gesture == GIT_GESTURE_SNAP_END_DRAG; }

// Null when the spline has no client data or the data has no selection yet, so callers test the
// result before they touch the selection list or the gesture bits.
QJUI_selection_s* selection_of(Norvik::STSP* spline) {
    STSP_UI_data_t* record = spline->get_client_data();
    return record ? record->selection : nullptr;
}

// The parts of the handle code's arrows that face the other way.
int opposite_code(int code) {
    // The bits pair up as 0x100 with 0x200 and 0x400 with 0x800, so a code of 0x400 gives 0x800. A
    // code with none of the four bits comes back unchanged.
    if (code & 0x100) return 0x200;
    if (code & 0x200) return 0x100;
    if (code & 0x400) return 0x800;
    if (code & 0x800) return 0x400;
    return code;
}

// Work-part coordinates to absolute ones while the work part is shown in
// an assembly.
void plane_to_absolute(double origin[3], double plane[9]) {
    // Both arrays are converted in place, so a second call on the same values would transform them
    // twice. Outside an assembly context nothing changes.
    if (!CONTEXT_ask_in_context()) return;
    CONTEXT_adjust_matrix(CONTEXT_WORK_PART, plane, CONTEXT_DISPLAYED_PART, plane);
    CONTEXT_adjust_point(CONTEXT_WORK_PART, origin, CONTEXT_DISPLAYED_PART, origin);
}

// The format must consume exactly one double. The text lives in a local buffer, cut off at 132
// characters, and the dialog gets a pointer to it that is good only for the duration of the call.
void show_text(DLG_cb_data_s* dialog, int item, const char* format, double value) {
    char text[133];
    std::snprintf(text, sizeof text, format, value);
    QJUI_value_cb_s shown{};
    shown.item_index = item;
    shown.text = text;
    mtSetItemValue(dialog, item, &shown);
}

// The iso-parameter curve of the face through (u, v) of its own box, along
// u or along v; null when the face's surface cannot be read.
void* face_guide(tag_t face, const double uv[2], bool along_u) {
    // The caller owns the returned evaluator and releases it with evcrvf. The surface and the
    // intermediate curve are used up in here.
    const tag_t kernel = ES_solid_ask_keldon_tag(face);
    if (kernel == NULL_TAG) return nullptr;
    int error = 0;
    BSURF_DATA* surface = bs_from_rec_face(kernel, 0, TOLER_ask_distance_tol(), &error);
    if (surface == nullptr) return nullptr;
    // The box holds the u range in its first two entries and the v range in the last two. The unit
    // square stands in until the face's own box is written over it.
    double box[4] = {0, 1, 0, 1};
    JQ_FACE_find_uvbox(kernel, box);
    const int axis = along_u ? 1 : 0;  // along u the curve runs at constant v
    const double span = box[2 * axis + 1] - box[2 * axis];
    // The constant parameter is rescaled to 0..1 within the box. For a guide along u with v
    // running from 2 to 6 and uv[1] at 3, this gives (3 - 2) / 4 = 0.25. A range of zero width
    // gives 0 instead of a division by zero.
    double unit = span != 0.0 ? (uv[axis] - box[2 * axis]) / span : 0.0;
    // A position slightly outside the box is pulled back to its nearest edge, so the curve asked
    // for stays within the face's parameter range.
    unit = unit < 0.0 ? 0.0 : (unit > 1.0 ? 1.0 : unit);
    BCURVE_DATA* iso = em0918(surface, along_u ? 2 : 1, unit);
    // The surface is released before the curve is tested, so the failing way out does not leak it.
    ev4350(surface);
    if (iso == nullptr) return nullptr;
    void* evaluator = ev09p1(iso);
    BCURVE_free(iso);
    return evaluator;
}

}  // namespace

namespace Norvik {

// ---- queries ----

int STSP::GetUIHandleType(tag_t handle) { return uv_tool ? DYNUV_get_object_type(uv_tool, handle) : DYNUV_NONE; }

// True just for the three axis arrows of the xyz tool. The range test relies on the X, Y and Z
// translate handles being consecutive, as does the axis lookup in the drag code.
bool STSP::is_xyz_translation_type(tag_t handle) {
    if (get_tool_type(handle) != STSP_UI_TOOL_XYZ || xyz_tool == nullptr) return false;
    const int part = DYNCS_get_object_type(xyz_tool, handle);
    return part >= DYNCS_X_TRANSLATE_HANDLE && part <= DYNCS_Z_TRANSLATE_HANDLE;
}

// Needs the uv tool to stand at a position as well as to exist: a focus left on a tool without a
// position does not count.
bool STSP::IsSectionHandleInFocus() {
    if (uv_handle == NULL_TAG || uv_tool == nullptr) return false;
    return DYNUV_get_object_type(uv_tool, DYNUV_get_focus(uv_tool)) == kSectionPart;
}

// Gives the position each tool stands at, NULL_TAG for a tool that stands nowhere. At most one of
// them is set after display_xyz_uv_tool, because show_tool_at clears both before the new one is
// written.
void STSP::get_tool_g0_handles(tag_t* xyz, tag_t* uv) {
    *xyz = xyz_handle;
    *uv = uv_handle;
}

// Lends the spline's own tools without passing on ownership; either pointer can be null.
void STSP::get_xyz_uv_tools(DYNCS** xyz, DYNUV** uv) {
    *xyz = xyz_tool;
    *uv = uv_tool;
}

// Decides between the two tools: true gives the position the uv tool, false the xyz tool. The
// tests run in order, and the first that applies settles it.
bool STSP::can_display_uv_tool(STSP_cnstr* position) {
    if (position == nullptr) return false;
    // With a constraint assigned, its method alone decides: G1 to G3 get the uv tool and other
    // methods the xyz tool, whether or not the position lies on an object.
    if (position->get_assigned_constr_type() > 0) {
        int method = -1, direction = -1;
        position->AskCnstrMethodAndG1DirType(&method, &direction);
        return method >= STSP_UI_METHOD_G1 && method <= STSP_UI_METHOD_G3;
    }
    const bool by_poles = type == STSP_UI_TYPE_BY_POLES;
    // In a spline by poles with a sectional tangent direction, only the first and last constraints
    // can go on to the object test; an inner pole gets the xyz tool.
    if (by_poles && spline_tag != NULL_TAG && position->GetG1DirectionType() == STSP_UI_DIR_SECTIONAL) {
        STSP_cnstr *first = nullptr, *last = nullptr;
        get_end_constraints(&first, &last);
        if (position != first && position != last) return false;
    }
    bool on_object = false;
    position->is_g0_on_object(&on_object);
    if (!on_object) return false;
    if (!by_poles) return true;
    // The influenced set is loaded just for this question and refreshed straight after it, before
    // the answer is returned. A pole in that set gets the xyz tool even when it lies on an object.
    load_influenced_pole_set();
    const bool tied = is_influenced_pole(position);
    refresh_influenced_pole_set();
    return !tied;
}

// ---- showing and hiding ----

void STSP::take_tool_off(tag_t handle, bool log) {
    // The handle must be one the tools hold: whatever is not the xyz handle is treated as the uv
    // one. display_xyz_uv_tool checks this before it calls.
    const bool xyz = handle == xyz_handle;
    if (log) log_to_edit(handle, false, true);
    set_focus(STSP_UI_TOOL_XYZ, NULL_TAG, -1, false);  // both tools lose their focus
    if (xyz) {
        DYNCS_blank(xyz_tool, 0, true);
    } else {
        DYNUV_blank(uv_tool, 0, true);
        // The gesture bit belongs to the uv tool's arrows, so only taking that tool off removes
        // it; taking off the xyz tool leaves the selection's gestures alone.
        if (QJUI_selection_s* selection = selection_of(this)) GIT_remove_gesture_bits(selection, kUvArrowGestureBit);
    }
    // The marker was hidden while the tool covered it and has to reappear now, or the position
    // would show neither tool nor marker.
    if (STSP_cnstr* c = get_constraint(handle)) c->blank_point_pole(false);
    // Clearing the stored handle is what makes the tool count as standing nowhere. Later calls of
    // update_xyz_uv_tool for this tool then find no constraint and return.
    OM_set_tag(this, xyz ? xyz_handleAttId : uv_handleAttId, NULL_TAG);
}

// A tool shown at another position leaves it: that marker shows again.
void STSP::show_tool_at(int, tag_t, bool log) {
    // Both handles are released, not just the one of the tool about to appear, because a position
    // can change from one tool to the other. The log entry is made only when the tool has moved
    // and the edit set holds exactly two entries.
    const bool moved = xyz_uv_tool_moved;
    for (tag_t held : {xyz_handle, uv_handle}) {
        if (held == NULL_TAG) continue;
        if (STSP_cnstr* c = get_constraint(held)) c->blank_point_pole(false);
        if (log && moved && get_edit_set_size() == 2) log_to_edit(held, false, false);
    }
    // Both handles end up empty here. The caller must follow with update_xyz_uv_tool, which writes
    // the new one.
    OM_set_tag(this, xyz_handleAttId, NULL_TAG);
    OM_set_tag(this, uv_handleAttId, NULL_TAG);
}

// Hiding takes the tool off only if it stands at this very position, so a stale handle cannot
// remove a tool that has gone elsewhere. Showing picks the tool, releases the old position, hides
// the new marker, places the tool and then gives it the focus.
void STSP::display_xyz_uv_tool(tag_t handle, bool hide, bool log) {
    if (handle == NULL_TAG) return;
    if (hide) {
        if (handle == xyz_handle || handle == uv_handle) take_tool_off(handle, log);
        OM_set_logical(this, xyz_uv_tool_movedAttId, false);
        return;
    }
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) return;
    // A specified method is reset to none before the tool is chosen, because can_display_uv_tool
    // looks at the constraint's assigned type and method.
    if (c->get_cnstr_method() == STSP_UI_METHOD_SPECIFIED) set_cnstr_method(handle, STSP_UI_METHOD_NONE);
    if (can_display_uv_tool(c)) {
        tag_t parent = NULL_TAG;
        int object_type = STSP_UI_OBJ_NONE, code = -1;
        c->get_on_object_g1_info(&parent, &object_type, &code);
        // A position on a curve cannot keep the sectional direction here: it is switched before
        // the direction is read below, so the mask and the gesture bit follow the switched state.
        if (object_type == STSP_UI_OBJ_CURVE && c->GetG1DirectionType() == STSP_UI_DIR_SECTIONAL)
            c->SwitchG1DirectionType();
        const bool sectional = c->GetG1DirectionType() == STSP_UI_DIR_SECTIONAL;
        show_tool_at(STSP_UI_TOOL_UV, handle, log);
        // This must come after show_tool_at. If the tool already stood at this position, that call
        // has just made the marker visible again, and it would show through the tool.
        c->blank_point_pole(true);
        update_xyz_uv_tool(STSP_UI_TOOL_UV, handle);
        // Both tools are blanked completely first, so parts left from another position's mask do
        // not remain; the next blank call then reveals the masked parts alone.
        DYNCS_blank(xyz_tool, 0, true);
        DYNUV_blank(uv_tool, 0, true);
        const int mask = object_type == STSP_UI_OBJ_CURVE ? kUvAlongCurveMask : sectional ? kUvSectionalMask : kUvFaceMask;
        DYNUV_blank(uv_tool, mask, false);
        // No part is named, so item 0 picks the one to light: set_focus asks the tool for the
        // object of that item.
        set_focus(STSP_UI_TOOL_UV, NULL_TAG, 0, true);
        if (!sectional)
            if (QJUI_selection_s* selection = selection_of(this)) GIT_add_gesture_bits(selection, kUvArrowGestureBit);
    } else {
        show_tool_at(STSP_UI_TOOL_XYZ, handle, log);
        c->blank_point_pole(true);
        update_xyz_uv_tool(STSP_UI_TOOL_XYZ, handle);
        DYNUV_blank(uv_tool, 0, true);
        // The xyz tool has no mask: it is revealed whole with item 0, after the uv tool has been
        // hidden.
        DYNCS_blank(xyz_tool, 0, false);
        set_focus(STSP_UI_TOOL_XYZ, NULL_TAG, 0, true);
    }
    // update_xyz_uv_tool has just set the flag as it placed the tool. Showing a tool does not
    // count as moving it, so the flag is put back; otherwise the next change of position could log
    // a move that never happened.
    OM_set_logical(this, xyz_uv_tool_movedAttId, false);
}

// Puts a tool where its position now is. It can follow a moved position or adopt a new one, and
// sets the moved flag once the tool has been updated.
void STSP::update_xyz_uv_tool(int tool, tag_t handle) {
    // Only a handle that is a point or pole of its constraint replaces the stored one. With
    // another handle, or one without a constraint, the tool is refreshed at the position it
    // already holds.
    if (STSP_cnstr* given = get_constraint(handle); given != nullptr && given->is_point_pole_type(handle))
        OM_set_tag(this, tool == STSP_UI_TOOL_XYZ ? xyz_handleAttId : uv_handleAttId, handle);
    if (tool == STSP_UI_TOOL_XYZ) {
        STSP_cnstr* c = get_constraint(xyz_handle);
        if (c == nullptr || xyz_tool == nullptr) return;
        DYNCS_update_data_t update{};
        DYNCS_reset_update_data(&update);
        update.update_type = DYNCS_UPDATE_ORIGIN;
        // Only the origin is updated, so the axes the user may have turned keep their orientation
        // as the tool follows the position.
        c->get_constr_handle_pos(STSP_UI_CNSTR_G0, update.point);
        DYNCS_update_system(xyz_tool, NULL_TAG, &update);
        OM_set_logical(this, xyz_uv_tool_movedAttId, true);
        return;
    }
    STSP_cnstr* c = get_constraint(uv_handle);
    if (c == nullptr || uv_tool == nullptr) return;
    DYNUV_update_data_t update{};
    DYNUV_reset_update_data(&update);
    bool reversed = false;
    // Without a point and directions on the object the tool stays as it was, and the moved flag is
    // not set.
    if (!c->get_uv_direction(update.point, update.parameters, update.u_direction, update.v_direction, &reversed)) return;
    update.update_type = DYNUV_UPDATE_POSITION;
    update.reverse_sense = reversed;
    DYNUV_update_system(uv_tool, &update);
    // The angle needs an update of its own, since one update record carries a single update type
    // and the first was spent on the position.
    if (c->GetG1DirectionType() == STSP_UI_DIR_SECTIONAL) {
        DYNUV_update_data_t angle{};
        DYNUV_reset_update_data(&angle);
        angle.update_type = DYNUV_ANGLE_TEXT;
        std::snprintf(angle.angle_text, sizeof angle.angle_text, "%.15g", c->GetG1SectionAngle());
        DYNUV_update_system(uv_tool, &angle);
    }
    OM_set_logical(this, xyz_uv_tool_movedAttId, true);
    // The plain handle colour goes on first, so green and red from an earlier direction do not
    // survive. A code of -1 means no direction is marked and the tool keeps the plain colour.
    DYNUV_change_color(uv_tool, 0, DISP_OBJ_ask_handle_color());
    tag_t parent = NULL_TAG;
    int object_type = 0, code = -1;
    c->get_on_object_g1_info(&parent, &object_type, &code);
    if (code == -1) return;
    static constexpr double kGreen[3] = {0, 1, 0}, kRed[3] = {1, 0, 0};
    DYNUV_change_color(uv_tool, code, UICO_ask_closest_color(0, kGreen, 1));
    // The arrow of the current direction is green and the one facing it red: with code 0x100 the
    // green goes to 0x100 and the red to 0x200.
    DYNUV_change_color(uv_tool, opposite_code(code), UICO_ask_closest_color(0, kRed, 1));
}

// ---- focus ----

void STSP::set_focus(int tool, tag_t part, int item, bool highlight) {
    // Moves the focus in two stages: whatever the tools have lit is first cleared from both, then
    // the given part, or the tool's object for the item when the part is NULL_TAG, is lit. With
    // highlight false it stops after the first stage, and the tool argument plays no role.
    QJUI_selection_s* selection = selection_of(this);
    // Both focuses are read up front, since the uv one is needed again further down to tell
    // whether the section part has just lost it.
    const tag_t focused[2] = {xyz_tool ? DYNCS_get_focus(xyz_tool) : NULL_TAG,
                              uv_tool ? DYNUV_get_focus(uv_tool) : NULL_TAG};
    // The highlight is taken off only when the part really was in the selection list, the
    // counterpart of adding it below. List and display thus stay in step.
    for (tag_t f : focused)
        if (f != NULL_TAG && selection != nullptr && SEL_find_and_remove_from_list(selection, f) == 0)
            DSS_HILT_unhighlight_object(f);
    // Any other part of the tools still in the selection goes too: after a
    // host error the tool's own note of its focus can miss the part it lit.
    if (selection != nullptr) {
        int count = 0;
        tag_t* tags = nullptr;
        SEL_list_p list = SEL_ask_list(selection);
        if (list != nullptr) SEL_ask_tags_in_list(list, &count, &tags);
        SEL_free_list(list);
        // The tags are a separate array that outlives the list. The loop can therefore remove
        // entries from the selection without disturbing what it walks over, and the array is freed
        // even if a call raises a host error.
        brevel::ScopeExit free_tags([tags] { SM_free(tags); });
        for (int i = 0; i < count; ++i)
            if (get_tool_type(tags[i]) != STSP_UI_TOOL_NONE && SEL_find_and_remove_from_list(selection, tags[i]) == 0)
                DSS_HILT_unhighlight_object(tags[i]);
    }
    // Switched off here and on again at the end if the new focus is the section part too, so the
    // selection is set up for datums just while that part is lit.
    if (focused[1] != NULL_TAG && DYNUV_get_object_type(uv_tool, focused[1]) == kSectionPart) config_sel_for_datums(false);
    // The input fields of both tools go before the new focus is set, so fields that belong to the
    // old part do not stay on screen.
    if (xyz_tool) DYNCS_blank_gwifs(xyz_tool);
    if (uv_tool) DYNUV_blank_gwifs(uv_tool);
    if (!highlight) return;
    tag_t focus = part;
    if (tool == STSP_UI_TOOL_XYZ && xyz_tool != nullptr) {
        DYNCS_set_focus(xyz_tool, part, static_cast<DYNCS_disp_obj_type_t>(item));
        if (focus == NULL_TAG) focus = DYNCS_get_object(xyz_tool, static_cast<DYNCS_disp_obj_type_t>(item));
    } else if (tool == STSP_UI_TOOL_UV && uv_tool != nullptr) {
        DYNUV_set_focus(uv_tool, part, static_cast<DYNUV_disp_obj_type_t>(item));
        if (focus == NULL_TAG) focus = DYNUV_get_object(uv_tool, static_cast<DYNUV_disp_obj_type_t>(item));
    }
    // Reached when the tool does not exist or has no object for the item. The old focus is gone by
    // then and nothing takes its place.
    if (focus == NULL_TAG) return;
    // Lit only if the selection accepted the part; a highlight without an entry in the list would
    // not be found by the clearing stage of a later call.
    if (selection != nullptr && SEL_add_to_list(selection, focus) == 0) DSS_HILT_highlight_object(focus);
    if (tool == STSP_UI_TOOL_UV && DYNUV_get_object_type(uv_tool, focus) == kSectionPart) config_sel_for_datums(true);
}

// Every value other than the xyz tool is answered from the uv tool. NULL_TAG means that the tool
// is missing or has no focus.
tag_t STSP::get_focus(int tool) {
    if (tool == STSP_UI_TOOL_XYZ) return xyz_tool ? DYNCS_get_focus(xyz_tool) : NULL_TAG;
    return uv_tool ? DYNUV_get_focus(uv_tool) : NULL_TAG;
}

// ---- drags ----

void STSP::process_xyz_uv_deselect(int tool, tag_t handle) {
    // Deselecting part type 0 takes the whole tool off its position, with a log entry; deselecting
    // another part only clears the focus. A missing tool gives -1 and so ends in the focus branch.
    const int part = tool == STSP_UI_TOOL_XYZ ? (xyz_tool ? DYNCS_get_object_type(xyz_tool, handle) : -1)
                                              : (uv_tool ? DYNUV_get_object_type(uv_tool, handle) : -1);
    if (part == 0)
        display_xyz_uv_tool(tool == STSP_UI_TOOL_XYZ ? xyz_handle : uv_handle, true, true);
    else
        set_focus(tool, handle, -1, false);
}

// Prepares the tool for a drag. Only the four uv arrows need a guide curve; the other parts are
// dragged without one and the method returns STSP_DONE for them.
int STSP::process_xyz_uv_begin_drag(tag_t handle) {
    // A drag that never reached its end may still hold a guide. Ending it first frees that curve
    // before the spline's pointer is overwritten.
    process_xyz_uv_end_drag();
    const int tool = get_tool_type(handle);
    if (tool == STSP_UI_TOOL_XYZ && xyz_tool != nullptr) {
        const int part = DYNCS_get_object_type(xyz_tool, handle);
        const bool axis = part >= DYNCS_X_TRANSLATE_HANDLE && part <= DYNCS_Z_TRANSLATE_HANDLE;
        // A part that is not an axis arrow is registered as DYNCS_NONE, so the tool starts no axis
        // translation for it.
        DYNCS_RegisterBeginDragPosition(xyz_tool, axis ? static_cast<DYNCS_disp_obj_type_t>(part) : DYNCS_NONE);
        return STSP_DONE;
    }
    if (tool != STSP_UI_TOOL_UV || uv_tool == nullptr) return STSP_DONE;
    const int part = DYNUV_get_object_type(uv_tool, handle);
    if (part < DYNUV_U_PLUS_HANDLE || part > DYNUV_V_MINUS_HANDLE) return STSP_DONE;
    void* guide = nullptr;
    // The guide is freed on every way out until the spline holds it.
    brevel::ScopeExit free_guide([&guide] {
        if (guide != nullptr) evcrvf(guide);
    });
    tag_t object = NULL_TAG;
    if (STSP_cnstr* c = get_constraint(uv_handle)) {
        int object_type = STSP_UI_OBJ_NONE, code = -1;
        c->get_on_object_g1_info(&object, &object_type, &code);
        if (object_type == STSP_UI_OBJ_FACE) {
            double at[3], uv[2], u[3], v[3];
            bool reversed = false;
            c->get_uv_direction(at, uv, u, v, &reversed);
            // The arrows are ordered with the two u handles before the two v handles, so parts up
            // to U_MINUS slide along u and the rest along v.
            guide = face_guide(object, uv, part <= DYNUV_U_MINUS_HANDLE);
        } else if (object_type == STSP_UI_OBJ_CURVE) {
            int form = 0;
            // After a failure the pointer is reset, because the scope guard frees whatever is not
            // null and must not be given a half-made evaluator.
            if (evcrvu(object, &form, &guide) != 0) guide = nullptr;
        }
    }
    DYNUV_RegisterBeginDragPosition(uv_tool, static_cast<DYNUV_disp_obj_type_t>(part));
    OM_set_tag(this, guide_objectAttId, object);
    // Ownership passes here. The guard is released right after the spline has the pointer; if both
    // kept it, the curve would be freed twice. The plain assignment between them cannot raise an
    // error.
    hold_guide_curve(guide);
    free_guide.release();
    // The drag is registered even without a guide. The status tells the caller, and later drag
    // steps on an arrow return without setting a translation.
    return guide != nullptr ? STSP_DONE : STSP_NO_GUIDE_CURVE;
}

// The guide lives for one drag and belongs to no undo state: it is written
// without a log entry. A logged guide would put the spline's whole record in
// the undo history, with blocks its destroy frees; an undo past that destroy
// would bring back pointers to them. The spline frees the guide at the end
// of the drag or when it goes.
void STSP::hold_guide_curve(void* guide) { guide_curve = guide; }

// Fills the drag record's translation and moves no position itself. The value is measured from the
// start of the drag, not from the previous step, so repeated calls do not add up. Arrow drags
// along a guide return the projection's own status, turning the xyz tool returns
// STSP_XYZ_TOOL_ROTATED, and the rest return STSP_DONE.
int STSP::process_xyz_uv_drag_position(tag_t handle, const double cursor[3]) {
    const double f = STSP_UI__ask_micro_positioning_factor(get_client_data());
    STSP_UI_drag_data_t* drag = get_drag_data();
    QJUI_selection_s* selection = selection_of(this);
    const int gesture = selection ? SEL_ask_gesture(selection) : -1;
    const int tool = get_tool_type(handle);
    if (tool == STSP_UI_TOOL_UV && uv_tool != nullptr) {
        // If the uv tool has been taken off its position during the drag, the position it started
        // from is used instead.
        const tag_t at = uv_handle != NULL_TAG ? uv_handle : original_uv_handle;
        STSP_cnstr* c = get_constraint(at);
        if (c == nullptr) return STSP_DONE;
        Norvik::Math::Point3 start;
        c->GetBeginDragPosition(&start);
        const double s[3] = {start.x, start.y, start.z};
        const int part = DYNUV_get_object_type(uv_tool, handle);
        if (part == DYNUV_ORIGIN_HANDLE) {
            // The factor scales the whole way from the start: with a start of 10, a cursor at 14
            // and a factor of 0.5, the translation is 2.
            for (int k = 0; k < 3; ++k) drag->translation[k] = f * (cursor[k] - s[k]);
        } else if (part >= DYNUV_U_PLUS_HANDLE && part <= DYNUV_V_MINUS_HANDLE) {
            const BCURVE_DATA* guide = guide_curve ? evcrv_ask_bcurve(guide_curve) : nullptr;
            if (guide == nullptr) return STSP_DONE;
            DYNUV_update_data_t update{};
            DYNUV_reset_update_data(&update);
            std::memcpy(update.point, cursor, sizeof update.point);
            update.view = brevel::stsp::active_view(get_client_data());
            double moved[3], scaled[3], foot[3], t = -1.0;
            DYNUV_get_translated_origin(uv_tool, handle, &update, moved);
            // The fine-positioning factor is applied before the projection. Scaling the projected
            // result instead would pull the point off a curved guide.
            for (int k = 0; k < 3; ++k) scaled[k] = s[k] + f * (moved[k] - s[k]);
            const int projected = em015a(guide, scaled, &t, foot);
            // Only results 1 and 2 carry a usable foot point. With another result the translation
            // keeps its earlier value and the caller sees the status.
            if (projected == 1 || projected == 2)
                for (int k = 0; k < 3; ++k) drag->translation[k] = foot[k] - s[k];
            return projected;
        } else if (part == kSectionPart) {
            // The section part is measured from the recorded drag start, not from the position,
            // because the user holds the handle and not the point itself.
            for (int k = 0; k < 3; ++k) drag->translation[k] = f * (cursor[k] - drag->start[k]);
        }
        return STSP_DONE;
    }
    if (tool != STSP_UI_TOOL_XYZ || xyz_tool == nullptr) return STSP_DONE;
    const int part = DYNCS_get_object_type(xyz_tool, handle);
    DYNCS_update_data_t update{};
    DYNCS_reset_update_data(&update);
    update.drag_position_modifier = selection ? GIT_ask_drag_pos_modifier(selection) : 0;
    update.update_type = DYNCS_get_update_type(xyz_tool, handle, true);
    std::memcpy(update.point, cursor, sizeof update.point);
    update.view = brevel::stsp::active_view(get_client_data());
    update.scale = f;
    // Rounding is turned off while snapping, so a snapped location is not shifted to a round
    // number.
    update.round = !is_snap_drag(gesture);
    switch (part) {
    case DYNCS_ORIGIN_HANDLE:
        for (int k = 0; k < 3; ++k) drag->translation[k] = f * (cursor[k] - drag->start[k]);
        return STSP_DONE;
    case DYNCS_X_TRANSLATE_HANDLE:
    case DYNCS_Y_TRANSLATE_HANDLE:
    case DYNCS_Z_TRANSLATE_HANDLE: {
        double origin[3], csys[9];
        DYNCS_get_origin_and_csys_at_focus(xyz_tool, origin, csys);
        if (is_snap_drag(gesture)) {
            // The matrix stores its axes as consecutive rows of three, so X starts at entry 0, Y
            // at 3 and Z at 6.
            const double* axis = csys + 3 * (part - DYNCS_X_TRANSLATE_HANDLE);
            double along = 0.0;
            // The cursor is projected onto the axis through the tool's origin, which needs a unit
            // axis. With the origin and drag start at zero, the axis (1, 0, 0) and the cursor at
            // (5, 2, 0), along is 5 and a factor of 0.5 gives the translation (2.5, 0, 0).
            for (int k = 0; k < 3; ++k) along += (cursor[k] - origin[k]) * axis[k];
            for (int k = 0; k < 3; ++k) drag->translation[k] = f * (origin[k] + along * axis[k] - drag->start[k]);
        } else {
            double moved[3];
            DYNCS_get_translated_origin(xyz_tool, &update, moved);
            // The factor went to the tool through update.scale, so it is not multiplied in here as
            // it is in the snap branch.
            for (int k = 0; k < 3; ++k) drag->translation[k] = moved[k] - origin[k];
        }
        return STSP_DONE;
    }
    case DYNCS_ROTATE_XY_HANDLE:
    case DYNCS_ROTATE_YZ_HANDLE:
    case DYNCS_ROTATE_ZX_HANDLE:
        // The tool turns itself; the positions stay where they are.
        DYNCS_update_system(xyz_tool, handle, &update);
        // A status of its own lets the caller tell a turned tool from a move. The translation has
        // not been written, so it must not be applied as a result of this step.
        return STSP_XYZ_TOOL_ROTATED;
    default: return STSP_DONE;
    }
}

// Can be called with no drag running, as process_xyz_uv_begin_drag does: it then just clears the
// guide object.
void STSP::process_xyz_uv_end_drag() {
    if (guide_curve != nullptr) {
        void* guide = guide_curve;
        // The spline lets go of the pointer before the curve is freed. If freeing raises a host
        // error, no later call can free the same curve again.
        hold_guide_curve(nullptr);
        evcrvf(guide);
    }
    OM_set_tag(this, guide_objectAttId, NULL_TAG);
}

// Gives the plane in which the cursor moves for the part being dragged. Origin handles use the
// spline's own drag plane for the position, other xyz parts and the section part use the tool's
// plane, and the uv arrows use the view plane through the arrow. For a handle of neither tool the
// outputs are left untouched.
void STSP::get_xyz_uv_tool_drag_plane(tag_t handle, double origin[3], double plane[9]) {
    const int tool = get_tool_type(handle);
    if (tool == STSP_UI_TOOL_XYZ && xyz_tool != nullptr) {
        if (DYNCS_get_object_type(xyz_tool, handle) == DYNCS_ORIGIN_HANDLE)
            calculate_drag_plane(xyz_handle, origin, plane);
        else
            DYNCS_get_drag_plane(xyz_tool, handle, plane, origin);
        // The plane was computed in work-part coordinates and needs converting in an assembly,
        // origin and matrix together.
        plane_to_absolute(origin, plane);
        return;
    }
    if (tool != STSP_UI_TOOL_UV || uv_tool == nullptr) return;
    const int part = DYNUV_get_object_type(uv_tool, handle);
    if (part == DYNUV_ORIGIN_HANDLE || part == kSectionPart) {
        if (part == DYNUV_ORIGIN_HANDLE)
            calculate_drag_plane(uv_handle, origin, plane);
        else
            DYNUV_get_drag_plane(uv_tool, plane, origin);
        plane_to_absolute(origin, plane);
        return;
    }
    // The first three of the sixteen values are the part's location; the others are not used here.
    double geometry[16] = {};
    uv_tool->get_obj_geometry_data(static_cast<DYNUV_disp_obj_type_t>(part), geometry);
    std::memcpy(origin, geometry, 3 * sizeof(double));
    // Only the point is converted. The matrix is read from the view below and does not come from
    // the work part.
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(CONTEXT_WORK_PART, origin, CONTEXT_DISPLAYED_PART, origin);
    DSS_VIEW_ask_3x3(brevel::stsp::active_view(get_client_data()), plane);
}

void STSP::get_xyz_uv_tool_handle_pos(tag_t handle, double position[3]) {
    // Starting from zeros means a handle that belongs to no tool, or a part type below zero,
    // yields the point (0, 0, 0) instead of stale memory.
    double geometry[16] = {};
    const int tool = get_tool_type(handle);
    if (tool == STSP_UI_TOOL_XYZ && xyz_tool != nullptr) {
        const int part = DYNCS_get_object_type(xyz_tool, handle);
        if (part >= 0) DYNCS_get_object_geometry(xyz_tool, static_cast<DYNCS_disp_obj_type_t>(part), geometry);
    } else if (tool == STSP_UI_TOOL_UV && uv_tool != nullptr) {
        const int part = DYNUV_get_object_type(uv_tool, handle);
        if (part >= 0) DYNUV_get_object_geometry(uv_tool, static_cast<DYNUV_disp_obj_type_t>(part), geometry);
    }
    std::memcpy(position, geometry, 3 * sizeof(double));
}

// ---- typed values ----

void STSP::xyz_value_changed(DYNCS_gwif_type_t kind, DYNCS_gwif_item_t item, unsigned int handle, void* client,
                             DLG_cb_data_s* dialog, QJUI_value_cb_s* value) {
    // The host hands back the client pointer registered with the tool, which must be the spline
    // itself.
    auto* spline = static_cast<STSP*>(client);
    if (spline == nullptr || value == nullptr || spline->xyz_tool == nullptr) return;
    STSP_UI_data_t* record = spline->get_client_data();
    DYNCS* tool = spline->xyz_tool;
    // The mark is set before anything changes, so a refused value can be undone as one event. When
    // no mark was made, nothing may be undone, or the user's previous event would go instead.
    const bool marked = brevel::stsp::set_event_mark(record, kChangePosition);
    STSP_UI_drag_data_t* drag = spline->get_drag_data();
    // Leftovers from an earlier mouse drag would otherwise mix with the typed move, which uses the
    // same drag record.
    std::memset(drag, 0, sizeof *drag);
    double typed = 0.0;
    // The field takes expressions as well as numbers, evaluated in the work part: typing 2*3 gives
    // 6.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text ? value->text : "", &typed) != 0) {
        // Not an expression: the field shows the tool's value again and the
        // event's mark, which holds nothing, goes.
        double shown[3] = {};
        DYNCS_get_gwif_values(tool, kind, false, shown);
        show_text(dialog, item, "%.15g", item >= 0 && item < 3 ? shown[item] : 0.0);
        if (marked) STSP_UI__undo_and_delete_last(record);
        return;
    }
    double origin[3], csys[9], target[3] = {};
    DYNCS_get_origin_and_csys_at_focus(tool, origin, csys);
    if (kind == DYNCS_GWIF_ORIGIN) {
        // All three coordinates are read from the fields, not just the edited one, so changing x
        // keeps the y and z shown beside it.
        DYNCS_get_gwif_values(tool, DYNCS_GWIF_ORIGIN, true, target);
    } else if (kind == DYNCS_GWIF_TRANSLATE) {
        const int part = DYNCS_get_object_type(tool, handle);
        const bool axis = part >= DYNCS_X_TRANSLATE_HANDLE && part <= DYNCS_Z_TRANSLATE_HANDLE;
        // The typed distance runs along the arrow's axis from the tool's origin. Typing 4 on the Y
        // arrow with the axis (0, 1, 0) gives the origin plus (0, 4, 0); a part that is no axis
        // arrow gives the origin itself.
        for (int k = 0; k < 3; ++k)
            target[k] = origin[k] + (axis ? typed * csys[3 * (part - DYNCS_X_TRANSLATE_HANDLE) + k] : 0.0);
    } else {
        // The other kinds change only the tool. It is first set to its own current origin and
        // axes, then the typed value is applied to the handle; no position moves and the event's
        // mark stays.
        DYNCS_update_data_t update{};
        DYNCS_reset_update_data(&update);
        update.update_type = DYNCS_UPDATE_ORIGIN_AND_CSYS;
        std::memcpy(update.point, origin, sizeof origin);
        std::memcpy(update.csys, csys, sizeof csys);
        DYNCS_update_system(tool, NULL_TAG, &update);
        DYNCS_reset_update_data(&update);
        update.update_type = DYNCS_get_update_type(tool, handle, false);
        update.value = typed;
        DYNCS_update_system(tool, handle, &update);
        return;
    }
    double start[3];
    // The move is measured from the position itself, so the drag step lands on the target even
    // where the tool's origin and the position differ.
    spline->get_position(spline->xyz_handle, start);
    std::memcpy(drag->start, start, sizeof start);
    for (int k = 0; k < 3; ++k) drag->translation[k] = target[k] - start[k];
    // The drag step needs this preparation: the begin positions, the influenced poles and the
    // cleared first-position flag must be in place before it runs. The influenced set is refreshed
    // afterwards, whether or not the move was refused.
    spline->SetBeginDragPositions();
    spline->load_influenced_pole_set();
    spline->set_first_drag_pos_flag(false);
    const int status = spline->STSP__drag_or_snap_drag_position();
    spline->refresh_influenced_pole_set();
    if (stsp_refused(status) && marked) STSP_UI__undo_and_delete_last(record);
}

void STSP::uv_value_changed(DYNUV_gwif_type_t kind, DYNUV_gwif_item_t item, unsigned int, void* client,
                            DLG_cb_data_s* dialog, QJUI_value_cb_s* value) {
    auto* spline = static_cast<STSP*>(client);
    if (spline == nullptr || value == nullptr || spline->uv_tool == nullptr) return;
    STSP_UI_data_t* record = spline->get_client_data();
    DYNUV* tool = spline->uv_tool;
    // The mark gets its name from the kind of field: parameters are recorded as a change of
    // position, other kinds as a change of the section angle.
    const bool marked = brevel::stsp::set_event_mark(record, kind == DYNUV_GWIF_PARAMETERS ? kChangePosition : kChangeSectionAngle);
    // The field shows the tool's value again and the event's mark goes. The
    // position's fields show percentages of the face's parameter ranges,
    // the tool holds the parameters themselves: put back what was shown.
    auto restore = [&] {
        double shown[2] = {};
        DYNUV_get_gwif_values(tool, kind, false, shown);
        // A parameter of 0.25 is shown as 25.000000, while an angle is shown as it is.
        const double scale = kind == DYNUV_GWIF_PARAMETERS ? 100.0 : 1.0;
        show_text(dialog, item, "%6.6lf", item >= 0 && item < 2 ? scale * shown[item] : 0.0);
        if (marked) STSP_UI__undo_and_delete_last(record);
    };
    double typed = 0.0;
    const char* text = value->text ? value->text : "";
    // The slack of 1e-10 on both ends lets through values that miss 0 or 100 only by rounding. The
    // range applies to parameters alone; an angle just has to be a valid expression.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &typed) != 0 ||
        (kind == DYNUV_GWIF_PARAMETERS && (typed < -1e-10 || typed > 100.0000000001))) {
        restore();
        return;
    }
    int status = STSP_DONE;
    if (kind == DYNUV_GWIF_ROTATION) {
        DYNUV_update_data_t update{};
        DYNUV_reset_update_data(&update);
        update.update_type = DYNUV_ANGLE_TEXT;
        // The typed text goes in as an argument and not as the format, so a percent sign in it is
        // harmless. The evaluated number serves only as a check; the tool receives the text
        // itself.
        std::snprintf(update.angle_text, sizeof update.angle_text, "%s", text);
        DYNUV_update_system(tool, &update);
        char angle[133] = {};
        // The angle is read back from the tool after the update, so the spline applies what the
        // tool holds and not the raw input.
        tool->GetAngle(angle);
        spline->load_influenced_pole_set();
        spline->set_first_drag_pos_flag(false);
        status = spline->STSP__apply_section_angle(angle);
        spline->refresh_influenced_pole_set();
    } else {
        STSP_cnstr* c = spline->get_constraint(spline->uv_handle);
        if (c == nullptr) return;
        double percent[2] = {};
        DYNUV_get_gwif_values(tool, DYNUV_GWIF_PARAMETERS, true, percent);
        // Both fields are read, so the parameter that was not edited keeps its value. Percentages
        // become fractions: 25 and 80 turn into 0.25 and 0.8.
        const double uv[2] = {percent[0] * 0.01, percent[1] * 0.01};
        // The new location has to be stored in the constraint first, since inferring the
        // constraint then works from the position as it stands.
        c->SetPointPoleUVGeometry(uv);
        status = spline->STSP__infer_constraint_at_any_position(c->get_cnstr_method(), spline->uv_handle);
    }
    // Restoring after a refusal rewrites the field and takes the event back through its mark, if
    // it has one.
    if (stsp_refused(status)) restore();
}

}  // namespace Norvik
