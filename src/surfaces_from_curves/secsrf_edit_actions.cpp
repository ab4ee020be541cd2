// The classic section-surface edit's actions on the feature's parameters:
// control strings, face sets, spine, laws, and the check and apply on OK.
#include "surfaces_from_curves/secsrf_edit_actions.h"

#include <cmath>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/secsrf_feature.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/cproj_parms.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/law_ui.h"
#include "hxsteps/secsrf_steps.h"
#include "hxuihelp/exp_ui.h"
#include "hxundo/kernel_interface.h"
#include "surfaces_from_curves/secsrf_bridge.h"
#include "surfaces_from_curves/secsrf_cycle.h"
#include "surfaces_from_curves/secsrf_methods.h"
#include "surfaces_from_curves/secsrf_parm_steps.h"

namespace brevel::secsrf {
namespace {

using P = Norvik::SECSRF_feature_parms;

constexpr int kMissingFaces = 674021;
constexpr int kKernelResolution = 1;
constexpr double kSameValue = 1e-10;
constexpr int kNoSpineFlags = 4;  // i_values up to the second no-spine flag
constexpr int kDragVersion = 4;

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

P* parms(Norvik::FEATURE_RECORD* frec) { return hx::secsrf::parms_of(frec); }

std::vector<int> ints_of(const P& p) {
    const int* v = static_cast<const int*>(p.i_values.elements);
    return v ? std::vector<int>(v, v + p.i_values.length) : std::vector<int>{};
}

CM_profile* control_curve(const P& p, int i) {
    auto* const* curves = static_cast<CM_profile* const*>(p.control_curves.elements);
    return curves && i >= 0 && i < p.control_curves.length ? curves[i] : nullptr;
}

double value_of(Norvik::EXP_expression* object) {
    double value = 0;
    if (object) EXP_ask_value_of_exp(EXP_ask_exp_of_object(object), &value);
    return value;
}

bool drag_method(const P& p) { return p.creation_method == 21 || (p.creation_method == 16 && p.version > 3); }

// The profile no longer held by the feature goes even when its links
// cannot be undone. 0, or the host's code when it kept the profile.
int release_profile(Norvik::FEATURE_RECORD* frec, CM_profile* profile) {
    if (profile == nullptr) return 0;
    int kept = 0;
    ScopeExit remove([frec, profile, &kept] { kept = CMP_delete_profile(1, frec, profile); });
    CMP_fix_up_links(CMP_UNLINK, frec, profile);
    remove.end();
    return kept;
}

// Picks a string (optional or not) with `old` highlighted for the pick:
// the slot holds the pick when *status is 3.
void pick_string(Norvik::FEATURE_RECORD* frec, const char* cue, bool optional, CM_profile* old, CMP_profile_s& slot,
                 int* status) {
    CMP_reset_cmp_profile(&slot);
    if (old) SECSRF_temp_highlight_profile(old, 1);
    ScopeExit unhighlight([old] {
        if (old) SECSRF_temp_highlight_profile(old, -1);
    });
    *status = response_ok;
    // The pick is let go of unless it is taken, whatever host error comes first.
    ScopeExit let_go([&slot] { SECSRF_unselect_profile(&slot); });
    const int failed = optional ? SECSRF_get_opt_profile(cue, 0, frec, &slot, status)
                                : SECSRF_get_profile(cue, 0, frec, &slot, status);
    // A pick that failed, or whose highlight cannot be taken off, is let go
    // of as a Cancel, so nothing stays lit and nothing is half replaced.
    if (failed != 0) *status = response_cancel;
    if (*status != response_back && *status != response_cancel && SECSRF_unhilite_profile(&slot) == 0) {
        let_go.release();
        return;
    }
    if (*status != response_back) *status = response_cancel;
    let_go.end();
}

// Method 7: whether control string 0's edges lie on a face.
bool start_string_on_face(const P& p) {
    tag_t face = NULL_TAG;
    const CM_profile* start = control_curve(p, 0);
    return start != nullptr && SECSRF_ck_edge_in_profile(start, 1, &face) == 0 && face != NULL_TAG;
}

void replace_face_set(Norvik::FEATURE_RECORD* frec, int set, tag_t** faces, int* count, int* status) {
    P* p = parms(frec);
    *faces = nullptr;
    *count = 0;
    if (p == nullptr) return;
    const Norvik::OM::VariableArray& current = set == 0 ? p->tangent_faces_1 : p->tangent_faces_2;
    const tag_t* refs = static_cast<const tag_t*>(current.elements);
    std::vector<tag_t> shown;
    bool missing = false;
    for (int i = 0; refs && i < current.length; ++i) {
        const tag_t kernel_face = ASSO_ask_keld_tag_of_fref(refs[i]);
        const tag_t face = ASSO_ask_qj_eid_of_fref(refs[i]);
        if (kernel_face == NULL_TAG || face == NULL_TAG || SUP_ask_suppress_frec(frec)) {
            missing = true;
            continue;
        }
        SECSRF_temp_highlight_face(face, 1);
        shown.push_back(face);
    }
    if (missing) CMERR_print_error(kMissingFaces);
    ScopeExit unhighlight([&shown] {
        for (tag_t face : shown) SECSRF_temp_highlight_face(face, -1);
    });
    *status = response_ok;
    SECSRF_get_face_wall(set == 0 ? "First Set of Faces" : "Second Set of Faces", frec, faces, count, "Edit Section",
                         status);
    for (int i = 0; *faces && i < *count; ++i) DSS_HILT_unhighlight_object((*faces)[i]);
}

struct LawKind {
    const Norvik::OM::AttributeId& att;
    Norvik::MODL_law* P::*member;
    double* values;
    const char* cue;
};

bool rho_in_range(int section_type, const double v[2]) {
    const double high = section_type != 0 ? 0.75 : 0.9999;
    const bool in = v[0] >= 0.0001 && v[0] <= high && v[1] >= 0.0001 && v[1] <= high;
    if (!in) tell(section_type != 0 ? "Rho must be between 0.0001 and 0.75" : "Rho must be between 0.0001 and 0.9999");
    return in;
}

bool rho_acceptable(const P& p, const double v[2]) { return rho_in_range(p.section_type, v); }

// One law edit: the law edited as a copy, or created; then stored,
// evaluated along the spine and checked. A value the check refuses is
// edited again.
void edit_law(Norvik::FEATURE_RECORD* frec, const LawKind& kind, int mode, bool (*acceptable)(const P&, const double*),
              int* status) {
    for (;;) {
        P* p = parms(frec);
        if (p == nullptr) return;
        const C_MSG_s cue = C_MSG_title(kind.cue);
        const C_MSG_s empty = C_MSG_title("");
        const C_MSG_s* texts[MODL_LAW_UI_TEXTS];
        texts[0] = &cue;
        for (int i = 1; i < MODL_LAW_UI_TEXTS; ++i) texts[i] = &empty;
        const CM_profile* spine = p->spine_curve;
        Norvik::MODL_law* old = p->*kind.member;
        Norvik::MODL_law* law = nullptr;
        *status = response_ok;
        if (old != nullptr) {
            law = MODL_law_copy_parm(old);
            if (law == nullptr) return;
            if (MODL_law_ui_e_sp_pm(false, texts, mode, spine, kind.values, nullptr, law, status) != 1) {
                MODL_law_feat_swap_law(frec, law, law);
                *status = response_back;
                return;
            }
            MODL_law_fix_up_links(2, frec, old);
            MODL_law_feat_swap_law(frec, old, law);
            OM_set_pointer(p, kind.att, law);
            MODL_law_fix_up_links(3, frec, law);
        } else {
            const double tolerance = srfc1.distance_tolerance;
            const double tolerances[4] = {tolerance, 0.0, 0.0, tolerance / 10};
            law = MODL_law_ui_c_sp_pm(true, texts, spine, kind.values, nullptr, tolerances, status);
            if (*status < response_ok || law == nullptr) {
                if (law) MODL_law_pm_free(law);
                return;
            }
            OM_set_pointer(p, kind.att, law);
            MODL_law_fix_up_links(1, frec, law);
        }
        int id = 0;
        if (MODL_law_sp_regist(law, spine, &id) == 0 && id != 0) {
            double minimum = 0, maximum = 0;
            if (MODL_law_f_val_box(id, &minimum, &maximum) == 0) kind.values[0] = minimum, kind.values[1] = maximum;
        }
        MODL_law_cancel(2);
        if (acceptable(*p, kind.values)) return;
    }
}

bool radius_acceptable(const P&, const double v[2]) {
    if (SECSRF_is_valid_radius(v[0], v[1])) return true;
    tell("Radius must be positive");
    return false;
}

bool angle_acceptable(const P&, const double v[2]) {
    if (SECSRF_is_valid_angle(v[0], v[1])) return true;
    tell("Angle must be between -180 and 180 and may not pass thru 0");
    return false;
}

// The constant rho into its expression (a new system expression when the
// feature has none).
void store_constant_rho(Norvik::FEATURE_RECORD* frec, P& p, double value) {
    edit_shared().remembered_rho = value;
    const tag_t part = CONTEXT_ask_work_part();
    char text[64] = {};
    EXP_format_value(value, text);
    if (p.const_rho_exp != nullptr) {
        if (std::fabs(value_of(p.const_rho_exp) - value) > kSameValue)
            EXP_UI_edit_exp(part, EXP_ask_exp_of_object(p.const_rho_exp), text);
        return;
    }
    tag_t exp = NULL_TAG;
    if (EXP_create_system_exp(part, text, &exp) == 0) OM_set_pointer(&p, P::const_rho_expAttId, EXP_ask_object_of_exp(exp));
    (void)frec;
}

// Methods 18 and 19 with Confirm: the solution the user accepts.
void confirm_solution(Norvik::FEATURE_RECORD* frec, P& p, const SECSRF_edit_data& data) {
    const int mode = p.creation_method == 18 ? 0 : p.side == 1 ? 1 : 2;
    double tolerance = value_of(p.tol_exp);
    int faces = p.tangent_faces_1.length;
    auto* face_tags = static_cast<tag_t*>(p.tangent_faces_1.elements);
    int status = response_ok;
    const int solution =
        SECSRF_conf_trace(mode, &tolerance, p.creation_method == 18 ? p.angle_law_parm : p.radius_law_parm,
                          p.spine_curve, control_curve(p, 0), 1, faces, face_tags, &status);
    if (status != response_ok) return;
    std::vector<int> ints = ints_of(p);
    if (ints.size() < 2) ints.resize(2, 0);
    ints[1] = solution;
    OM_set_ints(&p, P::i_valuesAttId, static_cast<int>(ints.size()), ints.data());
    if (p.version <= 11) {
        Norvik::OM::OM__log(&p);
        p.version = 12;
    }
    (void)frec;
    (void)data;
}

}  // namespace

LawValues& law_values() {
    static LawValues v;
    return v;
}

}  // namespace brevel::secsrf

using namespace brevel::secsrf;
using brevel::ScopeExit;

void SECSRF_replace_control_string(Norvik::FEATURE_RECORD* frec, int index, int* status) {
    P* p = parms(frec);
    if (p == nullptr) return;
    const int n = p->control_curves.length;
    if (index < 0 || index > n) return;
    const bool optional = p->creation_method == 7 && index == 1 && start_string_on_face(*p);
    CM_profile* old = index < n ? control_curve(*p, index) : nullptr;
    CMP_profile_s slot{};
    // The slot's lists go however the pick ends.
    ScopeExit free_slot([&slot] {
        if (slot.strings != NULL_TAG) CMP_free_cmp_profile(&slot);
    });
    pick_string(frec, "Edit Section*Select control", optional, old, slot, status);
    if (*status == response_back || *status == response_cancel) return;
    // The new string is made before the old one goes: a failure keeps the
    // feature's string as it was, never a deleted one in its place.
    CM_profile* picked = CMP_set_cm_from_cmp(&slot, 0, 0, frec, value_of(p->tol_exp), 1);
    if (picked == nullptr) return;
    ScopeExit drop_picked([frec, picked] { CMP_delete_profile(1, frec, picked); });  // until the feature holds it
    if (index == n) OM_set_array_length(p, P::control_curvesAttId, n + 1);
    OM_set_pointer_elem(p, P::control_curvesAttId, picked, 1, &index);
    drop_picked.release();
    // The feature keeps the new string whatever letting go of the old one meets.
    ScopeExit link([frec, old, picked] { CMP_fix_up_links(old == nullptr ? CMP_LINK : CMP_RELINK, frec, picked); });
    const int kept = release_profile(frec, old);
    link.end();
    if (kept == 0) return;
    // The host kept the old string: it goes back in its place and the picked
    // one goes, as when the host cannot make the picked string.
    OM_set_pointer_elem(p, P::control_curvesAttId, old, 1, &index);
    CMP_fix_up_links(CMP_LINK, frec, old);
    CMP_delete_profile(1, frec, picked);
    *status = response_cancel;
}

void SECSRF_replace_face_set_1(Norvik::FEATURE_RECORD* frec, tag_t** faces, int* count, int* status) {
    replace_face_set(frec, 0, faces, count, status);
}

void SECSRF_replace_face_set_2(Norvik::FEATURE_RECORD* frec, tag_t** faces, int* count, int* status) {
    replace_face_set(frec, 1, faces, count, status);
}

void SECSRF_replace_spine(Norvik::FEATURE_RECORD* frec, bool* respecify, int* status) {
    *respecify = false;
    P* p = parms(frec);
    if (p == nullptr) return;
    const bool drags = drag_method(*p);
    CMP_profile_s slot{};
    // The slot's lists go however the pick ends.
    ScopeExit free_slot([&slot] {
        if (slot.strings != NULL_TAG) CMP_free_cmp_profile(&slot);
    });
    pick_string(frec, "Edit Section*Select spine", drags, p->spine_curve, slot, status);
    if (*status == response_back || *status == response_cancel) return;
    CM_profile* old = p->spine_curve;
    CM_profile* picked = CMP_set_cm_from_cmp(&slot, 0, 0, frec, value_of(p->tol_exp), 1);
    if (!drags && picked == nullptr) return;
    std::vector<int> ints = ints_of(*p);
    const bool short_array = ints.size() < kNoSpineFlags;
    int flags[2] = {short_array ? 0 : ints[2], short_array ? 0 : ints[3]};
    release_profile(frec, old);
    OM_set_pointer(p, P::spine_curveAttId, picked);
    if (picked) CMP_fix_up_links(old ? CMP_RELINK : CMP_LINK, frec, picked);
    if (!drags) {
        int type = 0;
        Norvik::EXP_expression* unused = nullptr;
        double start = 0, end = 0;
        if (p->rho_law_parm && MODL_law_read_pm_type(p->rho_law_parm, &type, &unused, &start, &end) == 0)
            *respecify = type == 4 || type == 6;
        return;
    }
    if (picked) {
        flags[0] = flags[1] = 0;
    } else if (flags[0] == 0) {
        flags[0] = flags[1] = 1;
    }
    if (short_array) {
        ints.resize(kNoSpineFlags, 0);
        if (p->version < kDragVersion) {
            Norvik::OM::OM__log(p);
            p->version = kDragVersion;
        }
    }
    ints[2] = flags[0];
    ints[3] = flags[1];
    OM_set_ints(p, P::i_valuesAttId, static_cast<int>(ints.size()), ints.data());
}

void SECSRF_edit_rho_law(Norvik::FEATURE_RECORD* frec, int mode, int* status) {
    edit_law(frec, {P::rho_law_parmAttId, &P::rho_law_parm, law_values().rho, "Rho Law"}, mode, rho_acceptable, status);
}

void SECSRF_edit_radius_law(Norvik::FEATURE_RECORD* frec, int mode, int* status) {
    edit_law(frec, {P::radius_law_parmAttId, &P::radius_law_parm, law_values().radius, "Radius Law"}, mode,
             radius_acceptable, status);
}

void SECSRF_edit_angle_law(Norvik::FEATURE_RECORD* frec, int mode, int* status) {
    edit_law(frec, {P::angle_law_parmAttId, &P::angle_law_parm, law_values().angle, "Angle Law"}, mode,
             angle_acceptable, status);
}

void SECSRF_store_face_sets(Norvik::FEATURE_RECORD* frec, tag_t* const faces[2], const int counts[2]) {
    P* p = parms(frec);
    if (p == nullptr) return;
    if (counts[0] > 0) OM_set_tags(p, P::tangent_faces_1AttId, counts[0], faces[0]);
    if (counts[1] > 0) OM_set_tags(p, P::tangent_faces_2AttId, counts[1], faces[1]);
}

bool SECSRF_check_tolerance(Norvik::FEATURE_RECORD* frec, SECSRF_edit_data* data) {
    const P* p = parms(frec);
    double resolution = 0;
    KI_oumodp(kKernelResolution, &resolution);
    if (data->tolerance * pxsfac.factor[0] > resolution - 1e-12) return true;
    tell("Distance tolerance too small");
    if (p) data->tolerance = value_of(p->tol_exp);
    return false;
}

bool SECSRF_check_rho(Norvik::FEATURE_RECORD* frec, const SECSRF_edit_data* data) {
    const P* p = parms(frec);
    if (p == nullptr || !SECSRF_has_a_rho(p)) return true;
    if (data->rho_option == 0) {
        const double pair[2] = {data->rho_value, data->rho_value};
        return rho_in_range(data->section_type, pair);
    }
    if (data->rho_option == 2 && !SECSRF_has_rho_law(p)) {
        tell("Law not found for general rho method");
        return false;
    }
    return true;
}

bool SECSRF_check_edit_data(Norvik::FEATURE_RECORD* frec, SECSRF_edit_data* data) {
    return SECSRF_check_tolerance(frec, data) && SECSRF_check_rho(frec, data);
}

void SECSRF_apply_edit_data(Norvik::FEATURE_RECORD* frec, SECSRF_edit_data* data) {
    P* p = parms(frec);
    if (p == nullptr) return;
    if (p->version == 0) {
        Norvik::OM::OM__log(p);
        p->version = 1;
    }
    const int method = p->creation_method;
    if (method != swoop_method) {
        if (data->section_type != p->section_type) OM_set_int(p, P::section_typeAttId, data->section_type);
        std::vector<int> ints = ints_of(*p);
        const bool empty = ints.empty();
        if (empty) ints.push_back(0);
        if (empty || ints[0] != data->fitting_type) {
            ints[0] = data->fitting_type;
            OM_set_ints(p, P::i_valuesAttId, static_cast<int>(ints.size()), ints.data());
        }
    }
    const int side = method == 19 ? (data->side == 1 ? -1 : 1) : data->side;
    if (side != p->side) OM_set_int(p, P::sideAttId, side);

    const tag_t part = CONTEXT_ask_work_part();
    const double stored = value_of(p->tol_exp);
    char text[64] = {};
    if (std::fabs(data->tolerance - stored) > kSameValue && p->tol_exp) {
        EXP_format_value(data->tolerance, text);
        EXP_UI_edit_exp(part, EXP_ask_exp_of_object(p->tol_exp), text);
    }
    if (REBUILD_data_s* rebuild = edit_shared().rebuild) {
        validate_ssf_rb_data(rebuild);
        auto* refit = static_cast<Norvik::MODL_refit_data_s*>(p->do_refit);
        const bool had = refit != nullptr;
        MODL_refit_set_parm(rebuild, had ? 1 : 0, &refit);
        if (!had && refit) OM_set_pointer(p, P::do_refitAttId, refit);
        if (std::fabs(rebuild->tolerance[0] - data->tolerance) > kSameValue && p->tol_exp) {
            EXP_format_value(rebuild->tolerance[0], text);
            EXP_UI_edit_exp(part, EXP_ask_exp_of_object(p->tol_exp), text);
        }
        const int length = g1_array_length(method);
        if (length % 2 == 1 && p->r_values.length == length) {
            std::vector<double> reals(static_cast<const double*>(p->r_values.elements),
                                      static_cast<const double*>(p->r_values.elements) + length);
            reals[length - 1] = rebuild->tolerance[1];
            OM_set_reals(p, P::r_valuesAttId, length, reals.data());
        }
    }
    if (SECSRF_has_a_rho(p)) {
        const int wanted = rho_method_of(data->rho_option);
        if (data->rho_option == 0) {
            if (p->rho_defn_method != 1) SECSRF_change_rho_method(p, 1);
            store_constant_rho(frec, *p, data->rho_value);
        } else if (data->rho_option == 2) {
            if (!SECSRF_has_rho_law(p)) SECSRF_change_rho_method(p, wanted);
        } else if (p->rho_defn_method != wanted) {
            SECSRF_change_rho_method(p, wanted);
        }
    }
    if ((method == 18 || method == 19) && data->confirm) confirm_solution(frec, *p, *data);
}
