// Resize face: cylindrical and spherical faces of a body get a new diameter,
// conical faces a new half angle. The host keeps the command's record
// (RESIZEF_data_t), fills it for a new feature or from a feature, and
// creates and edits the features (Norvik::RESIZEF_PARMS); the block-style
// component "UICOMP_resizef" opens the library's dialog.
#pragma once

#include "hxdialog/uifw_expression_component.h"
#include "hxfeature/frec.h"
#include "hxmodel/dfo_region.h"
#include "hxmodelcore/trans.h"  // UIFW_expression_s

namespace Norvik {
// The Resize Face command's component: the feature it edits (null when
// creating) and the expression handles of the Diameter and Half Angle fields.
class UICOMP_resizef : public UIFW_ExpressionComponent<2> {};
}  // namespace Norvik

inline constexpr int RESIZEF_TEXT_SIZE = 1024;

// The command's record; its region lists are host blocks the record owns.
// The seed faces are the targets, the boundary list stays empty.
struct RESIZEF_data_t {
    int mode;  // 0 create, 1 edit
    char confirm_upon_apply;
    DFO_region_s region;
    int face_type;   // the entry of the Face Type menu, 0 to 13
    int size_range;  // percent: 0, 5, 10, 20, 40 or 80
    char not_cone;   // the targets are cylindrical or spherical
    char value[RESIZEF_TEXT_SIZE];  // the new diameter or half angle, as the create takes it
    char diameter[RESIZEF_TEXT_SIZE];
    char half_angle[RESIZEF_TEXT_SIZE];
    Norvik::FEATURE_RECORD* feature;
    Norvik::FEATURE_RECORD* second_feature;
    Norvik::UICOMP_resizef* component;
};

inline constexpr int RESIZEF_ERR_NO_TARGET = 3195001;    // no target face
inline constexpr int RESIZEF_ERR_MIXED = 3195002;        // targets of other kinds than the first, or not analytic
inline constexpr int RESIZEF_ERR_BAD_VALUE = 3195003;    // a value that does not evaluate above 0 (below 90 for cones)
inline constexpr int RESIZEF_ERR_BAD_FEATURE = 3195004;  // not a resize-face feature

// Fills the record: nothing selected and empty texts for a new feature
// (feature null), else the feature's targets, non-blend faces and value.
// Throws Norvik::Error::Exception with the code on an error.
void RESIZEF_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, RESIZEF_data_t* data);
// Creates a feature from the record, or edits data->feature; 0 or an error
// code, nothing made or changed on an error.
int RESIZEF_create(RESIZEF_data_t* data);
int RESIZEF_edit(RESIZEF_data_t* data);
