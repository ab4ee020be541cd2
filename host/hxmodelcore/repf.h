// Replace face: target faces of a body replaced by a tool face, or with
// Simplify Surface by the simplest surface that fits them. The host keeps the
// command's record (REPF_data_t), fills it from a feature and edits the
// features (Norvik::REPLACEFACE_PARMS); newer features are edited by the
// host's own command (REPF_is_new_repf_feature, hxmodel/dfo_feature_queries.h).
#pragma once

#include <vector>

#include "hxfeature/frec.h"
#include "hxmodel/dfo_region.h"

// The command's record; its region lists are host blocks the record owns.
// The seed faces are the targets, the boundary list stays empty.
struct REPF_data_t {
    int mode;  // 1 edit
    char confirm_upon_apply;
    DFO_region_s region;
    tag_t tool_face;  // NULL_TAG: none
    char reverse_direction;
    char simplify_surface;
    Norvik::FEATURE_RECORD* feature;
    Norvik::FEATURE_RECORD* second_feature;
};

inline constexpr int REPF_ERR_NO_TARGET = 3196001;    // no target face
inline constexpr int REPF_ERR_NO_TOOL = 3196002;      // no tool face without Simplify Surface
inline constexpr int REPF_ERR_BAD_FEATURE = 3196003;  // not a replace-face feature

// Fills the record from the feature. Throws Norvik::Error::Exception with
// the code on an error.
void REPF_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, REPF_data_t* data);
// Edits data->feature; 0 or an error code, nothing changed on an error.
int REPF_edit(REPF_data_t* data);

namespace hx::dfo {
// What a session or test says a replace-face feature holds (undoable): its
// targets and its tool face (NULL_TAG: Simplify Surface).
bool set_replace_face(tag_t feature, const std::vector<tag_t>& targets, tag_t tool_face);
}  // namespace hx::dfo
