// Move face (move region): a face region of a body moved by a rigid
// transformation. The host keeps the command's record (MOVEF_data_t), fills
// it for a new feature or from a feature, and creates and edits the
// features; the block-style component "UICOMP_movef" opens the library's
// dialog.
#pragma once

#include <array>
#include <string>

#include "hxcore/types.h"
#include "hxdialog/uifw_expression_component.h"
#include "hxfeature/frec.h"
#include "hxmodel/dfo_region.h"
#include "hxmodelcore/trans.h"

namespace Norvik {
// The Move Region command's component, with the expression handles of the
// distance and angle fields of its transformation dialogs.
class UICOMP_movef : public UIFW_ExpressionComponent<2> {};
}  // namespace Norvik

// The move-face command's record. `edited_feature` is the feature an edit
// changes, NULL_TAG when the command creates one; `motion_type` is the move
// method (Norvik::TRANS_type_t). The region lists are host blocks the
// record owns; the transformation belongs to the record until a feature
// takes it (`feature` and `second_feature` are then both set).
struct MOVEF_data_t {
    tag_t edited_feature;
    int motion_type;
    tag_t* faces;
    int face_count;
    int mode;  // 0 create, 1 edit
    char confirm_upon_apply;
    DFO_region_s region;
    Norvik::TRANS_parm* transformation;
    Norvik::FEATURE_RECORD* feature;
    Norvik::FEATURE_RECORD* second_feature;
    Norvik::UICOMP_movef* component;
};

inline constexpr int MOVEF_ERR_NO_REGION = 3192001;          // no seed face
inline constexpr int MOVEF_ERR_NO_TRANSFORMATION = 3192002;  // none, or not of the move method
inline constexpr int MOVEF_ERR_BAD_FEATURE = 3192003;        // not a move-face feature

// Fills the record: a new feature (feature null: translate point to point,
// nothing selected) or the feature's region, method and transformation
// (which stays the feature's). Throws Norvik::Error::Exception with the code
// on an error.
void MOVEF_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, MOVEF_data_t* data);
// Each answers 0 or an error code, nothing made or changed on an error.
// Creating hands the record's transformation to the new feature (the
// record's pointer is then cleared).
int MOVEF_create(MOVEF_data_t* data);
int MOVEF_edit(MOVEF_data_t* data);

namespace hx::dfo {
// What a move-face feature holds, as a session or test states it: its
// region and a transformation of the move method, whose objects are, in
// this order, from and to point (point to point), the direction
// (distance), axis and point (angle), from axis, to axis and pivot point
// (axis to axis); `value` is the distance or angle text.
struct MoveRegionSpec {
    int method = Norvik::TRANS_P_TO_P;
    std::array<tag_t, 3> objects{};
    std::string value;
    StoredRegion region;
};
// The feature holds `spec` and a transformation of its own (undoable). 0,
// or MOVEF_ERR_BAD_FEATURE for a feature of another class,
// MOVEF_ERR_NO_REGION without a seed face, MOVEF_ERR_NO_TRANSFORMATION
// for a method outside 0 to 3, a missing object or a value that does not
// evaluate; nothing is kept on an error.
int set_move_region(tag_t feature, const MoveRegionSpec& spec);
}  // namespace hx::dfo
