// Dimensions of the direct-modeling layer: a feature dimension is a
// dimension object with a dimension feature whose parameters hold it; it is
// shown as PMI or as an annotation, and it may be locked. Dimensions made
// without a feature are plain drafting dimensions.
#pragma once

#include "hxfeature/frec.h"

namespace Norvik {
namespace ModlDirectDB {
extern OM::ClassId DimensionParmsClassId;
extern OM::ClassId LinearDimensionParmsClassId;

// Queries of the parameters of dimension features.
class DimensionParms {
public:
    // The dimension the parameters of a dimension feature hold, NULL_TAG for none.
    static tag_t GetDimension(const FEATURE_PARMS* parms);
    // The dimension a feature's parameters hold, NULL_TAG for none.
    static tag_t AskDimensionOfFeature(FEATURE_RECORD* frec);
    static FEATURE_RECORD* AskFeatureOfDimension(tag_t dimension);
};
}  // namespace ModlDirectDB

namespace ModlDirect {
logical IsPrototypeHistoryMode(tag_t object);
logical IsDimensionFeature(tag_t object, FEATURE_RECORD** feature);
// The constraint `frec` puts on `dimension`: type 1 for the dimension's own
// feature; answers whether the dimension is locked.
logical GetConstraintType(FEATURE_RECORD* frec, tag_t dimension, int* type);
// Turns the lock of the feature's dimension over (undoable); answers 0.
int ChangeDimensionFrecPersistentStatus(FEATURE_RECORD* frec);
int SetDimensionPresentation(tag_t dimension, logical locked);
// The dimension's own query whether it is read-only (a driven dimension).
logical IsDimensionReadOnly(tag_t dimension);
}  // namespace ModlDirect
}  // namespace Norvik

logical PMI_is_pmi(tag_t dimension);

namespace hx::dimension {

struct Spec {
    bool feature = true;  // a feature dimension
    bool pmi = false;
    bool locked = false;
};

struct Dimension {
    tag_t tag = NULL_TAG;
    tag_t feature = NULL_TAG;
    bool pmi = false;
    bool locked = false;
};

// A dimension in the part, with its dimension feature (which refers to it)
// when spec.feature. Undoable.
tag_t create(tag_t part, Spec spec);
const Dimension* find(tag_t dimension);

}  // namespace hx::dimension
