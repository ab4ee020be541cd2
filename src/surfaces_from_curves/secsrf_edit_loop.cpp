// The classic section-surface edit loop: the method's edit step (the swoop
// drag for 23, the law extension edit for 25, the "Edit Section" dialog
// otherwise), the action the user chose, and on OK the check, the apply and
// the update.
#include <vector>

#include "frame/scope_guards.h"
#include "frame/undo_on_error.h"
#include "handles/swoop_drag.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmodel/secsrf_feature.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/secsrf_bridge.h"
#include "surfaces_from_curves/secsrf_cycle.h"
#include "surfaces_from_curves/secsrf_drag_ui.h"
#include "surfaces_from_curves/secsrf_edit_actions.h"
#include "surfaces_from_curves/secsrf_edit_section.h"
#include "surfaces_from_curves/secsrf_methods.h"
#include "surfaces_from_curves/ui_ext.h"

namespace brevel::secsrf {
namespace {

using P = Norvik::SECSRF_feature_parms;

constexpr int kEdgeError = 14;

struct Loop {
    Norvik::FEATURE_RECORD* frec;
    SECSRF_edit_data data{};
    int response = 0;
    int limit = 0;
    int restore = 1;
    int mark = 0;
    tag_t* faces[2] = {nullptr, nullptr};
    int counts[2] = {0, 0};
    bool drag_methods = false;
    int error = 0;
};

P* parms(Norvik::FEATURE_RECORD* frec) { return hx::secsrf::parms_of(frec); }

int control_count(const P& p) { return p.control_curves.length; }

CM_profile* control_curve(const P& p, int i) {
    auto* const* curves = static_cast<CM_profile* const*>(p.control_curves.elements);
    return curves && i < p.control_curves.length ? curves[i] : nullptr;
}

// Method 7 with two strings keeps its slope in the middle: [start, (none), end].
void open_middle_slot(Norvik::FEATURE_RECORD* frec, P& p) {
    if (p.creation_method != 7 || control_count(p) != 2) return;
    CM_profile* end = control_curve(p, 1);
    OM_set_array_length(&p, P::control_curvesAttId, 3);
    const int middle = 1, last = 2;
    OM_set_pointer_elem(&p, P::control_curvesAttId, nullptr, 1, &middle);
    OM_set_pointer_elem(&p, P::control_curvesAttId, end, 1, &last);
    CMP_fix_up_links(CMP_LINK, frec, end);
}

// OK on method 7 with the middle slot empty: the start string must lie on a
// face, then the array closes up again. False when it does not.
bool close_middle_slot(Loop& loop, P& p) {
    if (p.creation_method != 7 || control_count(p) != 3 || control_curve(p, 1) != nullptr) return true;
    tag_t face = NULL_TAG;
    const CM_profile* start = control_curve(p, 0);
    if (start == nullptr || SECSRF_ck_edge_in_profile(start, 1, &face) != 0 || face == NULL_TAG) {
        loop.error = kEdgeError;
        SECSRF_UI_is_valid(kEdgeError);
        return false;
    }
    CM_profile* end = control_curve(p, 2);
    const int middle = 1;
    OM_set_pointer_elem(&p, P::control_curvesAttId, end, 1, &middle);
    OM_set_array_length(&p, P::control_curvesAttId, 2);
    return true;
}

void refresh_after_drag(Loop& loop) {
    loop.data.drag_result = loop.response;
    if (const P* p = parms(loop.frec)) loop.data.side = p->side;
}

void replace_spine(Loop& loop) {
    int status = response_ok;
    bool respecify = false;
    SECSRF_replace_spine(loop.frec, &respecify, &status);
    if (loop.drag_methods && status != response_back && status != response_cancel) edit_shared().drag_allowed = false;
    if (!respecify) return;
    const P* p = parms(loop.frec);
    if (p == nullptr) return;
    if (SECSRF_has_a_radius_law(p))
        SECSRF_edit_radius_law(loop.frec, 1, &status);
    else if (SECSRF_has_an_angle_law(p))
        SECSRF_edit_angle_law(loop.frec, 1, &status);
    else
        SECSRF_edit_rho_law(loop.frec, 1, &status);
}

void replace_faces(Loop& loop, int set) {
    int status = response_ok;
    SM_free(loop.faces[set]);
    loop.faces[set] = nullptr;
    loop.counts[set] = 0;
    (set == 0 ? SECSRF_replace_face_set_1 : SECSRF_replace_face_set_2)(loop.frec, &loop.faces[set], &loop.counts[set],
                                                                       &status);
    if (loop.drag_methods && loop.counts[set] > 0) edit_shared().drag_allowed = false;
}

enum class Next { show_again, end };

// OK: checked, applied and logged for update when the feature is valid.
Next accept(Loop& loop) {
    P* p = parms(loop.frec);
    if (p == nullptr) return Next::end;
    const int method = p->creation_method;
    if (method == law_extension_method) return Next::end;
    if (!close_middle_slot(loop, *p)) return Next::show_again;
    if (SECSRF_is_fillet(p) || SECSRF_is_flange(p) || SECSRF_is_tangent(p))
        SECSRF_store_face_sets(loop.frec, loop.faces, loop.counts);
    if (!SECSRF_check_edit_data(loop.frec, &loop.data)) return Next::show_again;
    SECSRF_apply_edit_data(loop.frec, &loop.data);
    if (const int code = SECSRF_is_valid(p); code != 0) {
        SECSRF_UI_is_valid(code);
        return Next::show_again;
    }
    UPDATE_log_object_to_update(FREC_ask_feature_tag(loop.frec));
    if (method == swoop_method) UNDO_QJ_enable_redo_for_command(false);
    return Next::end;
}

// One pass: the edit step, then its action.
Next pass(Loop& loop) {
    loop.error = 0;
    const P* p = parms(loop.frec);
    if (p == nullptr) return Next::end;
    const int method = p->creation_method;
    if (method == swoop_method) {
        // The swoop drag tells whether the designer used it: only then is
        // there something for Back or Cancel to restore.
        bool used = false;
        loop.response = SWOOP_drag(loop.frec, 1, &used);
        loop.restore = used ? 1 : 0;
        refresh_after_drag(loop);
        loop.limit = 3;
    } else if (method == law_extension_method) {
        UI_EXT_edit(loop.frec, &loop.response);
        loop.limit = 3;
    } else {
        loop.response = SECSRF_edit_section_dialog(loop.frec, &loop.limit, &loop.data);
    }
    const EditButtons& b = edit_buttons();
    const int r = loop.response;
    int status = response_ok;
    if (r >= 1 && r < loop.limit) {
        SECSRF_replace_control_string(loop.frec, r - 1, &status);
        if (loop.drag_methods && status != response_back && status != response_cancel)
            edit_shared().drag_allowed = false;
    } else if (r > 0 && r == b.first_faces) {
        replace_faces(loop, 0);
    } else if (r > 0 && r == b.second_faces) {
        replace_faces(loop, 1);
    } else if (r > 0 && r == b.reverse_side) {
        loop.data.side = -loop.data.side;
    } else if (r > 0 && r == b.spine) {
        replace_spine(loop);
    } else if (r > 0 && r == b.rho_law) {
        SECSRF_edit_rho_law(loop.frec, 0, &status);
    } else if (r > 0 && r == b.radius) {
        SECSRF_edit_radius_law(loop.frec, 0, &status);
    } else if (r > 0 && r == b.angle) {
        SECSRF_edit_angle_law(loop.frec, 0, &status);
    } else if (r > 0 && r == b.drag) {
        loop.response = SECSRF_drag(loop.frec, 1);
        refresh_after_drag(loop);
    } else if (r == MT_BACK_RESPONSE || r == MT_CANCEL_RESPONSE) {
        if (loop.restore) cmtemp(&loop.mark);
        return Next::end;
    } else if (r == MT_OK_RESPONSE) {
        return accept(loop);
    } else {
        return Next::end;
    }
    return Next::show_again;
}

}  // namespace

int edit_loop(Norvik::FEATURE_RECORD* frec, int* response) {
    P* p = parms(frec);
    if (p == nullptr) return 0;
    Loop loop{frec};
    SECSRF_init_edit_data(frec, &loop.data);
    loop.drag_methods = p->creation_method == 21 || (p->creation_method == 16 && p->version > 3);
    edit_shared().drag_allowed = true;
    ScopeExit end([&loop] {
        for (tag_t*& faces : loop.faces) SM_free(faces);
        release_edit_rebuild();
        // The pass mark has served its purpose; what the edit did stays.
        if (loop.mark != 0) UNDO_QJ_delete_mark(loop.mark, nullptr);
    });
    cmtemp(&loop.mark);
    // A host error is a failed edit: the feature goes back to the mark, its
    // strings relinked and the ones picked meanwhile gone, before the mark goes.
    brevel::undo_on_error(
        [&] {
            open_middle_slot(frec, *p);
            while (pass(loop) == Next::show_again) {
            }
        },
        [&loop] {
            if (loop.mark != 0) cmtemp(&loop.mark);
        });
    if (response) *response = loop.response;
    return 0;
}

}  // namespace brevel::secsrf
