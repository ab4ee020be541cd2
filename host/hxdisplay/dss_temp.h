// Temporary display: markers, cone heads, polylines and texts drawn over the
// model for previews, grouped under labels. A label is begun
// (DSS_TEMP_new_label, or reopened with DSS_TEMP_begin), drawn into, and
// ended (DSS_TEMP_end_label / DSS_TEMP_end); deleting a label erases what it
// drew. Begin, end, each drawing and deletion are journaled ("temp.begin",
// "temp.end", "temp.draw" {kind, label}, "temp.delete")
// and the fixture checks that every label a command began is ended.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"

// Which views a deletion or a drawing applies to: {0, -1} every view.
struct DSS_TEMP_view_spec_s {
    int kind;
    int view;
};

// The view specification of a view option (-3 all views, -1 the work view,
// 0 the current view): {option, -1}. 0, or 1 for a null record.
int DSS_TEMP_get_view_spec_from_opt(int option, DSS_TEMP_view_spec_s* spec);
// A cone head at `point` along `direction` of a host size code, drawn under
// the predefined label `label` (a label the caller numbers, never begun or
// ended). 0, or DSS_TEMP_ERR_BAD_INPUT for a null record, point or direction.
int DSS_TEMP_display_simple_conehead(const DSS_TEMP_view_spec_s* spec, int label, const double point[3],
                                     const double direction[3], int size_code);

// Error codes: no such label; a drawing call with a bad count or no points.
inline constexpr int DSS_TEMP_ERR_NO_LABEL = 732001;
inline constexpr int DSS_TEMP_ERR_BAD_INPUT = 732002;

// Begins a new label and makes it the one drawn into; returns it (never 0).
int DSS_TEMP_new_label();
// Begins the predefined label `label` (a number the caller chooses, above
// 0): what it drew before is erased, it keeps its protection, and it becomes
// the label drawn into until DSS_TEMP_end_label. 0, or DSS_TEMP_ERR_BAD_INPUT
// for a number not above 0 or a label already open.
int DSS_TEMP_set_predefined_label(int label);
// Ends the label: later drawings go to the label begun before it, if any.
// 0, or DSS_TEMP_ERR_NO_LABEL when the label is not open.
int DSS_TEMP_end_label(int label);
// Reopens an existing label for more drawing, and ends the innermost open one.
int DSS_TEMP_begin(int label);
int DSS_TEMP_end();
// Protected labels survive DSS_TEMP_erase_temp_display.
int DSS_TEMP_set_protect_status(int label, logical protect);
// Erases what the label drew and forgets it; an open label is ended first.
int DSS_TEMP_delete_by_label(DSS_TEMP_view_spec_s views, int label, logical update);
// Erases every unprotected label's drawing; `which` as the library passes it (0).
int DSS_TEMP_erase_temp_display(int which);

// Drawing: each goes into the open label (or the unlabelled display). The
// drawing records its colour and the host's display settings (line font and
// width, cone proportions, geometry context) exactly as given.
int DSS_TEMP_display_markers(int view, int marker_kind, int colour, int size, int count, const double* points);
// A polyline through `count` points in the views of `spec` (null: every
// view), in `context` (3 or 4 as the callers pass it).
int DSS_TEMP_display_polyline(const DSS_TEMP_view_spec_s* spec, int context, int count, const double* points, int colour,
                              int font, int width);
// `count` cone heads at `points` along `directions` in `view`; `ratio`,
// `length` and `radius` are the cone's proportions (0.6, 1.0 and 0.075 as the
// callers pass them).
int DSS_TEMP_display_coneheads(int view, int colour, int font, int width, double ratio, double length, double radius,
                               int context, int count, const double* points, const double* directions);
// A kernel entity (a face, an edge) drawn in the views of `spec`.
int DSS_TEMP_display_keldon(const DSS_TEMP_view_spec_s* spec, tag_t kernel_entity, int colour, int font, int width);
// A text at `position` of character size `size` in the views of `spec`;
// `placement` and `alignment` are passed as the library passes them.
int DSS_TEMP_display_text(const DSS_TEMP_view_spec_s* spec, int placement, int alignment, const double position[3],
                          const char* text, double size, int colour);

namespace hx::temp {
struct Drawing {
    std::string kind;                // "markers", "polyline", "conehead", "text", "keldon"
    std::vector<double> points;      // x, y, z per point
    std::string text;                // texts; a kernel entity's tag
    int colour = 0;
    // The other display settings: polyline {font, width, context}; kernel
    // entity {font, width}; cone heads {font, width, ratio, length, radius,
    // context}; a simple cone head {size code}; markers {marker kind, size}.
    std::vector<double> settings;
    DSS_TEMP_view_spec_s view{0, -1};  // cone heads and markers: {view, -1}
};
struct Label {
    int id = 0;
    bool open = false;
    bool protect = false;
    std::vector<Drawing> drawings;
};
// The labels that exist (drawn and not deleted), oldest first; label 0 is
// the unlabelled display when anything was drawn outside a label.
std::vector<Label> labels();
// The open labels, innermost last.
std::vector<int> open_labels();

// Cone heads shown now, oldest first, from every drawing of kind "conehead".
struct Cone {
    int label;
    double point[3];
    double direction[3];
};
std::vector<Cone> cones();
std::vector<Cone> cones_of_label(int label);
}  // namespace hx::temp
