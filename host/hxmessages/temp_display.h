// Temporary display: markers and texts drawn over the graphics window until
// the next erase. Each drawing is also journaled as an event ("temp.marker",
// "temp.text") with its position, so a test sees where it went.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"

// Where a temporary drawing shows: a view, or all views.
struct DSS_TEMP_view_spec_s {
    int option;    // -1 the work view, 0 all views, k > 0 view k
    tag_t view;
};

inline constexpr int DSS_TEMP_ALL_VIEWS = 0;

// Draws `count` markers of a marker type and colour at the points (three
// doubles each) in the view of `view_option`. Returns 0, or 1 for bad input.
int DSS_TEMP_display_markers(int view_option, int count, const double* points, int marker_type, int colour);
// The view specification of an option (see DSS_TEMP_view_spec_s). Returns 0.
int DSS_TEMP_get_view_spec_from_opt(int option, DSS_TEMP_view_spec_s* spec);
// Draws a text of a character height at a point. Returns 0, or 1 for bad input.
int DSS_TEMP_display_text(const char* text, const double point[3], double height, const DSS_TEMP_view_spec_s* spec);
// Erases every temporary drawing.
int DSS_TEMP_erase_temp_display();

namespace hx::temp_display {
struct Drawing {
    std::string kind;  // "marker" or "text"
    double point[3];
    std::string text;  // the text, or "type/colour" of a marker
    int view_option;
};
const std::vector<Drawing>& shown();
}  // namespace hx::temp_display
