// Features of the part model: feature records with their parameters object,
// body references, time stamp, suppression and order in the part, the
// current feature, and the body and face references between features and
// entities. Feature-parameters classes form a hierarchy keyed by class
// identifier; tests extend it with hx::feature::declare_parms_class.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hxcore/types.h"
#include "standin/host_call.h"

namespace Norvik {

// Base of every feature's parameters object. A feature type's parameters are
// an object of its class (or of a class derived from it by a test).
class FEATURE_PARMS {
public:
    explicit FEATURE_PARMS(int class_id) : class_id_(class_id) {}
    virtual ~FEATURE_PARMS() = default;
    int ClassId() const { return class_id_; }

private:
    int class_id_;
};

// The host's feature record: a handle of one feature of the model. Its
// address stays the same for the feature's whole life, also across undo.
class FEATURE_RECORD {
public:
    explicit FEATURE_RECORD(tag_t tag) : tag_(tag) {}
    tag_t Tag() const { return tag_; }

private:
    tag_t tag_;
};

// Identifiers of the feature-parameters classes the stand-in knows.
extern int FEATURE_PARMSClassId;
extern int FLIPNORMAL_feature_parmsClassId;
extern int BLOCK_PARMSClassId;
extern int BLEND_PARMSClassId;
extern int BREP_PARMSClassId;

}  // namespace Norvik

using FEATURE_RECORD_p_t = Norvik::FEATURE_RECORD*;

inline constexpr int FREC_ERR_NO_FEATURE = 1080001;
inline constexpr int FREC_ERR_NOT_A_SHEET = 1;  // the code FLIPNORMAL_construct answers for a solid
inline constexpr int FREC_ERR_NO_BODY = 1080002;

Norvik::FEATURE_PARMS* FREC_ask_parms_of_frec(FEATURE_RECORD_p_t frec);
int FREC_ask_time_stamp(FEATURE_RECORD_p_t frec);
// Whether feature names show in the legacy form (1) or not (0).
int FREC_ask_legacy_name_preference(int* legacy);
tag_t FREC_ask_feature_tag(FEATURE_RECORD_p_t frec);
// "Name(time stamp)", from the host allocator (the caller frees it).
char* FREC_ask_displayed_name(FEATURE_RECORD_p_t frec);
logical FREC_is_suppressed(FEATURE_RECORD_p_t frec);
// The body references the feature lives on, an allocated array (SM_free).
int FREC_ask_brefs(FEATURE_RECORD_p_t frec, int* count, tag_t** brefs);
// The part's features in feature order, an allocated array (SM_free).
int FREC_ask_frecs_of_part(tag_t part, int* count, FEATURE_RECORD_p_t** frecs);
FEATURE_RECORD_p_t CM_part_get_current_feature(tag_t part);
int FREC_make_current_feature(FEATURE_RECORD_p_t frec);
// The feature whose tag is `feature`, null for none.
FEATURE_RECORD_p_t FREC_ask_frec_of_tag(tag_t feature);

tag_t BREF_ask_bref_of_frec(FEATURE_RECORD_p_t frec);  // the first body reference
tag_t BREF_ask_bref_of_eidbody(tag_t body);
tag_t BREF_ask_qjeid_of_bref(tag_t bref);  // the referenced body
int BREF_ask_frecs_of_bref(tag_t bref, int* count, FEATURE_RECORD_p_t** frecs);
// Face references: `face` is the face's kernel tag, as commands pass it.
tag_t FREF_ask_fref_of_face(tag_t face);
tag_t FREF_ask_face_of_fref(tag_t fref);      // the host face, NULL_TAG once deleted
tag_t FREF_ask_qj_eid_of_fref(tag_t fref);    // the same
FEATURE_RECORD_p_t FREF_ask_frec_of_fref(tag_t fref);

// Host create functions. Each creates one feature on success; programmed to
// fail with a code it changes nothing.
int FLIPNORMAL_construct(tag_t sheet, tag_t* feature);
int FLIPNORMAL_ask_other_features(tag_t sheet, logical* has_others);

namespace hx::feature {

// Declares a feature-parameters class under `parent` (0 for a root class);
// the class's identifier. Declared classes survive a host reset.
int declare_parms_class(const std::string& name, int parent);
int parms_class_parent(int class_id);
int parms_class_of_name(const std::string& name);  // 0 for none
const std::string& parms_class_name(int class_id);

struct FeatureSpec {
    int class_id = 0;
    std::string name;
    std::vector<tag_t> bodies;  // host bodies the feature lives on
    std::shared_ptr<Norvik::FEATURE_PARMS> parms;  // made of class_id when null
};

// Creates the feature at the end of the part's order and makes it current.
// Undoable. The feature's tag.
tag_t create_feature(tag_t part, FeatureSpec spec);
bool delete_feature(tag_t feature);
bool set_suppressed(tag_t feature, bool suppressed);
Norvik::FEATURE_RECORD* record(tag_t feature);

// The common body of host create functions: honours the call's programmed
// answer or fault, checks the bodies and creates the feature. A create
// function is two lines:
//   hx::HostCall call(__func__, body, feature);
//   return hx::feature::construct(call, X_parmsClassId, "X", {body}, feature);
enum class BodyRule { any, sheet_only };
int construct(const hx::HostCall& call, int class_id, const char* name, std::vector<tag_t> bodies, tag_t* feature,
              BodyRule rule = BodyRule::any);

}  // namespace hx::feature
