// On a spline by poles a continuity constraint at an end is carried by the
// poles next to it: a G1 fixes the line the second pole lies on, a G2 ties
// the third pole too, a G3 or a symmetric constraint the fourth. Here the
// spline works out which poles an end ties, restricts how they may be
// dragged, marks their tools for refresh and writes their kernel positions
// back into their points. A spline through points has no tied poles.
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_operation_mark.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// An end of the spline with the positions next to it, nearest first (null
// where the spline has fewer).
struct End {
    Norvik::STSP_cnstr* end = nullptr;
    Norvik::STSP_cnstr* neighbour[3] = {nullptr, nullptr, nullptr};
    bool last = false;
};

// How many neighbours the end's assigned kind ties.
int tied_count(int kind) {
    switch (kind) {
    case STSP_UI_CNSTR_G1:
    case STSP_UI_CNSTR_G1_MAGNITUDE: return 1;
    case STSP_UI_CNSTR_G2: return 2;
    case STSP_UI_CNSTR_G3:
    case STSP_UI_CNSTR_SYMMETRIC: return 3;
    default: return 0;
    }
}

}  // namespace

namespace Norvik {

namespace {

// The first end, then the last.
void ends_of(Norvik::OM::Set* set, End ends[2]) {
    const int n = set ? set->count() : 0;
    if (n == 0) return;
    for (int e = 0; e < 2; ++e) {
        End& end = ends[e];
        end.last = e == 1;
        const int at = end.last ? n - 1 : 0;
        end.end = static_cast<STSP_cnstr*>(set->at(at));
        for (int k = 0; k < 3; ++k) {
            const int i = end.last ? at - 1 - k : at + 1 + k;
            end.neighbour[k] = i >= 0 && i < n ? static_cast<STSP_cnstr*>(set->at(i)) : nullptr;
        }
    }
}

// The end and the neighbours its kind ties, each once.
template <typename Visit>
void for_tied(const End& e, bool with_end, Visit visit) {
    if (e.end == nullptr) return;
    const int tied = tied_count(e.end->get_assigned_constr_type());
    if (tied == 0) return;
    if (with_end) visit(e.end);
    for (int k = 0; k < tied; ++k)
        if (e.neighbour[k] != nullptr) visit(e.neighbour[k]);
}

}  // namespace

void STSP::set_move_dir_info_for_poles(bool reset_all) {
    if (type != STSP_UI_TYPE_BY_POLES || spline_tag == NULL_TAG) return;
    if (reset_all) {
        const double none[6] = {};
        for (auto* member : *constraints) static_cast<STSP_cnstr*>(member)->set_move_dir_info(none, STSP_UI_C1_FREE);
    }
    End ends[2];
    ends_of(constraints, ends);
    for (const End& e : ends) {
        if (e.end == nullptr) continue;
        const int k = e.end->get_assigned_constr_type();
        double line[6] = {};
        if (!e.end->get_g0_or_g1_value(k == STSP_UI_CNSTR_SYMMETRIC ? STSP_UI_CNSTR_SYMMETRIC : STSP_UI_CNSTR_G1,
                                        &line[3]))
            continue;
        // The tangent line points from the end into the spline.
        if (e.last)
            for (int i = 3; i < 6; ++i) line[i] = -line[i];
        e.end->get_constr_handle_pos(STSP_UI_CNSTR_G0, line);
        // Conditions of neighbours 1, 2, 3 by the end's kind (-1: untouched).
        int conditions[3] = {-1, -1, -1};
        switch (k) {
        case STSP_UI_CNSTR_G1:
        case STSP_UI_CNSTR_G1_MAGNITUDE: conditions[0] = k; break;
        case STSP_UI_CNSTR_G2:
        case STSP_UI_CNSTR_G3: {
            const bool magnitude = e.end->get_constraint(STSP_UI_CNSTR_G1_MAGNITUDE) != NULL_TAG;
            conditions[0] = magnitude ? STSP_UI_C1_FIXED : STSP_UI_C1_FORWARD;
            conditions[1] = STSP_UI_C1_FREE;
            if (k == STSP_UI_CNSTR_G3) conditions[2] = STSP_UI_C1_FREE;
            break;
        }
        case STSP_UI_CNSTR_SYMMETRIC:
            conditions[0] = STSP_UI_C1_FORWARD, conditions[1] = conditions[2] = STSP_UI_C1_FREE;
            break;
        default: break;
        }
        for (int i = 0; i < 3; ++i)
            if (conditions[i] >= 0 && e.neighbour[i] != nullptr) e.neighbour[i]->set_move_dir_info(line, conditions[i]);
    }
}

void STSP::sync_so_with_g0_handle_for_poles() {
    if (type != STSP_UI_TYPE_BY_POLES || edit_set == nullptr || OM_sizeof_set(edit_set) == 0) return;
    brevel::stsp::OperationMark mark;
    Norvik::OM::Set* held = OM_create_set();
    End ends[2];
    ends_of(constraints, ends);
    for (const End& e : ends) {
        if (e.end == nullptr) continue;
        const int tied = tied_count(e.end->get_assigned_constr_type());
        for (int k = 0; k < tied; ++k) {
            STSP_cnstr* n = e.neighbour[k];
            if (n == nullptr) continue;
            OM_insert_into_set(held, n);
            if (tied >= 2) n->sync_so_with_g0_handle();
        }
        if (held->count() > 0) {
            bool taken = false;
            for (int i = held->count() - 1; i >= 0; --i) {
                Norvik::OM::Object* member = held->at(i);
                STSP_cnstr* c = static_cast<STSP_cnstr*>(member);
                if (OM_is_member_of_tag_set(edit_set, c->get_point_pole_handle())) {
                    OM_remove_from_set(held, c);
                    taken = true;
                }
            }
            if (taken)
                for (int i = 0; i < held->count(); ++i) static_cast<STSP_cnstr*>(held->at(i))->sync_so_with_g0_handle();
        }
        OM_delete_all_from_set(held);
    }
    OM_delete_object(held);
}

void STSP::set_tool_update_flags_at_ends(bool only_edited) {
    if (type != STSP_UI_TYPE_BY_POLES) return;
    End ends[2];
    ends_of(constraints, ends);
    for (const End& e : ends) {
        if (e.end == nullptr) continue;
        if (!only_edited) {
            for_tied(e, true, [](STSP_cnstr* c) { c->set_cnstr_tool_update_flag(true); });
            continue;
        }
        const int tied = tied_count(e.end->get_assigned_constr_type());
        // A position is edited when one of its handles (marker or tool part) is.
        auto edited = [this](STSP_cnstr* c) {
            if (c == nullptr) return false;
            for (tag_t h = get_next_in_edit_set(NULL_TAG); h != NULL_TAG; h = get_next_in_edit_set(h))
                if (get_constraint(h) == c) return true;
            return false;
        };
        bool any = edited(e.end);
        for (int k = 0; k < tied; ++k) {
            if (any && e.neighbour[k] != nullptr) e.neighbour[k]->set_cnstr_tool_update_flag(true);
            any = any || edited(e.neighbour[k]);
        }
    }
}

void STSP::reset_tool_update_flags_for_all() {
    if (constraints == nullptr) return;
    for (auto* member : *constraints) {
        auto* c = static_cast<STSP_cnstr*>(member);
        if (c->get_cnstr_method() != STSP_UI_METHOD_SPECIFIED) c->set_cnstr_tool_update_flag(false);
    }
}

void STSP::load_influenced_pole_set() {
    if (type != STSP_UI_TYPE_BY_POLES) return;
    End ends[2];
    ends_of(constraints, ends);
    for (const End& e : ends)
        for_tied(e, true, [this](STSP_cnstr* c) {
            if (!OM_is_member_of_set(influenced_poles, c)) OM_insert_into_set(influenced_poles, c);
        });
}

void STSP::refresh_influenced_pole_set() {
    if (influenced_poles != nullptr) OM_delete_all_from_set(influenced_poles);
}

bool STSP::is_influenced_pole(STSP_cnstr* c) {
    return influenced_poles != nullptr && c != nullptr && OM_is_member_of_set(influenced_poles, c);
}

}  // namespace Norvik
