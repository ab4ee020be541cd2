// Offset region: a face region of a body offset by a distance. The host
// keeps the command's record (OFST_data_t), fills it for a new feature or
// from a feature, and creates and edits the features; the block-style
// component "UICOMP_offset_region" opens the library's dialog. Also the
// diagnostic log of the offset-sheet feature.
#pragma once

#include <string>

#include "hxdialog/uifw_expression_component.h"
#include "hxfeature/frec.h"
#include "hxmodel/dfo_region.h"
#include "hxmodelcore/trans.h"

namespace Norvik {
// The Offset Region command's component: the feature it edits (null when
// creating) and the expression handle of its offset field.
class UICOMP_offset_region : public UIFW_ExpressionComponent<1> {};
}  // namespace Norvik

inline constexpr int OFST_TEXT_SIZE = 1024;

// The command's record; its region lists are host blocks the record owns.
struct OFST_data_t {
    int mode;  // 0 create, 1 edit
    char confirm_upon_apply;
    DFO_region_s region;
    char offset[OFST_TEXT_SIZE];  // an expression
    Norvik::FEATURE_RECORD* feature;
    Norvik::FEATURE_RECORD* second_feature;
    Norvik::UICOMP_offset_region* component;
};

inline constexpr int OFST_ERR_NO_REGION = 3193001;    // no seed face
inline constexpr int OFST_ERR_BAD_OFFSET = 3193002;   // an offset text that does not evaluate
inline constexpr int OFST_ERR_BAD_FEATURE = 3193003;  // not an offset-region feature

// Fills the record: offset "0" and nothing selected for a new feature
// (feature null), else the feature's region and offset. Throws
// Norvik::Error::Exception with the code on an error.
void OFST_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, OFST_data_t* data);
// Each answers 0 or an error code, nothing made or changed on an error.
int OFST_create(OFST_data_t* data);
int OFST_edit(OFST_data_t* data);

namespace hx::dfo {
// What a session or test says an offset-region feature holds (undoable):
// its region and offset text. 0, or OFST_ERR_BAD_FEATURE for a feature of
// another class, OFST_ERR_NO_REGION without a seed face, OFST_ERR_BAD_OFFSET
// for an offset that does not evaluate; nothing is kept on an error.
int set_offset_region(tag_t feature, const StoredRegion& region, const std::string& offset);
}  // namespace hx::dfo

// Writes a diagnostic of the offset-sheet feature to its log (kind 1: a
// warning); true when written. The stand-in journals it.
logical OFFSURF_sheet_log_diagnostics(int code, const char* text, int count, void* objects, int kind);
