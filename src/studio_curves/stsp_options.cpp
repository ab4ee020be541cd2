// The studio spline's answers to the dialog's options (method, degree,
// closed, single segment, matched knots) and the rules that decide whether a
// continuity constraint may sit at a position: the degree a kind needs and
// the positions the constraints of a spline by poles need. Each change runs
// inside its own unnamed undo mark and refuses what the spline cannot honour.
#include <climits>

#include "hxcore/om_set.h"
#include "hxdialog/sel.h"
#include "hxeval/bcev.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/bcurve_general.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cnstr_internal.h"
#include "studio_curves/stsp_curve_record.h"
#include "studio_curves/stsp_operation_mark.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// The texts down to kSymmetryOneEnd go to the status area beside the returned status code. Some
// refusals return a code without any text, such as too few poles on a spline that already has a
// curve.
constexpr const char* kSingleSegmentLimit = "A single segment spline by poles of degree greater than 24 is not supported";
constexpr const char* kClosedNeeds3 = "3 points are necessary to create a closed spline";
constexpr const char* kAdditionalKnots =
    "Additional knots are created as degree is not sufficient to honor the desired constraints";
constexpr const char* kSymmetryOneEnd = "Spline through points can have symmetry constraint only at one of its ends";
// One segment of degree d has d + 1 poles, so 25 poles is degree 24, the limit the message above
// names.
constexpr int kSingleSegmentMaxPoles = 25;

// Counts of positions and of positions with at least a G1, G2, G3, and of
// symmetric positions.
struct Counts {
    // The counts overlap: a position with G2 counts in a and b, one with G3 in a, b and c, and a
    // symmetric one in a and s. A spline with a single G3 end therefore has a = b = c = 1.
    int p = 0, a = 0, b = 0, c = 0, s = 0;
};

// One row of the position rule: the ranges of S, C, B and A it matches and
// the positions it needs. The first matching row from the top decides.
struct PositionRow {
    // Both ends of a range belong to it, so {1, 1} matches just the value 1.
    int s_lo, s_hi, c_lo, c_hi, b_lo, b_hi, a_lo, a_hi;
    int minimum;
};
constexpr int kAny = INT_MAX;
// "S = 0, C = 1, A = 2: 6, 7 when also B = 2": the row above it already
// takes every S = 0, C = 1, B = 2 case, so 7 is never reached from here.
constexpr PositionRow kPositionRule[] = {
    {1, 1, 1, kAny, 0, kAny, 0, kAny, 8},
    {1, 1, 0, 0, 1, kAny, 0, kAny, 7},
    {1, 1, 0, 0, 0, 0, 2, 2, 6},
    {1, 1, 0, 0, 0, 0, 1, 1, 5},
    {2, 2, 0, kAny, 0, kAny, 0, kAny, 8},
    {0, 0, 2, 2, 0, kAny, 0, kAny, 8},
    {0, 0, 1, 1, 2, 2, 0, kAny, 7},
    {0, 0, 1, 1, 0, kAny, 2, 2, 6},
    {0, 0, 1, 1, 1, 1, 1, 1, 5},
    {0, 0, 0, 0, 2, 2, 0, kAny, 6},
    {0, 0, 0, 0, 1, 1, 2, 2, 5},
    {0, 0, 0, 0, 1, 1, 1, 1, 4},
    {0, 0, 0, 0, 0, 0, 2, 2, 4},
    {0, 0, 0, 0, 0, 0, 1, 1, 3},
};

// Inclusive at both ends, which lets kAny stand for a range without an upper limit.
bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Least degree for a constraint kind (G1 2, G2 and symmetric 3, G3 4).
int minimum_degree(int kind) {
    // Kinds not listed get 0, so G0 and the -1 of an unknown tool part pass the degree test at any
    // degree.
    switch (kind) {
    case STSP_UI_CNSTR_G1:
    case STSP_UI_CNSTR_G1_MAGNITUDE: return 2;
    case STSP_UI_CNSTR_G2:
    case STSP_UI_CNSTR_SYMMETRIC: return 3;
    case STSP_UI_CNSTR_G3: return 4;
    default: return 0;
    }
}

// The status a refused kind reports.
int refusal_of(int kind) {
    // is_cnstr_application_allowed stores this code before it tests anything and replaces it with
    // 0 once the kind is allowed. Its own code 236 stands for too few positions on a spline
    // through points.
    switch (kind) {
    case STSP_UI_CNSTR_G1:
    case STSP_UI_CNSTR_G1_MAGNITUDE: return 231;
    case STSP_UI_CNSTR_G2: return 232;
    case STSP_UI_CNSTR_G3: return 233;
    case STSP_UI_CNSTR_SYMMETRIC: return 235;
    default: return 0;
    }
}

Counts counts_of(Norvik::STSP* spline) {
    Counts n;
    spline->get_total_num_of_constrs(&n.p, &n.a, &n.b, &n.c, &n.s);
    return n;
}

// Without a client record there are no settings either. The change_ methods take null as nothing
// to do and return STSP_DONE.
STSP_UI_settings* settings_of(Norvik::STSP* spline) {
    STSP_UI_data_t* record = spline->get_client_data();
    return record ? record->settings : nullptr;
}

}  // namespace

namespace brevel::stsp {

bool degree_allows(int kind, int degree) { return degree >= minimum_degree(kind); }

bool positions_allow(int p, int a, int b, int c, int s) {
    // The first matching row gives the answer even when it refuses; later rows are not tried. With
    // a = 2, b = 1, c = 0 and s = 0 the row with minimum 5 matches, so 5 positions pass and 4 do
    // not.
    for (const PositionRow& r : kPositionRule)
        if (within(s, r.s_lo, r.s_hi) && within(c, r.c_lo, r.c_hi) && within(b, r.b_lo, r.b_hi) &&
            within(a, r.a_lo, r.a_hi))
            return p >= r.minimum;
    // Counts that match no row carry no minimum, for example a spline with only G0 positions.
    return true;
}

}  // namespace brevel::stsp

namespace Norvik {

// Answers for the counts as they would be after the change. Given a handle, position and kind are
// taken from it and the caller's values are ignored; with NULL_TAG the caller's own position and
// kind are tested. The early returns for a point handle, G0 and an interior G3 skip the message
// even when report is set.
bool STSP::is_cnstr_application_allowed(tag_t handle, STSP_cnstr* position, int kind, bool report, int* status) {
    int preset = 0;
    if (handle != NULL_TAG) {
        position = get_constraint(handle);
        // A handle without a position returns before *status is written, so the caller's value
        // stays in it.
        if (position == nullptr) return false;
        if (position->is_point_pole_type(handle)) {
            *status = 0;
            return true;
        }
        switch (position->get_spec_tool_handle_type(handle)) {
        case brevel::stsp::kToolMagnitude: kind = STSP_UI_CNSTR_G1_MAGNITUDE; break;
        case brevel::stsp::kToolCurvature: kind = STSP_UI_CNSTR_G2; break;
        case brevel::stsp::kToolTangent: kind = STSP_UI_CNSTR_G1; break;
        // No known tool part: the kind adds nothing to the counts below, and its refusal code is
        // 0.
        default: kind = -1; break;
        }
        preset = refusal_of(kind);
    } else {
        if (kind == STSP_UI_CNSTR_G0) {
            *status = 0;
            return true;
        }
        preset = refusal_of(kind);
        if (kind == STSP_UI_CNSTR_G3) {
            STSP_cnstr *first = nullptr, *last = nullptr;
            get_end_constraints(&first, &last);
            if (position != first && position != last) {
                *status = preset;  // offered at an interior position: refused without a word
                return false;
            }
        }
    }
    *status = preset;
    // Until a curve exists only the spline's degree setting can be tested. Once there is one, its
    // real order decides and the positions are counted as well.
    bool allowed = true;
    brevel::stsp::CurveRecord curve(spline_tag);
    if (curve.get() == nullptr) {
        allowed = brevel::stsp::degree_allows(kind, degree);
    } else {
        // The order is the degree plus one: a curve of order 4 has degree 3, which allows G2 and
        // symmetric but refuses G3.
        allowed = brevel::stsp::degree_allows(kind, curve.get()->order - 1);
        // By poles the position count matters for each kind, through points only for a symmetric
        // one. A G1, G2 or G3 on a spline through points passes on degree alone, and a closed
        // spline is not counted at all.
        const bool counted = type == STSP_UI_TYPE_BY_POLES || kind == STSP_UI_CNSTR_SYMMETRIC;
        if (allowed && !periodic && counted && position != nullptr) {
            Counts n = counts_of(this);
            // The point itself is one of the constraints held: 2 means a G1 or a symmetric
            // constraint on top of it, 3 a G2 and 4 a G3.
            const int held = position->get_num_constraints();
            const bool symmetric = position->get_symmetric() != 0;
            if (held == 2) {
                const bool same = symmetric ? kind == STSP_UI_CNSTR_SYMMETRIC
                                            : kind == STSP_UI_CNSTR_G1 || kind == STSP_UI_CNSTR_G1_MAGNITUDE;
                if (!same) {
                    // A different kind replaces what the position holds, so the old share leaves
                    // the counts before the new one is added below.
                    n.a -= 1;
                    n.s -= symmetric ? 1 : 0;
                }
            } else if (held == 3 && kind != STSP_UI_CNSTR_G2) {
                // Going from G2 to G1 at a lone constrained end turns a = 1, b = 1 into 0, 0 and
                // then into a = 1, b = 0, so by poles the minimum falls from 4 positions to 3.
                n.a -= 1;
                n.b -= 1;
            } else if (held == 4 && kind != STSP_UI_CNSTR_G3) {
                n.a -= 1;
                n.b -= 1;
                n.c -= 1;
            }
            // Adds the new kind with the lower levels it includes; a G3 raises a, b and c
            // together.
            switch (kind) {
            case STSP_UI_CNSTR_G1:
            case STSP_UI_CNSTR_G1_MAGNITUDE: n.a += 1; break;
            case STSP_UI_CNSTR_G2: n.a += 1, n.b += 1; break;
            case STSP_UI_CNSTR_G3: n.a += 1, n.b += 1, n.c += 1; break;
            case STSP_UI_CNSTR_SYMMETRIC: n.a += 1, n.s += 1; break;
            default: break;
            }
            if (type == STSP_UI_TYPE_BY_POLES) {
                // By poles the table decides, and a refusal keeps the kind's own code from preset.
                allowed = brevel::stsp::positions_allow(n.p, n.a, n.b, n.c, n.s);
            } else if (2 * (n.p + n.a + n.b + n.c) - 2 < curve.get()->order) {
                // Reached only for a symmetric constraint on a spline through points. Two points
                // with that one constraint give 2 * (2 + 1) - 2 = 4, enough for order 4 but not
                // for order 5, which is refused with 236.
                allowed = false;
                *status = 236;
            }
        }
    }
    if (allowed) *status = 0;
    // The message routine is called on success too, and then gets 0.
    if (report) STSP__give_constr_appl_status_message(*status);
    return allowed;
}

// Fills the flags by fixed slot: 0 for G0, 1 for G1, 3 for G2, 4 for G3 and 5 for symmetric. Slot
// 2 stays false. With no position found, slot 0 is false as well.
void STSP::GetPossibleConstraintMethods(tag_t handle, STSP_cnstr* position, bool flags[6]) {
    for (int i = 0; i < 6; ++i) flags[i] = false;
    if (handle != NULL_TAG) position = get_constraint(handle);
    if (position == nullptr) return;
    int status = 0;
    // The handle has done its work in finding the position. Passing it on would make the check
    // take the kind from the handle's own tool part instead of the kind asked about here.
    flags[4] = is_cnstr_application_allowed(NULL_TAG, position, STSP_UI_CNSTR_G3, true, &status);
    flags[3] = is_cnstr_application_allowed(NULL_TAG, position, STSP_UI_CNSTR_G2, true, &status);
    flags[5] = is_cnstr_application_allowed(NULL_TAG, position, STSP_UI_CNSTR_SYMMETRIC, false, &status);
    flags[1] = is_cnstr_application_allowed(NULL_TAG, position, STSP_UI_CNSTR_G1, true, &status);
    flags[0] = true;
}

// Datums serve a symmetric constraint, so the handle must be the tangent tool of the first or last
// position. The earliest refusals return without writing *status.
bool STSP::can_enable_datums(tag_t handle, int* status) {
    STSP_cnstr* position = get_constraint(handle);
    if (position == nullptr || position->get_spec_tool_handle_type(handle) != brevel::stsp::kToolTangent) return false;
    STSP_cnstr *first = nullptr, *last = nullptr;
    get_end_constraints(&first, &last);
    if (position != first && position != last) return false;
    if (type == STSP_UI_TYPE_THRU_POINTS) {
        STSP_cnstr* other = position == first ? last : first;
        // With a single position first and last are the same object, which must not count as its
        // own opposite end.
        if (other != nullptr && other != position && other->get_assigned_constr_type() == STSP_UI_CNSTR_SYMMETRIC) {
            *status = STSP_SYMMETRY_ONE_END;
            mtStatusArea(kSymmetryOneEnd);
            return false;
        }
        // *status is read here before this call has written it, so the caller has to pass in an
        // initialised value.
        if (*status == STSP_SYMMETRY_ONE_END) mtStatusArea(kSymmetryOneEnd);
    }
    return is_cnstr_application_allowed(NULL_TAG, position, STSP_UI_CNSTR_SYMMETRIC, true, status);
}

void STSP::config_sel_for_datums(bool datums) {
    STSP_UI_data_t* record = get_client_data();
    if (record == nullptr || record->selection == nullptr) return;
    QJUI_selection_s* selection = record->selection;
    SEL_disable_all_types(&selection->type_filter);
    // The spline's own type, and the datum plane and datum axis.
    static constexpr int kTypes[] = {9, 197, 196};
    // The count cuts the array from the front: 1 leaves the spline's own type alone, 3 adds both
    // datums. The spline's type must therefore stay first in kTypes.
    SEL_enable_rm_types(selection, datums ? 3 : 1, kTypes);
    SEL_set_object_selection(selection, 15);
}

// ---- the dialog's options ----

int STSP::change_method() {
    const STSP_UI_settings* s = settings_of(this);
    // Only a spline through points gets past this line; a spline by poles is not converted back.
    if (s == nullptr || type == s->method || type == STSP_UI_TYPE_BY_POLES) return STSP_DONE;
    brevel::stsp::CurveRecord curve(spline_tag);
    if (curve.get() == nullptr) return STSP_CANNOT_READ_CURVE;
    brevel::stsp::OperationMark mark;
    const BCURVE_DATA& c = *curve.get();
    if (!c.closed && s->single_segment && brevel::stsp::pole_count(c) > kSingleSegmentMaxPoles) {
        mtStatusArea(kSingleSegmentLimit);
        // A plain return keeps what was done: the mark's destructor takes changes back only while
        // an exception is leaving. Each refusal that must leave no trace therefore calls undo()
        // itself.
        mark.undo();
        return STSP_SINGLE_SEGMENT_DEGREE;
    }
    if (!replace_positions_by_poles(c, true)) {
        mark.undo();
        return STSP_KEY_PRESENT;
    }
    // Has to follow the replacement, because every position deleted there resets the knots, which
    // would discard the captured ones.
    if (!s->single_segment) capture_knots(c);
    const int status = update_so();
    if (status == STSP_DONE) {
        reassign_keys();
        set_move_dir_info_for_poles(true);
    }
    return status;
}

// First decides whether the wanted degree can be honoured, then changes it in a second step, so a
// refusal sets no mark and has nothing to undo.
int STSP::change_degree() {
    const STSP_UI_settings* s = settings_of(this);
    if (s == nullptr) return STSP_DONE;
    const int wanted = s->degree;
    int status = STSP_DONE;
    bool change = wanted != degree;
    if (change) {
        const Counts n = counts_of(this);
        if (spline_tag == NULL_TAG) {
            if (n.p < 2) {
                status = STSP_CANNOT_BUILD_YET;
                change = false;
            } else if (type == STSP_UI_TYPE_BY_POLES && wanted >= n.p) {
                // Degree d needs d + 1 poles: with 4 poles a wanted degree of 4 is refused and the
                // text asks for 5.
                char text[128];
                std::snprintf(text, sizeof text, "%d poles are necessary to create a spline", wanted + 1);
                mtStatusArea(text);
                status = STSP_CANNOT_BUILD_YET;
                change = false;
            }
        } else if (type == STSP_UI_TYPE_BY_POLES && wanted >= n.p) {
            status = STSP_TOO_FEW_POLES;
            change = false;
        } else {
            // Every kind present is checked, not only the first: a symmetric
            // end does not vouch for a G3 elsewhere, which needs degree 4.
            const struct {
                // Since the counts overlap, the order picks the code: a G3 end also counts in b
                // and a, but at a wanted degree of 1 the G3 code is found first and reported.
                int count, kind, refusal;
            } present[] = {{n.s, STSP_UI_CNSTR_SYMMETRIC, STSP_DEGREE_TOO_LOW_SYMMETRIC},
                           {n.c, STSP_UI_CNSTR_G3, STSP_DEGREE_TOO_LOW_G3},
                           {n.b, STSP_UI_CNSTR_G2, STSP_DEGREE_TOO_LOW_G2},
                           {n.a, STSP_UI_CNSTR_G1, STSP_DEGREE_TOO_LOW_G1}};
            for (const auto& k : present)
                if (k.count > 0 && !brevel::stsp::degree_allows(k.kind, wanted)) {
                    status = k.refusal;
                    change = false;
                    break;
                }
        }
    }
    if (change) {
        brevel::stsp::OperationMark mark;
        // The new degree must be in place before the knots are reset and the curve is rebuilt from
        // it.
        set_degree(wanted);
        reset_knots_or_parameters(true, false);
        status = update_so();
        if (status == STSP_DONE)
            reassign_keys();
        else
            mark.undo();
    }
    // Looks at the wanted degree even when the change was refused or not needed. At degree 1 or 2
    // no symmetric constraint is possible, so the datums leave the selection.
    if (!brevel::stsp::degree_allows(STSP_UI_CNSTR_SYMMETRIC, wanted)) config_sel_for_datums(false);
    return status;
}

int STSP::change_periodicity() {
    const STSP_UI_settings* s = settings_of(this);
    if (s == nullptr) return STSP_DONE;
    // Set before the checks because some refusals come after set_periodic and the knot reset,
    // which undo() then has to take back.
    brevel::stsp::OperationMark mark;
    const int p = get_size();
    const bool closing = s->closed != 0;
    if (closing) {
        int refusal = STSP_DONE;
        if (p < 3) {
            if (spline_tag == NULL_TAG) {
                refusal = STSP_CANNOT_BUILD_YET;
            } else {
                refusal = STSP_CLOSED_NEEDS_3;
                if (type == STSP_UI_TYPE_THRU_POINTS) mtStatusArea(kClosedNeeds3);
            }
        } else if (STSP__start_and_end_coincide()) {
            refusal = STSP_CLOSED_ENDS_COINCIDE;
        } else {
            set_periodic(true);
        }
        reset_knots_or_parameters(true, true);
        if (refusal != STSP_DONE) {
            mark.undo();
            return refusal;
        }
    } else {
        set_periodic(false);
        reset_knots_or_parameters(true, true);
    }
    // A closed spline by poles has no ends to constrain, so anything beyond the point itself at
    // the first or last pole refuses the closing.
    if (periodic && type == STSP_UI_TYPE_BY_POLES) {
        STSP_cnstr *first = nullptr, *last = nullptr;
        get_end_constraints(&first, &last);
        if (first != nullptr && first->get_num_constraints() > 1) {
            mark.undo();
            return STSP_CLOSED_FIRST_POLE;
        }
        if (last != nullptr && last->get_num_constraints() > 1) {
            mark.undo();
            return STSP_CLOSED_LAST_POLE;
        }
        for (STSP_cnstr* end : {first, last})
            if (end != nullptr && end->get_cnstr_method() == STSP_UI_METHOD_SPECIFIED)
                end->set_cnstr_method(STSP_UI_METHOD_NONE);
    }
    const int status = update_so();
    if (status == STSP_DONE) {
        reassign_keys();
        // p is one past the last index, which stands for the closing vertex. With 5 points,
        // closing adds sketch vertex 6 and opening removes it.
        update_sketch_vertices(&p, 1, closing, !closing);
    } else {
        mark.undo();
    }
    return status;
}

int STSP::change_segmentation() {
    const STSP_UI_settings* s = settings_of(this);
    // Only switching the single segment on changes the spline here; switching it off returns at
    // once.
    if (s == nullptr || type != STSP_UI_TYPE_BY_POLES || !s->single_segment) return STSP_DONE;
    brevel::stsp::OperationMark mark;
    const int p = get_size();
    if (p < 2) return STSP_DONE;
    if (p > kSingleSegmentMaxPoles) {
        mtStatusArea(kSingleSegmentLimit);
        mark.undo();
        return STSP_SINGLE_SEGMENT_DEGREE;
    }
    // Must compare before set_degree, after which p and degree + 1 would agree. With 6 poles at
    // degree 3 the knots are reset and the degree becomes 5.
    if (p != degree + 1) reset_knots_or_parameters(true, false);
    set_degree(p - 1);
    const int status = update_so();
    if (status == STSP_DONE)
        reassign_keys();
    else
        mark.undo();
    return status;
}

int STSP::change_match_knots() {
    const STSP_UI_settings* s = settings_of(this);
    if (s == nullptr || type != STSP_UI_TYPE_THRU_POINTS) return STSP_DONE;
    brevel::stsp::OperationMark mark;
    const int p = get_size();
    if (p < 2) {
        mark.undo();
        return STSP_CANNOT_BUILD_YET;
    }
    const bool matching = s->matched_knot != 0;
    if (matching) {
        set_match_knots(true);
        set_periodic(false);  // matched knots and a closed spline exclude each other
        // The count is taken from the curve as it stands before the update. Four points bound 3
        // segments, so a fourth segment means extra knots and shows the text.
        if (spline_tag != NULL_TAG && STSP_UI__count_segments(spline_tag) > p - 1) mtStatusArea(kAdditionalKnots);
        reset_knots_or_parameters(false, true);
    } else {
        // Switching matching off does not close the spline again if switching it on had opened it.
        set_match_knots(false);
    }
    const int status = update_so();
    if (status != STSP_DONE) {
        mark.undo();
        return status;
    }
    // Only after a successful update, so a refused change does not reach the curve's defining
    // data.
    if (matching && BC_ask_spline_has_def_data(spline_tag)) BC_delete_df_data(spline_tag);
    reassign_keys();
    return status;
}

}  // namespace Norvik
