// Thicken features: the thicken record the host keeps with a feature, the
// services that make, rebuild and read the feature, and the block-style
// component the host's Thicken command hands to the library's dialog.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"

// The thicken record, in the host's field order.
struct THICKEN_SHEET_s {
    int action;               // 0 Create, 1 Unite, 2 Subtract, 3 Intersect
    char first_offset[1024];  // expression texts
    char second_offset[1024];
    tag_t target;             // the solid the result is combined with; NULL_TAG none
    double tolerance;         // in part units
    int n_failed_faces;       // kernel faces a failed construction names (host
    tag_t* failed_faces;      // allocator; the record's owner frees them)
    tag_t collector;          // the face collector of the feature
    tag_t arrow_face;         // where the direction arrow is drawn; NULL_TAG none
    double arrow_point[3];
    char flip;                // 1 reverses the thicken direction
};

// Makes a thicken feature in the work part from the record: 0 and its tag,
// or the construction's code: 1 no faces to thicken (no collector or no
// members), 2 and 3 the kernel could not thicken (the record may name
// failed faces), 4 an offset text that does not evaluate, 5 to 8 the
// boolean with the target failed. Nothing is made on a failure.
int THICKEN_SHEET_construct(THICKEN_SHEET_s* record, tag_t* feature);
// Rebuilds the feature from the record: 0 or a construction code as above.
int THICKEN_SHEET_reconstruct(Norvik::FEATURE_RECORD* feature, THICKEN_SHEET_s* record);
// Fills the record from the feature (no failed faces): 0, or
// FREC_ERR_NO_FEATURE for an id that is no thicken feature.
int THICKEN_SHEET_get_data(tag_t feature, THICKEN_SHEET_s* record);
// The feature's own tolerance and whether it carries one.
int THICKEN_SHEET_get_tolerance(Norvik::FEATURE_RECORD* feature, double* tolerance, logical* has_tolerance);
int THICKEN_SHEET_set_tolerance(Norvik::FEATURE_RECORD* feature, double tolerance);

// The kernel's precision (model units of the kernel).
double JQ_SESSION_ask_precision();
// The kernel's angular precision, radians.
double JQ_SESSION_ask_angle_precision();

namespace Norvik {
// The component of the host's Thicken command: it owns the expression-field
// handles of the dialog's two offset items.
class UICOMP_thicken_sheet : public UIFW_Component {
public:
    // Fills `handles` with the first `count` handles (at most two).
    virtual void AskExpressionHandles(int count, void** handles);

private:
    int handles_[2] = {1, 2};
};
}  // namespace Norvik

namespace hx::thicken {
// What a thicken feature keeps, for tests and sessions.
struct Stored {
    THICKEN_SHEET_s record{};  // failed faces always empty
    bool has_tolerance = true;
};
const Stored* find(tag_t feature);
void set(tag_t feature, const Stored& stored);
// The next construction or rebuild (after those already lined up) answers `code` and names these host
// faces as failed (their kernel faces, a block of the host allocator in the record).
void fail_next(int code, std::vector<tag_t> faces);
}  // namespace hx::thicken
