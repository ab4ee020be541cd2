// Pattern face: a face region of a body copied in a rectangular array, in a
// circular array or by reflection. The host keeps the command's record
// (PTRN_data_t), fills it for a new feature or from a feature, and creates
// and edits the features, whose parameters (Norvik::PATTERNFACE_PARMS) tell
// how many pattern faces were made of how many were asked for; the
// block-style component "UICOMP_ptrn" opens the library's dialog.
#pragma once

#include <array>
#include <string>

#include "hxdialog/uifw_expression_component.h"
#include "hxfeature/frec.h"
#include "hxfeature/pattern_face.h"
#include "hxmodel/dfo_region.h"
#include "hxmodelcore/trans.h"  // UIFW_expression_s

namespace Norvik {
// The Pattern Face command's component: the feature it edits (null when
// creating) and thirteen expression handles, of which the dialog's six
// fields take the last six.
class UICOMP_ptrn : public UIFW_ExpressionComponent<13> {};
}  // namespace Norvik

inline constexpr int PTRN_TEXT_SIZE = 1024;

enum PTRN_type_t : int { PTRN_RECTANGULAR = 0, PTRN_CIRCULAR = 1, PTRN_REFLECTION = 2 };

// The expression texts, in the record's order.
enum PTRN_text_t : int {
    PTRN_TEXT_X_NUMBER,
    PTRN_TEXT_Y_NUMBER,
    PTRN_TEXT_CIRCULAR_NUMBER,
    PTRN_TEXT_ANGLE,
    PTRN_TEXT_X_OFFSET,
    PTRN_TEXT_Y_OFFSET,
    PTRN_TEXT_COUNT
};

// The command's record; its region lists are host blocks the record owns.
struct PTRN_data_t {
    int mode;  // 0 create, 1 edit
    char confirm_upon_apply;
    int type;  // PTRN_type_t
    char texts[PTRN_TEXT_COUNT][PTRN_TEXT_SIZE];
    DFO_region_s region;
    tag_t planar_reference;
    tag_t y_reference;
    tag_t x_reference;  // for a circular pattern, its central axis
    Norvik::FEATURE_RECORD* feature;
    Norvik::PATTERNFACE_PARMS* parms;  // the feature's, set by the create or edit
    Norvik::UIFW_Component* component;
};

inline constexpr int PTRN_ERR_NO_REGION = 3194001;     // no seed face
inline constexpr int PTRN_ERR_NO_REFERENCE = 3194002;  // the type's reference is missing
inline constexpr int PTRN_ERR_BAD_NUMBER = 3194003;    // a count that is no whole number of at least 1
inline constexpr int PTRN_ERR_BAD_VALUE = 3194004;     // an angle or offset that does not evaluate
inline constexpr int PTRN_ERR_BAD_FEATURE = 3194005;   // not a pattern-face feature, or an unknown type

// Fills the record: nothing selected, type rectangular and the texts the
// caller put in for a new feature (feature null), else the feature's
// parameters; the component the caller put in stays. Throws
// Norvik::Error::Exception with the code on an error.
void PTRN_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, PTRN_data_t* data);
// Creates a feature from the record, or edits data->feature, and points
// data->parms at its parameters; 0 or an error code, nothing made or
// changed on an error.
int PTRN_create(PTRN_data_t* data);
int PTRN_edit(PTRN_data_t* data);

namespace hx::dfo {
// How many pattern faces the body has room for: a create or edit asking
// for more makes only these (unlimited, -1, until a test says otherwise).
void set_pattern_room(int faces);

// What a pattern-face feature holds, as a session or test states it; the
// texts a type does not use keep a new pattern's defaults.
struct PatternFaceSpec {
    int type = PTRN_RECTANGULAR;
    tag_t planar = NULL_TAG, y_axis = NULL_TAG, x_axis = NULL_TAG;  // x_axis: a circular pattern's central axis
    StoredRegion region;
    std::array<std::string, PTRN_TEXT_COUNT> texts{"2", "2", "2", "90.0", "1.0", "1.0"};
};
// The feature holds `spec` (undoable). 0, or PTRN_ERR_BAD_FEATURE for a
// feature whose class is not the type's, PTRN_ERR_NO_REGION without a seed
// face, PTRN_ERR_NO_REFERENCE without the type's references,
// PTRN_ERR_BAD_NUMBER or PTRN_ERR_BAD_VALUE for a text the type uses that a
// create would refuse; nothing is kept on an error.
int set_pattern_face(tag_t feature, const PatternFaceSpec& spec);
}  // namespace hx::dfo
