// Constrain-face features: a region of faces of a solid moved so that a
// target face meets one constraint (distance, angle, align, parallel,
// perpendicular, tangent) to a reference. The host keeps the command's
// record (DFO_data_t), evaluates and validates constraints, creates and
// edits the features and draws the constraint displays. The block-style
// component "UICOMP_constrain_face" opens the library's dialog.
#pragma once

#include <cstddef>

#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxmodel/dfo_region.h"

namespace Norvik {

// The constrain-face feature's parameters (its type in registrations).
extern OM::ClassId DFO_PARMSClassId;

// The Constrain Face command's component, with its two expression blocks:
// the distance field's first, the angle field's second.
class UICOMP_constrain_face : public UIFW_Component {
public:
    // Fills `blocks` with the first `count` blocks (at most 2); answers how many.
    virtual int AskBlocks(int count, UIFW_Component** blocks) {
        int n = 0;
        for (UIFW_Component* block : {&distance_block_, &angle_block_})
            if (n < count) blocks[n++] = block;
        return n;
    }

private:
    UIFW_Component distance_block_, angle_block_;
};

}  // namespace Norvik

inline constexpr int DFO_VALUE_SIZE = 1024;

// Constraint types.
enum DFO_constraint_type_t : int {
    DFO_DISTANCE = 0,
    DFO_ANGLE = 1,
    DFO_ALIGN = 2,
    DFO_PARALLEL = 3,
    DFO_PERPENDICULAR = 4,
    DFO_TANGENT = 5,
};

struct DFO_constraint_s {
    int type;
    tag_t target;            // a planar or cylindrical face, or a datum plane
    tag_t reference;         // a smart direction
    tag_t reference_parent;  // what the reference was made from
    tag_t assistant_point;
    char value[DFO_VALUE_SIZE];
};
static_assert(sizeof(DFO_constraint_s) == 1044 && offsetof(DFO_constraint_s, value) == 20,
              "the host's constraint record");

// The command's record; its region lists and constraint array are host
// blocks (SM_alloc) the record owns.
struct DFO_data_t {
    int mode;                      // 0 create, 1 edit
    logical preview_shown;
    int option_flag;               // the step engine's option flag, kept by the command
    DFO_region_s region;
    DFO_constraint_s* active;      // in `constraints`
    int previous_type;
    char angle_text[DFO_VALUE_SIZE];
    char distance_text[DFO_VALUE_SIZE];
    DFO_constraint_s* constraints;
    int n_constraints;
    Norvik::FEATURE_RECORD* feature;
    Norvik::UICOMP_constrain_face* component;
};

// Errors of the constrain-face services. Initialisation answers the first
// four for a feature whose data are partly missing (the dialog still runs).
inline constexpr int DFO_ERR_NO_REGION_FACE = 3190004;
inline constexpr int DFO_ERR_NO_CONSTRAINT = 3190007;
inline constexpr int DFO_ERR_NO_TARGET_CANDIDATE = 3190008;
inline constexpr int DFO_ERR_MISSING_REFERENCE = 3190020;
inline constexpr int DFO_ERR_MISSING_POINT = 3190036;
inline constexpr int DFO_ERR_NOT_ALLOWED = 3190040;  // the constraint type does not fit its objects
inline constexpr int DFO_ERR_BAD_FEATURE = 3190050;  // not a constrain-face feature

// Fills the record for a new feature (feature null) or from the feature's
// parameters; throws Norvik::Error::Exception with the code on an error.
void DFO_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, DFO_data_t* data);
// The record the services work on; null for none.
void DFO_data_set_current(DFO_data_t* data);
// A cleared constraint: type Distance, no objects, value "0".
void DFO_constraint_init(DFO_constraint_s* constraint);
// 0 when the constraint's type fits its target and reference, else DFO_ERR_NOT_ALLOWED.
int DFO_constraint_validate(const DFO_constraint_s* constraint);
// Evaluates the constraint's value text in the work part: 0 and the value, or an expression error.
int DFO_constraint_evaluate_exp(const DFO_constraint_s* constraint, double* value);
// Creates a feature from the record, or edits its feature. 0 or an error code.
int DFO_create(DFO_data_t* data);
int DFO_edit(DFO_data_t* data);
// True when a later release made the feature (recorded: false unless programmed).
logical DFO_is_new_dfo_feature(Norvik::FEATURE_RECORD* feature);
// The host's text of a constrain-face error code.
const char* DFO_error_get_msg(int code);

// Displays and measures of the dialog.
int DFO_util_display_conehead(tag_t target);
int DFO_util_erase_conehead(tag_t target);
// What a smart direction was made from (a face, an edge, a datum); the
// direction itself when it stands alone (its own numbers, a datum axis);
// NULL_TAG for no smart object.
tag_t DFO_util_dirr_get_parent(tag_t direction);
int DFO_util_display_ref_line(tag_t target, tag_t reference);
int DFO_util_erase_ref_line();
double DFO_util_rough_angle_between(tag_t target, tag_t reference);
double DFO_util_rough_distance_between(tag_t target, tag_t reference);
logical DFO_util_is_parallel(tag_t target, tag_t reference);
// A new smart direction of `part` reversed against `direction`.
tag_t DFO_util_reverse_dirr(tag_t part, tag_t direction);
