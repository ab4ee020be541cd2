// What the feature-list commands (groups, mirror) ask of a feature: whether
// it lives on a body, is a control feature, a symbolic thread or one of the
// sheet-metal kinds that cannot be mirrored; its name as the part navigator
// shows it; whether a text is a valid feature name; the features that go
// with others when they are suppressed; the browseable features of a body;
// the part's features in order; the part navigator's notifications and the
// names users give objects.
#pragma once

#include <string>

#include "hxcore/om_class.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"  // CF_parmsClassId: control features

namespace Norvik {
// Sheet-metal feature kinds (one parameters class each).
extern OM::ClassId INSTFLNG_parmsClassId;   // inset flange
extern OM::ClassId SMBEND_parmsClassId;     // sheet-metal bend
extern OM::ClassId SMMBB_parmsClassId;      // multi-bend base
extern OM::ClassId SMREGION_parmsClassId;   // sheet-metal region
extern OM::ClassId SMPUNCH_old_parmsClassId;  // punch of the old kind

namespace Attr {
struct UserName {
    // Names the object (a feature: its name too). Undoable.
    static void Set(tag_t object, const char* name);
};
}  // namespace Attr
}  // namespace Norvik

// The feature lives on at least one body.
logical BREF_frec_lives_on_bref(FEATURE_RECORD_p_t frec);
logical CF_is_a_control_frec(FEATURE_RECORD_p_t frec);
// A measurement feature (one saved from the analysis commands).
logical MEASURE_is_measure_frec(FEATURE_RECORD_p_t frec);
// A symbolic thread (recorded: false unless a test programs it).
logical THD_is_symb_thd_frec(FEATURE_RECORD_p_t frec);
logical INSTFLNG_is_a_inset_flange_frec(FEATURE_RECORD_p_t frec);
logical SMBEND_is_a_smbend(FEATURE_RECORD_p_t frec);
logical SMMBB_is_a_smmbb_frec(FEATURE_RECORD_p_t frec);
logical SMREGION_is_a_smregion(FEATURE_RECORD_p_t frec);
logical SMPUNCH_is_an_old_smpunch(FEATURE_RECORD_p_t frec);
// Browseable in the lists that extract features (as FREC_is_browseable).
logical FREC_is_extract_browseable(FEATURE_RECORD_p_t frec);
// "Name(time stamp)", with " (Suppressed)" for a suppressed feature; from
// the host allocator (SM_free); null for no feature.
char* FREC_ask_feature_full_name_with_mark(FEATURE_RECORD_p_t frec);
// Whether the feature is derived from another feature (a group so made is
// no group of its own). Recorded: false unless programmed.
logical DM_is_frec_derived_frec(FEATURE_RECORD_p_t frec);
// A feature name: a letter or '_' first, then letters, digits and '_'.
logical FREC_valid_name(const char* name);
// The objects that go when the features are suppressed: the features and
// every feature built on them, each once, in feature order; an allocated
// array (SM_free). 0, or FREC_ERR_NO_FEATURE for a feature that is gone.
int DELETE_CM_ask_objects_to_sup(int n_frecs, FEATURE_RECORD_p_t* frecs, int* count, tag_t** objects);
// The browseable features living on the body, in feature order; an
// allocated array (SM_free). `browseable_only` and `recurse` as the library
// passes them (1, 0). 0.
int PARTNAV_ask_browseable_features_of_body(tag_t body, int* count, FEATURE_RECORD_p_t** frecs, int browseable_only,
                                            int recurse);
// The part's features sorted in feature order; an allocated array (SM_free).
// 0, or PART_ERR_NO_PART.
int CM_sort_feature_record_list(tag_t part, int* count, FEATURE_RECORD_p_t** frecs);
// "Name(time stamp)": the feature's name with its mark, as the lists of
// suppressed features show it; from the host allocator (SM_free); null for
// no feature.
char* FREC_ask_feature_name_with_mark(FEATURE_RECORD_p_t frec);
// The work part's live features in feature order, a new list the caller
// deletes (CM_delete_list); null when the part has none or no memory is
// left. The four options are the host's, kept as given.
Norvik::CM_LIST* get_design_feature_list(int option1, int option2, int option3, int option4);
// The part navigator hears of an object made or changed (recorded).
void PN_notify_object_created(tag_t object);
// The part navigator hears that an object is gone (recorded).
void PN_notify_object_deleted(tag_t object);
void PN_notify_object_updated(tag_t object);
// Takes the name users gave the object off (undoable).
int ES_remove_entity_name(tag_t object);
// Gives the object (an entity or a view) the name. 0; ES_ERR_NAME_TAKEN when
// another object holds the name (nothing changes; DSS_increment_name makes
// the next free one); 1 for no object or a null or empty name.
inline constexpr int ES_ERR_NAME_TAKEN = 580200;
int ES_add_entity_name(tag_t object, const char* name);
namespace hx::names {
// The object ES_add_entity_name gave the name, NULL_TAG for none.
tag_t holder(const std::string& name);
// Forgets the name the object was given (its deletion).
void forget(tag_t object);
}  // namespace hx::names
