// Replacement mappings: when a feature is given a new parent, each match
// object (class "PEM" of the run-time schema "PEM") pairs objects the feature
// takes from its current parent with objects of the replacement, and carries
// a match type. The host proposes matches by name and by geometry within a
// deviation allowance.
//
// In the stand-in the proposals are what a test programs
// (hx::pem::program_name_match, program_geom_match; session line
// `name-match A B`): each match call answers every programmed pair, in the
// order programmed, whichever feature and parent it is asked for.
#pragma once

#include <string>

#include "hxcore/om_schema.h"
#include "hxcore/om_set.h"
#include "hxcore/types.h"
#include "standin/host_call.h"

namespace Norvik {
// A match object. Opaque: handed around by pointer, asked through PEM_*.
class PEM;
}  // namespace Norvik

inline constexpr int PEM_ERR_BAD_MATCH = 1185001;    // a null or deleted match object
inline constexpr int PEM_ERR_BAD_OBJECTS = 1185002;  // a negative count, or no arrays for a positive one
inline constexpr int PEM_ERR_BAD_SET = 1185003;      // a null or deleted match set
inline constexpr int PEM_ERR_NO_OBJECT = 1185004;    // a feature or new parent that is not a live object
inline constexpr int PEM_ERR_BAD_OPTIONS = 1185005;  // no options, or a negative allowance

// Match types.
inline constexpr int PEM_MATCH_ACCEPTED = 1;
inline constexpr int PEM_MATCH_BY_NAME = 2;      // proposed by a name match
inline constexpr int PEM_MATCH_BY_GEOMETRY = 3;  // proposed by a geometric match
inline constexpr int PEM_MATCH_UNRESOLVED = 4;

// Options of a geometric match. The meaning of flag1, flag3 and flag4 is the
// host's (callers pass 1); the stand-in journals them.
// What geometric matching needs of a mirror feature: the plane it mirrors
// about and that plane's transformation, so that the new parent's objects
// are compared with the mirror images of the current ones. A host block
// (SM_alloc) the caller frees with SM_free.
struct PEM_mirror_data_s {
    tag_t plane;
    tag_t plane_xform;
};

struct PEM_geom_match_options_s {
    logical flag1;
    logical extracted_face;  // the feature is an extracted face
    logical flag3;
    logical flag4;
    double allowance;        // largest deviation of a geometric match
    void* mirror_data;       // a mirror feature's PEM_mirror_data_s, null for other features
};

// The replacement-mapping schema "PEM" with its class "PEM": made by the
// first call, found by every later one (never a second schema). Null when
// the object manager refuses to make it.
OM_schema_t PEM_boot_schema();

// A new match of `count` pairs (entries of either array may be NULL_TAG)
// and the match type. 0, PEM_ERR_BAD_OBJECTS (nothing made), or the object
// manager's refusal. The match is deleted with OM_delete_object.
int PEM_create(int count, const tag_t* old_objects, const tag_t* new_objects, int match_type, Norvik::PEM** pem);
// The pairs, as two arrays of *count tags from the host allocator (null for
// none) that the caller frees with SM_free. 0 or PEM_ERR_BAD_MATCH.
int PEM_ask_objects(Norvik::PEM* pem, int* count, tag_t** old_objects, tag_t** new_objects);
// Replaces the pairs (undoable). 0, PEM_ERR_BAD_MATCH or PEM_ERR_BAD_OBJECTS
// (the match unchanged).
int PEM_set_objects(Norvik::PEM* pem, int count, const tag_t* old_objects, const tag_t* new_objects);
// The match type, any value the match was given. 0 or PEM_ERR_BAD_MATCH.
int PEM_ask_match_type(Norvik::PEM* pem, int* match_type);
int PEM_set_match_type(Norvik::PEM* pem, int match_type);

// Proposes matches from the feature's objects to the new parent's into the
// set: one match per programmed pair whose old object no match of the set
// holds yet, of type PEM_MATCH_BY_NAME. 0, PEM_ERR_NO_OBJECT or
// PEM_ERR_BAD_SET (the set unchanged).
int PEM_do_name_based_match(tag_t from, tag_t to, Norvik::OM::Set* matches);
// As the name match, for the programmed geometric pairs whose deviation is
// within the options' allowance; each match gets the type programmed with
// its pair. Also PEM_ERR_BAD_OPTIONS.
int PEM_do_geom_based_match(tag_t from, tag_t to, const PEM_geom_match_options_s* options,
                            Norvik::OM::Set* matches);
// The deviation allowance the host recommends for matching the feature (in
// the work occurrence, NULL_TAG for none) to the new parent. 0 or
// PEM_ERR_NO_OBJECT (*allowance 0).
int PEM_ask_recommended_deviation_allowance(tag_t feature, tag_t work_occurrence, tag_t new_parent,
                                            double* allowance);
// The name by which matching knows an object (an entity or an occurrence of
// one): its entity name. *name is a copy from the host allocator the caller
// frees with SM_free, null for an object without one. 0, or PEM_ERR_NO_OBJECT
// for a null buffer or an object that is no entity (*name null).
int PEM__ask_entity_match_name(tag_t object, char** name);

namespace hx {
// Journals the options as {flag1, extracted_face, flag3, flag4, allowance, mirror data}.
template <>
struct ArgText<const PEM_geom_match_options_s*> {
    static std::string render(const PEM_geom_match_options_s* options);
};
}  // namespace hx

namespace hx::pem {

// The class "PEM", 0 until the schema is booted.
Norvik::OM::ClassId match_class();
// A name match pairs `old_object` with `new_object`.
void program_name_match(tag_t old_object, tag_t new_object);
// A geometric match pairs them at that deviation, with that match type.
void program_geom_match(tag_t old_object, tag_t new_object, double deviation, int match_type = PEM_MATCH_BY_GEOMETRY);
// What PEM_ask_recommended_deviation_allowance answers (0.1 after a reset).
void set_recommended_allowance(double allowance);

}  // namespace hx::pem
