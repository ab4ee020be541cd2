// The studio spline's list of positions as the user changes it: a new
// point or pole from a click, a snap or a routing port; deleting positions
// or single constraints; a pole between two poles; and a knot, which turns
// the poles of the new curve into positions. Every change runs inside its
// own unnamed undo mark; a refusal shows its text, leaves the spline as it
// was and returns its code.
#include <algorithm>
#include <functional>
#include <vector>

#include "frame/scope_guards.h"
#include "hxeval/evcrv.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxeval/ev_routines.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxpartdoc/update.h"
#include "hxroute/route.h"
#include "hxmath/bcdf_edit.h"
#include "hxsketch/sket.h"
#include "hxsketch/skutil.h"
#include "hxsketch/ui_sketch.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cnstr_internal.h"
#include "studio_curves/stsp_curve_record.h"
#include "studio_curves/stsp_operation_mark.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

constexpr const char* kSource = "stsp_positions";
constexpr const char* kSameAsLast = "Discarding the new point position as it is same as the last point position";
constexpr const char* kSingleSegmentLimit = "A single segment spline by poles of degree greater than 24 is not supported";
constexpr const char* kEndConstrainedPole = "Cannot add a new pole as spline is constrained at its end";
constexpr const char* kEndSymmetric = "Cannot add a new point as spline is constrained for symmetry at its end";
constexpr const char* kEndG3 = "Additional points cannot be added to the spline due to the G3 constraint at the spline end point";
constexpr const char* kUnderConstrained = "Cannot delete constraints as spline will become underconstrained";
constexpr const char* kKnotSingleSegment = "Cannot insert a knot when 'Single Segment' creation is enforced";
constexpr const char* kRoutingVariable = "QJOV_ROUTING_ENABLE_SPLINES";
// A single segment of degree 24 has 25 poles.
constexpr int kPolesAtDegree24 = 25;
constexpr double kKnotTolerance = 0.001;

// The events of the delete menu and the keyboard.
enum DeleteEvent : int {
    // manage_constraint recognises the delete events by the range from kDeleteSelected to
    // kDeleteG3, so a new one must lie inside it and other events must stay outside.
    kDeleteSelected = 10001,
    kDeletePosition = 10002,
    kDeleteG0 = 10003,
    kDeleteG1 = 10004,
    kDeleteMagnitude = 10005,
    kDeleteG2 = 10006,
    kDeleteG3 = 10007,
    kDatumPicked = 10016,
    kKeepGesture = 10028,
};

// Selection gestures the positions answer.
enum Gesture : int {
    // These values are compared with what STSP__current_gesture returns, so they cannot be
    // renumbered here alone.
    kSinglePosition = 0,
    kSingleSelection = 1,
    kBeginDrag = 16,
    kDragPosition = 17,
    kEndDrag = 21,
    kSnapDrag = 30,
    kSnapPosition = 31,
    kSnapEndDrag = 32,
    kReplay = 34,
};

// The constraint kind a delete event takes away, with its counts.
struct DeleteKind {
    int event;
    int kind;  // of STSP_cnstr::delete_constraint
};
// The events for the selection, a whole position and a G0 have no row, because delete_constraint
// handles them before it asks for a kind.
constexpr DeleteKind kDeleteKinds[] = {
    {kDeleteG1, STSP_UI_CNSTR_G1},
    {kDeleteMagnitude, STSP_UI_CNSTR_G1_MAGNITUDE},
    {kDeleteG2, STSP_UI_CNSTR_G2},
    {kDeleteG3, STSP_UI_CNSTR_G3},
};

int deleted_kind(int event) {
    for (const DeleteKind& k : kDeleteKinds)
        if (k.event == event) return k.kind;
    return -1;
}

// Counts of positions, G1, G2, G3 and symmetric constraints.
struct Counts {
    // A position counts once in every level it reaches: a G3 position is in a, b and c, a
    // symmetric one in a and s.
    int p = 0, a = 0, b = 0, c = 0, s = 0;
    // A whole position goes: its point and everything on it.
    void drop_position(Norvik::STSP_cnstr* c_) {
        p -= 1;
        s -= c_->get_symmetric();
        const int n = c_->get_num_constraints();
        // The number held includes the point itself, so 2 reaches the first level and 4 the third.
        // Dropping a G3 position lowers p, a, b and c by one each.
        if (n >= 2) a -= 1;
        if (n >= 3) b -= 1;
        if (n == 4) c -= 1;
    }
};

tag_t new_point(const double at[3]) { return JA_POINT_COLLECTION_create_point(NULL_TAG, 0, at); }

// The edit set walked here comes with the handle queries; the deletions
// work on the handle they are given.
// Reads the curve's defining data, edits it and gives the curve its new
// shape and data.
template <typename Edit>
void edit_defining_data(tag_t curve, Edit edit) {
    BCDF_s* data = nullptr;
    const int read = BC_read_df_data(curve, &data);
    // Takes the pointer by reference because the read fills it, and runs on every way out,
    // including the early returns.
    brevel::ScopeExit free_data([&data] { BCDF_free_structure(data); });
    if (read != 0 || data == nullptr) return;
    edit(data);
    // The evaluator must come from the edited data, so it is built after edit(). If that fails the
    // curve keeps its present shape and data.
    void* evaluator = BCEV_create_exact(data);
    if (evaluator == nullptr) return;
    brevel::ScopeExit free_evaluator([evaluator] { evcrvf(evaluator); });
    const int updated = BC_update_curve(curve, data, evaluator);
    if (updated != 0) ERROR_raise(kSource, __LINE__, updated, "the sketch's spline %u takes no new data", curve);
}

// Only the presence of the variable counts; its value is not looked at.
bool routing_enabled() { return ENV_translate_variable(kRoutingVariable) != nullptr; }

}  // namespace

namespace Norvik {

// ---- adding ----

int STSP::add_position(tag_t point, bool append) {
    // Creates one position from a point, gives it a key, puts it in the list and rebuilds the
    // curve. With append it goes to the end, and the constraints already there may refuse it.
    if (point == NULL_TAG) return STSP_DONE;
    if (STSP__same_as_last_point(point)) {
        mtStatusArea(kSameAsLast);
        return STSP_SAME_AS_LAST_POINT;
    }
    brevel::stsp::OperationMark mark;
    const int n = get_size();
    // 25 poles at degree 24 form one segment, and one more pole would need a higher degree. The
    // same 25 poles at degree 3 pass.
    if (type == STSP_UI_TYPE_BY_POLES && n == kPolesAtDegree24 && degree == 24) {
        mtStatusArea(kSingleSegmentLimit);
        mark.undo();
        return STSP_SINGLE_SEGMENT_DEGREE;
    }
    if (append && n > 1) {
        STSP_cnstr *first = nullptr, *last = nullptr;
        get_end_constraints(&first, &last);
        // More than one constraint means the last position holds something besides its point. By
        // poles that is enough to refuse; through points only a symmetric constraint or a G3
        // refuses, while a G1 or G2 lets the new point follow.
        if (last != nullptr && last->get_num_constraints() > 1) {
            int refusal = STSP_DONE;
            const char* text = nullptr;
            if (type == STSP_UI_TYPE_BY_POLES) {
                refusal = STSP_END_CONSTRAINED, text = kEndConstrainedPole;
            } else if (last->get_assigned_constr_type() == STSP_UI_CNSTR_SYMMETRIC) {
                refusal = STSP_END_HAS_SYMMETRY, text = kEndSymmetric;
            } else if (last->get_assigned_constr_type() == STSP_UI_CNSTR_G3) {
                refusal = STSP_END_HAS_G3, text = kEndG3;
            }
            if (refusal != STSP_DONE) {
                mtStatusArea(text);
                mark.undo();
                return refusal;
            }
        }
    }
    STSP_cnstr* c = STSP_cnstrFactory::create(this);
    c->set_constraint(STSP_UI_CNSTR_G0, point);
    // The key must be set before insert_constraint, which uses it to find the place and fails when
    // the key is already taken.
    c->assign_key(append);
    if (!insert_constraint(c)) {
        mark.undo();
        return STSP_KEY_PRESENT;
    }
    if (append) STSP__infer_constraint_at_first_position();
    reset_knots_or_parameters(true, true);
    const int status = update_so();
    // Codes from 200 up are refusals and take the new position back. Lower ones let it stand and
    // are passed on to the caller.
    if (status > 199) {
        mark.undo();
        return status;
    }
    reassign_keys();
    if (append) set_move_dir_info_for_poles(true);
    // Asked only now, because the index depends on where the key placed the new position.
    const int index = get_constr_index(c);
    update_sketch_vertices(&index, 1, true, false);
    return status;
}

int STSP::create_g0_constraint(tag_t point, bool append) {
    if (constraints == nullptr) return STSP_DONE;
    // The tests run from cheap to specific: the smart object's parameters are asked for only once
    // the point is known to be a smart object. A point without a port goes the ordinary way.
    if (append && point != NULL_TAG && routing_enabled() && SO_is_so(point)) {
        const Norvik::POINT_on_port_align_parms* aligned = ROUTE_ask_port_align_parms(SO_ask_parms(point));
        if (aligned != nullptr && aligned->port != NULL_TAG) return add_port_positions(point, aligned->port);
    }
    return add_position(point, append);
}

// Points aligned to a routing port: the host places as many points along
// the port as it wants the spline to have, and they replace the picked one.
int STSP::add_port_positions(tag_t point, tag_t port) {
    const bool use_distances = !ES_ROUTE_is_port_fixture_port(port) && get_size() > 0;
    int count = 0;
    double* distances = nullptr;
    // Set up before the call that allocates, so the distances are released on the early return for
    // fewer than 2 points as well.
    brevel::ScopeExit free_distances([&distances] { SM_free(distances); });
    const int asked = ROUTE_calc_distances_for_port(port, 2, use_distances, &count, &distances);
    if (asked != 0) ERROR_raise(kSource, __LINE__, asked, "no distances for routing port %u", port);
    if (count < 2) return add_position(point, true);
    // Every add_position below has its own mark inside this one. The inner mark covers a single
    // point, while undoing this one also takes back the points added before it.
    brevel::stsp::OperationMark mark;
    logical allocated = false;
    tag_t* points = nullptr;
    brevel::ScopeExit free_points([&] {
        // The callee says through allocated whether the array belongs to this method; otherwise it
        // must not be freed here.
        if (allocated) SM_free(points);
    });
    const int made = ROUTE_create_port_aligned_points(port, count, distances, &allocated, &points);
    if (made != 0) ERROR_raise(kSource, __LINE__, made, "no points aligned to routing port %u", port);
    if (count <= 0 || points == nullptr) {
        UPDATE_log_entity_to_delete(point);
        return STSP_DONE;
    }
    int status = STSP_DONE;
    for (int i = 0; i < count; ++i) {
        status = add_position(points[i], true);
        if (status > 200) {
            mark.undo();
            return status;
        }
    }
    // The placed points stand in for the picked one, which is logged for deletion only after the
    // loop has added them.
    if (status < 200) UPDATE_log_entity_to_delete(point);
    return status;
}

// Gives a drag that grabbed nothing a position of its own to move. If handles are already being
// edited it does nothing and leaves *handle null.
int STSP::create_g0_for_detached_drag(tag_t* handle) {
    *handle = NULL_TAG;
    if (edit_set != nullptr && OM_sizeof_set(edit_set) > 0) return STSP_DONE;
    brevel::stsp::OperationMark mark;
    tag_t point = NULL_TAG;
    int status = STSP__create_so_point(&point);
    if (status != STSP_DONE || point == NULL_TAG) {
        mark.undo();
        return status;
    }
    status = create_g0_constraint(point, true);
    if (status >= 200) {
        mark.undo();
        return status;
    }
    // The point was appended, so the last position is the new one, and its handle is what the drag
    // goes on with.
    STSP_cnstr *first = nullptr, *last = nullptr;
    get_end_constraints(&first, &last);
    if (last != nullptr) *handle = last->get_point_pole_handle();
    return status;
}

// ---- the dispatcher of the manager's events ----

int STSP::manage_constraint(int event, tag_t handle) {
    // The event is looked at first; the current gesture matters only when the event is neither a
    // deletion, the kept gesture nor a picked datum.
    if (event >= kDeleteSelected && event <= kDeleteG3) return delete_constraint(event, handle);
    if (event == kKeepGesture) return STSP__cache_gesture();
    if (event == kDatumPicked) return STSP__assign_symmetric_constraint();
    const int gesture = STSP__current_gesture();
    switch (gesture) {
    case kSinglePosition: return STSP__single_or_snap_position(kSinglePosition);
    case kSingleSelection: return STSP__single_selection();
    case kBeginDrag: return STSP__begin_drag();
    case kDragPosition:
    case kSnapDrag: return STSP__drag_or_snap_drag_position();
    case kEndDrag:
    case kSnapEndDrag:
        // The final move is applied before the drag is closed, so the position ends where the
        // gesture ended.
        STSP__drag_or_snap_drag_position();
        return STSP__end_drag();
    case kSnapPosition: return STSP__single_or_snap_position(kSnapPosition);
    case kReplay: {
        // Copied before the replay, and the cached gesture is freed only after the replay has run.
        const int deferred = deferred_gesture;
        const int status = deferred == kSingleSelection ? STSP__single_selection()
                                                        : STSP__single_or_snap_position(deferred);
        STSP__free_cached_gesture();
        return status;
    }
    default: return STSP_DONE;
    }
}

// ---- deleting ----

int STSP::get_delete_event(tag_t handle, bool* has_magnitude) {
    *has_magnitude = false;
    // Offers the deletion of the highest constraint the position holds. A handle without a
    // position falls back to deleting a position.
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) return kDeletePosition;
    *has_magnitude = c->get_constraint(STSP_UI_CNSTR_G1_MAGNITUDE) != NULL_TAG;
    switch (c->get_assigned_constr_type()) {
    // A point that is a smart object first loses only its associativity; a plain point has nothing
    // to give up but the position itself.
    case STSP_UI_CNSTR_G0: return c->is_constraint_so(STSP_UI_CNSTR_G0) ? kDeleteG0 : kDeletePosition;
    case STSP_UI_CNSTR_G1:
    // A symmetric constraint has no event of its own, which is why the G1 case in
    // is_cnstr_deletion_allowed also lowers s.
    case STSP_UI_CNSTR_SYMMETRIC: return kDeleteG1;
    case STSP_UI_CNSTR_G1_MAGNITUDE: return kDeleteMagnitude;
    case STSP_UI_CNSTR_G2: return kDeleteG2;
    case STSP_UI_CNSTR_G3: return kDeleteG3;
    default: return kDeletePosition;
    }
}

bool STSP::is_cnstr_deletion_allowed(int event, tag_t handle) {
    // Without a curve nothing can become underconstrained, and a G0 deletion keeps the position,
    // so the counts do not change.
    if (spline_tag == NULL_TAG || event == kDeleteG0) return true;
    Counts n;
    get_total_num_of_constrs(&n.p, &n.a, &n.b, &n.c, &n.s);
    if (STSP_cnstr* c = get_constraint(handle)) {
        if (c->is_point_pole_type(handle) && event == kDeletePosition) {
            n.drop_position(c);
        } else {
            // Only the deleted level goes: removing a G2 lowers b and leaves a, as the position
            // falls back to G1. A lone G2 end then needs 3 poles instead of 4.
            switch (event) {
            case kDeleteG1: n.a -= 1, n.s -= c->get_symmetric(); break;
            case kDeleteMagnitude: n.a -= 1; break;
            case kDeleteG2: n.b -= 1; break;
            case kDeleteG3: n.c -= 1; break;
            default: break;
            }
        }
    }
    if (n.p <= 1) return false;
    if (type == STSP_UI_TYPE_BY_POLES) {
        const STSP_UI_data_t* record = get_client_data();
        const bool single = record && record->settings && record->settings->single_segment;
        // Outside single segment, degree + 1 poles must remain: a cubic with 4 poles cannot lose
        // one, since 3 - 1 is less than 3. With single segment the degree does not count and the
        // position rule alone decides.
        if (single || n.p - 1 >= degree) return brevel::stsp::positions_allow(n.p, n.a, n.b, n.c, n.s);
        return false;
    }
    // A closed spline through points must keep 3 of them; an open one needs only the 2 tested
    // above.
    return !(periodic && n.p <= 2);
}

int STSP::delete_constraint(int event, tag_t handle) {
    STSP_cnstr* c = get_constraint(handle);
    // The general event is turned into a specific one first, because the permission check counts
    // by event.
    if (event == kDeleteSelected && c != nullptr) {
        if (c->is_point_pole_type(handle)) {
            event = kDeletePosition;
        } else {
            switch (c->get_spec_tool_handle_type(handle)) {
            case brevel::stsp::kToolMagnitude: event = kDeleteMagnitude; break;
            case brevel::stsp::kToolCurvature: event = kDeleteG2; break;
            case brevel::stsp::kToolTangent: event = kDeleteG1; break;
            default: break;
            }
        }
    }
    if (!is_cnstr_deletion_allowed(event, handle)) {
        mtStatusArea(kUnderConstrained);
        return STSP_UNDER_CONSTRAINED;
    }
    // The index is noted before the deletion, while the position is still in the list; the sketch
    // needs it after the update.
    std::vector<int> removed;
    if (c != nullptr && event == kDeletePosition && c->is_point_pole_type(handle) && in_sketch_case())
        removed.push_back(get_constr_index(c));
    brevel::stsp::OperationMark mark;
    if (c != nullptr) {
        if (c->is_point_pole_type(handle)) {
            if (event == kDeletePosition || event == kDeleteG0) {
                if (event == kDeletePosition && spline_tag != NULL_TAG) {
                    // The curve's own constraint is addressed by the position's index, so it has
                    // to go before delete_g0_constraint takes the position out of the list and
                    // deletes the object.
                    const int index = get_constr_index(c);
                    BCURVE_remove_constraint(spline_tag, index, index);
                }
                delete_g0_constraint(c, event, true);
            } else {
                c->delete_constraint(deleted_kind(event));
            }
        } else {
            // On a tool handle the handle itself tells which constraint goes, whatever the event
            // was.
            c->delete_constraint(c->get_constr_type(handle));
        }
    }
    const int status = update_so();
    if (status > 199) {
        mark.undo();
        return status;
    }
    reassign_keys();
    set_move_dir_info_for_poles(true);
    if (!removed.empty()) update_sketch_vertices(removed.data(), static_cast<int>(removed.size()), false, false);
    return status;
}

void STSP::delete_g0_constraint(STSP_cnstr* constraint, int event, bool reset) {
    if (constraint == nullptr) return;
    if (event == kDeleteG0) {
        // The position stays in the list and only its point changes, so no knots are reset even if
        // reset is set.
        constraint->make_g0_dumb();
        return;
    }
    if (event != kDeletePosition) return;
    constraint->LogAllObjectsToDelete();
    // Taken out of the list before it is deleted, so the list does not keep a dead pointer. The
    // caller must not use constraint afterwards.
    OM_remove_from_set(constraints, constraint);
    OM_delete_object(constraint);
    if (reset) reset_knots_or_parameters(true, true);
}

// ---- inserting ----

void STSP::can_insert_pole(tag_t handle, bool* before, bool* after) {
    *before = *after = false;
    STSP_cnstr* c = get_constraint(handle);
    if (type != STSP_UI_TYPE_BY_POLES || c == nullptr) return;
    const int i = get_constr_index(c), n = get_size();
    // The first pole has none before it and the last none after it. A closed spline is treated the
    // same way, with no wrap from the last pole to the first.
    if (i < 0 || n < 2) return;
    *after = i < n - 1;
    *before = i > 0;
}

int STSP::insert_pole(tag_t handle, bool after) {
    bool before_ok = false, after_ok = false;
    can_insert_pole(handle, &before_ok, &after_ok);
    if (after ? !after_ok : !before_ok) return STSP_DONE;
    brevel::stsp::OperationMark mark;
    STSP_cnstr* c = get_constraint(handle);
    const int i = get_constr_index(c);
    // can_insert_pole has already confirmed a neighbour on this side, so the index lies within the
    // list.
    auto* neighbour = static_cast<STSP_cnstr*>(constraints->at(after ? i + 1 : i - 1));
    double a[3] = {}, b[3] = {}, mid[3] = {};
    c->get_g0_or_g1_value(STSP_UI_CNSTR_G0, a);
    neighbour->get_g0_or_g1_value(STSP_UI_CNSTR_G0, b);
    // The new pole starts halfway: between (0, 0, 0) and (4, 2, 0) it lies at (2, 1, 0).
    for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (a[k] + b[k]);
    STSP_cnstr* pole = STSP_cnstrFactory::create(this);
    pole->set_constraint(STSP_UI_CNSTR_G0, new_point(mid));
    // Half a step puts the key between the two poles when keys are one apart: next to key 3 it is
    // 3.5 after or 2.5 before. reassign_keys follows a successful update.
    pole->set_key(c->get_key() + (after ? 0.5 : -0.5));
    if (!insert_constraint(pole)) {
        mark.undo();
        return STSP_KEY_PRESENT;
    }
    reset_knots_or_parameters(true, false);
    const int status = update_so();
    if (status < 200) {
        reassign_keys();
        set_move_dir_info_for_poles(true);
    }
    return status;
}

int STSP::insert_knot(const double position[3]) {
    if (type == STSP_UI_TYPE_THRU_POINTS) return STSP_NO_KNOT;
    const STSP_UI_data_t* record = get_client_data();
    if (record && record->settings && record->settings->single_segment) {
        mtStatusArea(kKnotSingleSegment);
        return STSP_NO_KNOT;
    }
    brevel::stsp::OperationMark mark;
    brevel::stsp::CurveRecord record_of_curve(spline_tag);
    if (record_of_curve.get() == nullptr) return STSP_NO_KNOT;
    // The knot is inserted into a copy, since bc_insert_knot edits the curve it is given and the
    // record belongs to CurveRecord.
    BCURVE_DATA* curve = BCURVE_copy(record_of_curve.get());
    if (curve == nullptr) ERROR_raise(kSource, __LINE__, ERROR_INTERNAL_CODE, "no memory for the curve record");
    brevel::ScopeExit free_curve([curve] { BCURVE_free(curve); });
    double t = -1.0, foot[3] = {};
    // Projects the picked position onto the curve to get the parameter t. Any result other than 1
    // ends the operation and is returned as it is.
    const int projected = em015a(curve, position, &t, foot);
    if (projected != 1) return projected;
    if (bc_insert_knot(curve, t, 1, kKnotTolerance) != 0) return STSP_NO_KNOT;
    // Saved first because replace_positions_by_poles sets the spline's periodicity anew.
    const bool was_periodic = periodic;
    if (!replace_positions_by_poles(*curve, false)) {
        mark.undo();
        return STSP_KEY_PRESENT;
    }
    // Must come after the positions were replaced, so that the knots match the new number of
    // poles.
    capture_knots(*curve);
    const int status = update_so();
    if (status == STSP_DONE) {
        if (!was_periodic) {
            STSP_cnstr *first = nullptr, *last = nullptr;
            get_end_constraints(&first, &last);
            for (STSP_cnstr* end : {first, last})
                if (end != nullptr) end->set_cnstr_tool_update_flag(true);
        }
        reassign_keys();
        set_move_dir_info_for_poles(true);
    }
    return status;
}

// The poles of the curve become the positions: an open spline keeps its
// first and last positions (their constraints stay), every other position
// goes and each remaining pole becomes a new point of the work part.
bool STSP::replace_positions_by_poles(const BCURVE_DATA& curve, bool reset_on_delete) {
    // The old count is kept because the list is emptied below, while the curve's constraints are
    // still addressed by the old indices.
    const int n = get_size();
    STSP_cnstr *first = nullptr, *last = nullptr;
    // Taking both ends out of the list keeps the deleting loop away from them. On a closed spline,
    // or with fewer than 2 positions, first and last stay null and each pole gets a new position.
    if (!periodic && n >= 2) {
        first = static_cast<STSP_cnstr*>(constraints->at(0));
        last = static_cast<STSP_cnstr*>(constraints->at(n - 1));
        OM_remove_from_set(constraints, first);
        OM_remove_from_set(constraints, last);
    }
    // Removes the curve's constraints for the positions about to go: 1 to 3 of 5 on an open
    // spline, 0 to 4 on a closed one.
    if (spline_tag != NULL_TAG && n > 0) {
        if (periodic)
            BCURVE_remove_constraint(spline_tag, 0, n - 1);
        else if (n > 2)
            BCURVE_remove_constraint(spline_tag, 1, n - 2);
    }
    // delete_g0_constraint removes the position from the list, so the loop keeps taking index 0
    // until nothing is left.
    while (constraints->count() > 0)
        delete_g0_constraint(static_cast<STSP_cnstr*>(constraints->at(0)), kDeletePosition, reset_on_delete);
    const int duplicated = brevel::stsp::duplicated_poles(curve);
    const int poles = curve.n_poles - duplicated;
    set_degree(curve.order - 1);
    set_type(STSP_UI_TYPE_BY_POLES);
    set_periodic(curve.closed != 0);
    if (first != nullptr) {
        first->set_key(0.0);
        // The kept ends get the first and last key of the new numbering, leaving the keys between
        // them free for the new poles. A failed insertion returns false, and the callers then undo
        // the whole change.
        last->set_key(static_cast<double>(poles - 1));
        if (!insert_constraint(first) || !insert_constraint(last)) return false;
    }
    // Half of the repeated poles are skipped at the start of the record. With 9 poles of which 3
    // are repeated, 6 positions are made from poles 1 to 6.
    const int skip = duplicated / 2;
    for (int j = 0; j < poles; ++j) {
        if (first != nullptr && (j == 0 || j == poles - 1)) continue;
        const double* h = BCURVE_pole(&curve, j + skip);
        // The record holds coordinates multiplied by the weight, so they are divided by it: (4, 2,
        // 0) with weight 2 is the point (2, 1, 0).
        const double at[3] = {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
        STSP_cnstr* c = STSP_cnstrFactory::create(this);
        c->set_constraint(STSP_UI_CNSTR_G0, new_point(at));
        c->set_key(static_cast<double>(j));
        if (!insert_constraint(c)) return false;
    }
    return true;
}

void STSP::capture_knots(const BCURVE_DATA& curve) {
    // A curve has as many knots as poles plus order: 6 poles at order 4 give 10. The repeated
    // poles of a closed curve count here.
    set_doubles(knotsAttId, curve.n_poles + curve.order, curve.knots);
}

// ---- the sketch's copy of a spline edited in a sketch ----

bool STSP::in_sketch_case() {
    const STSP_UI_data_t* record = get_client_data();
    return record != nullptr && record->mode == 2 && type == STSP_UI_TYPE_THRU_POINTS && spline_tag != NULL_TAG &&
           orig_spline_tag != NULL_TAG && SKET_ask_parent_sketch(orig_spline_tag) != NULL_TAG;
}

// The sketch's copy O of the spline follows the spline's curve S: its
// defining data, its sketch vertices and its spline dimensions.
void STSP::update_sketch_vertices(const int* indices, int count, bool add, bool toggle_closed) {
    if (!in_sketch_case() || count < 1) return;
    const tag_t curve = spline_tag, copy = orig_spline_tag;
    // Both answers are taken before anything changes, because the updates below may alter the
    // curves' data.
    const bool copy_has_data = BC_ask_spline_has_def_data(copy);
    const bool curve_has_data = BC_ask_spline_has_def_data(curve);
    if (add) {
        // An index of -1 means the position was not found in the list, so there is no vertex to
        // add.
        if (indices[0] == -1) return;
        STSP_UI__update_curve(copy, curve);
        // Indices count from 0 and sketch vertices from 1, hence the + 1. If the copy has no data
        // yet, its vertices are matched to the curve as a whole instead of adding one.
        if (curve_has_data) {
            if (copy_has_data)
                SKET_add_remove_cs2_vertex(copy, indices[0] + 1, 0);
            else
                CS2_synch_verts_between_splines(curve, copy);
        } else if (copy_has_data) {
            SKET_remove_cons_and_defining_points(SKET_ask_parent_sketch(copy), copy, false);
        }
    } else {
        if (curve_has_data && copy_has_data) {
            if (toggle_closed) {
                // Opening a closed spline removes no defining point: the data's periodicity is
                // switched and only the closing vertex goes.
                edit_defining_data(copy, [](BCDF_s* data) { BCDF_toggle_periodicity(data); });
                SKET_add_remove_cs2_vertex(copy, indices[0] + 1, 1);
            } else {
                std::vector<int> descending(indices, indices + count);
                // Removing from the highest index down keeps the remaining ones valid. For 1 and
                // 3, taking 1 out first would move the point at 3 to 2.
                std::sort(descending.begin(), descending.end(), std::greater<int>());
                for (int index : descending) {
                    edit_defining_data(copy, [index](BCDF_s* data) { BCDF_remove_defining_points(data, index, 1); });
                    SKET_add_remove_cs2_vertex(copy, index + 1, 1);
                }
            }
        } else if (copy_has_data) {
            SKET_remove_cons_and_defining_points(SKET_ask_parent_sketch(copy), copy, false);
        }
        // When removing, the shape is copied last, after the copy's data and vertices have lost
        // their points; when adding, it is copied first.
        STSP_UI__update_curve(copy, curve);
    }
    Sketch_SynchronizeSplineDimensions(copy);
}

}  // namespace Norvik
