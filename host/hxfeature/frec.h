// Features of the part model: feature records with their parameters object,
// body references, time stamp, suppression and order in the part, the
// current feature, and the body and face references between features and
// entities. Feature records and their parameters are objects of the object
// manager: they have its tags, undo restores them with everything else, and
// the feature-parameters classes form an object-manager class hierarchy that
// tests and tables extend (hx::feature::declare_parms_class,
// hx::feature::ParmsClassTable).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "standin/host_call.h"

namespace hx::feature {
struct RecordAccess;
}

namespace Norvik {

class FEATURE_RECORD;

// Base of every feature's parameters object, owned by its feature record.
// The object's class is the feature's type: registrations of feature
// methods key on it. A feature type's own parameters are persistent
// attributes of a class derived from this one.
class FEATURE_PARMS : public OM::SubObject {
public:
    // The class of this parameters object, that is the feature's type.
    OM::ClassId ClassId() const { return askClassId(); }
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    FEATURE_PARMS(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// The host's feature record. Its address and tag stay the same for the
// feature's whole life, also across undo of its deletion; undo of its
// creation makes the tag stale.
class FEATURE_RECORD : public OM::MethodicObject {
public:
    tag_t Tag() const { return askTag(); }
    // Takes the feature out of its part's order and its bodies' references,
    // and deletes its parameters object.
    void cascade_destroy() override;
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    // Persistent attributes, for the object manager's attribute calls.
    static OM::AttributeId nameAttId, parmsAttId, partAttId, timeStampAttId, suppressedAttId, brefsAttId;
    // The feature's attachment references (tags; empty for a feature not
    // attached to other geometry): what its Reattach redefines.
    static OM::AttributeId attach_refsAttId;

    // Whether warnings of features that update become persistent
    // diagnostics of the features (off at the start); Set answers nothing.
    static bool GetConvertWarningsToPersistentDiagnosticsOption();
    static void SetConvertWarningsToPersistentDiagnosticsOption(bool convert);

protected:
    FEATURE_RECORD(int memoryType, void* context) : MethodicObject(memoryType, context) {}

private:
    friend struct hx::feature::RecordAccess;
    OM::VariableArray name_;   // string
    FEATURE_PARMS* parms_;     // reference to the parameters object
    tag_t part_;
    std::int32_t timeStamp_;
    bool suppressed_;
    OM::VariableArray brefs_;  // tags of the body references
    OM::VariableArray attach_refs_;  // tags of the attachment references
};

// Identifiers of the feature classes the stand-in registers at load.
extern OM::ClassId FEATURE_RECORDClassId;
extern OM::ClassId FEATURE_PARMSClassId;
extern OM::ClassId FLIPNORMAL_feature_parmsClassId;
extern OM::ClassId BLOCK_PARMSClassId;
extern OM::ClassId BLEND_PARMSClassId;
extern OM::ClassId BREP_PARMSClassId;

}  // namespace Norvik

// The parameters class of parameterless (body) features by the name the
// free-form commands check a feature's parameters against.
inline const Norvik::OM::ClassId& BREP_PARMS_c = Norvik::BREP_PARMSClassId;

using FEATURE_RECORD_p_t = Norvik::FEATURE_RECORD*;

// The earlier release's name of the same record, as a plain struct.
using FEATURE_RECORD_s = Norvik::FEATURE_RECORD;

inline constexpr int FREC_ERR_NO_FEATURE = 1080001;
inline constexpr int FREC_ERR_NOT_A_SHEET = 1;  // the code FLIPNORMAL_construct answers for a solid
inline constexpr int FREC_ERR_NO_BODY = 1080002;
inline constexpr int FREC_ERR_NO_MEMORY = 1080003;  // no memory for an answer

Norvik::FEATURE_PARMS* FREC_ask_parms_of_frec(FEATURE_RECORD_p_t frec);
// The same parameters by the feature services' older name.
Norvik::FEATURE_PARMS* FREC_ask_parms(FEATURE_RECORD_p_t frec);
int FREC_ask_time_stamp(FEATURE_RECORD_p_t frec);
// Whether feature names show in the legacy form (1) or not (0).
int FREC_ask_legacy_name_preference(int* legacy);
tag_t FREC_ask_feature_tag(FEATURE_RECORD_p_t frec);
// The feature's own name (its user name) when it has one, else its default
// name "Name(time stamp)"; from the host allocator (the caller frees it).
char* FREC_ask_displayed_name(FEATURE_RECORD_p_t frec);
// The default name "Name(time stamp)", whatever the feature's own name is
// (host allocator).
char* FREC_ask_default_name(FEATURE_RECORD_p_t frec);
// Whether `name` differs from the displayed name (exactly, letter case
// included); false for no feature.
logical FREC_name_changed(FEATURE_RECORD_p_t frec, const char* name);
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
// The body reference of the feature's body as it stands now (its first body
// reference, or where a meta feature took that body as a tool, the top of
// the body it was applied to; `context` is the host's and may be null) into
// *bref, NULL_TAG for a feature without a body. 0, or 1 for a feature that
// is none.
int BREF_ask_curr_top_bref_of_frec(FEATURE_RECORD_p_t frec, const void* context, tag_t* bref);
tag_t BREF_ask_bref_of_eidbody(tag_t body);
tag_t BREF_ask_qjeid_of_bref(tag_t bref);  // the referenced body
tag_t BREF_ask_qjeid_of_bref_tol(tag_t bref);  // the same, for listings that tolerate a missing body
int BREF_ask_frecs_of_bref(tag_t bref, int* count, FEATURE_RECORD_p_t** frecs);
// Face references: `face` is the face's kernel tag, as commands pass it.
tag_t FREF_ask_fref_of_face(tag_t face);
tag_t FREF_ask_face_of_fref(tag_t fref);      // the host face, NULL_TAG once deleted
tag_t FREF_ask_qj_eid_of_fref(tag_t fref);    // the same
FEATURE_RECORD_p_t FREF_ask_frec_of_fref(tag_t fref);
// The same lookup as FREF_ask_fref_of_face, as the surface commands name it.
tag_t FREF_find_fref_of_face(tag_t face);
tag_t CMP_ask_fref_of_face(tag_t face);
// Whether a later feature changed the referenced face's surface (recorded:
// false unless a test programs it).
logical FREF_is_surface_modified(tag_t fref);
// The kernel tag of the body the feature's result lives on (its first body),
// NULL_TAG for a suppressed feature or one without a body.
tag_t FREC_ask_top_target_of_frec(FEATURE_RECORD_p_t frec);

// Host create functions. Each creates one feature on success; programmed to
// fail with a code it changes nothing.
int FLIPNORMAL_construct(tag_t sheet, tag_t* feature);
int FLIPNORMAL_ask_other_features(tag_t sheet, logical* has_others);

namespace hx::feature {

using Norvik::OM::ClassId;

// Declares a feature-parameters class derived from `parent` (0: from
// FEATURE_PARMS itself) and answers its identifier. A name "Norvik::X" is
// also known as "X". Declaring a name again with the same parent answers the
// same class; another parent, a parent that is not a feature-parameters
// class or a name taken by another class throws Norvik::Error::Exception
// (OM_ERR_*). Declared classes survive a host reset.
ClassId declare_parms_class(const std::string& name, ClassId parent = 0);
ClassId parms_class_parent(ClassId class_id);        // 0 for FEATURE_PARMS and non-parameter classes
ClassId parms_class_of_name(const std::string& name);  // 0 for none
const std::string& parms_class_name(ClassId class_id);
bool is_parms_class(ClassId class_id);

// How objects of a parameters class with members of its own are made: its
// construct callback and its size. Rows without one make plain
// FEATURE_PARMS objects.
struct ParmsLayout {
    Norvik::OM::ConstructCallback construct = nullptr;
    Norvik::OM::SizeCallback size = nullptr;
};

// One row of a static table of feature-parameters classes: the class's name,
// the identifier cell to fill, its parent's name (null: FEATURE_PARMS) and,
// for a class with members, its layout.
struct ParmsClassRow {
    const char* name;
    ClassId* cell;
    const char* parent;
    ParmsLayout layout = {};
};

// Declares a table of classes when it is constructed, so a static one fills
// its cells at the stand-in's load, whatever the order of static
// initialisation (the stand-in's own classes are registered first). A row
// may name a parent further down the same table. A faulty row (a parent no
// row or registered class provides, a clashing name) throws
// Norvik::Error::Exception and fills no cell of the table.
class ParmsClassTable {
public:
    explicit ParmsClassTable(std::span<const ParmsClassRow> rows);
};

struct FeatureSpec {
    ClassId class_id = 0;  // a feature-parameters class: the parameters object is of it
    std::string name;
    std::vector<tag_t> bodies;  // host bodies the feature lives on
};

// Creates the feature at the end of the part's order and makes it current.
// Undoable. The feature's tag, or NULL_TAG for an unknown part or a class
// that is not a feature-parameters class.
tag_t create_feature(tag_t part, FeatureSpec spec);
bool delete_feature(tag_t feature);
// Suppresses the feature as the user does (or takes that back); its other
// reasons of suppression stay (hxfeature/frec_relations.h).
bool set_suppressed(tag_t feature, bool suppressed);
// The live feature record of a tag, or null.
Norvik::FEATURE_RECORD* record(tag_t feature);
// The record itself when `frec` is a live feature record, else null.
Norvik::FEATURE_RECORD* live(const Norvik::FEATURE_RECORD* frec);
// The feature's tag when `frec` is the live record of its feature, else
// NULL_TAG: the key of every service that keeps data per feature.
tag_t live_tag(const Norvik::FEATURE_RECORD* frec);
// What the model keeps of a live feature, for sessions and tests.
std::string name_of(const Norvik::FEATURE_RECORD* frec);
tag_t part_of(const Norvik::FEATURE_RECORD* frec);
// Without journaling, for the stand-in's own services.
std::vector<tag_t> bodies_of(tag_t feature);
// Puts the feature on these body references instead of its own (its record
// and the references' feature lists, oldest first), undoably. False, and
// nothing changed, for no live feature or a tag that is no body reference.
bool set_body_references(tag_t feature, const std::vector<tag_t>& brefs);
// Whether the tag is a body reference, and the live features on it, oldest
// first (none for anything else).
bool is_body_reference(tag_t bref);
// The body reference of a host body, NULL_TAG for a body no feature
// referenced.
tag_t body_reference_of(tag_t body);
std::vector<tag_t> features_on_bref(tag_t bref);
// A body reference on no body and without features (undoably), and the
// removal of one that no live feature lives on (false otherwise).
tag_t new_body_reference();
bool remove_body_reference(tag_t bref);
Norvik::FEATURE_PARMS* parms_of(tag_t feature);

// The common body of host create functions: honours the call's programmed
// answer or fault, checks the bodies and creates the feature. A create
// function is two lines:
//   hx::HostCall call(HX_CALL_SITE(__func__), body, feature);
//   return hx::feature::construct(call, X_parmsClassId, "X", {body}, feature);
enum class BodyRule { any, sheet_only };
int construct(const hx::HostCall& call, ClassId class_id, const char* name, std::vector<tag_t> bodies, tag_t* feature,
              BodyRule rule = BodyRule::any);

}  // namespace hx::feature
