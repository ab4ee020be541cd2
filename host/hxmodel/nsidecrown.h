// The N-sided crown feature: its parameters object (the integers and shape
// values as arrays, the rest of the crown as the host keeps it), the crown
// data record the host reads out of it (NSIDECROWN_populate_parm) and takes
// back (NSIDECROWN_set_parms), and the surface builder that scales the
// crown from that data (BSRF_scale_n_side_bsf).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hxcore/vla.h"
#include "hxeval/bsurf.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"

inline constexpr int NCROWN_TEXT_SIZE = 133;    // a tolerance text, terminator included
inline constexpr int NCROWN_INTEGERS = 8;       // patch flag .. further int
inline constexpr int NCROWN_SHAPE_VALUES = 9;
// A crown record the host cannot read or take (no memory, a bad face list).
inline constexpr int NSIDECROWN_ERR_BAD_DATA = 670975;

// The crown data record (host blocks: the record, the face and boundary
// arrays, the texts and the further-curve array; the curves are evaluators,
// released with evcrvf).
struct NCROWN_data_t {
    int type;                     // 0 trimmed single sheet, 1 multiple triangular patches
    CM_profile* boundary_profile;
    void* evaluable_curve;        // the first curve: set when the crown was built along a curve
    CM_profile* spine_profile;    // null when absent
    int n_faces;
    tag_t* faces;
    // The eight integer parameters, in this order.
    int patch_flag;               // 1 for type 1, 0 for type 0
    int match_boundary_face;
    int area_mode;                // 0 none, 2 rectangle given by the shape values
    int orientation_method;       // 0 none, 1 default or area, 2 spine, 3 vector, 5 patches with boundary faces
    int trim_or_merge;            // trim to boundary (type 0) or merge faces (type 1)
    int flag_word;                // 1 once the type changed
    int cleared_int;              // cleared on every write
    int further_int;
    double shape_values[NCROWN_SHAPE_VALUES];  // with area mode 2 the rectangle points A, B, D
    std::int64_t cleared[2];      // cleared on every write
    char (*tolerance_texts)[NCROWN_TEXT_SIZE];  // [0] distance, [1] angle
    double distance_tolerance;
    double angle_tolerance;
    tag_t vector;
    int dialog_version;           // below 60 the library's own dialog edits the crown
    int crown_count;
    // What the builder reads besides: the boundary objects (the first tag
    // list), the second curve and the further curves.
    int n_boundary;
    tag_t* boundary;
    void* second_curve;
    int n_further_curves;
    void** further_curves;
};
static_assert(offsetof(NCROWN_data_t, further_int) - offsetof(NCROWN_data_t, patch_flag) == 7 * sizeof(int),
              "the eight integer parameters are one run of ints");

// Reads the feature's crown into a new record: *data (null when the feature
// is no crown, *error then non-zero), *error 0.
void NSIDECROWN_populate_parm(FEATURE_RECORD_p_t feature, NCROWN_data_t** data, int* error);
// Writes the record into the feature's parameters, undoably; `mode` 1 as the
// dialog writes. 0 and *error 0, or an error code in both (nothing written).
int NSIDECROWN_set_parms(FEATURE_RECORD_p_t feature, const NCROWN_data_t* data, int mode, int* error);

// Scales the crown's surface from the integers and shape values. The scaler
// mode goes in (0 start from the crown's own values, 2 carry on, 3 release)
// and may come back changed. A new surface (ev4350), or null with *error
// positive. The stand-in answers a copy of the surface programmed with
// hx::geom::program_result_surface, each pole row lifted by the third shape
// value, and keeps the modes it was given (hx::crown::scaler_modes).
BSURF_DATA* BSRF_scale_n_side_bsf(int n_boundary, const tag_t* boundary, int n_faces, const tag_t* faces,
                                  void* first_curve, void* second_curve, const int* integers,
                                  const double* shape_values, double tolerance, int* scaler_mode, int* error);

namespace Norvik {

// The crown feature's parameters: the integers and shape values as arrays
// (what a drag writes), the rest as the host keeps it.
class NSIDECROWN_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(NSIDECROWN_feature_parms); }

    IntVla integers;      // the eight integer parameters
    DoubleVla values;     // the nine shape values
    int type;
    CM_profile* boundary_profile;  // host-owned profiles
    CM_profile* spine_profile;
    tag_t evaluable_curve;         // a curve with points, or NULL_TAG
    int n_faces;
    tag_t faces[64];
    int n_boundary;
    tag_t boundary[64];
    char tolerance_texts[2][NCROWN_TEXT_SIZE];
    double distance_tolerance, angle_tolerance;
    tag_t vector;
    int dialog_version;
    int crown_count;
    std::int64_t cleared[2];

protected:
    NSIDECROWN_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId NSIDECROWN_feature_parmsClassId;

}  // namespace Norvik

namespace hx::crown {

// What a fixture's crown holds.
struct Stored {
    int type = 0;
    std::vector<int> integers = {0, 0, 0, 1, 1, 0, 0, 0};
    std::vector<double> values = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    std::vector<tag_t> faces;
    std::vector<tag_t> boundary;
    tag_t evaluable_curve = NULL_TAG;
    tag_t vector = NULL_TAG;
    int dialog_version = 50;
    int crown_count = 0;
    double distance_tolerance = 0.01, angle_tolerance = 0.5;
};

// Creates a crown feature on `sheet` (without logging). The feature's tag.
tag_t create_feature(tag_t part, tag_t sheet, const Stored& stored);
// Gives an existing crown feature the stored crown (without logging).
void store(tag_t feature, const Stored& stored);
// The feature's crown parameters, or null.
Norvik::NSIDECROWN_feature_parms* parms_of(tag_t feature);
// The scaler modes BSRF_scale_n_side_bsf was given, in order (since reset).
const std::vector<int>& scaler_modes();

}  // namespace hx::crown
