// Scale features: the host record the scale command fills and the make
// function reads, the feature's data read back for an edit, and the check
// of a factor text. A made scale feature is an undoable feature of class
// DD_scale_body_parms whose data the stand-in keeps; a scale the test told
// to fail reports its failing faces in the record and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxuihelp/xform.h"

inline constexpr int SCALE_TYPE_UNIFORM = 0;
inline constexpr int SCALE_TYPE_AXISYMMETRIC = 1;
inline constexpr int SCALE_TYPE_GENERAL = 2;
inline constexpr int SCALE_FACTOR_COUNT = 6;
inline constexpr int SCALE_FACTOR_TEXT_SIZE = 1024;

// Factor texts by meaning: uniform; axisymmetric along the axis and in the
// other directions; general along X, Y and Z.
enum SCALE_factor_t { SCALE_UNIFORM, SCALE_ALONG_AXIS, SCALE_OTHER_DIRECTIONS, SCALE_X, SCALE_Y, SCALE_Z };

// The host's scale record (64-bit layout; the reserved spans are the host's).
struct SCALE_data_t {
    std::int32_t edit;  // 1 editing, 0 creating
    std::int32_t type;  // SCALE_TYPE_*
    unsigned char reserved_8[12];
    char confirm_upon_apply;
    char clear_point;  // clear the point after a successful scale
    unsigned char reserved_22[2];
    tag_t point;
    char clear_axis;
    unsigned char reserved_29[3];
    tag_t axis;
    char clear_csys;
    unsigned char reserved_37[3];
    tag_t csys;
    unsigned char reserved_44[4];
    tag_t* bodies;  // host allocator
    std::int32_t n_bodies;
    char factors[SCALE_FACTOR_COUNT][SCALE_FACTOR_TEXT_SIZE];  // by SCALE_factor_t
    unsigned char reserved_6204[4];
    Norvik::FEATURE_RECORD* frec;  // the feature being edited
    void* cleared_at_start;
    UI_XFORM_csys_data_s csys_data;
    UI_XFORM_options_s csys_options;
    tag_t* failing_faces;  // kernel tags, host allocator, set by SCALE_make_scale
    std::int32_t n_failing_faces;
    unsigned char reserved_7724[4];
    void* expression_holder;  // the six factor fields' expressions
};
static_assert(offsetof(SCALE_data_t, type) == 4);
static_assert(offsetof(SCALE_data_t, confirm_upon_apply) == 20);
static_assert(offsetof(SCALE_data_t, clear_point) == 21);
static_assert(offsetof(SCALE_data_t, point) == 24);
static_assert(offsetof(SCALE_data_t, clear_axis) == 28);
static_assert(offsetof(SCALE_data_t, axis) == 32);
static_assert(offsetof(SCALE_data_t, clear_csys) == 36);
static_assert(offsetof(SCALE_data_t, csys) == 40);
static_assert(offsetof(SCALE_data_t, bodies) == 48);
static_assert(offsetof(SCALE_data_t, n_bodies) == 56);
static_assert(offsetof(SCALE_data_t, factors) == 60);
static_assert(offsetof(SCALE_data_t, factors) + 5 * SCALE_FACTOR_TEXT_SIZE == 5180);
static_assert(offsetof(SCALE_data_t, frec) == 6208);
static_assert(offsetof(SCALE_data_t, cleared_at_start) == 6216);
static_assert(offsetof(SCALE_data_t, csys_data) == 6224);
static_assert(offsetof(SCALE_data_t, csys_options) == 7112);
static_assert(offsetof(SCALE_data_t, failing_faces) == 7712);
static_assert(offsetof(SCALE_data_t, n_failing_faces) == 7720);
static_assert(offsetof(SCALE_data_t, expression_holder) == 7728);

// What the scale result record holds is the host's.
struct SCALE_result_s {
    tag_t feature;
};

// Makes (or, editing, changes) the scale feature from the record. 0 on
// success; on failure an error code, with the failing faces in the record
// (an array from the host allocator that the caller frees). `extra` gets an
// array from the host allocator (possibly null) the caller frees.
int SCALE_make_scale(SCALE_data_t* data, tag_t** extra, SCALE_result_s* result);
// The scale type of a scale feature; -1 for another feature.
int SCALE_ask_type(Norvik::FEATURE_RECORD* frec);
// Fills the record from the feature: type, point, axis, coordinate system,
// bodies (host allocator) and factor texts.
int SCALE_read_frec_data(Norvik::FEATURE_RECORD* frec, SCALE_data_t* data);
// 0 when the text is a valid factor in the part, else an error code.
int SCALE_validate_input_exp(tag_t part, const char* text);

inline constexpr int SCALE_ERR_FAILED = 1120201;   // the body failed to scale
inline constexpr int SCALE_ERR_BAD_DATA = 1120202; // no bodies, or a factor that is not valid

namespace hx::scale {
struct Scale {
    int type = SCALE_TYPE_UNIFORM;
    tag_t point = NULL_TAG, axis = NULL_TAG, csys = NULL_TAG;
    std::vector<tag_t> bodies;
    std::vector<std::string> factors;  // six texts
};
// The next SCALE_make_scale fails and reports these kernel faces.
void fail_next(std::vector<tag_t> failing_kernel_faces);
// The data of a scale feature, null for another feature.
const Scale* find(tag_t feature);
// Records a scale feature's data (undoable), as a part built for a test has it.
void set(tag_t feature, const Scale& scale);
}  // namespace hx::scale
