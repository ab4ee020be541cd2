// The face a feature's shape drag works on: the one face of the feature's
// sheet, or of a sheet of three faces the one free-form face between two
// planes. Shared by the swoop and crown drags.
#pragma once

#include <optional>
#include <vector>

#include "handles/bs_drag.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

namespace brevel::dragface {

struct DragFace {
    tag_t face;        // the host face, or its occurrence in the work occurrence
    tag_t occurrence;  // that occurrence, NULL_TAG outside assembly context
};

// The kernel faces of a feature's target body (a kernel tag), in order.
std::vector<tag_t> kernel_faces(tag_t target);
// The face a sheet of these kernel faces is dragged on: its one face, or of
// three the B-surface face between two planes; NULL_TAG for any other sheet.
tag_t own_face(const std::vector<tag_t>& kernel_faces);

// Finds the feature's face. When it cannot be dragged the user is told why
// ("Cannot edit a suppressed object", "Cannot drag booleaned face", "Face
// has no surface") and nothing is answered.
std::optional<DragFace> find(FEATURE_RECORD_p_t frec);

// The face loaded for a drag: its evaluator surface for the preview and its
// pole definition. The command releases them on every path (a ScopeExit
// calling release); the loaded surface of the definition is its own.
struct LoadedFace {
    // False when the face has no B-surface; release what was loaded anyway.
    bool load(tag_t face);
    void release();

    SURF* preview = nullptr;
    BS_DRAG_definition_s definition{};
};

// The preview record of the face: the evaluator surface, the preview lines
// and the face's colour, shaded and analysis flags and normal sign.
BS_DRAG_surface_s preview_of(tag_t face, SURF* surface, int u_lines, int v_lines);

}  // namespace brevel::dragface
