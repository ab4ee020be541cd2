// Combined projections: a curve made from two curve strings, each projected
// along its own vector (the normal of the string's plane, a given vector or
// a datum axis). The feature's parameters class and the host's record that
// the feature is read into, edited through and created from.
#pragma once

#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxsteps/cmp_rt.h"

namespace Norvik {
extern OM::ClassId CPROJ_CMB_feature_parmsClassId;
}

// How a string's projection vector is given.
enum CPROJ_CMB_vector_kind_t : int {
    CPROJ_CMB_NORMAL_TO_PLANE = 0,  // the normal of the string's plane
    CPROJ_CMB_VECTOR = 1,           // the record's vector
    CPROJ_CMB_DATUM_AXIS = 2,       // the record's datum axis
};
enum CPROJ_CMB_input_t : int { CPROJ_CMB_KEEP = 0, CPROJ_CMB_HIDE = 1, CPROJ_CMB_DELETE = 2, CPROJ_CMB_REPLACE = 3 };

inline constexpr int CPROJ_CMB_ERR_NOT_COMBINED = 671280;  // no combined-projection feature
inline constexpr int CPROJ_CMB_ERR_BAD_DATA = 671281;      // a record without two strings, or a bad kind
inline constexpr int CPROJ_CMB_TOLERANCE_TEXT_SIZE = 133;

// The host's record. The strings' storage is a host block (`string_storage`)
// that CPROJ_CMB_read_frec allocates when the record has none; whoever
// read the feature frees it with SM_free after CMP_RT_free.
struct CPROJ_CMB_data_s {
    CMP_RT_s strings;  // two strings
    CMP_RT_string_s* string_storage;
    int first_kind;  // CPROJ_CMB_vector_kind_t
    double first_vector[3];
    tag_t first_axis;
    int second_kind;
    double second_vector[3];
    tag_t second_axis;
    int associative;      // 1: a feature; 0: plain curves
    int input_treatment;  // CPROJ_CMB_input_t
    char tolerance_text[CPROJ_CMB_TOLERANCE_TEXT_SIZE];
    FEATURE_RECORD_p_t frec;  // the feature edited, null when creating
    int curve_fit;            // 0 Cubic, 1 Quintic, 2 Advanced
    int max_degree;
    int max_segments;
};

// Reads the record's feature into it: its strings (set up with the host's
// tolerances), vector kinds, vectors, axes, tolerance text and fit.
// `for_update` is the host's, kept as given; *expression receives the
// tolerance expression (NULL_TAG: the stand-in keeps none). 0,
// CPROJ_CMB_ERR_NOT_COMBINED or a string error.
int CPROJ_CMB_read_frec(CPROJ_CMB_data_s* data, logical for_update, tag_t* expression);
// The feature's parameters become the record's (undoable). 0,
// CPROJ_CMB_ERR_NOT_COMBINED or CPROJ_CMB_ERR_BAD_DATA.
int CPROJ_CMB_populate_parms(CPROJ_CMB_data_s* data, FEATURE_RECORD_p_t frec);
// A new feature of the work part from the record (undoable); data->frec is
// it. 0 or CPROJ_CMB_ERR_BAD_DATA.
int CPROJ_CMB_create_frec(CPROJ_CMB_data_s* data);
// Plain curves from the record at the distance tolerance; the curves made
// into *curves (host block) when asked. Recorded.
int CPROJ_CMB_create_non_assoc(CPROJ_CMB_data_s* data, double tolerance, int* n_curves, tag_t** curves);

namespace hx::cproj_cmb {
// What a feature holds, for sessions and tests.
struct Stored {
    std::vector<tag_t> first_curves, second_curves;
    int first_kind = CPROJ_CMB_NORMAL_TO_PLANE, second_kind = CPROJ_CMB_NORMAL_TO_PLANE;
    double first_vector[3] = {}, second_vector[3] = {};
    tag_t first_axis = NULL_TAG, second_axis = NULL_TAG;
    int curve_fit = 0, max_degree = 3, max_segments = 1;
};
const Stored* find(tag_t feature);
// Sets what the feature holds (undoable); false for no such feature.
bool set(tag_t feature, const Stored& stored);
}  // namespace hx::cproj_cmb
