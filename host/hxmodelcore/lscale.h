// Local scale: a face region of a body scaled about a reference point
// (uniform), a point and an axis (axisymmetric) or a coordinate system
// (general, three factors). The host keeps the command's record
// (LSCALE_data_t), fills it for a new feature or from a feature, and creates
// and edits the features; the block-style component "UICOMP_lscale" opens
// the library's dialog.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "hxdialog/uifw_expression_component.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/dfo_region.h"
#include "hxmodelcore/trans.h"
#include "hxuihelp/xform.h"

namespace Norvik {

// The Local Scale command's component, with the expression handles of its
// six factor fields (uniform, along the axis, other directions, X, Y, Z).
class UICOMP_lscale : public UIFW_ExpressionComponent<6> {};

}  // namespace Norvik

inline constexpr int LSCALE_TEXT_SIZE = 1024;

enum LSCALE_type_t : int { LSCALE_UNIFORM = 0, LSCALE_AXISYMMETRIC = 1, LSCALE_GENERAL = 2 };

// The factor texts, in the record's order.
enum LSCALE_factor_t : int {
    LSCALE_FACTOR_UNIFORM,
    LSCALE_FACTOR_ALONG_AXIS,
    LSCALE_FACTOR_OTHER_DIRECTIONS,
    LSCALE_FACTOR_X,
    LSCALE_FACTOR_Y,
    LSCALE_FACTOR_Z,
    LSCALE_FACTOR_COUNT
};

// The command's record; its region lists are host blocks the record owns.
struct LSCALE_data_t {
    int mode;  // 0 create, 1 edit
    int type;  // LSCALE_type_t
    char confirm_upon_apply;
    tag_t reference_point;
    tag_t reference_axis;
    tag_t reference_csys;
    DFO_region_s region;
    char factors[LSCALE_FACTOR_COUNT][LSCALE_TEXT_SIZE];
    Norvik::FEATURE_RECORD* feature;
    Norvik::FEATURE_RECORD* second_feature;
    UI_XFORM_csys_data_s csys_data;     // what the coordinate-system constructor keeps
    UI_XFORM_options_s csys_options;    // and its options
    Norvik::UICOMP_lscale* component;
};

inline constexpr int LSCALE_ERR_NO_REGION = 3191001;     // no seed face
inline constexpr int LSCALE_ERR_NO_REFERENCE = 3191002;  // the type's reference is missing
inline constexpr int LSCALE_ERR_BAD_FACTOR = 3191003;    // a factor text that does not evaluate, or not above 0
inline constexpr int LSCALE_ERR_BAD_FEATURE = 3191004;   // not a local-scale feature

// Fills the record: defaults (type uniform, factors "1") for a new feature
// (feature null), else the feature's parameters. Throws
// Norvik::Error::Exception with the code on an error.
void LSCALE_load_data(Norvik::FEATURE_RECORD* feature, int mode, LSCALE_data_t* data);
// Creates a feature from the record, or edits data->feature; 0 or an error
// code, nothing made or changed on an error.
int LSCALE_create(LSCALE_data_t* data);
int LSCALE_edit(LSCALE_data_t* data);

namespace hx::dfo {
// What a local-scale feature holds, as a session or test states it.
struct LocalScaleSpec {
    int type = LSCALE_UNIFORM;
    tag_t point = NULL_TAG, axis = NULL_TAG, csys = NULL_TAG;
    StoredRegion region;
    std::array<std::string, LSCALE_FACTOR_COUNT> factors{"1", "1", "1", "1", "1", "1"};
};
// The feature holds `spec` (undoable). 0, or LSCALE_ERR_BAD_FEATURE for a
// feature whose class is not the type's, LSCALE_ERR_NO_REGION without a
// seed face, LSCALE_ERR_NO_REFERENCE without the type's reference,
// LSCALE_ERR_BAD_FACTOR for a factor the type uses that does not evaluate
// above 0; nothing is kept on an error.
int set_local_scale(tag_t feature, const LocalScaleSpec& spec);
}  // namespace hx::dfo
