// Pictures of the graphics window written to a file (CGME_export_cgm,
// hxpartdisplay/cgme.h) and read back for previews and the visual editor:
// a picture is a frame (origin value, width, height) and three lists of
// texts, polylines and circular arcs. Decoded pictures are chains of host
// blocks, each text string, point, polyline and arc a block of its own, so
// that their owner can free or replace any of them.
//
// The file is the stand-in's own text format, one primitive a line:
//   brevel-picture 1
//   header ORIGIN WIDTH HEIGHT
//   polyline N X Y X Y ...            (N points)
//   arc CX CY START-DX START-DY END-DX END-DY RADIUS
//   text X Y HEIGHT TEXT              (\n and \\ escaped)
//   end COUNT                         (the number of primitives above)
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "hxcore/types.h"

struct VISED_cgm_point_s {
    double x, y;
    VISED_cgm_point_s* next;
};

struct VISED_cgm_text_s {
    double x, y;
    double height;  // 0: the default size
    char* text;
    VISED_cgm_text_s* next;
};

struct VISED_cgm_polyline_s {
    VISED_cgm_point_s* points;
    VISED_cgm_polyline_s* next;
};

struct VISED_cgm_arc_s {
    double centre_x, centre_y;
    double start_dx, start_dy;
    double end_dx, end_dy;
    double radius;
    VISED_cgm_arc_s* next;
};

struct VISED_cgm_t {
    double origin;
    double width;
    double height;
    int text_count;
    VISED_cgm_text_s* texts;
    VISED_cgm_polyline_s* polylines;
    VISED_cgm_arc_s* arcs;
};

struct UI_VISED__selection_s;  // the visual editor's

// A sheet of the visual editor, which allocates and fills it itself.
struct VISED_sheet_s {
    tag_t part;
    char title[133];
    char label_heading[135];
    tag_t* chart_expressions;
    int chart_count;
    int selected_entry;
    char** labels;
    VISED_cgm_t* picture;
    unsigned char image_flag;
    unsigned char drawn_flag;
    unsigned char out_of_date_flag;
    UI_VISED__selection_s* selection;
    VISED_sheet_s* next;
};

// Answers of the picture readers besides 0; nothing is decoded then.
inline constexpr int VISED_ERR_NO_PICTURE_FILE = 3556001;  // no such file, or a name the file system refuses
inline constexpr int VISED_ERR_BAD_PICTURE = 3556002;      // truncated or malformed
inline constexpr int VISED_ERR_NO_MEMORY = 3556003;
inline constexpr int VISED_ERR_BAD_ARGUMENT = 3556004;

// Reads the file into the sheet's picture, freeing the picture it had; on
// an error the sheet keeps its picture.
int VISED_decode_cgm(VISED_sheet_s* sheet, const char* file);

namespace hx::picture {

struct Text {
    double x = 0, y = 0, height = 0;
    std::string text;
};

struct Polyline {
    std::vector<std::array<double, 2>> points;
};

struct Arc {
    double centre_x = 0, centre_y = 0, start_dx = 0, start_dy = 0, end_dx = 0, end_dy = 0, radius = 0;
};

struct Picture {
    double origin = 0, width = 0, height = 0;
    std::vector<Text> texts;
    std::vector<Polyline> polylines;
    std::vector<Arc> arcs;
    std::size_t primitives() const { return texts.size() + polylines.size() + arcs.size(); }
};

// Writes the picture to the resolved path (false when it cannot).
bool write(const std::string& path, const Picture& picture);
// The lines of a picture file, and a picture read back from them: 0 or
// VISED_ERR_BAD_PICTURE (`out` unchanged then).
std::vector<std::string> lines_of(const Picture& picture);
int parse(const std::vector<std::string>& lines, Picture* out);
// Reads a file by its host name: 0, VISED_ERR_NO_PICTURE_FILE or
// VISED_ERR_BAD_PICTURE (`out` unchanged then).
int read(const char* file, Picture* out);
// Reads a file into host blocks: all of it, or nothing and a code.
int decode(const char* file, VISED_cgm_t** out);
// The host blocks of a picture; null when an allocation fails (nothing left).
VISED_cgm_t* blocks_of(const Picture& picture);
// Gives back every block of a decoded picture.
void free_decoded(VISED_cgm_t* picture);
// A decoded picture as values.
Picture of(const VISED_cgm_t* picture);

// What the graphics window shows, which an export writes; empty after a reset.
void show(Picture picture);
const Picture& displayed();

}  // namespace hx::picture
