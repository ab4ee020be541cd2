// The mesh-surface feature builder: through curves (feature type 3),
// through curve mesh (2), ruled (4) and the other skin surfaces. A command
// creates it, sets the feature type, makes its profiles (one per string
// kind, slots 0 to 4 in the order made), fills them from sections, sets
// the alignment, the parameter block, three tolerance texts and the face
// constraints, commits and destroys it. Every change of a builder's state
// is undoable; what a commit keeps goes into the skin feature it makes.
// Each call answers 0, JA_BUILDER_ERR_* (builder.h) or the code named; a
// refused call changes nothing. JAX_ twins behave the same.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hxfeature/cmp_profile.h"
#include "hxfeaturebuilders/builder.h"
#include "hxmodelgeom/rebuild.h"

struct VEC3_s {
    double x, y, z;
};
struct PNT3_s {
    double x, y, z;
};

// The skin parameter block: ten words whose meaning each command sets.
struct SKIN_PARAMETERS_s {
    int words[10];
};
static_assert(sizeof(SKIN_PARAMETERS_s) == 40, "the host's skin parameter block is ten 32-bit words");

// String kinds of build_profile_from_sections and adopt_profile.
enum JA_MESH_PROFILE_STRING_TYPE : int {
    JA_MESH_PROFILE_STRING_TYPE_SECTION = 1,  // sections or primary strings
    JA_MESH_PROFILE_STRING_TYPE_CROSS = 2,
    JA_MESH_PROFILE_STRING_TYPE_SECTION_TEMPLATE = 3,
    JA_MESH_PROFILE_STRING_TYPE_CROSS_TEMPLATE = 4,
    JA_MESH_PROFILE_STRING_TYPE_SPINE = 5,
};
// Whether a string kind is one of the five.
constexpr bool JA_MESH_PROFILE_STRING_TYPE_is_valid(int kind) {
    return kind >= JA_MESH_PROFILE_STRING_TYPE_SECTION && kind <= JA_MESH_PROFILE_STRING_TYPE_SPINE;
}

// Continuity of a boundary with its constraint faces, as the face
// constraint calls take it and the feature keeps it (`ctype`).
enum JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE : int {
    JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE_G0 = 0,  // no constraint
    JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE_G1 = 1,  // tangency
    JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE_G2 = 2,  // curvature
};
constexpr bool JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE_is_valid(int type) {
    return type >= JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE_G0 && type <= JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE_G2;
}

inline constexpr int JA_MESH_SURFACE_BUILDER_SLOTS = 5;

// A builder for a new feature (`feature` NULL_TAG) or for the skin feature
// given, whose kept strings fill slots 0 to 4.
int JA_FEATURE_create_mesh_surface_builder(tag_t part, tag_t feature, unsigned* builder);
int JAX_FEATURE_create_mesh_surface_builder(tag_t part, tag_t feature, unsigned* builder);
int JA_MESH_SURFACE_BUILDER_set_feature_type(unsigned builder, int type);
int JAX_MESH_SURFACE_BUILDER_set_feature_type(unsigned builder, int type);

// Profiles. new_profile makes an empty profile in the first free slot (an
// extra one, outside the slots, when all five are taken); the builder owns
// it until JA_MESH_PROFILE_STRING_dispose or the builder's end.
//
// What stands for a slot (get_profile, the commit): the newest live profile
// built from sections as the builder's profile of a string kind (the
// insertion option false), in the slot of that kind for the builder's
// feature type (through curve mesh: primary 0, cross 1, primary template 2,
// spine 3, cross template 4; through curves: sections 0, spine 1, template
// 2; ruled: sections 0, spine 1; other types: kind 1 in slot 0 onwards);
// else the profile made in the slot. Once a command builds its strings
// anew on a builder for a feature, the strings the feature kept no longer
// stand for any slot: a kind it does not build again is left empty.
int JA_MESH_SURFACE_BUILDER_new_profile(unsigned builder, CMP_profile_s** profile);
int JAX_MESH_SURFACE_BUILDER_new_profile(unsigned builder, CMP_profile_s** profile);
// A copy of the slot's profile, disposed of by the caller; the copy of slot
// 0 carries the builder's alignment points in its strings' alignment lists
// (pairs of curve index and position: 0 start, 1 end, else hundredths of a
// percent).
int JA_MESH_SURFACE_BUILDER_get_profile(unsigned builder, int slot, CMP_profile_s** profile);
int JAX_MESH_SURFACE_BUILDER_get_profile(unsigned builder, int slot, CMP_profile_s** profile);
// One string per section (its curves in chain order) into a profile of the
// builder; `kind` 1 to 5 (JA_BUILDER_ERR_BAD_ARGUMENT otherwise), the
// point code and the kind are kept with it. With `insertion` false the
// profile becomes the builder's profile of the kind (see above); with it
// true the strings wait to be inserted (insert_profile_string).
// CMP_ERR_BAD_STRINGS for a dead or empty section, JA_BUILDER_ERR_NO_SLOT
// for a profile the builder did not make.
int JA_MESH_SURFACE_BUILDER_build_profile_from_sections(unsigned builder, logical option1, int kind, int feature_type,
                                                        int point_code, int count, const tag_t* sections,
                                                        logical insertion, CMP_profile_s* profile);
int JAX_MESH_SURFACE_BUILDER_build_profile_from_sections(unsigned builder, logical option1, int kind, int feature_type,
                                                         int point_code, int count, const tag_t* sections,
                                                         logical insertion, CMP_profile_s* profile);
// Ends a profile the builder made (its slot becomes free) or a copy.
int JA_MESH_PROFILE_STRING_dispose(CMP_profile_s* profile);
int JAX_MESH_PROFILE_STRING_dispose(CMP_profile_s* profile);
// The builder takes strings selected straight into a profile it made
// (new_profile) as strings of `kind` (1 to 5, as build_profile_from_sections).
// JA_BUILDER_ERR_NO_SLOT for a profile of another builder, CMP_ERR_BAD_STRINGS
// for one without strings.
int JA_MESH_SURFACE_BUILDER_adopt_profile(unsigned builder, int kind, CMP_profile_s* profile);
// Where insert_profile_string puts the strings.
inline constexpr int JA_MESH_PROFILE_STRING_ORDER_AFTER = 0;
inline constexpr int JA_MESH_PROFILE_STRING_ORDER_BEFORE = 1;
// The strings of the newest extra profile (made by new_profile when all
// slots were taken, and filled) go into the slot after its string
// `position` (0: in front), or before string `position` (from 1).
// JA_BUILDER_ERR_NO_SLOT without such a profile or slot, CMP_ERR_BAD_STRINGS
// for an empty one.
int JA_MESH_SURFACE_BUILDER_insert_profile_string(unsigned builder, int slot, int order, int position);
// Removes string `position` (from 1) of the slot.
int JA_MESH_SURFACE_BUILDER_remove_profile_string(unsigned builder, int slot, int position);
// String `position` (from 1) of slot 0 starts at `curve` from now on.
int JA_MESH_SURFACE_BUILDER_reorder_profile_string_curves(unsigned builder, int position, tag_t curve);

// Alignment. Points of string `string` (from 1): `count` curve indices
// and positions (fractions 0 to 1 of the curve).
int JA_MESH_SURFACE_BUILDER_set_profile_point_alignment(unsigned builder, int string, int count,
                                                        const int* curve_indices, const double* positions);
int JAX_MESH_SURFACE_BUILDER_set_profile_point_alignment(unsigned builder, int string, int count,
                                                         const int* curve_indices, const double* positions);
// Puts the point alignment aside, and back.
int JA_MESH_SURFACE_BUILDER_remove_points_alignment(unsigned builder);
int JA_MESH_SURFACE_BUILDER_restore_points_alignment(unsigned builder);
int JA_MESH_SURFACE_BUILDER_set_distance_alignment_vector(unsigned builder, const VEC3_s* vector);
int JA_MESH_SURFACE_BUILDER_set_angle_alignment_points(unsigned builder, const PNT3_s* first, const PNT3_s* second);
int JA_MESH_SURFACE_BUILDER_remove_spine_alignment(unsigned builder);

// Parameter blocks from the host allocator: a new one holding the
// builder's words (disposed of with JA_MESH_PARAMETER_DATA_dispose), and a
// copy the caller frees with SM_free.
int JA_MESH_SURFACE_BUILDER_new_parameters_data(unsigned builder, SKIN_PARAMETERS_s** data);
int JA_MESH_SURFACE_BUILDER_get_parameters_data(unsigned builder, SKIN_PARAMETERS_s** data);
int JA_MESH_PARAMETER_DATA_dispose(SKIN_PARAMETERS_s* data);
// The words (ten) go into the block and the builder; the feature type is
// kept with them.
int SKIN_journal_feature_parameters(unsigned builder, SKIN_PARAMETERS_s* data, int feature_type, const int* words);
// The rebuild options the feature is refitted with on commit: the builder
// keeps them (undoably; a later journal replaces them) and the commit
// writes them as the feature's refit data (`do_refit`). A builder for a
// feature starts from the feature's refit data. JA_BUILDER_ERR_BAD_ARGUMENT
// for a null record. The x form is the builder layer's twin; `primary` is
// the host's own switch, kept with the options.
int SKIN_journal_surface_rebuilder_data(unsigned builder, const REBUILD_data_s* rebuild);
int SKIN_journalx_surface_rebuilder_data(unsigned builder, const REBUILD_data_s* rebuild, logical primary);
// The options the builder keeps, into the caller's record: rebuild types,
// degrees, maximum degrees and segments and the three tolerances (the
// record's texts are left alone). A builder that keeps none answers both
// rebuild types REBUILD_NONE and leaves the rest. The x form also answers
// the switch (false when none was journaled). JA_BUILDER_ERR_BAD_ARGUMENT
// for a null record or switch.
int SKIN_ask_surface_rebuilder_data(unsigned builder, REBUILD_data_s* rebuild);
int SKIN_askx_surface_rebuilder_data(unsigned builder, REBUILD_data_s* rebuild, logical* primary);
// Validation before a commit: 0 unless programmed (a code or an exception).
int JA_MESH_SURFACE_BUILDER_validate_feature_parameters(unsigned builder);

// Tolerance texts (up to three: distance, angle, chaining). Each must
// evaluate; one that does not answers EXP_ERR_BAD_TOLERANCE and all stay as
// they were.
int JA_MESH_SURFACE_BUILDER_set_tolerance_string(unsigned builder, int count, const char* const* texts);
int JAX_MESH_SURFACE_BUILDER_set_tolerance_string(unsigned builder, int count, const char* const* texts);
// One block from the host allocator: `count` text pointers followed by the
// texts (one SM_free frees all), or `count` values.
int JA_MESH_SURFACE_BUILDER_get_tolerance_string(unsigned builder, int count, char*** texts);
int JA_MESH_SURFACE_BUILDER_get_tolerances(unsigned builder, int count, double** values);

// Face constraints: per boundary a flag (its collector count), the
// collectors in boundary order, a continuity type per boundary
// (JA_MESH_SURFACE_BUILDER_CONSTRAINT_TYPE; another answers
// JA_BUILDER_ERR_BAD_ARGUMENT). The commit writes them as the feature's
// `ctype`, `numf` and `constraint_col` (the first collector of each
// boundary, NULL_TAG for none) with the direction.
int JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(unsigned builder, int n_flags, const int* flags,
                                                           int n_collectors, const tag_t* collectors, int n_types,
                                                           const int* types);
int JAX_MESH_SURFACE_BUILDER_set_face_constraint_collectors(unsigned builder, int n_flags, const int* flags,
                                                            int n_collectors, const tag_t* collectors, int n_types,
                                                            const int* types);
int JA_MESH_SURFACE_BUILDER_set_face_constraint_types(unsigned builder, int n_types, const int* types);
int JA_MESH_SURFACE_BUILDER_set_face_constraint_direction(unsigned builder, int direction);
int JAX_MESH_SURFACE_BUILDER_set_face_constraint_direction(unsigned builder, int direction);

// The section objects the skin feature's strings of `slot` (0 to 4, as the
// builder's slots) were built from, in string order, from its last commit:
// NULL_TAG for a string built from no section. A block from the host
// allocator (SM_free), null with 0. 0; JA_BUILDER_ERR_NO_FEATURE for a
// feature without a skin record, JA_BUILDER_ERR_BAD_ARGUMENT for another
// slot or a null out-value (nothing written).
int SKIN_ask_slot_sections(tag_t feature, int slot, int* count, tag_t** sections);

// The skin commands' current builder (0 for none); deleting it destroys it.
void SKIN_set_feature_builder(unsigned builder);
unsigned SKIN_get_feature_builder();
void SKIN_delete_feature_builder();

namespace Norvik {
// The mesh-surface builder object's own settings, beside its calls; reached
// from a live mesh builder as JA_BUILDER_ask_object(builder)->AsMeshSurfaceBuilder()
// (hxfeaturebuilders/positioning.h). Each answers 0 or an error code
// (JA_BUILDER_ERR_*) and changes nothing on error; every change is undoable.
class MeshSurfaceBuilder {
public:
    virtual ~MeshSurfaceBuilder() = default;
    // As JA_MESH_SURFACE_BUILDER_set_feature_type.
    virtual int SetFeatureType(int type) = 0;
    // The stored alignment method (1 to 8) and transition control (0 to 3)
    // the commit keeps.
    virtual int SetAlignmentMethod(int code) = 0;
    virtual int SetTransitionControl(int code) = 0;
    // 1: later commits edit the builder's feature; 0: they create a new one
    // (the builder lets go of the feature it edited). A builder made for a
    // feature starts in mode 1, one for a new feature in mode 0.
    virtual int SetEditMode(int mode) = 0;
    // The feature later commits edit: a live feature (JA_BUILDER_ERR_NO_FEATURE
    // otherwise), in edit mode only (JA_BUILDER_ERR_BAD_ARGUMENT otherwise).
    virtual int SetFeature(tag_t feature) = 0;
};
}  // namespace Norvik

namespace hx::builders {
// The object of a live mesh builder (for JA_BUILDER_ask_object).
std::unique_ptr<Norvik::MeshSurfaceBuilder> new_mesh_object(unsigned builder);

// What a skin feature keeps from its last commit.
struct SkinRecord {
    int feature_type = 0;
    std::array<std::vector<std::vector<tag_t>>, JA_MESH_SURFACE_BUILDER_SLOTS> slots;
    std::array<std::vector<tag_t>, JA_MESH_SURFACE_BUILDER_SLOTS> slot_sections;  // per string its section
    std::array<int, 10> parameters{};
    std::array<std::string, 3> tolerance_texts;
    std::vector<tag_t> constraint_collectors;
    std::vector<int> constraint_flags;  // per boundary its collector count
    std::vector<int> constraint_types;  // per boundary its continuity
    int constraint_direction = 0;
    int alignment_method = 0;    // 0 unless the builder object was given one
    int transition_control = 0;
};
// The record of a skin feature, null for none.
const SkinRecord* skin_of(tag_t feature);
// What the skin feature keeps from now on (undoably).
void put_skin(tag_t feature, const SkinRecord& record);
// The builder's slot strings (none for a free slot or no builder), and how
// many profiles of builders are alive.
std::vector<std::vector<tag_t>> slot_strings(unsigned builder, int slot);
// The builder's alignment points: per string (from 1) its (curve index,
// position) pairs; none for no builder.
std::map<int, std::vector<std::pair<int, double>>> point_alignment(unsigned builder);
std::size_t live_profiles();
}  // namespace hx::builders
