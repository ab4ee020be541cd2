// Soft Blend host record: the dialog's values as the host's face-blend
// record (radius type 5 "Match Tangents" or 6 "Match Curvature", the skew
// and rho laws in the offset law slots), the Apply that makes the blend, an
// edit's OK, and the edit load that turns a feature's record back into the
// dialog's values and selections.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "blends/blef_soft_ui_internal.h"
#include "frame/scope_guards.h"
#include "frame/step_objects.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps_options.h"

namespace {

using Norvik::MODL_law;

constexpr int kMatchTangents = 5, kMatchCurvature = 6;
constexpr int kTrimBlendEntry = 4, kNoTrimEntry = 7;

bool editing(const BLEF_UI_soft_blend_data_t& d) { return d.frec != nullptr; }

// What the fill hands from the state to the record: put back when no blend
// is made, so that nothing is lost and the next Apply finds it
// (the tolerance expression goes through the engine, which gives it back.)
struct Handed {
    BLEF_UI_soft_blend_data_t& d;
    CM_profile* spine;
    MODL_law *skew_curve, *rho_curve, *skew_value, *rho_value;
    explicit Handed(BLEF_UI_soft_blend_data_t& state)
        : d(state), spine(state.spine), skew_curve(state.skew_curve_law), rho_curve(state.rho_curve_law),
          skew_value(state.skew_value_law), rho_value(state.rho_value_law) {}
    void give_back() {
        d.spine = spine;
        d.skew_curve_law = skew_curve, d.rho_curve_law = rho_curve;
        d.skew_value_law = skew_value, d.rho_value_law = rho_value;
    }
};

// A copy of a tangency step for the record: edges when its first object is
// a solid-body entity, else curves.
void fill_tangency(UI_STEPS_data_p engine, int step, int* count, tag_t** edges, tag_t** curves) {
    tag_t* objects = nullptr;
    if (UI_STEPS_ask_selected_array(engine, step, &objects, count) != 0 || *count <= 0 || objects == nullptr) {
        SM_free(objects);
        *count = 0;
        return;
    }
    (RM_ask_entity_type(objects[0]) == ENTITY_TYPE_SOLID ? *edges : *curves) = objects;
}

void free_wall_arrays(BLEF_ui_data_t& r) {
    SM_free(r.first_wall_faces);
    SM_free(r.second_wall_faces);
    r.first_wall_faces = r.second_wall_faces = nullptr;
}

// The copied tangency arrays go back once the host has read them: the
// record does not own them afterwards, and keeping them leaked a block on
// every Apply.
void free_tangency_arrays(BLEF_ui_data_t& r) {
    for (tag_t** block : {&r.first_tangency_edges, &r.first_tangency_curves, &r.second_tangency_edges,
                          &r.second_tangency_curves}) {
        SM_free(*block);
        *block = nullptr;
    }
}

void fill_laws(BLEF_UI_soft_blend_data_t& d, BLEF_ui_data_t& r) {
    if (d.smoothness == BLEF_SOFT_MATCH_TANGENTS) {
        r.radius_type = kMatchTangents;
        r.first_offset_law = d.skew_value_law;
        r.second_offset_law = nullptr;
        d.skew_value_law = nullptr;
        return;
    }
    r.radius_type = kMatchCurvature;
    const bool skew_law = d.skew_method == BLEF_LAW_CONTROLLED, rho_law = d.rho_method == BLEF_LAW_CONTROLLED;
    MODL_law*& skew = skew_law ? d.skew_curve_law : d.skew_value_law;
    MODL_law*& rho = rho_law ? d.rho_curve_law : d.rho_value_law;
    r.first_offset_law = skew, r.first_offset_law_kind = skew_law ? 1 : 0;
    r.second_offset_law = rho, r.second_offset_law_kind = rho_law ? 1 : 0;
    skew = nullptr;
    rho = nullptr;
}

bool law_holds_spine(MODL_law* law, const CM_profile* spine) {
    void* held = nullptr;
    return law != nullptr && spine != nullptr && OM_valid_pointer(law) &&
           OM_ask_pointer(law, MODL_law::spineAttId, &held) == 0 && held == spine;
}

void load_step(UI_STEPS_data_p engine, int step, tag_t collector, tag_t* remembered, int count, const tag_t* objects) {
    if (collector != NULL_TAG) {
        UI_STEPS_set_step_data_from_collector(engine, step, collector);
        *remembered = collector;
    } else if (count > 0 && objects != nullptr) {
        UI_STEPS_set_selected_array(engine, step, objects, count);
    }
}

// A law slot of the record: the law curve (kind 1) or a constant-value law
// with its value and text from the law's first expression.
void take_slot(MODL_law* law, int kind, int* method, MODL_law** curve, MODL_law** value_law, double* value, char* text) {
    if (kind == 1) {
        *method = BLEF_LAW_CONTROLLED;
        *curve = law;
        return;
    }
    *method = BLEF_CONSTANT;
    *value_law = law;
    if (law == nullptr || law->sp_f_exps[0] == nullptr) return;
    const tag_t exp = EXP_ask_exp_of_object(law->sp_f_exps[0]);
    EXP_ask_value_of_exp(exp, value);
    if (char* shown = EXP_ask_exp_str_of_exp(exp)) {
        std::snprintf(text, BLEF_SOFT_TEXT_SIZE, "%s", shown);
        SM_free(shown);
    }
}

}  // namespace

int BLEF_UI__fill_wall(UI_STEPS_data_p engine, int step, int* wall_type, int* count, tag_t** faces) {
    const brevel::StepObjects objects(engine, step);
    return BLEF_fill_faces_set(BLEF_UI__soft_data_of(engine)->frec, objects.count, objects.tags, wall_type, count, faces);
}

int BLEF_UI__set_exp(UI_STEPS_data_p engine, tag_t* exp, const char* text) {
    if (exp == nullptr || text == nullptr) return EXP_ERR_NO_EXP;
    if (*exp != NULL_TAG) return EXP_edit_exp(*exp, text);
    tag_t made = NULL_TAG;
    const int code = EXP_create_system_exp(CONTEXT_ask_work_part(), text, &made);
    if (code != 0) return code;
    return UI_STEPS_set_pointer_ref(engine, exp, made);
}

int BLEF_UI__fill_soft_ui_data(UI_STEPS_data_p engine, BLEF_ui_data_t* record) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    BLEF_ui_data_t& r = *record;
    r.modified = d.modified;
    r.reserved = 0;
    const bool limited = d.has_limit_start || d.has_limit_end;
    r.parametric = limited && (d.attach_method == kTrimBlendEntry || d.attach_method == kNoTrimEntry) ? 0 : 1;
    if (!editing(d) || BLEF__is_face_editable(d.frec)) {
        BLEF_UI__fill_wall(engine, BLEF_SOFT_STEP_FIRST_SET, &r.first_wall_type, &r.first_wall_count, &r.first_wall_faces);
        BLEF_UI__fill_wall(engine, BLEF_SOFT_STEP_SECOND_SET, &r.second_wall_type, &r.second_wall_count,
                           &r.second_wall_faces);
        r.first_wall_reversed = d.reverse_first, r.second_wall_reversed = d.reverse_second;
        BLEF_UI__collector_of_step(engine, BLEF_SOFT_STEP_FIRST_SET, d.first_set_collector, &r.first_wall_collector);
        BLEF_UI__collector_of_step(engine, BLEF_SOFT_STEP_SECOND_SET, d.second_set_collector, &r.second_wall_collector);
        fill_tangency(engine, BLEF_SOFT_STEP_FIRST_TANGENCY, &r.first_tangency_count, &r.first_tangency_edges,
                      &r.first_tangency_curves);
        BLEF_UI__collector_of_step(engine, BLEF_SOFT_STEP_FIRST_TANGENCY, d.first_tangency_collector,
                                   &r.first_tangency_collector);
        fill_tangency(engine, BLEF_SOFT_STEP_SECOND_TANGENCY, &r.second_tangency_count, &r.second_tangency_edges,
                      &r.second_tangency_curves);
        BLEF_UI__collector_of_step(engine, BLEF_SOFT_STEP_SECOND_TANGENCY, d.second_tangency_collector,
                                   &r.second_tangency_collector);
    }
    r.has_help_point = 0;
    r.roll_over = 0;
    if (const int code = BLEF_UI__set_exp(engine, &d.tolerance_exp, d.tolerance_text); code != 0) return code;
    r.tolerance_exp = d.tolerance_exp;
    UI_STEPS_set_pointer_ref(engine, &d.tolerance_exp, NULL_TAG);
    r.trim_option = BLEF_UI__soft_trim_option_of(d.attach_method);
    fill_laws(d, r);
    // The laws hand the spine over. One that no handed law holds (the host
    // did not set it on the law) stays the dialog's, deleted when it ends.
    if (law_holds_spine(r.first_offset_law, d.spine) || law_holds_spine(r.second_offset_law, d.spine))
        d.spine = nullptr;
    r.has_limit_start = d.has_limit_start, r.has_limit_end = d.has_limit_end;
    std::memcpy(r.limit_start_point, d.limit_start_point, sizeof r.limit_start_point);
    std::memcpy(r.limit_start_dir, d.limit_start_dir, sizeof r.limit_start_dir);
    std::memcpy(r.limit_end_point, d.limit_end_point, sizeof r.limit_end_point);
    std::memcpy(r.limit_end_dir, d.limit_end_dir, sizeof r.limit_end_dir);
    return 0;
}

int BLEF_UI__apply_soft_blend(UI_STEPS_data_p engine) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    // The chains are checked before the fill: a refused Apply hands nothing over.
    if (!BLEF_UI__tangency_chain_ok(engine, true, d.tolerance) || !BLEF_UI__tangency_chain_ok(engine, false, d.tolerance))
        return BLEF_SOFT_ERR_TANGENCY_CHAIN;
    BLEF_ui_data_t& r = d.ui_data;
    BLEF_init_ui_data(&r);
    r.conic = 1, r.radius_type = kMatchTangents, r.section_kind = 1;
    Handed handed(d);
    // The copied arrays go whichever way the Apply ends, a host error in the
    // fill or the construction included.
    brevel::ScopeExit free_arrays([&r] {
        free_wall_arrays(r);
        free_tangency_arrays(r);
    });
    int result = BLEF_UI__fill_soft_ui_data(engine, &r);
    if (result == 0 && r.parametric) {
        UPDATE_do_update_no_message();
        BLEF_create_feature(&r, nullptr, &result);
    } else if (result == 0) {
        result = BLEF_UI__create_unparameterized_blend(&r);
        const bool consumed = BLEF_UI__unparameterized_result_consumed(result);
        if (consumed && r.tolerance_exp != NULL_TAG) EXP_delete_exp(r.tolerance_exp);
        if (consumed) r.tolerance_exp = NULL_TAG;
    }
    if (!BLEF_UI__unparameterized_result_consumed(result)) handed.give_back();
    free_arrays.end();
    return result;
}

int BLEF_UI__ok_edit_soft_blend(UI_STEPS_data_p engine) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    const bool walls = BLEF__is_face_editable(d.frec);
    if (walls) d.modified = true;
    // Fields the fill does not set keep what was loaded from the feature.
    brevel::ScopeExit free_arrays([&d, walls] {
        if (walls) free_wall_arrays(d.ui_data);
        free_tangency_arrays(d.ui_data);
    });
    BLEF_UI__fill_soft_ui_data(engine, &d.ui_data);
    BLEF_load_blef_parms(d.frec, &d.ui_data, false);
    free_arrays.end();
    return 0;
}

void BLEF_UI__load_soft_values(BLEF_UI_soft_blend_data_t* data) {
    BLEF_UI_soft_blend_data_t& d = *data;
    const BLEF_ui_data_t& r = d.ui_data;
    d.modified = false;
    d.reverse_first = r.first_wall_reversed != 0;
    d.reverse_second = r.second_wall_reversed != 0;
    d.tolerance_exp = r.tolerance_exp;
    if (d.tolerance_exp != NULL_TAG) {
        EXP_ask_value_of_exp(d.tolerance_exp, &d.tolerance);
        if (char* shown = EXP_ask_exp_str_of_exp(d.tolerance_exp)) {
            std::snprintf(d.tolerance_text, sizeof d.tolerance_text, "%s", shown);
            SM_free(shown);
        }
    }
    if (const int entry = BLEF_UI__attach_entry_of_trim(r.trim_option); entry >= 0) d.attach_method = entry;
    void* spine = nullptr;
    if (r.first_offset_law != nullptr) OM_ask_pointer(r.first_offset_law, MODL_law::spineAttId, &spine);
    d.spine = static_cast<CM_profile*>(spine);
    d.skew_curve_law = d.rho_curve_law = d.skew_value_law = d.rho_value_law = nullptr;
    if (r.radius_type == kMatchTangents) {
        d.smoothness = BLEF_SOFT_MATCH_TANGENTS;
        d.skew_method = BLEF_CONSTANT;
        d.skew_value_law = r.first_offset_law;
        return;
    }
    d.smoothness = BLEF_SOFT_MATCH_CURVATURE;
    take_slot(r.first_offset_law, r.first_offset_law_kind, &d.skew_method, &d.skew_curve_law, &d.skew_value_law, &d.skew,
              d.skew_text);
    take_slot(r.second_offset_law, r.second_offset_law_kind, &d.rho_method, &d.rho_curve_law, &d.rho_value_law, &d.rho,
              d.rho_text);
}

void BLEF_UI__load_soft_selections(BLEF_ui_data_t* record, UI_STEPS_data_p engine) {
    BLEF_UI_soft_blend_data_t& d = *BLEF_UI__soft_data_of(engine);
    const BLEF_ui_data_t& r = *record;
    d.target_body = BLEF_UI__target_body_of(d.frec, r.trim_option);
    load_step(engine, BLEF_SOFT_STEP_FIRST_SET, r.first_wall_collector, &d.first_set_collector, r.first_wall_count,
              r.first_wall_faces);
    load_step(engine, BLEF_SOFT_STEP_SECOND_SET, r.second_wall_collector, &d.second_set_collector, r.second_wall_count,
              r.second_wall_faces);
    load_step(engine, BLEF_SOFT_STEP_FIRST_TANGENCY, r.first_tangency_collector, &d.first_tangency_collector,
              r.first_tangency_count, r.first_tangency_edges != nullptr ? r.first_tangency_edges : r.first_tangency_curves);
    load_step(engine, BLEF_SOFT_STEP_SECOND_TANGENCY, r.second_tangency_collector, &d.second_tangency_collector,
              r.second_tangency_count,
              r.second_tangency_edges != nullptr ? r.second_tangency_edges : r.second_tangency_curves);
}
