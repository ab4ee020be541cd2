// Feature dimensions as the host keeps them: one record per measure a
// feature shows on screen (its name, the expression it shows, the point it
// measures to, where its text stands, the display key that says in which
// display it takes part, and whether the user placed its text), and the
// feature module's list of the records displayed now with the features they
// belong to.
//
// DIM_FEAT_feature puts a feature's records on the list (and the feature on
// the module's feature list), DIM_FEAT_delete_all empties both; a record
// deleted or undone leaves the list with its object. A record's members are persistent attributes: written with
// the object manager's attribute calls (or after OM_log), undo restores them.
#pragma once

#include <string>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

namespace Norvik {

class DIMENSION : public OM::TaggedObject {
public:
    tag_t Tag() const { return askTag(); }
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    static OM::AttributeId nameAttId;         // string: the name the parameter dialog shows
    static OM::AttributeId expressionAttId;   // tag: the expression the dimension shows
    static OM::AttributeId featureAttId;      // tag: the feature it belongs to
    static OM::AttributeId anchorAttId;       // 3 reals: the point the dimension measures to
    static OM::AttributeId text_originAttId;  // 3 reals: where its text stands
    static OM::AttributeId display_keyAttId;  // int: 1 shown with the feature, 2 shown when it has none shown
    static OM::AttributeId manualAttId;       // int: 1 once the user placed the text

    // The members behind the attributes: write them through the attribute
    // calls (or after OM_log), which undo restores.
    OM::VariableArray name;
    tag_t expression;
    tag_t feature;
    double anchor[3];
    double text_origin[3];
    int display_key;
    int manual;

protected:
    DIMENSION(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};
extern OM::ClassId DIMENSIONClassId;

}  // namespace Norvik

// The feature module's displayed dimension records, in the order they were
// displayed (a host block, SM_free; null with count 0 when none). Answers 0,
// or 1 for a null argument.
int DIM_FEAT_ask_displayed_dims(int* count, Norvik::DIMENSION*** dimensions);
// The module's feature list: the features whose dimensions are displayed,
// each once, in the order displayed (a host block, SM_free). 0, or 1.
int DIM_FEAT_ask_displayed_frecs(int* count, FEATURE_RECORD_p_t** features);
// The record of a dimension tag; null for a tag that is no live dimension.
Norvik::DIMENSION* DIM_FEAT_ask_dimension(tag_t dimension);

namespace hx::dim_feat {
// The record of a dimension tag, null for none (no host call).
Norvik::DIMENSION* find(tag_t dimension);
// A new dimension record of the feature (undoable): NAME, shown by the
// expression, anchored at `anchor` with its text at `text_origin`, of the
// display key. Its tag, NULL_TAG for a feature that is not live.
tag_t add_dimension(tag_t feature, const std::string& name, tag_t expression, const double anchor[3],
                    const double text_origin[3], int display_key);
// The displayed dimension whose text origin lies nearest the position in the
// view plane (first two coordinates), within kPickDistance; NULL_TAG for none.
inline constexpr double kPickDistance = 5.0;
tag_t closest(const double position[3]);
// Puts the feature's records on the displayed list, each once.
void display_feature(FEATURE_RECORD_p_t frec);
}  // namespace hx::dim_feat
