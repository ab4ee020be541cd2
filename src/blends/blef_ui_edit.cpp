// Face Blend edit load: the feature's parameters, as the host loaded them
// into the state's host record, become the dialog's values (the way back of
// the fill's mappings) and, when the walls may be changed, the steps'
// selections with the walls' normal arrows.
#include <cstdio>
#include <cstring>

#include "blends/blef_ui_internal.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"

namespace {

// Turns the record of an existing face blend into dialog state in two passes. The value pass reads
// flags, expressions and laws from the state's own record, takes the conic or the other section
// path, and then hands out the laws, whose slots depend on the section type and rho method just
// set. The selection pass fills the engine's steps from collectors or object lists and seeds the
// two walls' arrow caches. An absent expression leaves the state's earlier value standing.
constexpr const char* kSourceName = "blef_ui";
// Host trim option -> attachment entry.
constexpr int kEntryOfTrim[BLEF_TRIM_OPTION_COUNT] = {0, 0, 3, 4, 5, 6, 7, 1, 1, 2, 2};
// Trim options whose blend attaches to the target body.
constexpr int kTargetBodyTrims[] = {0, 1, 7, 8, 9, 10};
constexpr int kConicWithRho = 3, kConicWithoutRho = 4;

// An expression's value and text into a value and a text of the state.
void take_exp(tag_t exp, double* value, char* text) {
    // A missing expression leaves both the value and the text as they were.
    if (exp == NULL_TAG) return;
    EXP_ask_value_of_exp(exp, value);
    // This function frees the returned string after copying it. snprintf cuts a text longer than
    // the buffer and still terminates it.
    if (char* shown = EXP_ask_exp_str_of_exp(exp)) {
        std::snprintf(text, BLEF_UI_TEXT_SIZE, "%s", shown);
        SM_free(shown);
    }
}

// The value and text of a constant-value law: its first expression.
void take_law_value(const Norvik::MODL_law* law, double* value, char* text) {
    if (law != nullptr && law->sp_f_exps[0] != nullptr) take_exp(EXP_ask_exp_of_object(law->sp_f_exps[0]), value, text);
}

void load_conic(BLEF_UI_face_blend_data_t& d, const BLEF_ui_data_t& r) {
    d.section_type = BLEF_CONIC;
    d.radius_method = d.loaded_radius_method = BLEF_CONSTANT;
    d.first_offset_method = r.first_offset_law_kind == 1 ? BLEF_LAW_CONTROLLED : BLEF_CONSTANT;
    d.second_offset_method = r.second_offset_law_kind == 1 ? BLEF_LAW_CONTROLLED : BLEF_CONSTANT;
    d.rho_method = r.rho_law_kind == 1 ? BLEF_LAW_CONTROLLED : BLEF_CONSTANT;
    // Type 4 overrides the method taken from the law kind just above, type 3 keeps it. Any other
    // type is reported, and the load goes on with the method from the law kind.
    if (r.radius_type == kConicWithoutRho)
        d.rho_method = BLEF_AUTO;
    else if (r.radius_type != kConicWithRho)
        ERROR_internal(kSourceName, __LINE__, "Unexpected conic section type %d", r.radius_type);
    BLEF_UI__statics().remembered_rho_method = d.rho_method;
}

// The start and end values of a three-face blend from a pair of expressions.
void take_pair(const tag_t* pair, double* start, char* start_text, double* end, char* end_text) {
    if (pair == nullptr) return;
    take_exp(pair[0], start, start_text);
    take_exp(pair[1], end, end_text);
}

void load_other(BLEF_UI_face_blend_data_t& d, const BLEF_ui_data_t& r) {
    d.section_type = r.section_kind == 1 ? BLEF_DISC : r.section_kind == 3 ? BLEF_ISOPARAMETER : BLEF_SPHERE;
    // The record's codes are not the list's: record 1 is tangency controlled, which the list
    // numbers 2, and record 2 is law controlled, which the list numbers 1. A plain copy would swap
    // the two.
    switch (r.radius_type) {
    case 0: d.radius_method = BLEF_CONSTANT; break;
    case 1: d.radius_method = BLEF_TANGENCY_CONTROLLED; break;
    case 2:
        d.radius_method = BLEF_LAW_CONTROLLED;
        if (r.middle_face_count > 0) {
            d.three_face = true;
            if (r.has_start_end) take_pair(r.start_end, &d.start_3face, d.start_3face_text, &d.end_3face, d.end_3face_text);
            if (r.has_start_end_2)
                take_pair(r.start_end_2, &d.start_3face_2, d.start_3face_2_text, &d.end_3face_2, d.end_3face_2_text);
        }
        break;
    default: ERROR_internal(kSourceName, __LINE__, "Unexpected radius type %d", r.radius_type); break;
    }
    d.loaded_radius_method = d.radius_method;
}

// A law of the record goes to the curve-law slot (law kind 1) or to the
// value-law slot with its value and text.
void take_offset_law(Norvik::MODL_law* law, bool curve, Norvik::MODL_law*& curve_law, Norvik::MODL_law*& value_law,
                     double* value, char* text) {
    // One slot is written, the other stays as it was. For a curve law the value and text are left
    // alone too.
    if (curve) {
        curve_law = law;
        return;
    }
    value_law = law;
    take_law_value(law, value, text);
}

void load_laws(BLEF_UI_face_blend_data_t& d, const BLEF_ui_data_t& r) {
    // Any other section has one law, the radius law. For a conic the same record field holds the
    // rho law, handed out at the end of this function.
    if (d.section_type != BLEF_CONIC) {
        d.radius_law = r.radius_law;
        return;
    }
    if (r.first_offset_law != nullptr) {
        // The spine is read from an attribute of the first offset law. Starting from null means a
        // query that writes nothing gives no spine.
        void* spine = nullptr;
        OM_ask_pointer(r.first_offset_law, Norvik::MODL_law::spineAttId, &spine);
        d.spine = static_cast<CM_profile*>(spine);
    }
    take_offset_law(r.first_offset_law, r.first_offset_law_kind == 1, d.first_offset_curve_law,
                    d.first_offset_value_law, &d.first_offset, d.first_offset_text);
    take_offset_law(r.second_offset_law, r.second_offset_law_kind == 1, d.second_offset_curve_law,
                    d.second_offset_value_law, &d.second_offset, d.second_offset_text);
    // Auto counts as not constant, so its law goes to the curve slot as well. With radius type 4,
    // load_conic has set the method to 2, which differs from 0, and no rho value or text is read
    // from the law.
    take_offset_law(r.radius_law, d.rho_method != BLEF_CONSTANT, d.rho_curve_law, d.rho_value_law, &d.rho, d.rho_text);
}

// Step `step` holds the collector's objects (remembered in *remembered), or
// the objects given.
void load_step(UI_STEPS_data_p engine, int step, tag_t collector, tag_t* remembered, int count, const tag_t* objects) {
    // A collector wins over the object list and is remembered in the state. An empty or null list
    // leaves the step alone.
    if (collector != NULL_TAG) {
        UI_STEPS_set_step_data_from_collector(engine, step, collector);
        *remembered = collector;
    } else if (count > 0 && objects != nullptr) {
        UI_STEPS_set_selected_array(engine, step, objects, count);
    }
}

// The tangency objects of a wall: its edges, else its curves.
const tag_t* tangency_of(const tag_t* edges, const tag_t* curves) { return edges != nullptr ? edges : curves; }

}  // namespace

int BLEF_UI__attach_entry_of_trim(int trim_option) {
    if (trim_option < 0 || trim_option >= BLEF_TRIM_OPTION_COUNT) {
        ERROR_internal(kSourceName, __LINE__, "Unexpected trim option %d", trim_option);
        return -1;
    }
    return kEntryOfTrim[trim_option];
}

tag_t BLEF_UI__target_body_of(Norvik::FEATURE_RECORD* frec, int trim_option) {
    bool attaching = false;
    for (int t : kTargetBodyTrims) attaching = attaching || t == trim_option;
    if (!attaching || frec == nullptr) return NULL_TAG;
    int count = 0;
    tag_t* brefs = nullptr;
    tag_t body = NULL_TAG;
    // Only the first body reference counts. A failed query or an empty list leaves NULL_TAG, the
    // same answer as for a trim option that does not attach.
    if (FREC_ask_brefs(frec, &count, &brefs) == 0 && count > 0 && brefs != nullptr) body = BREF_ask_qjeid_of_bref(brefs[0]);
    SM_free(brefs);
    return body;
}

void BLEF_UI__load_face_blend_values(BLEF_UI_face_blend_data_t* data) {
    BLEF_UI_face_blend_data_t& d = *data;
    const BLEF_ui_data_t& r = d.ui_data;
    d.modified = false;
    d.reverse_first = r.first_wall_reversed != 0;
    d.reverse_second = r.second_wall_reversed != 0;
    d.reverse_middle = r.middle_face_reversed != 0;
    d.tolerance_exp = r.tolerance_exp;
    take_exp(d.tolerance_exp, &d.tolerance, d.tolerance_text);
    d.roll_over = r.roll_over != 0;
    d.end_overflow = r.end_overflow != 0;
    d.remove_self_intersections = r.remove_self_intersections != 0;
    d.has_help_point = r.has_help_point != 0;
    std::memcpy(d.help_point, r.help_point, sizeof d.help_point);
    // The record stores this flag the other way round: 0 means projection on the first set.
    d.project_on_first_set = r.project == 0;
    // An out-of-range trim option gives -1, and the attachment entry already in the state is kept.
    // Trim 8, for example, gives entry 1.
    if (const int entry = BLEF_UI__attach_entry_of_trim(r.trim_option); entry >= 0) d.attach_method = entry;
    if (r.conic)
        load_conic(d, r);
    else
        load_other(d, r);
    d.radius_exp = r.radius_exp;
    take_exp(d.radius_exp, &d.radius, d.radius_text);
    // Must follow load_conic or load_other, because it branches on the section type and the rho
    // method they set.
    load_laws(d, r);
    d.has_limit_start = d.has_limit_end = false;
}

void BLEF_UI__load_face_blend_selections(BLEF_ui_data_t* record, UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    const BLEF_ui_data_t& r = *record;
    d.target_body = BLEF_UI__target_body_of(d.frec, r.trim_option);
    load_step(engine, BLEF_STEP_FIRST_SET, r.first_wall_collector, &d.first_set_collector, r.first_wall_count,
              r.first_wall_faces);
    BLEF_UI__seed_arrow(0, r.first_wall_count, r.first_wall_faces, r.first_wall_reversed != 0);
    load_step(engine, BLEF_STEP_SECOND_SET, r.second_wall_collector, &d.second_set_collector, r.second_wall_count,
              r.second_wall_faces);
    BLEF_UI__seed_arrow(1, r.second_wall_count, r.second_wall_faces, r.second_wall_reversed != 0);
    if (r.cliff_edge_count > 0 && r.cliff_edges != nullptr)
        UI_STEPS_set_selected_array(engine, BLEF_STEP_CLIFF_EDGES, r.cliff_edges, r.cliff_edge_count);
    const tag_t tangency_collector =
        r.first_tangency_collector != NULL_TAG ? r.first_tangency_collector : r.second_tangency_collector;
    // The tangency step takes a single source, the first that exists: a collector, the first
    // wall's objects, the second wall's, then the middle faces. Middle faces therefore get there
    // only when no tangency objects are found.
    if (tangency_collector != NULL_TAG) {
        load_step(engine, BLEF_STEP_TANGENCY, tangency_collector, &d.tangency_collector, 0, nullptr);
    } else if (const tag_t* first = tangency_of(r.first_tangency_edges, r.first_tangency_curves);
               r.first_tangency_count > 0 && first != nullptr) {
        UI_STEPS_set_selected_array(engine, BLEF_STEP_TANGENCY, first, r.first_tangency_count);
    } else if (const tag_t* second = tangency_of(r.second_tangency_edges, r.second_tangency_curves);
               r.second_tangency_count > 0 && second != nullptr) {
        UI_STEPS_set_selected_array(engine, BLEF_STEP_TANGENCY, second, r.second_tangency_count);
    } else if (r.middle_face_count > 0 && r.middle_faces != nullptr) {
        UI_STEPS_set_selected_array(engine, BLEF_STEP_TANGENCY, r.middle_faces, r.middle_face_count);
    }
}
