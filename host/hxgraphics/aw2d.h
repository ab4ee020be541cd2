// The host's 2D drawing contexts: a context is made on the window of a
// drawing area and draws a picture between AW2D_start and AW2D_stop (lines
// through positions, circular arcs and texts); each start begins the area's
// picture anew. The stand-in keeps the attributes given and the primitives
// of the picture shown, which tests read through hx::aw2d.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "hxcore/types.h"

struct AW2D__context_s;  // the host's

// Which fields of the attribute record are given; the values are the
// caller's, kept as given.
inline constexpr int AW2D_ATTR_SCALE = 8;

struct AW2D_context_attributes_s {
    int mask;
    double scale;
    int line_width;
    int line_style;
    int color_index;
    int text_font;
    int text_h_align;
    int text_v_align;
    double color[3];
    logical image_flag;
    int image_width;
    int image_height;
    const unsigned char* image_pixels;  // 4 bytes a pixel, copied by the context
    double origin;
    double height;
    double zoom;
    int mapping;
    int orientation;
    logical clip;
};

// Answers besides 0.
inline constexpr int AW2D_ERR_NO_CONTEXT = 1;   // a null or deleted context
inline constexpr int AW2D_ERR_NOT_DRAWING = 2;  // no context started, or a line call out of order
inline constexpr int AW2D_ERR_BAD_ARGUMENT = 3;

// A new context on the window (null for a null window or attributes).
AW2D__context_s* AW2D_create_context(void* window, const AW2D_context_attributes_s* attributes);
// Copies the attributes into the context (the scale only when the mask says so).
int AW2D_set_context_attributes(AW2D__context_s* context, const AW2D_context_attributes_s* attributes);
// Begins the context's picture anew; AW2D_ERR_NOT_DRAWING while another
// context draws.
int AW2D_start(AW2D__context_s* context);
// Ends the picture: it is what the area shows.
int AW2D_stop(AW2D__context_s* context);
int AW2D_set_line_type(int line_type);
int AW2D_begin_line();
int AW2D_pos_real_3d(const double position[3]);
int AW2D_end_line();
// An arc about the centre from the start angle to the end angle (radians).
int AW2D_circular_arc(const double centre[3], const double* radius, const double* start_angle,
                      const double* end_angle, int flags);
// A text at the position with its height and the running text height.
int AW2D_text(const char* text, const double position[3], double height, double running_height);
// Deletes the context (a drawing in progress ends with it).
int AW2D_delete_context(AW2D__context_s* context);

namespace hx::aw2d {

struct Primitive {
    enum class Kind { line, arc, text };
    Kind kind = Kind::line;
    std::vector<std::array<double, 3>> points;  // a line's positions; an arc's or a text's one position
    double radius = 0, start = 0, end = 0;      // arcs
    std::string text;
    double height = 0, running_height = 0;      // texts
    int line_type = 0;                          // lines and arcs
};

// The picture the context shows (the primitives of its last start..stop),
// and the primitives drawn so far while it draws.
std::vector<Primitive> shown(const AW2D__context_s* context);
AW2D_context_attributes_s attributes(const AW2D__context_s* context);
std::vector<unsigned char> image(const AW2D__context_s* context);
void* window(const AW2D__context_s* context);
std::size_t live_contexts();

}  // namespace hx::aw2d
