// The feature popup: the operations the host offers on selected features
// (show and hide, make current, groups, edit, reorder, suppress, copy,
// delete...), when each is offered, how its entry is labelled and which is
// the default action of a double-click. The commands are the host's.
#include <cstring>
#include <vector>

#include "frame/brevel_export.h"
#include "frame/popup_registration.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mb.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/app.h"
#include "hxmodel/modl_query.h"
#include "hxmodelcore/dimension.h"
#include "hxmodelcore/shd.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxnavigator/partnav.h"
#include "hxsheetmetal/smdutl.h"
#include "hxsheetmetal2/zorp_util.h"
#include "hxsketch/sket.h"
#include "hxsketchui/sketchui.h"
#include "hxuihelp/rdebug.h"

// The user-defined-feature module's test whether a feature can be replaced
// from the library. Bound weakly: until that module is built in, the
// operation is not offered.
__attribute__((weak)) logical UI_UDF_is_valid_to_replace(unsigned tag);

namespace {

using namespace popup;
using Norvik::FEATURE_RECORD;

// Feature types that are edited on their own and never as a group.
constexpr const char* weld_and_locator_types[] = {
    "SPOT_WELD", "SPOT_WELD_NON_ASSOCIATIVE", "ARC_SPOT_WELD", "ARC_SPOT_WELD_NON_ASSOCIATIVE", "CLINCH_WELD",
    "CLINCH_WELD_NON_ASSOCIATIVE", "DOLLOP_WELD", "DOLLOP_WELD_NON_ASSOCIATIVE", "GROOVE_WELD",
    "GROOVE_WELD_NON_ASSOCIATIVE", "FILLET_WELD", "FILLET_WELD_NON_ASSOCIATIVE", "WELD_FILLET",
    "WELD_FILLET_NON_ASSOCIATIVE", "EDGE_WELD", "EDGE_WELD_NON_ASSOCIATIVE", "PLUG_WELD", "PLUG_WELD_NON_ASSOCIATIVE",
    "SLOT_WELD", "SLOT_WELD_NON_ASSOCIATIVE", "TAPE_WELD", "TAPE_WELD_NON_ASSOCIATIVE", "SEAM_WELD",
    "SEAM_WELD_NON_ASSOCIATIVE", "BEAD_WELD", "BEAD_WELD_NON_ASSOCIATIVE", "DAT_POINT", "MEASUREMENT_POINT",
    "CERTIFICATION_POINT", "CERTIFICATION_POINT_NON_ASSOC", "SURFACE_VECTOR", "TRIM_VECTOR", "HOLE_VECTOR",
    "SLOT_VECTOR", "HEM_VECTOR", "SURFACE_DAT_LOCATION", "HOLE_DAT_LOCATION", "SLOT_DAT_LOCATION",
    "PIN_DAT_LOCATION", "SURFACE_DAT_LOCATION_NON_ASSOC", "HOLE_DAT_LOCATION_NON_ASSOC",
    "SLOT_DAT_LOCATION_NON_ASSOC", "PIN_DAT_LOCATION_NON_ASSOC", "SURFACE_MEASUREMENT_LOCATION",
    "HOLE_MEASUREMENT_LOCATION", "SLOT_MEASUREMENT_LOCATION", "PIN_MEASUREMENT_LOCATION",
    "SURFACE_MEA_LOCATION_NON_ASSOC", "HOLE_MEA_LOCATION_NON_ASSOC", "SLOT_MEA_LOCATION_NON_ASSOC",
    "PIN_MEA_LOCATION_NON_ASSOC",
};
// Catches an entry lost or added by accident when the list is edited; a deliberate change has to
// update the number as well.
static_assert(std::size(weld_and_locator_types) == 51);

// --- rules ---

bool edit_allowed(int rollback) { return PARTNAV__ModelingEditAllowed(rollback); }
// Two different suppression queries are in use. The group, member and show/hide rules ask the one
// on the next line, while the sketch, copy, parent and linked-body rules ask this insert-mode one.
// They are separate host calls, so one shouldn't be put in place of the other.
bool insert_suppressed(FEATURE_RECORD* frec) { return SUP_is_insert_mode_suppressed_frec(frec); }
bool actually_suppressed(FEATURE_RECORD* frec) { return SUP_is_feature_actually_suppressed(frec); }

// Shared by operations 33871 and 33874. It is narrower than select_tools_rule, which also accepts
// boolean features and doesn't ask whether the feature can be made current.
bool tool_rule(unsigned tag) {
    if (!edit_allowed(0)) return false;
    FEATURE_RECORD* f = feature_of(tag);
    return f && FREC_is_valid_to_make_current_feature(f) && FREC_is_a_meta_frec(f);
}

// The base test for feature groups: group_with_members_rule, embed_rule and unembed_rule call it
// first, and their later calls depend on the non-null feature it has established.
bool group_rule(unsigned tag) {
    if (!in_modeling_or_shipdesign()) return false;
    FEATURE_RECORD* f = feature_of(tag);
    return f && !actually_suppressed(f) && parms_of_class(f, Norvik::FSET_parmsClassId, true);
}

// Adds to group_rule that the group isn't empty, so removing members isn't offered on a group that
// has none.
bool group_with_members_rule(unsigned tag) {
    if (!group_rule(tag)) return false;
    int n = 0;
    tag_t* members = nullptr;
    // The list counts only when the host reports 0 and at least one member. The verdict is stored
    // before the array is released on the next line, which happens for either outcome.
    bool present = FSET_ask_members_of_set(feature_of(tag), &n, &members) == 0 && n > 0;
    SM_free(members);
    return present;
}

// Serves twice: as the rule of operation 33903 for a single object, and from remove_from_group for
// each object of the selection.
bool member_rule(unsigned tag) {
    if (!in_modeling_or_shipdesign()) return false;
    FEATURE_RECORD* f = feature_of(tag);
    return f && !actually_suppressed(f) && FSET_frec_is_a_member(f);
}

// Show (hide) rule: the feature, or for a dimension feature its body or
// outputs, has something hidden (shown).
bool show_hide_rule(unsigned tag, bool show) {
    if (!in_modeling_or_shipdesign()) return false;
    FEATURE_RECORD* f = feature_of(tag);
    // A suppressed feature gets neither Show nor Hide from this rule; show_hide_cascade deals with
    // suppressed features in a mixed selection.
    if (f == nullptr || actually_suppressed(f)) return false;
    // Any feature that is not a linear dimension is judged by its own display state, and the
    // function ends here for it.
    if (!parms_of_class(f, Norvik::ModlDirectDB::LinearDimensionParmsClassId, false))
        return show ? SHD_feature_itself_is_hidden(false, f) : SHD_feature_itself_is_shown(false, f);
    // In a part with history a dimension feature is judged by its one body, passed as a list of
    // length 1. Without history the outputs are gathered instead, and one hidden output is enough
    // for Show, as one shown output is for Hide. With one of each, both operations are offered.
    if (!work_part_no_history()) {
        tag_t body = FREC_ask_body_eid(FREC_ask_feature_tag(f));
        return show ? SHD_one_parent_is_hidden(false, 1, &body) : SHD_one_parent_is_shown(false, 1, &body);
    }
    int n = 0;
    tag_t* outputs = nullptr;
    SHD_ask_rm_outputs(f, &n, &outputs);
    // The answer has to be taken before the output array is freed on the next line.
    bool answer = show ? SHD_one_parent_is_hidden(false, n, outputs) : SHD_one_parent_is_shown(false, n, outputs);
    SM_free(outputs);
    return answer;
}

// Decides on one feature; parents_entry calls it for the selected objects until one passes.
// Suppressed parents matter only when there is no unsuppressed one.
bool parents_rule(unsigned tag, bool show) {
    if (!in_modeling_or_shipdesign()) return false;
    FEATURE_RECORD* f = feature_of(tag);
    if (f == nullptr) return false;
    // The host fills a set; only members that are feature records themselves
    // (not of a derived class) count as parents.
    Norvik::OM::Set* parents = OM_create_set();
    // The set belongs to this function. The guard deletes it on the early return below as well as
    // on the normal one, and also when a host call throws.
    brevel::ScopeExit delete_set([parents] { OM_delete_object(parents); });
    FMI_invoke_ask_parents(f, 0, parents);
    bool any_parent = false, one_active = false;
    for (Norvik::OM::Object* member : *parents) {
        // Comparing for the exact class is also what makes the cast two lines down valid. Null
        // members are skipped before their class is asked.
        if (member == nullptr || member->askClassId() != Norvik::FEATURE_RECORDClassId) continue;
        any_parent = true;
        if (!insert_suppressed(static_cast<FEATURE_RECORD*>(member))) one_active = true;
    }
    // Refuses only when there are parents and all of them are suppressed. Two suppressed parents
    // give false, one suppressed and one active go on to the host's query, and so does a feature
    // for which no parent was counted.
    if (any_parent && !one_active) return false;
    return show ? SHD_feature_one_parent_is_hidden(true, true, f) : SHD_feature_one_parent_is_shown(true, true, f);
}

// Offered for operations 2069 and 42001. It needs a sketch feature that isn't the active sketch,
// can be edited, wasn't extracted and isn't suppressed.
bool sketch_rule(unsigned tag) {
    FEATURE_RECORD* f = feature_of(tag);
    if (f == nullptr || !parms_of_class(f, Norvik::SKETCH_PARMSClassId, true)) return false;
    tag_t sketch = FREC_ask_body_eid(FREC_ask_feature_tag(f));
    // A consistency check that costs a host call, so it runs only with checking switched on.
    // Without checking the rule goes on with whatever entity the feature reports.
    if (MACH__checking_level > 0 && RM_ask_entity_type(sketch) != ENTITY_TYPE_SKETCH)
        ERROR_assertion_failed(__FILE__, __LINE__, "RM_ask_entity_type( sketch_tag ) == RM_sketch_type");
    // The sketch now being edited is left out, so the popup doesn't offer to open it a second
    // time.
    if (sketch == SKET_ask_active_sketch() || !UI_SKETCH_is_sketch_editable(sketch)) return false;
    FEATURE_RECORD* record = record_of(tag);
    return record && !SKETCH_is_extracted_frec(record) && !insert_suppressed(record) &&
           FREC_is_valid_edit_parms_feat(record);
}

// Used both by the sketch operation and, through default_rule, by operation 19605 on a sketch. In
// a part without history the sketch preference isn't consulted at all.
bool sketch_default_rule(unsigned tag) {
    return no_history_part_of(tag) || JAX_MODL_PREFS_get_sketch_default_action() == 1;
}

bool group_edit_rule(unsigned tag) {
    if (!edit_allowed(0)) return false;
    FEATURE_RECORD* record = record_of(tag);
    if (record == nullptr) return false;
    char* type = nullptr;
    // The host hands out an allocated string. It may stay null, and then no name is compared and
    // the type doesn't count as a weld.
    MODL_ask_feat_type(FREC_ask_feature_tag(record), &type);
    bool weld = false;
    // Names are compared without regard to case, and the verdict is kept in a flag so that the
    // string can be freed before the final tests. The list is searched to the end even after a
    // match.
    for (const char* name : weld_and_locator_types)
        if (type && STR_compare_i(type, name) == 0) weld = true;
    SM_free(type);
    return !weld && parms_of_class(record, Norvik::FSET_parmsClassId, true) && MODL_is_valid_edit_parms_feat(record);
}

// A tag without a record skips the class tests and is judged by the host's query alone, so a null
// record isn't by itself a refusal here.
bool edit_parameters_rule(unsigned tag) {
    FEATURE_RECORD* record = record_of(tag);
    if (record != nullptr) {
        static const Norvik::OM::ClassId* const refused[] = {
            &Norvik::ZORP_FLANGEClassId, &Norvik::ZORP_UNBENDClassId, &Norvik::ZORP_REBENDClassId,
            &Norvik::ZORP_ERIPClassId, &Norvik::ZORP_CONVTOSMClassId, &Norvik::ZORP_3BCORNERClassId,
            &Norvik::ZORP_BRCORNERClassId, &Norvik::ZORP_CLCORNERClassId, &Norvik::SheetMetal::BendTaperClassId,
            &Norvik::SheetMetal::FlexibleCableClassId, &Norvik::SMSPUNCH_parmsClassId,
            &Norvik::AEROSM_FLANGE_parmsClassId, &Norvik::AEROSM_JOGGLE_parmsClassId,
            &Norvik::AEROSM_UNFORM_parmsClassId, &Norvik::AEROSM_REFORM_parmsClassId};
        // The classes listed above are refused in every part, whether or not it keeps history.
        for (const Norvik::OM::ClassId* cls : refused)
            if (parms_of_class(record, *cls, false)) return false;
        // This class is refused only in a part with history, which is why it stands apart from the
        // list. In a part without history it goes on to the host's query like any other feature.
        if (parms_of_class(record, Norvik::ZORP_SEC_TABClassId, false) && !work_part_no_history()) return false;
    }
    return MODL_is_feature_valid_to_edit_parms(tag);
}

// Passes 1 to the edit check where most edit rules pass 0; rollback_rule and
// edit_allowed_feature_rule do the same. It is called for operation 19686, by default_rule and by
// edit_with_rollback for a single feature.
bool redefine_rule(unsigned tag) {
    if (!edit_allowed(1)) return false;
    FEATURE_RECORD* f = feature_of(tag);
    if (f == nullptr) return false;
    // Tracing needs both checking and the debug flag. The level is tested first, so the flag isn't
    // looked up in normal use.
    bool debug = MACH__checking_level > 0 && RDEBUG_ask_flag("PARTNAV_REDEF", true);
    if (debug) {
        // The name is fetched only for the trace and freed at once. A null name prints as an empty
        // string.
        char* name = FREC_ask_displayed_name(f);
        ERROR_lprintf("is_feature_valid_to_redefine(%s)\n", name ? name : "");
        SM_free(name);
    }
    // Asked before the editability test, so a feature that fails both is traced with the rollback
    // reason only.
    if (!FMI_invoke_can_edit_with_rollback(f)) {
        if (debug) ERROR_lprintf("    The selected feature cannot be redefined in roll back state \n");
        return false;
    }
    if (!FREC_is_valid_edit_parms_feat_with_insert_mode(f)) {
        if (debug) ERROR_lprintf("    Cannot redefine because feature not editable\n");
        return false;
    }
    if (debug) ERROR_lprintf("Can redefine");
    return true;
}

bool section_sketch_rule(unsigned tag) {
    FEATURE_RECORD* record = record_of(tag);
    if (record == nullptr || history_free(record)) return false;
    // An instance is judged by its initial master, since the section is looked up on that record.
    // The master can be null, so the null test is repeated on the next line.
    if (ISET_is_an_instance_frec(record)) record = ISET_ask_initial_master_of_ins(record);
    // The exact class is required: a record of a derived class is refused here, like the parent
    // set members in parents_rule.
    if (record == nullptr || hx::object_class::of(FREC_ask_feature_tag(record)) != Norvik::FEATURE_RECORDClassId)
        return false;
    // Asked after the cheap record tests and before the section lookup, so that lookup runs only
    // in modeling and outside menubar state 84.
    if (!PARTNAV_are_we_in_modeling() || menubar_state(84)) return false;
    // The parameters' own "built on a section" query: a section-based
    // feature is one whose host reports the sketch of its section.
    FEATURE_RECORD* sketch = FREC__ask_sketch_of_section(record, false, nullptr);
    return sketch != nullptr && !insert_suppressed(sketch);
}

// Also used by dependency_browse_rule. A hidden group member passes even when the host doesn't
// count it as browseable.
bool browse_rule(unsigned tag) {
    FEATURE_RECORD* f = feature_of(tag);
    return f && (FREC_is_browseable_with_insert_mode(f) || FSET_frec_is_a_hidden_member(f));
}

// Decides whether an operation may be the double-click action; whether it is offered at all is a
// separate rule in the row. Operations 19685, 19605 and 19686 share it, and the order of the tests
// matters because the first one that applies settles the answer.
bool default_rule(int op, unsigned tag) {
    if (op == 19685) return true;
    // Stricter than the row's own rollback_rule, so operation 19686 can be offered in the popup
    // and still be refused as the default.
    if (op == 19686) return redefine_rule(tag);
    if (op == 19605) {
        FEATURE_RECORD* f = feature_of(tag);
        // For a sketch this is the same test as for operation 2069, so the edit preference further
        // down isn't consulted for sketches.
        if (f && parms_of_class(f, Norvik::SKETCH_PARMSClassId, true)) return sketch_default_rule(tag);
        if (history_free(record_of(tag))) return true;
    }
    // With preference 1, a feature that can be edited with rollback loses this default. For
    // example, operation 19605 on an ordinary feature with history gives false here, while 19686
    // on the same feature is judged by redefine_rule. With any other preference value the answer
    // is true.
    if (MODL_ask_edit_pref() == 1 && RM_is_object(tag)) {
        FEATURE_RECORD* f = feature_of(tag);
        if (f && FMI_invoke_can_edit_with_rollback(f)) return false;
    }
    return true;
}

// --- sensitivity tests of the tables ---

bool dimension_rule(unsigned tag) {
    // In application 1 one of the menubar states 28 and 30 has to be on; in other applications
    // this line has no effect. State 64 on the next line refuses in every application.
    if (APP_ask_current_application() == 1 && !menubar_state(28) && !menubar_state(30)) return false;
    if (qjUImenuBarInState(64)) return false;
    return MODL_is_feature_valid_to_display_dimensions(tag);
}
bool make_current_rule(unsigned tag) { return edit_allowed(0) && MODL_is_feature_valid_to_make_current(tag); }
// Needs a meta feature or a boolean one. It doesn't ask whether the feature can be made current,
// which tool_rule does.
bool select_tools_rule(unsigned tag) {
    if (!edit_allowed(0)) return false;
    FEATURE_RECORD* f = feature_of(tag);
    return f && (FREC_is_a_meta_frec(f) || BOOLEAN_is_boolean_frec(f));
}
// Takes history-based features only, where remove_parameters_rule asks for the opposite with the
// same feature test.
bool whole_branch_rule(unsigned tag) {
    if (!edit_allowed(0)) return false;
    FEATURE_RECORD* f = feature_of(tag);
    return f && FREC_is_a_feat_frec(f) && !history_free(f);
}
// Turns a host query on a feature record into a rule on a tag. The query is a template argument
// because the table holds plain functions that take only a tag, with no room for extra data. The
// query runs only on a non-null feature and only while editing is allowed.
template <logical (*Query)(FEATURE_RECORD_p_t)>
bool feature_edit_query(unsigned tag) {
    FEATURE_RECORD* f = feature_of(tag);
    return f && edit_allowed(0) && Query(f);
}
bool info_alerts_rule(unsigned tag) {
    FEATURE_RECORD* record = FREC_ask_frec_of_tag(tag);
    return record && hx::object_class::is_a(hx::object_class::of(tag), Norvik::FEATURE_RECORDClassId) &&
           FREC_has_info_diagnostics(record);
}
bool csys_rule(unsigned tag) {
    FEATURE_RECORD* record = record_of(tag);
    return PARTNAV_are_we_in_modeling() && record && DATUM_CSYS_is_csys_frec(record);
}
bool daf_rule(unsigned tag) {
    FEATURE_RECORD* record = record_of(tag);
    return PARTNAV_are_we_in_modeling() && record && parms_of_class(record, Norvik::DAF_parmsClassId, false);
}
// The host's check answers 0 when the change is acceptable, so the comparison with 0 means yes.
// group_rule goes first and guarantees that feature_of gives a group here.
bool embed_rule(unsigned tag) { return group_rule(tag) && FSET_IsValidSetHiddenFlag(feature_of(tag), true) == 0; }
// The same check with the flag turned round, asking whether the group may stop being hidden.
bool unembed_rule(unsigned tag) { return group_rule(tag) && FSET_IsValidSetHiddenFlag(feature_of(tag), false) == 0; }
// The tag is unused but has to be in the signature, because the table's rule column expects it.
// The per-feature decision is left to show_hide_cascade.
bool in_modeling_or_ship_rule(unsigned) { return in_modeling_or_shipdesign(); }
bool show_rule(unsigned tag) { return show_hide_rule(tag, true); }
bool hide_rule(unsigned tag) { return show_hide_rule(tag, false); }
// Only decides whether operation 19686 comes into question. edit_with_rollback, the row's label
// builder, looks at the whole selection afterwards and applies redefine_rule to a single feature.
bool rollback_rule(unsigned tag) {
    if (!edit_allowed(1)) return false;
    FEATURE_RECORD* f = feature_of(tag);
    // Refuses a sketch of this kind while it is the active one; other features aren't compared
    // with the active sketch.
    return f && !(SKET_is_v13_sketch(f) && FREC_ask_body_eid_p(f) == SKET_ask_active_sketch());
}
// Deliberately wide: reorder_cascade does the real selection, testing each feature and building
// the list of targets, and adds nothing when there are none.
bool edit_allowed_feature_rule(unsigned tag) { return edit_allowed(1) && feature_of(tag) != nullptr; }
// This and the similar one-line rules below give host queries the signature the table needs and
// add no condition of their own.
bool position_rule(unsigned tag) { return MODL_is_feature_valid_to_position(tag); }
bool suppress_rule(unsigned tag) { return MODL_is_feature_valid_to_suppress(tag); }
bool unsuppress_rule(unsigned tag) { return MODL_is_feature_valid_to_unsuppress(tag); }
bool group_valid_rule(unsigned tag) { return MODL_is_feature_valid_to_group(tag); }
bool replace_parent_rule(unsigned tag) { return MODL_is_feature_valid_to_replace_parent(tag); }
bool sketch_converter_rule(unsigned tag) { return Norvik::ModlFeature::SketchConverter::IsValid(tag); }
// The pointer test has to come first. An unbound weak function has a null address, and calling it
// would crash.
bool udf_replace_rule(unsigned tag) { return UI_UDF_is_valid_to_replace != nullptr && UI_UDF_is_valid_to_replace(tag); }
// One rule for both directions of moving a sketch. The host's check comes in as the template
// argument and answers 0 when the move is possible, so any other value refuses.
template <int (*Can)(FEATURE_RECORD*)>
bool sketch_move_rule(unsigned tag) {
    FEATURE_RECORD* record = record_of(tag);
    return PARTNAV_are_we_in_modeling() && record && !history_free(record) && Can(record) == 0;
}
// Counterpart of datums_external_rule. The two test the same state in opposite senses, so a sketch
// is offered at most one of them. This direction also needs the host to accept the datums as
// internal.
bool datums_internal_rule(unsigned tag) {
    FEATURE_RECORD* r = record_of(tag);
    return PARTNAV_are_we_in_modeling() && !menubar_state(84) && r && SKET_is_a_sketch_frec(r) &&
           !SKET_ask_are_datums_internal(r) && SKET_ask_datums_valid_for_internal(r, nullptr, nullptr) &&
           !insert_suppressed(r);
}
// Asks one thing its counterpart doesn't: the sketch's body must not satisfy SKET_is_sop.
bool datums_external_rule(unsigned tag) {
    FEATURE_RECORD* r = record_of(tag);
    return PARTNAV_are_we_in_modeling() && !menubar_state(84) && r && SKET_is_a_sketch_frec(r) &&
           SKET_ask_are_datums_internal(r) && !SKET_is_sop(FREC_ask_body_eid_p(r)) && !insert_suppressed(r);
}
// For features without history only, so it never meets linked_body_rule, which requires history,
// on one feature.
bool recreate_rule(unsigned tag) {
    if (!edit_allowed(0)) return false;
    FEATURE_RECORD* f = feature_of(tag);
    return f && history_free(f);
}
// The record test stands before the queries that use the record, so the order of this chain has to
// be kept.
bool linked_body_rule(unsigned tag) {
    FEATURE_RECORD* r = record_of(tag);
    return PARTNAV_are_we_in_modeling() && !menubar_state(84) && r && BREP_is_a_brep_feature(r) &&
           !insert_suppressed(r) && !history_free(r);
}
// Offered only when the dimension leads back to a feature; NULL_TAG means there is none to go to.
bool dimension_of_feature_rule(unsigned tag) {
    FEATURE_RECORD* r = record_of(tag);
    return r && Norvik::ModlDirectDB::DimensionParms::AskDimensionOfFeature(r) != NULL_TAG;
}
// An insert-mode suppressed feature is not offered for copying even when the host says it can be
// copied.
bool copy_rule(unsigned tag) {
    FEATURE_RECORD* f = feature_of(tag);
    return f && !ACUT_is_acut_frec(f) && FREC_can_be_copied(f) && !insert_suppressed(f);
}
bool delete_rule(unsigned tag) { return MODL_is_feature_valid_to_delete(tag); }
// Needs a feature without history, as recreate_rule does, and in addition one that
// FREC_is_a_feat_frec accepts.
bool remove_parameters_rule(unsigned tag) {
    if (!edit_allowed(0)) return false;
    FEATURE_RECORD* f = feature_of(tag);
    return f && history_free(f) && FREC_is_a_feat_frec(f);
}
// Adds two conditions to browse_rule: the feature must have history and the host must accept the
// listed states. Operation 10241 uses browse_rule alone, so it can be offered where this one
// isn't.
bool dependency_browse_rule(unsigned tag) {
    static const int states[] = {3, 5, 64, 0};
    return !history_free(feature_of(tag)) && STATE_evaluate_states(states) && browse_rule(tag);
}
// Drops the operation number so that the rule fits the default-action column, which passes the
// operation and the tag.
bool sketch_default_action(int, unsigned tag) { return sketch_default_rule(tag); }

// --- label builders ---

struct FixedLabel {
    // Key for fixed_index. In filter_cascade the value 0 marks a separator and not an operation.
    int operation;
    // Points to literal text. filter_cascade copies it for the host and doesn't hand out the
    // literal.
    const char* label;
};

// Found by number, so the order of the entries is free. If a number stood here twice, the first
// entry would win.
constexpr FixedLabel fixed_labels[] = {
    {33812, "Make Current Feature"},  {33871, "Make Current Tool Feature"},     {33872, "Select Tool Features"},
    {33873, "Select Whole Branch"},   {33874, "Isolate Tool Body"},             {33813, "Make Non-Self-Forming Feature"},
    {33814, "Make Self Forming Feature"}, {33868, "Clear Feature Info Alerts"}, {33896, "Make Flat Solid External"},
    {33897, "Make Flat Solid Internal"}, {33902, "Remove All Members"},         {33904, "Embed Feature Group"},
    {33905, "Un Embed Feature Group"}, {33866, "Make Sketch Internal"},         {33867, "Make Sketch External"},
    {33869, "Make Datums Internal"},  {33870, "Make Datums External"},          {33865, "Recreate"},
    {33900, "Convert To Linked Body"}, {33901, "Remove Parameters"},            {33815, "Object Dependency Browse..."},
};

// Evaluated at compile time by fixed_label. Operation 33812 gives 0 and 33874 gives 4; a number
// not in the table gives the table's size, which the caller's static_assert turns into a build
// error.
constexpr std::size_t fixed_index(int operation) {
    for (std::size_t i = 0; i < std::size(fixed_labels); ++i)
        if (fixed_labels[i].operation == operation) return i;
    return std::size(fixed_labels);
}

// The operation is a template argument because a label builder receives only the host's data. The
// assertion proves that a label exists for the number, not that the table row using it has the
// same number, so the two must be kept equal by hand.
template <int Operation>
void fixed_label(GS_dynamic_data_s* data) {
    constexpr std::size_t i = fixed_index(Operation);
    static_assert(i < std::size(fixed_labels));
    single_entry(data, Operation, fixed_labels[i].label);
}

// The row is registered as operation 33810, but the entry may carry another number. When the host
// allows the feature dimension application, the entry becomes 19480 with the flag set to 1;
// otherwise it stays 33810 with 0.
void dimensions_entry(GS_dynamic_data_s* data) {
    bool app = Norvik::ModlFeature::AllowFeatureDimensionApp();
    // single_entry can return null, as the other builders here also allow for, and then there is
    // no entry to put the flag on.
    if (GS_dynamic_button_s* e = single_entry(data, app ? 19480 : 33810, app ? "Show Dimensions" : "Display Dimensions"))
        e->entry_flag = app ? 1 : 0;
}

// Outside modeling no entry is added. daf_rule already asks this for the object; here it is asked
// once more when the label is built.
void display_daf(GS_dynamic_data_s* data) {
    if (PARTNAV_are_we_in_modeling()) single_entry(data, 33811, "Display DAF");
}

void remove_from_group(GS_dynamic_data_s* data) {
    // Starts as true only when something is selected, so an empty selection can't pass as a
    // selection made of members.
    bool all = SEL_ask_num_objects_in_list(data->selection) > 0;
    // The callback stores the verdict and returns it as the sign to go on. Stopping at the first
    // non-member matters because the variable holds only the latest verdict: for a member, a
    // non-member and a member, going on would end with true.
    for_each_selected(data, [&](tag_t object) { return all = member_rule(object); });
    if (all) single_entry(data, 33903, "Remove From Feature Group");
}

void parents_entry(GS_dynamic_data_s* data, bool show) {
    bool any = false;
    // Opposite in sense to remove_from_group: one object that passes is enough, and the walk ends
    // there.
    for_each_selected(data, [&](tag_t object) { return !(any = parents_rule(object, show)); });
    if (!any) return;
    GS_dynamic_button_s* e = single_entry(data, show ? 19626 : 19627, show ? "Show Parents" : "Hide Parents");
    if (e == nullptr) return;
    e->entry_flag = 1;
    // Only the Show entry gets an icon. The name is copied because the entry shouldn't point at
    // the literal.
    if (show) e->icon = SM_string_copy_persistent("unblank");
}
void show_parents(GS_dynamic_data_s* data) { parents_entry(data, true); }
void hide_parents(GS_dynamic_data_s* data) { parents_entry(data, false); }

// One selected feature has to pass redefine_rule, while several features get the entry without
// that test. An object without a feature ends the walk and suppresses the entry.
void edit_with_rollback(GS_dynamic_data_s* data) {
    int features = 0;
    bool no_feature = false;
    tag_t only = NULL_TAG;
    for_each_selected(data, [&](tag_t object) {
        // The assignment inside the negation sets the flag and returns false, which ends the walk
        // in a single statement.
        if (feature_of(object) == nullptr) return !(no_feature = true);
        if (++features == 1) only = object;
        // Counting stops at two, as the code below only needs to tell one feature from more. With
        // five features the count ends at 2, and the remaining three aren't looked at.
        return features < 2;
    });
    if (no_feature) return;
    // The variable holds the first feature's tag and is meaningful here because exactly one was
    // counted.
    if (features == 1 && !redefine_rule(only)) return;
    if (GS_dynamic_button_s* e = single_entry(data, 19686, "Edit with Rollback...")) {
        e->entry_flag = 1;
        // Same section as the operation's row in the third pass; the two should be changed
        // together.
        e->section = 3;
    }
}

// One suitable feature is enough, and the rest of the selection isn't examined. An object without
// a feature that comes before it ends the walk, and then no entry is added.
void suppress_entry(GS_dynamic_data_s* data, bool suppress) {
    bool found = false;
    for_each_selected(data, [&](tag_t object) {
        FEATURE_RECORD* f = feature_of(object);
        if (f == nullptr) return false;
        bool manual = SUP_is_manual_suppressed_frec(f);
        // Suppress wants a feature that isn't manually suppressed and that the host accepts;
        // unsuppress wants one that is manually suppressed. History is required for both, so one
        // feature can satisfy only one direction.
        found = suppress ? !manual && SUP_is_valid_suppress_feature(f) && !history_free(f)
                         : manual && !history_free(f);
        return !found;
    });
    if (!found) return;
    // No label text is given here, and only the suppress entry is moved to a section, the same one
    // its table row names.
    if (GS_dynamic_button_s* e = single_entry(data, suppress ? 19610 : 19611, nullptr))
        if (suppress) e->section = 4;
}
void suppress_label(GS_dynamic_data_s* data) { suppress_entry(data, true); }
void unsuppress_label(GS_dynamic_data_s* data) { suppress_entry(data, false); }

// Adds a Show/Hide cascade for a selection that plain Show or Hide doesn't describe well: one with
// a mix of shown and hidden features, or one that includes suppressed features.
void show_hide_cascade(GS_dynamic_data_s* data) {
    bool shown = false, hidden = false, any_suppressed = false, no_feature = false;
    for_each_selected(data, [&](tag_t object) {
        FEATURE_RECORD* f = feature_of(object);
        if (f == nullptr) return !(no_feature = true);
        // A suppressed feature is noted but not asked for its display state, so it adds neither a
        // Show nor a Hide entry by itself.
        if (actually_suppressed(f)) {
            any_suppressed = true;
        } else {
            // Both flags stay set once true, and the host isn't asked again for a state already
            // seen.
            if (!shown) shown = SHD_feature_itself_is_shown(false, f);
            if (!hidden) hidden = SHD_feature_itself_is_hidden(false, f);
        }
        // When both states have been found the outcome is fixed, so the remaining objects can be
        // left out.
        return !(shown && hidden);
    });
    if (no_feature || SEL_ask_num_objects_in_list(data->selection) <= 1) return;
    // Shown and hidden together give both entries. Two shown features and a suppressed one give a
    // cascade with only Hide. Two shown features alone give no cascade, and neither do suppressed
    // features alone.
    if (!((shown && hidden) || ((shown != hidden) && any_suppressed))) return;
    // Yields 1 or 2 here, since the test above has already turned away a selection with neither
    // state.
    int count = (hidden ? 1 : 0) + (shown ? 1 : 0);
    // The entries must exist before the count is set or any of them is filled. On failure the data
    // keeps its earlier count and no cascade label is given.
    if (GS_init_dynamic_buttons(count, data) != 0 || data->entries == nullptr) return;
    data->count = count;
    int i = 0;
    // The entry names the action and not the state: hidden features call for Show and shown ones
    // for Hide. The running index closes the gap when only one is present.
    if (hidden) data->entries[i++] = {0, 2056, SM_string_copy_persistent("Show"), nullptr, 0, 0, 0, 0, nullptr};
    if (shown) data->entries[i++] = {0, 2054, SM_string_copy_persistent("Hide"), nullptr, 0, 0, 0, 0, nullptr};
    data->cascade_label = SM_string_copy_persistent("Show/Hide");
    // The same number as the cascade's row in the second pass. The entries inside carry 2056 and
    // 2054, the numbers of the plain Show and Hide rows.
    data->cascade_operation = 33818;
}

// Builds the list of filter commands. Five commands and a separator are common to all selections;
// the tail depends on how many objects are selected.
void filter_cascade(GS_dynamic_data_s* data) {
    static const FixedLabel common[] = {{33831, "Remove All of Type"},
                                        {33832, "Remove All of This Category"},
                                        {33833, "Remove Selected Features"},
                                        {33834, "Remove All Other Types"},
                                        {33835, "Remove All of Other Categories"},
                                        {0, ""}};
    static const FixedLabel multiple[] = {{33838, "Remove All Outside Range"}};
    static const FixedLabel single[] = {{33836, "Remove All Above Timestamp"}, {33837, "Remove All Below Timestamp"}};
    bool many = SEL_ask_num_objects_in_list(data->selection) > 1;
    // A single object in a part without history gets no cascade. With several objects the history
    // isn't asked about.
    if (!many && work_part_no_history()) return;
    std::vector<FixedLabel> rows(std::begin(common), std::end(common));
    // Several objects make 7 entries, with the range command last. A single object makes 8, with
    // the two timestamp commands last.
    if (many)
        rows.insert(rows.end(), std::begin(multiple), std::end(multiple));
    else
        rows.insert(rows.end(), std::begin(single), std::end(single));
    int count = static_cast<int>(rows.size());
    if (GS_init_dynamic_buttons(count, data) != 0 || data->entries == nullptr) return;
    data->count = count;
    for (int i = 0; i < count; ++i) {
        data->entries[i].operation = rows[i].operation;
        data->entries[i].label = SM_string_copy_persistent(rows[i].label);
        // The common row with operation 0 and empty text becomes the separator between the common
        // commands and the tail.
        data->entries[i].separator = rows[i].operation == 0 ? 1 : 0;
    }
    data->cascade_label = SM_string_copy_persistent("Filter");
    data->cascade_operation = 33827;
}

// The cascade's candidate targets for the selected features that may be
// reordered, gathered in an object-manager set the host reads; the set goes
// whichever way the cascade ends.
void reorder_cascade(GS_dynamic_data_s* data, bool before) {
    // Limits how many targets the host is asked to list; the host reports through a flag whether
    // there are more.
    constexpr int max_targets = 20;
    Norvik::OM::Set* features = OM_create_set();
    brevel::ScopeExit delete_set([features] { OM_delete_object(features); });
    for_each_selected(data, [&](tag_t object) {
        FEATURE_RECORD* f = feature_of(object);
        // Features that can't be reordered are left out without blocking the others, and the walk
        // goes on to the end. This differs from the builders above, which stop at the first object
        // that settles the matter.
        if (f && MODL_is_valid_reorder_feature(f)) OM_insert_into_set(features, f);
        return true;
    });
    // With no feature left to move there is nothing to build, and the guard still deletes the set.
    if (OM_sizeof_set(features) <= 0) return;
    FEATURE_RECORD** targets = nullptr;
    int n = 0;
    logical more = false;
    int status = before ? MODL_build_reorder_before_list(features, max_targets, &targets, &n, &more)
                        : MODL_build_reorder_after_list(features, max_targets, &targets, &n, &more);
    // The targets go too when a name cannot be read for the labels.
    brevel::ScopeExit free_targets([targets] { SM_free(targets); });
    // With no array the count is forced to 0, so the loop below can't index a null pointer
    // whatever count the host reported.
    if (targets == nullptr) n = 0;
    if (status == 0 && n > 0) {
        // One more entry is reserved when the list was cut short. With 20 targets and more to come
        // there are 21 entries: indices 0 to 19 hold targets and index 20 holds the last entry.
        int count = n + (more ? 1 : 0);
        if (GS_init_dynamic_buttons(count, data) == 0 && data->entries != nullptr) {
            data->count = count;
            for (int i = 0; i < n; ++i) {
                char* name = FREC_ask_displayed_name(targets[i]);
                data->entries[i].operation = before ? 33816 : 33817;
                data->entries[i].label = SM_string_copy_persistent(name ? name : "");
                // The entry keeps a pointer to the target's record so that the command can tell
                // which target was chosen; all target entries have the same operation number. The
                // guard frees the array only, not the records it points to.
                data->entries[i].client_data = targets[i];
                // The name can go now because the entry has its own copy. A null name has already
                // become an empty label.
                SM_free(name);
            }
            if (more) {
                // Has its own operation number, apart from the target entries, and carries no
                // target record from this function.
                data->entries[n].operation = before ? 33825 : 33826;
                data->entries[n].label = SM_string_copy("More...");
            }
            data->cascade_label = SM_string_copy_persistent(before ? "Reorder Before" : "Reorder After");
            data->cascade_operation = before ? 33816 : 33817;
        }
    }
}
void reorder_before(GS_dynamic_data_s* data) { reorder_cascade(data, true); }
void reorder_after(GS_dynamic_data_s* data) { reorder_cascade(data, false); }

// --- the five passes ---

const Norvik::OM::ClassId* const feature_class = &Norvik::FEATURE_RECORDClassId;

// Designated fields keep the rows readable, and those left out take their defaults. Operation
// 33827 has no rule because filter_cascade decides by itself whether to add anything. Where a row
// uses fixed_label, the number in the angle brackets has to repeat the row's operation.
const Row pass1[] = {
    {.operation = 33810, .classes = {feature_class}, .kind = 0, .option_a = 1, .offered = dimension_rule, .label = dimensions_entry},
    {.operation = 33812, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = make_current_rule, .label = fixed_label<33812>},
    {.operation = 33871, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = tool_rule, .label = fixed_label<33871>},
    {.operation = 33872, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = select_tools_rule, .label = fixed_label<33872>},
    {.operation = 33873, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = whole_branch_rule, .label = fixed_label<33873>},
    {.operation = 33874, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = tool_rule, .label = fixed_label<33874>},
    {.operation = 33813, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = feature_edit_query<SMDUTL_is_valid_to_lock_frec>,
     .label = fixed_label<33813>},
    {.operation = 33814, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = feature_edit_query<SMDUTL_is_valid_to_unlock_frec>,
     .label = fixed_label<33814>},
    {.operation = 33827, .classes = {feature_class}, .kind = 2, .option_a = 1, .label = filter_cascade},
    {.operation = 33868, .classes = {feature_class}, .kind = 2, .option_a = 1, .offered = info_alerts_rule, .label = fixed_label<33868>},
    {.operation = 19619, .classes = {feature_class}, .kind = 0, .option_a = 1, .offered = csys_rule},
    {.operation = 33811, .classes = {feature_class}, .kind = 2, .option_a = 1, .offered = daf_rule, .label = display_daf},
    {.operation = 33896, .classes = {feature_class}, .kind = 2, .option_a = 0,
     .offered = feature_edit_query<ZORP_UTIL_is_feature_valid_to_show_flat_solid>, .label = fixed_label<33896>},
    {.operation = 33897, .classes = {feature_class}, .kind = 2, .option_a = 0,
     .offered = feature_edit_query<ZORP_UTIL_is_feature_valid_to_hide_flat_solid>, .label = fixed_label<33897>},
    {.operation = 33902, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = group_with_members_rule, .label = fixed_label<33902>},
    {.operation = 33903, .classes = {feature_class}, .kind = 2, .option_a = 1, .offered = member_rule, .label = remove_from_group},
    {.operation = 33904, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = embed_rule, .label = fixed_label<33904>},
    {.operation = 33905, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = unembed_rule, .label = fixed_label<33905>},
    {.operation = 33909, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = group_with_members_rule},
    {.operation = 33910, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = group_with_members_rule},
};

// The two parent operations have no rule here, since parents_entry applies parents_rule across the
// selection when it builds the label. The plain Show and Hide rows judge a single object, and the
// cascade in the first row handles mixed selections.
const Row pass2[] = {
    {.operation = 33818, .classes = {feature_class}, .kind = 2, .option_a = 1, .offered = in_modeling_or_ship_rule, .label = show_hide_cascade},
    {.operation = 2056, .classes = {feature_class}, .kind = 0, .option_a = 1, .offered = show_rule},
    {.operation = 2054, .classes = {feature_class}, .kind = 0, .option_a = 1, .offered = hide_rule},
    {.operation = 19626, .classes = {feature_class}, .kind = 0, .option_a = 1, .label = show_parents},
    {.operation = 19627, .classes = {feature_class}, .kind = 0, .option_a = 1, .label = hide_parents},
};

// The editing operations, and the only rows with a default_action: 2069, 19685, 19605 and 19686.
// Some operations come in pairs with one rule, such as 19605 with 20585 and 19606 with 20586, so
// changing that rule affects both.
const Row pass3[] = {
    {.operation = 2069, .classes = {feature_class}, .option_a = 0, .candidate = 1, .section = 2, .offered = sketch_rule,
     .default_action = sketch_default_action},
    {.operation = 42001, .classes = {feature_class}, .option_a = 0, .candidate = 1, .offered = sketch_rule},
    {.operation = 19685, .classes = {feature_class}, .option_a = 0, .candidate = 1, .offered = group_edit_rule, .default_action = default_rule},
    {.operation = 19605, .classes = {feature_class}, .option_a = 1, .candidate = 1, .section = 2, .offered = edit_parameters_rule,
     .default_action = default_rule},
    {.operation = 20585, .classes = {feature_class}, .option_a = 0, .candidate = 1, .offered = edit_parameters_rule},
    {.operation = 19686, .classes = {feature_class}, .option_a = 1, .candidate = 1, .section = 3, .offered = rollback_rule,
     .label = edit_with_rollback, .default_action = default_rule},
    {.operation = 19606, .classes = {feature_class}, .option_a = 0, .offered = position_rule},
    {.operation = 20586, .classes = {feature_class}, .option_a = 0, .offered = position_rule},
    {.operation = 19610, .classes = {feature_class}, .section = 4, .offered = suppress_rule, .label = suppress_label},
    {.operation = 19611, .classes = {feature_class}, .offered = unsuppress_rule, .label = unsuppress_label},
    {.operation = 33816, .classes = {feature_class}, .kind = 2, .offered = edit_allowed_feature_rule, .label = reorder_before},
    {.operation = 33817, .classes = {feature_class}, .kind = 2, .offered = edit_allowed_feature_rule, .label = reorder_after},
    {.operation = 19476, .classes = {feature_class}, .kind = 2, .offered = group_valid_rule},
    {.operation = 19608, .classes = {feature_class}, .kind = 2, .option_a = 0, .section = 1, .offered = replace_parent_rule},
    {.operation = 19609, .classes = {feature_class}, .kind = 0, .option_a = 1, .offered = sketch_converter_rule},
    {.operation = 34819, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = udf_replace_rule},
    {.operation = 33866, .classes = {feature_class}, .kind = 2, .option_a = 0,
     .offered = sketch_move_rule<Norvik::ModlFeature::CanMakeSketchInternal>, .label = fixed_label<33866>},
    {.operation = 33867, .classes = {feature_class}, .kind = 2, .option_a = 0,
     .offered = sketch_move_rule<Norvik::ModlFeature::CanMakeSketchExternal>, .label = fixed_label<33867>},
    {.operation = 19628, .classes = {feature_class}, .kind = 0, .option_a = 0, .offered = section_sketch_rule},
    {.operation = 33869, .classes = {feature_class}, .kind = 2, .option_a = 1, .offered = datums_internal_rule, .label = fixed_label<33869>},
    {.operation = 33870, .classes = {feature_class}, .kind = 2, .option_a = 1, .offered = datums_external_rule, .label = fixed_label<33870>},
    {.operation = 33865, .classes = {feature_class}, .kind = 2, .offered = recreate_rule, .label = fixed_label<33865>},
    {.operation = 33900, .classes = {feature_class}, .kind = 2, .option_a = 1, .offered = linked_body_rule, .label = fixed_label<33900>},
    {.operation = 2120, .classes = {feature_class}, .kind = 0, .option_a = 1, .offered = dimension_of_feature_rule},
};

// The copy, delete and browse operations. The last row has no rule and sets candidate to 0
// explicitly.
const Row pass4[] = {
    {.operation = 2081, .classes = {feature_class}, .offered = copy_rule},
    {.operation = 2049, .classes = {feature_class}, .section = 7, .offered = delete_rule},
    {.operation = 33901, .classes = {feature_class}, .kind = 2, .offered = remove_parameters_rule, .label = fixed_label<33901>},
    {.operation = 33815, .classes = {feature_class}, .kind = 2, .option_a = 0, .offered = dependency_browse_rule, .label = fixed_label<33815>},
    {.operation = 10241, .classes = {feature_class}, .kind = 2, .offered = browse_rule},
    {.operation = 33809, .classes = {feature_class}, .kind = 2, .candidate = 0},
};

// Written by position and not by field name, so it relies on the operation and the classes being
// the first two fields of a row.
const Row pass5[] = {
    {2119, {feature_class}},
};

}  // namespace

// Hands over the five tables in order, each with its group number and the values that hold for the
// whole pass. The third and fourth passes give no kind or option_a for the pass, so there these
// values come from the rows or the defaults. Only the last pass sets option_b to 1.
extern "C" BREVEL_API void UI_FEAT_register_feature_gs_operations() {
    register_rows(pass1, {.group = 4, .kind = 2, .option_a = 0, .option_b = 0});
    register_rows(pass2, {.group = 1, .kind = 2, .option_a = 0, .option_b = 0});
    register_rows(pass3, {.group = 2, .option_b = 0});
    register_rows(pass4, {.group = 6, .option_b = 0});
    register_rows(pass5, {.group = 8, .option_b = 1, .candidate = 1});
}
