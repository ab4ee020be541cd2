// OK and Apply of the law extension dialog: a new feature made from the
// checked inputs under a mark of its own, or the edited feature's
// parameters rewritten (control curves, spine, references, values, laws
// and rebuild options).
#include <cmath>
#include <cstdio>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_multi_steps.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_labels.h"
#include "hxentity/rm_state.h"
#include "hxfeature/secsrf_parms.h"
#include "hxfeature/topology_refs.h"
#include "hxmessages/messages.h"
#include "hxmodel/secsrf_law_ext.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "hxuihelp/exp_ui.h"
#include "surfaces_from_curves/ui_ext_parts.h"

namespace {

using P = Norvik::SECSRF_feature_parms;

constexpr const char* kCreateMark = "Lawext Create Frec";
// Absolute difference in the value of the distance tolerance below which UI_EXT__edit_feature
// leaves the feature's expression as it is. Rewriting replaces the expression by a plain number,
// so an untouched value must not trigger it.
constexpr double kSameTolerance = 1e-10;

template <typename T>
const T* elements(const Norvik::OM::VariableArray& a) {
    return static_cast<const T*>(a.elements);
}

// Used when an attempt fails after UI_EXT__create_om_profiles has run. Both pointers are cleared,
// so a second call, or a later release of the record, finds nothing to delete twice.
void delete_profiles(UI_EXT_data_t* data) {
    if (data->base_profile) CMP_delete_profile(1, data->feature, data->base_profile);
    if (data->spine_profile) CMP_delete_profile(1, data->feature, data->spine_profile);
    data->base_profile = data->spine_profile = nullptr;
}

// The laws of the law method: made from the handles, or the general ones checked.
bool laws_ready(UI_EXT_data_t* data) {
    // Both helpers report trouble by a nonzero answer, hence the comparison here and the negation
    // below. On false the caller still owns the profiles it has formed and must delete them.
    if (data->options->law_method == UI_EXT_LAW_DYNAMIC) return UI_EXT__make_dynamic_laws(data) == 0;
    return !UI_EXT__check_general_laws(data);
}

// Frees the laws made from the handles for one attempt; the next attempt makes new ones. General
// laws stay in the record, because the user defined them and can use them again after a failed
// try.
void free_dynamic_laws(UI_EXT_data_t* data) {
    if (data->options->law_method != UI_EXT_LAW_DYNAMIC) return;
    for (Norvik::MODL_law*& law : data->laws) {
        if (law) MODL_law_pm_free(law);
        law = nullptr;
    }
}

// The reference step's list, as the dialog keeps it.
SEL_list_p reference_list(UI_EXT_data_t* data) {
    if (data->dialog == nullptr) return nullptr;
    SEL_list_p list = MT_steps_ask_sel_list(data->dialog, UI_EXT_STEP_REFERENCE_FACES);
    return list ? list : MT_steps_ask_selected_objects(data->dialog, UI_EXT_STEP_REFERENCE_FACES);
}

// The rules of the reference step: as its list remembers them, or, where
// the toolkit keeps no list, one rule per picked object (a body's faces,
// or the face).
std::vector<SC_rule_s> reference_rules(UI_EXT_data_t* data) {
    std::vector<SC_rule_s> result;
    int n_rules = 0;
    SC_rule_s* rules = nullptr;
    // The list's own rules win. The array is copied before it is freed, and an empty answer falls
    // through to the rules built from the picked objects.
    if (SEL_list_p list = reference_list(data); list && UI_SC_ask_rules_from_selection_list(list, &n_rules, &rules) == 0)
        result.assign(rules, rules + n_rules);
    SM_free(rules);
    if (!result.empty()) return result;
    for (int r = 0; r < data->reference_object_count; ++r) {
        const tag_t object = data->reference_objects[r];
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(object, &type, &subtype);
        SC_rule_s rule{};
        // Type 70 with subtype 0 gives a rule for the faces of a whole body, anything else a rule
        // for the object itself. Picking one such body and one single face thus gives two rules:
        // SC_RULE_BODY_FACES, then SC_RULE_FACES.
        rule.type = type == 70 && subtype == 0 ? SC_RULE_BODY_FACES : SC_RULE_FACES;
        rule.seed = object;
        result.push_back(rule);
    }
    return result;
}

// A face collector of the work part with the rules of the reference step.
tag_t new_face_collector(UI_EXT_data_t* data) {
    const std::vector<SC_rule_s> rules = reference_rules(data);
    if (rules.empty()) return NULL_TAG;
    SC_collector* c = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), static_cast<int>(rules.size()), rules.data());
    return c ? c->askTag() : NULL_TAG;
}

// The reference faces formed again, the nearest first.
void form_reference_faces(UI_EXT_data_t* data) {
    // The swap moves the nearest face to the front and puts the former first face in its place, so
    // the other faces keep their positions. With faces a, b, c, d and nearest_face 2 the order
    // becomes c, b, a, d. Index 0 needs no swap, and an index outside the list is ignored.
    UI_EXT__expand_reference_faces(data);
    if (data->nearest_face > 0 && data->nearest_face < data->reference_face_count)
        std::swap(data->reference_faces[0], data->reference_faces[data->nearest_face]);
}

// ---- edit write-back --------------------------------------------------------------

void replace_base_curve(UI_EXT_data_t* data, P* parms) {
    Norvik::FEATURE_RECORD* frec = data->feature;
    if (parms->control_curves.length > 0) {
        CM_profile* old = elements<CM_profile*>(parms->control_curves)[0];
        if (old) {
            // The links go first, while the old profile still exists to be unlinked; only then is
            // it deleted.
            CMP_fix_up_links(CMP_UNLINK, frec, old);
            CMP_delete_profile(1, frec, old);
        }
    }
    if (data->base_profile == nullptr) {
        ERROR_internal(__FILE__, __LINE__, "Unexpected error updating base curve.");
        return;
    }
    // The new profile takes element 0, the one the old profile was read from. It is linked to the
    // feature after it has been stored there.
    const int index = 0;
    OM_set_pointer_elem(parms, P::control_curvesAttId, data->base_profile, 1, &index);
    CMP_fix_up_links(CMP_LINK, frec, data->base_profile);
    data->base_profile = nullptr;  // the feature's now
    data->base_section = nullptr;
}

void replace_spine(UI_EXT_data_t* data, P* parms) {
    Norvik::FEATURE_RECORD* frec = data->feature;
    if (CM_profile* old = parms->spine_curve) {
        CMP_fix_up_links(CMP_UNLINK, frec, old);
        OM_set_pointer(parms, P::spine_curveAttId, nullptr);
        CMP_delete_profile(1, frec, old);
    }
    // A spine is stored for general laws only. The feature's old spine is already gone at this
    // point, so an edit that ends without a spine, or with handle laws, leaves spine_curve null.
    if (data->spine_profile && data->options->law_method == UI_EXT_LAW_GENERAL) {
        OM_set_pointer(parms, P::spine_curveAttId, data->spine_profile);
        CMP_fix_up_links(CMP_LINK, frec, data->spine_profile);
        data->spine_profile = nullptr;
    } else if (data->spine_profile) {
        // The handles' laws run along the base curve: a spine is not kept.
        CMP_delete_profile(1, frec, data->spine_profile);
        data->spine_profile = nullptr;
    }
    // With no spine left in the feature nothing uses the section that described it, so it is
    // logged for deletion with the update. When the feature does hold a spine, the section stays.
    if (parms->spine_curve == nullptr && data->spine_section) {
        UPDATE_log_entity_to_delete(data->spine_section->askTag());
        data->spine_section = nullptr;
    }
}

// Whether the reference's body is asleep (a sheet consumed by a later feature).
bool is_sleeping_reference(tag_t fref) {
    FEATURE_RECORD_p_t owner = nullptr;
    FREF_ask_face_label_of_fref(fref, &owner);
    const tag_t body = owner ? BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(owner)) : NULL_TAG;
    // A reference whose owner or body cannot be found counts as asleep too, so write_references
    // keeps it instead of dropping it from the list.
    return body == NULL_TAG || RM_ask_sleep_state(body);
}

// Rewrites the references by one of three routes: a direction, the rules of a face collector, or a
// list of face references. The caller must pass at least five values, as entries 0 (number of face
// references) and 3 (all bodies) are set here. False means that a face had no reference to store.
bool write_references(UI_EXT_data_t* data, P* parms, std::vector<int>& values) {
    if (data->options->reference_method == UI_EXT_REFERENCE_VECTOR) {
        // Switching to a vector removes both forms of face reference, the list and the collector,
        // so that the direction is the one reference left in the feature.
        OM_set_tags(parms, P::tangent_faces_1AttId, 0, nullptr);
        if (parms->tangent_collectors_1.length > 0) {
            UPDATE_log_entity_to_delete(elements<tag_t>(parms->tangent_collectors_1)[0]);
            OM_set_tags(parms, P::tangent_collectors_1AttId, 0, nullptr);
        }
        values[0] = 0;
        OM_set_tag(parms, P::smart_dirAttId, data->reference_direction);
        return true;
    }
    // With nothing picked, the references and their two values stay as the feature has them.
    if (data->reference_object_count == 0) return true;
    form_reference_faces(data);
    std::vector<tag_t> kept;
    const tag_t* old = elements<tag_t>(parms->tangent_faces_1);
    bool first_kept = false;
    // Old references to sleeping sheets are collected before the list is overwritten, since the
    // new list is formed from the faces now picked and would lose them. Whether the very first one
    // was asleep is remembered, because its place at the front is restored below.
    if (data->flags[UI_EXT_FLAG_SHEET_REFERENCES])
        for (int r = 0; r < parms->tangent_faces_1.length; ++r)
            if (is_sleeping_reference(old[r])) {
                kept.push_back(old[r]);
                if (r == 0) first_kept = true;
            }
    OM_set_tag(parms, P::smart_dirAttId, NULL_TAG);
    if (data->smart_mode) {
        const std::vector<SC_rule_s> rules = reference_rules(data);
        // The collector keeps its identity and only its rules are replaced. The feature then has
        // no plain face list to count, so entries 0 and 3 become zero.
        if (data->face_collector != NULL_TAG && !rules.empty())
            SC_collector_set_rules(data->face_collector, static_cast<int>(rules.size()), rules.data(), nullptr);
        values[0] = values[3] = 0;
        return true;
    }
    std::vector<tag_t> frefs;
    for (int f = 0; f < data->reference_face_count; ++f) {
        const tag_t face = data->reference_faces[f];
        // The face is looked up by its own reference first and through the entity map second. A
        // face found in neither ends the write with false, before the feature's face list is
        // touched.
        tag_t fref = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face));
        if (fref == NULL_TAG) fref = ASSO_lookup_into_eid_ref_map(face);
        if (fref == NULL_TAG) {
            ERROR_internal(__FILE__, __LINE__, "Unexpected error getting face reference.");
            return false;
        }
        frefs.push_back(fref);
    }
    // Puts a sleeping first reference back in front and the other sleeping ones at the end. Old
    // references s0, a, s2 with s0 and s2 asleep, and new faces f1 and f2, give s0, f1, f2, s2,
    // and the count in entry 0 becomes 4.
    if (first_kept) frefs.insert(frefs.begin(), kept.front()), kept.erase(kept.begin());
    frefs.insert(frefs.end(), kept.begin(), kept.end());
    values[0] = static_cast<int>(frefs.size());
    values[3] = data->flags[UI_EXT_FLAG_ALL_BODIES];
    OM_set_tags(parms, P::tangent_faces_1AttId, static_cast<int>(frefs.size()), frefs.data());
    return true;
}

// Swaps in each law that differs from the feature's.
void swap_laws(UI_EXT_data_t* data, P* parms) {
    Norvik::FEATURE_RECORD* frec = data->feature;
    struct Slot {
        Norvik::MODL_law* P::*member;
        const Norvik::OM::AttributeId* att;
        int index;
    };
    // The index is the law's place in the dialog record: 0 length, 1 angle, 2 second length. The
    // feature keeps them as radius, angle and rho laws, so the order of this table differs from
    // the record's.
    const Slot slots[3] = {{&P::radius_law_parm, &P::radius_law_parmAttId, 0},
                           {&P::rho_law_parm, &P::rho_law_parmAttId, 2},
                           {&P::angle_law_parm, &P::angle_law_parmAttId, 1}};
    // The feature's own length law may be the other set's: forgotten there,
    // it is not freed twice.
    if (parms->radius_law_parm && parms->radius_law_parm == data->other_laws[0])
        for (Norvik::MODL_law*& law : data->other_laws) law = nullptr;
    for (const Slot& s : slots) {
        Norvik::MODL_law* old = parms->*(s.member);
        Norvik::MODL_law* now = data->laws[s.index];
        // The same pointer means that the law was not changed; running the swap on it would delete
        // the law still in use.
        if (old == now) continue;
        if (old) MODL_law_fix_up_links(2, frec, old);
        // The feature holds the new law before the swap deletes the old one:
        // a set the host refuses would leave the feature holding a deleted
        // law. The edit ends by that error, and its rollback takes it back.
        if (const int status = OM_set_pointer(parms, *s.att, now); status != 0)
            ERROR_raise("ui_ext_apply", __LINE__, status, "the feature did not take its new law");
        MODL_law_feat_swap_law(frec, old, now);
        if (now) MODL_law_fix_up_links(3, frec, now);
    }
}

void write_rebuild(UI_EXT_data_t* data, P* parms) {
    if (data->rebuild == nullptr) return;
    auto* refit = static_cast<Norvik::MODL_refit_data_s*>(parms->do_refit);
    // The call may fill the existing refit data or hand back another object. The feature's pointer
    // is set only in the second case, and on a failure the feature keeps what it had.
    if (MODL_refit_set_parm(data->rebuild, refit != nullptr, &refit) == 0 && refit != parms->do_refit)
        OM_set_pointer(parms, P::do_refitAttId, refit);
}

}  // namespace

int UI_EXT__check_distance_tolerance(UI_EXT_data_t* data, double tolerance) {
    (void)data;
    // The comparison is made in the session's units: factors[1] scales the typed tolerance to
    // them, and factors[0] scales the precision back for the message. With both factors at 1 and a
    // precision of 1e-8, a tolerance of 1e-9 is refused and the text reads "Enter a value larger
    // than 1.00e-08."
    const double precision = JQ_SESSION_ask_precision();
    double factors[2] = {1.0, 1.0};
    PART_ask_keld_scale_factors(CONTEXT_ask_root_part(), &factors[0], &factors[1]);
    if (precision <= factors[1] * tolerance) return 0;
    // The smallest value is printed in a fixed format of our own: the
    // translated text is never used as a format.
    char text[256];
    std::snprintf(text, sizeof text, "Enter a value larger than %3.2e.", precision * factors[0]);
    const char* lines[1] = {text};
    mtErrorDialog("Distance Tolerance", lines, 1, true, nullptr);
    return UI_EXT_ERR_INPUTS;
}

// Checks run first and form nothing that needs undoing; from the profiles on, each failure has to
// give back what was made. On success the feature owns the laws and the record's pointers are
// cleared; on failure the record is ready for another attempt.
int UI_EXT__create_feature(UI_EXT_data_t* data) {
    if (UI_EXT__validate_entities(data, 1, 0) != 0) return UI_EXT_ERR_INPUTS;
    double tolerances[2];
    if (UI_EXT__ask_tolerances(data, tolerances) != 0) return UI_EXT_ERR_INPUTS;
    if (UI_EXT__create_om_profiles(data) != 0) return UI_EXT_ERR_PROFILES;
    if (!laws_ready(data)) {
        delete_profiles(data);
        return UI_EXT_ERR_INPUTS;
    }
    const bool vector = data->options->reference_method == UI_EXT_REFERENCE_VECTOR;
    tag_t collector = NULL_TAG;
    if (!vector) {
        form_reference_faces(data);
        if (data->smart_mode) collector = new_face_collector(data);
    }
    // The reference reaches the feature in one of three forms: a direction, a collector in smart
    // mode, or a plain face array. The unused ones are passed as null or zero.
    const bool classic_faces = !vector && !data->smart_mode;
    const UI_EXT_options_t& o = *data->options;
    // The positions match the feature's integer values that UI_EXT__edit_feature rewrites: face
    // count, merge, both sides, all bodies, locked ends. The angle tolerance travels as the single
    // real value.
    const int values[5] = {classic_faces ? data->reference_face_count : 0, o.merge_faces, o.both_sides,
                           classic_faces ? data->flags[UI_EXT_FLAG_ALL_BODIES] : 0, o.lock_ends};
    const double reals[1] = {tolerances[1]};
    int status = 0;
    const int mark = UNDO_QJ_set_mark(1, kCreateMark, &status);
    FEATURE_RECORD_p_t created = nullptr;
    int error = 0;
    // A host exception takes the attempt back as an error code does.
    brevel::ScopeExit on_exception([mark] {
        if (mark == 0) return;
        UNDO_QJ_undo_to_mark(mark, kCreateMark);
        UNDO_QJ_delete_to_mark(mark, kCreateMark);
    });
    SECSRF_create_frec(SECSRF_LAW_EXT_METHOD, o.distance_tolerance, data->laws[2], data->laws[0], data->laws[1],
                       data->base_profile, vector ? data->reference_direction : NULL_TAG, collector,
                       classic_faces ? data->reference_faces : nullptr, classic_faces ? data->reference_face_count : 0,
                       data->spine_profile, 5, values, 1, reals, data->rebuild, &created, &error);
    // From here the normal return handles the error code itself, so the guard must not undo a
    // second time. A mark of 0 means that none was set, and there is nothing to undo to.
    on_exception.release();
    if (error != 0 && mark != 0) UNDO_QJ_undo_to_mark(mark, kCreateMark);
    if (mark != 0) UNDO_QJ_delete_to_mark(mark, kCreateMark);
    UI_EXT__drop_formed_inputs(data);
    if (error == 0) {
        CMP_delete_profile(0, created, data->base_profile);
        data->base_profile = nullptr;
        data->base_section = nullptr;
        // A section that produced a spine profile is in use by the feature and is merely
        // forgotten. One without a profile was never handed over, so it is deleted.
        if (data->spine_profile) {
            data->spine_section = nullptr;
        } else if (data->spine_section) {
            OM_delete_object(data->spine_section);
            data->spine_section = nullptr;
        }
        data->spine_profile = nullptr;
        // The feature took the laws.
        for (Norvik::MODL_law*& law : data->laws) law = nullptr;
        return 0;
    }
    // Profiles, collector and laws were made before the undo mark was set, so undoing to the mark
    // does not remove them and they are released by hand.
    delete_profiles(data);
    if (collector != NULL_TAG) UPDATE_log_entity_to_delete(collector);
    free_dynamic_laws(data);
    CMERR_print_error(error);
    return error;
}

int UI_EXT__edit_feature(UI_EXT_data_t* data) {
    P* parms = hx::secsrf::parms_of(data->feature);
    if (parms == nullptr) return UI_EXT_ERR_INPUTS;
    const tag_t part = CONTEXT_ask_work_part();
    double distance = 0;
    if (int rc = EXP_ask_value_of_exp_str(part, data->options->distance_tolerance, &distance); rc != 0) {
        CMERR_print_error(rc);
        return UI_EXT_ERR_INPUTS;
    }
    if (UI_EXT__check_distance_tolerance(data, distance) != 0) return UI_EXT_ERR_INPUTS;
    if (parms->tol_exp) {
        const tag_t exp = EXP_ask_exp_of_object(parms->tol_exp);
        double old = 0;
        // The expression is edited only when its value really changes. The new right side is the
        // formatted number and not the text typed in the dialog, so editing it needlessly would
        // replace a formula by its value.
        if (EXP_ask_value_of_exp(exp, &old) == 0 && std::fabs(old - distance) > kSameTolerance) {
            char text[UI_EXT_EXPRESSION_SIZE];
            EXP_format_value(distance, text);
            EXP_UI_edit_exp(part, exp, text);
        }
    }
    double angle = 0;
    if (int rc = EXP_ask_value_of_exp_str(part, data->options->angle_tolerance, &angle); rc != 0) {
        CMERR_print_error(rc);
        return UI_EXT_ERR_INPUTS;
    }
    if (UI_EXT__validate_entities(data, 1, 0) != 0) return UI_EXT_ERR_INPUTS;
    if (UI_EXT__create_om_profiles(data) != 0) return UI_EXT_ERR_PROFILES;
    if (!laws_ready(data)) {
        delete_profiles(data);
        return UI_EXT_ERR_INPUTS;
    }
    // Entry 0 is the angle tolerance. Further entries are copied and written back unchanged, and a
    // feature without real values gets a list of one.
    if (parms->r_values.length > 0) {
        const int index = 0;
        std::vector<double> reals(elements<double>(parms->r_values), elements<double>(parms->r_values) + parms->r_values.length);
        reals[index] = angle;
        OM_set_reals(parms, P::r_valuesAttId, static_cast<int>(reals.size()), reals.data());
    } else {
        OM_set_reals(parms, P::r_valuesAttId, 1, &angle);
    }
    replace_base_curve(data, parms);
    replace_spine(data, parms);
    std::vector<int> values(elements<int>(parms->i_values), elements<int>(parms->i_values) + parms->i_values.length);
    // A feature with fewer than five integers is padded with zeros, so that the fixed positions
    // below exist: 2, 1, 0 becomes 2, 1, 0, 0, 0. A longer list keeps its extra entries.
    if (values.size() < 5) values.resize(5, 0);
    const bool references_written = write_references(data, parms, values);
    // The formed inputs are released before the answer is looked at, so both ways out have dropped
    // them.
    UI_EXT__drop_formed_inputs(data);
    if (!references_written) return UI_EXT_ERR_INPUTS;
    const UI_EXT_options_t& o = *data->options;
    values[1] = o.merge_faces, values[2] = o.both_sides, values[4] = o.lock_ends;
    OM_set_ints(parms, P::i_valuesAttId, static_cast<int>(values.size()), values.data());
    if (parms->version < UI_EXT_VERSION_LEVEL) {
        // The version is assigned directly and not through an OM_set call, so the object is logged
        // first for undo. The level is only raised, not lowered.
        Norvik::OM::OM__log(parms);
        parms->version = UI_EXT_VERSION_LEVEL;
    }
    swap_laws(data, parms);
    write_rebuild(data, parms);
    UPDATE_log_object_to_update(FREC_ask_feature_tag(data->feature));
    return 0;
}
