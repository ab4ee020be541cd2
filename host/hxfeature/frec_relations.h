// How features of a part relate: the parents a feature was built on and the
// children built on it, time-stamp comparisons of objects against a feature,
// walking and finding features, the flags that say what the user may do with
// a feature (browse, copy, move) and its version bits; the suppression state
// with its reasons and suppression by expression; the feature the host is
// redefining; feature groups. Everything here is part of the part model:
// every change is undoable, and a change that would make the model
// inconsistent (a parent cycle, a member of another group) answers an error
// code and changes nothing.
#pragma once

#include <string>
#include <vector>

#include "hxfeature/cm_list.h"
#include "hxfeature/frec.h"

inline constexpr int FREC_ERR_PARENT_CYCLE = 1080010;  // the feature would become its own ancestor
inline constexpr int FREC_ERR_NOT_OLDER = 1080011;     // a parent must come earlier in the part
inline constexpr int FSET_ERR_NOT_A_GROUP = 1080020;
inline constexpr int FSET_ERR_IN_OTHER_GROUP = 1080021;  // a member belongs to an embedded group, or embedding one of another group
inline constexpr int FSET_ERR_BAD_MEMBER = 1080022;      // no live feature of the group's part, or the group itself
inline constexpr int SUP_ERR_BAD_EXPRESSION = 1080030;   // not an expression of the feature's part, or it does not evaluate

// Reasons a feature is suppressed, the bits of its suppression flag. A
// feature is suppressed while any bit is set.
inline constexpr int SUP_FLAG_MANUAL = 1;          // the user suppressed it
inline constexpr int SUP_FLAG_EXPRESSION = 2;      // its suppression expression is 0
inline constexpr int SUP_FLAG_INSERT_MODE = 4;     // suppressed while an earlier feature is edited in insert mode
inline constexpr int SUP_FLAG_UPDATE_FAILURE = 16; // the update failed on it
inline constexpr int SUP_FLAG_EDU = 32;            // suppressed for the time of an edit during update

// --- relations ---------------------------------------------------------

// FMI_invoke_ask_parents (hxfeature/frec_query.h) answers the declared
// parents: option 0 the feature's own, 1 also theirs, recursively.
// The features built on `frec` (its direct children), in feature order, an
// allocated array (SM_free; null with a count of 0). 0, or FREC_ERR_NO_FEATURE.
int FMI_invoke_ask_children(FEATURE_RECORD_p_t frec, int* count, FEATURE_RECORD_p_t** children);
// Whether the feature of `object` (a feature, or an entity on a feature's
// body) is older than `time_stamp`; an object of no feature is not. Its twin
// FREC_search_greater_time_stamp is in hxmodel/hole_edit.h.
logical FREC_search_lower_time_stamp(tag_t object, int time_stamp);
// Whether `reference` (a face or body reference, or an entity) may be used
// by `frec`: it was made by an older feature, or, when no feature made it,
// it was created before the feature. `mode` as the library passes it (1).
logical MODL_check_ref_time_stamp(FEATURE_RECORD_p_t frec, tag_t reference, int mode);
// The edit filter MODL_check_time_stamp takes: the feature being edited.
struct MODL_time_stamp_filter_s {
    FEATURE_RECORD_p_t edited;
};
// 1 when `object` is older than the filter's feature (or no feature is
// edited), 0 when it is not, -1 for no object.
int MODL_check_time_stamp(tag_t object, const MODL_time_stamp_filter_s* filter);
// Walks the part's features in feature order: the one after `frec` (null:
// the first), null after the last.
FEATURE_RECORD_p_t FREC_cycle_frecs(tag_t part, FEATURE_RECORD_p_t frec);
// The feature of the part with this name (as the record keeps it, without
// time stamp), null for none.
FEATURE_RECORD_p_t FREC_ask_frec_from_name(tag_t part, const char* name);
logical FREC_is_browseable(FEATURE_RECORD_p_t frec);
logical FREC_can_be_moved(FEATURE_RECORD_p_t frec);
// Features another feature controls (their suppression or update follows it).
logical FREC_is_a_controlled_frec(FEATURE_RECORD_p_t frec);
// The version bits of the feature's record and of its algorithm (0 for none).
int FREC_ask_frec_version(FEATURE_RECORD_p_t frec);
int FREC_ask_frec_algorithm_version(FEATURE_RECORD_p_t frec);

// --- suppression -------------------------------------------------------

// The feature's suppression flag (SUP_FLAG_* bits), 0 for none or no feature.
int SUP_ask_suppress_flag(FEATURE_RECORD_p_t frec);
// Gives the feature the flag `flag` (an edit puts back what it saved).
// `log_undo` as the library passes it; the change is undoable either way.
int SUP_restore_feature_suppress_flag(FEATURE_RECORD_p_t frec, int flag, logical log_undo);
// The feature is suppressed while the expression (of its part) is 0, and
// not while it is anything else; evaluated now and at every update. 0,
// FREC_ERR_NO_FEATURE or SUP_ERR_BAD_EXPRESSION (nothing changed).
int SUP_set_suppress_exp(FEATURE_RECORD_p_t frec, tag_t exp);
// Takes the expression off (the feature keeps its other reasons).
int SUP_unset_suppress_exp(FEATURE_RECORD_p_t frec);
// The feature's suppression expression, NULL_TAG for none.
tag_t SUP_ask_suppress_exp(FEATURE_RECORD_p_t frec);
// Adds to `list` every feature that suppressing its features takes along:
// their descendants not in the list yet, in feature order. `frec`, when
// given, is added first. 0, or 1 for no list.
int SUP_get_features_to_suppress(FEATURE_RECORD_p_t frec, Norvik::CM_LIST* list);
// The suppressed features of the part in feature order, a new list the
// caller deletes (CM_delete_list); null list for none. 0, or PART_ERR_NO_PART.
int SUP_get_unsuppress_feature_list(tag_t part, Norvik::CM_LIST** list);
// Adds to `list` the suppressed ancestors of its features, which must be
// unsuppressed with them, in feature order. 0, or 1 for no list.
int SUP_pre_unsuppress_feature_list(Norvik::CM_LIST* list);

// --- redefinition ------------------------------------------------------

// The feature being redefined (null: none); CM_ask_redef_frec answers it.
void CM_set_redef_frec(FEATURE_RECORD_p_t frec);
// The feature to make current once the redefinition ends (null: none).
void CM_set_frec_to_mcf_after_redef(FEATURE_RECORD_p_t frec);
FEATURE_RECORD_p_t CM_ask_frec_to_mcf_after_redef();
// Makes the feature current for its edit (`on`), or ends that: the feature
// current before comes back. 0, or FREC_ERR_NO_FEATURE.
int FREC_make_current_feature_for_edit(FEATURE_RECORD_p_t frec, logical on);
// Whether the host may reset the current feature while a feature is
// redefined (a session setting, true at start). The balance check "current
// feature reset" reports it left false.
void CM_set_can_reset_mcf(logical can_reset);
// The setting CM_set_can_reset_mcf left.
logical CM_can_reset_mcf();
// The feature an edit with rollback makes current before the feature: the
// live feature before it in its part's order (null for the first). `option`
// is the host's, kept as given.
FEATURE_RECORD_p_t FREC_ask_prev_feature_to_make_current(FEATURE_RECORD_p_t frec, int option);
// The members of a group edited as one take back their bodies after the
// edit (recorded). 0, or an error code.
int FREC_replace_bodies_during_edit(FEATURE_RECORD_p_t* members, int count);
// Whether the feature is a pattern feature (recorded: false unless programmed).
logical FSET_is_a_pattern_frec(FEATURE_RECORD_p_t frec);

// --- feature groups ----------------------------------------------------

// A new group of the members' part holding the members in the order given,
// embedded (its members hidden in it) or not, with the name (null: "Feature
// Group"). Null, and nothing made, when a member is not a live feature, the
// members lie in different parts, a member belongs to an embedded group, or
// the group is embedded and a member belongs to another group.
FEATURE_RECORD_p_t FSET_create_fset(FEATURE_RECORD_p_t* members, int count, logical embedded, const char* name);
logical FSET_frec_is_a_group(FEATURE_RECORD_p_t frec);
// The group's members, an allocated array (SM_free; null with a count of 0).
// 0, or FSET_ERR_NOT_A_GROUP.
int FSET_ask_group_members(FEATURE_RECORD_p_t group, int* count, FEATURE_RECORD_p_t** members);
// The group takes these members instead (none: it is emptied). 0, or an
// FSET_ERR_* code with nothing changed.
int FSET_replace_members(FEATURE_RECORD_p_t group, FEATURE_RECORD_p_t* members, int count);
// The newest group holding the feature, null for none.
FEATURE_RECORD_p_t FSET_frec_ask_group_of_member(FEATURE_RECORD_p_t frec);
// The group's hidden (embedded) flag; the old one in *old. 0, or
// FSET_ERR_NOT_A_GROUP, or FSET_ERR_IN_OTHER_GROUP when hiding a group one
// of whose members belongs to another group.
int FSET_set_hidden_flag(FEATURE_RECORD_p_t group, logical hidden, logical* old);
logical FSET_ask_hidden_flag(FEATURE_RECORD_p_t group);
// Whether any of the members belongs to a group other than `group`
// (to an embedded one); the offending members' tags in *offenders when
// asked, ended by NULL_TAG (SM_free).
logical FSET_IsAnyMemberBelongsToOtherGroup(FEATURE_RECORD_p_t group, int count, FEATURE_RECORD_p_t* members,
                                           tag_t** offenders);
logical FSET_IsAnyMemberBelongsToEmbeddedGroup(FEATURE_RECORD_p_t group, int count, FEATURE_RECORD_p_t* members,
                                              tag_t** offenders);

namespace hx::feature {

// Whether the host may reset the current feature now (CM_set_can_reset_mcf).
bool can_reset_current_feature();

// What a feature keeps besides its record, for sessions and tests.
struct Relations {
    std::vector<tag_t> parents;  // in the order declared
    bool browseable = true;
    bool copyable = true;
    bool moveable = true;
    bool controlled = false;
    int version = 0;
    int algorithm_version = 0;
};

// Declares the feature's parents (features of its part, earlier in its
// order). 0, FREC_ERR_NO_FEATURE, FREC_ERR_NOT_OLDER or FREC_ERR_PARENT_CYCLE.
int set_parents(tag_t feature, const std::vector<tag_t>& parents);
std::vector<tag_t> parents_of(tag_t feature);
std::vector<tag_t> children_of(tag_t feature);
Relations relations(tag_t feature);
void set_relations(tag_t feature, Relations relations);
// Sets (or clears) one reason of the feature's suppression; the record's
// suppressed state follows.
void set_suppress_reason(tag_t feature, int reason, bool on);
// SUP_set_suppress_exp without the call: 0, FREC_ERR_NO_FEATURE or
// SUP_ERR_BAD_EXPRESSION (nothing changed).
int set_suppress_expression(tag_t feature, tag_t exp);
// Suppression by expression follows the expressions' values now (run at
// every update).
void apply_suppress_expressions();

// The features whose suppression follows the expression.
std::vector<tag_t> features_using_expression(tag_t exp);

struct Group {
    std::vector<tag_t> members;
    bool embedded = false;
};
// FSET_create_fset without the call: 0 and the new group's tag, or an
// FSET_ERR_* code and nothing made. `class_id` is FSET_parms or a class
// derived from it (0: FSET_parms); user-defined features are such groups.
int make_group(tag_t part, const std::string& name, const std::vector<tag_t>& members, bool embedded, tag_t* group,
               ClassId class_id = 0);
const Group* group_of(tag_t group);
// The live groups holding the feature, oldest first.
std::vector<tag_t> groups_holding(tag_t feature);

// Records that `feature`, a live feature on the edge's body, made the edge
// last (as a later feature's change re-makes an edge), undoably: the
// model's time-stamp checks then take the edge as old as that feature, not
// by its tag. False, and nothing changed, for no edge, no live feature or a
// feature on another body.
bool set_maker(tag_t edge, tag_t feature);
// The live feature recorded as the entity's last maker, NULL_TAG for none.
tag_t recorded_maker(tag_t entity);
// Whether the entity is older than the feature by its recorded maker: 1
// older, 0 not, -1 no maker recorded (then its tag tells).
int older_by_maker(tag_t entity, tag_t feature);

}  // namespace hx::feature
