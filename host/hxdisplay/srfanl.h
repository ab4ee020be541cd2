// The host's surface-analysis settings and the faces' analysis normal
// directions. The surface display draws every face whose analysis flag is
// set (ES_write_srfanl, hxentity/entity_display.h) from one stored settings
// record: callers read the record whole, change fields and write it back.
// The normal direction of a face (+1 or -1) says which side the analysis
// takes as the face's outside; it is an attribute of the face, kept with
// the model and taken back by undo.
#pragma once

#include <cstdint>

#include "hxcore/types.h"

// Error codes: a null record, a user image name with no terminating zero,
// a face argument that is no host face, a direction other than +1 or -1.
inline constexpr int SRFANL_ERR_BAD_RECORD = 1073001;
inline constexpr int NORMDR_ERR_NOT_A_FACE = 1073002;
inline constexpr int NORMDR_ERR_BAD_DIRECTION = 1073003;

inline constexpr int SRFANL_IMAGE_NAME_SIZE = 260;

// Settings of one kind of analysis beside the Gaussian one.
struct SRFANL_kind_block_s {
    std::int32_t display_type;  // 0 fringe, 1 hedgehog, 2 reflection, 3 contour lines
    double range_low;
    double range_high;
    double middle;
    double scale;
    std::int32_t legend_mode;   // 0 blend, 1 sharp
    std::int32_t colour_count;  // index of 3, 5, 7 colours
};

// The record the surface display reads. The face-analysis settings of the
// library begin with it; what follows it there is the library's own.
struct SRFANL_data_s {
    double spike_length;            // hedgehog spikes
    double sectional_plane[6];      // two triples; all zero: not chosen
    double normal_vector[3];        // all zero: not chosen
    double gaussian_middle;
    double gaussian_scale;
    double gaussian_range[2];
    std::int32_t kind;              // 0 Gaussian ... 9 V, 10 reflection
    std::int32_t tolerance_setting; // shaded tolerance setting; 5 customised
    std::int32_t image_kind;        // 0-14 built-in images, 15 the user's image
    double analysis_tolerances[4];  // edge, face, angle, width
    std::int32_t reflection[7];     // lines, orientation, thickness, reflectivity, move type, move amount, spare
    std::int32_t contour_lines;
    std::int32_t gaussian_display_type;
    char user_image[SRFANL_IMAGE_NAME_SIZE];
    std::int32_t gaussian_legend_mode;
    std::int32_t gaussian_colour_count;
    SRFANL_kind_block_s kinds[7];   // Mean, Minimum, Maximum, Normal, Sectional, U, V
    SRFANL_kind_block_s slope;
    double slope_vector[3];
    SRFANL_kind_block_s distance;
    double distance_plane[6];
    std::int32_t reflection_display_type;
};

// Copies the stored settings into *record. 0, or SRFANL_ERR_BAD_RECORD for
// a null record.
int SRFANL_read_rec(SRFANL_data_s* record);
// Stores *record whole. 0, or SRFANL_ERR_BAD_RECORD for a null record or a
// user image name that fills its field without a terminating zero (the
// stored settings stay as they were).
int SRFANL_write_rec(const SRFANL_data_s* record);
// 1 when the display switches between analysis kinds without recomputing
// the faces' values, else 0 (0 unless a test sets it).
int SRFANL_ask_fast_switching_mode();

// A face's analysis normal direction, +1 unless set; 0 for no face.
int NORMDR_ask_value(tag_t face);
// Sets it to +1 or -1, undoably. 0, NORMDR_ERR_NOT_A_FACE or
// NORMDR_ERR_BAD_DIRECTION (nothing changes).
int NORMDR_set_value(tag_t face, int direction);

namespace hx::srfanl {
// The stored settings, for tests to seed and read.
SRFANL_data_s& record();
void set_fast_switching(int mode);
}  // namespace hx::srfanl
