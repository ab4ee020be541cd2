// Sew features as the host keeps them: a sheet sew (SEW_PARMS) joins a
// target sheet with tool sheets, which it consumes (they sleep while the
// feature is active), and keeps the tools an edit added or removed in two
// lists; a solid sew (SEW_SOLID_PARMS) joins a target solid with a tool
// solid along chosen target and tool faces. Body references name the
// bodies, face references the faces.
#pragma once

#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"

inline constexpr int SEW_ERR_NOT_A_SEW = 738001;        // no live sew feature (or no solid sew)
inline constexpr int SEW_ERR_BAD_REFERENCE = 738002;    // a reference that names no body or face
inline constexpr int SEW_ERR_BAD_TOLERANCE = 738003;    // a tolerance not above zero

// The parameters of a sew feature: its target and tool body references,
// the add and remove lists of its edits (host blocks) and its tolerance.
struct SEW_parms_s {
    tag_t target_bref;
    int n_tools;
    tag_t* tool_brefs;
    int n_add;
    tag_t* add_brefs;
    int n_remove;
    tag_t* remove_brefs;
    double tolerance;
};

// Fills *parms (blocks released with SEW_free_parms). 0, or
// SEW_ERR_NOT_A_SEW with *parms empty.
int SEW_ask_parms(FEATURE_RECORD_p_t feature, SEW_parms_s* parms);
void SEW_free_parms(SEW_parms_s* parms);
// Rewrites the add and remove lists (body references; undoable). 0,
// SEW_ERR_NOT_A_SEW or SEW_ERR_BAD_REFERENCE with nothing changed.
int SEW_set_add_remove_lists(FEATURE_RECORD_p_t feature, int n_add, const tag_t* add_brefs, int n_remove,
                             const tag_t* remove_brefs);
// Writes the sew tolerance into the parameters (undoable). 0,
// SEW_ERR_NOT_A_SEW or SEW_ERR_BAD_TOLERANCE.
int SEW_set_tolerance(FEATURE_RECORD_p_t feature, double tolerance);
// The faces of a solid sew (host faces, host blocks for SM_free, null for
// none): target and tool faces, and the second pair the feature keeps of
// its current model (asked with `current` 1; empty with 0). 0 or
// SEW_ERR_NOT_A_SEW with every list empty.
int SEW_ask_solid_faces(FEATURE_RECORD_p_t feature, int current, int* n_target, tag_t** target, int* n_tool,
                        tag_t** tool, int* n_target2, tag_t** target2, int* n_tool2, tag_t** tool2);
// Replaces a solid sew's target and tool faces by these face references
// (undoable). 0, SEW_ERR_NOT_A_SEW or SEW_ERR_BAD_REFERENCE.
int SEW_set_solid_faces(FEATURE_RECORD_p_t feature, int n_target, const tag_t* target_frefs, int n_tool,
                        const tag_t* tool_frefs);
// The area of a face (host face) in part units. 0 or JQ_ERR_NOT_AN_ENTITY.
int SEW_get_area(tag_t face, double* area);
// The faces of two bodies that lie on each other within the tolerance over
// at least `ratio` of their area: added to `faces1` (of body1) and
// `faces2` (of body2), tag sets of the caller. 0, or SEW_ERR_BAD_REFERENCE
// for no body or no set.
int SEW_ask_common_faces(tag_t body1, tag_t body2, double tolerance, double ratio, Norvik::OM::Set* faces1,
                         Norvik::OM::Set* faces2);
// Makes the new target body reference the feature's target (undoably); the
// earlier release also hands the feature's tool references and the set of
// curve references the update may delete. 0, SEW_ERR_NOT_A_SEW or
// SEW_ERR_BAD_REFERENCE with nothing changed.
int SEW_update_target_tool_bodies(FEATURE_RECORD_p_t feature, tag_t old_target_bref, tag_t new_target_bref);
int SEW_update_target_tool_bodies(FEATURE_RECORD_p_t feature, tag_t old_target_bref, tag_t new_target_bref,
                                  int n_tools, const tag_t* tool_brefs, Norvik::OM::Set* delete_set);

namespace hx::sew {
// What a sew feature keeps, for tests and sessions.
struct Stored {
    tag_t target_bref = NULL_TAG;
    std::vector<tag_t> tool_brefs, add_brefs, remove_brefs;
    double tolerance = 0.01;
    // Solid sews: host faces, and the second pair of the current model.
    std::vector<tag_t> target_faces, tool_faces, target_faces2, tool_faces2;
};
// Gives a sew feature these parameters; false for a feature of another class.
bool set_feature(tag_t feature, const Stored& stored);
const Stored* stored_of(tag_t feature);
// What SEW_ask_common_faces answers for the two bodies (either order).
void set_common_faces(tag_t body1, tag_t body2, std::vector<tag_t> faces1, std::vector<tag_t> faces2);
}  // namespace hx::sew
