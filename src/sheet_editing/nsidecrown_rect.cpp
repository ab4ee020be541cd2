// The area orientation of the N-sided surface dialog: a rectangle given by
// two diagonal corners, its other two corners found in the work
// coordinate system, drawn while the cursor moves and kept when picked.
#include <algorithm>
#include <cmath>

#include "hxassemblyref/occ.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_temp.h"
#include "hxgeom/smart_point.h"
#include "hxmath/wcs_map.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/nsidecrown_dialog.h"
#include "sheet_editing/nsidecrown_edit.h"

namespace {

constexpr double kSameCoordinate = 1e-05;
constexpr int kSamePoint = 1, kInLine = 2;

bool same(double a, double b) { return std::fabs(a - b) < kSameCoordinate; }

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

bool in_context() { return CONTEXT_ask_work_occ() != NULL_TAG; }

}  // namespace

int make_rec_4_pts(double first[3], double out_b[3], double second[3], double out_d[3]) {
    DSS_TEMP_view_spec_s view{};
    DSS_TEMP_get_view_spec_from_opt(0, &view);
    // In the work coordinate system the rectangle's sides are axis-parallel.
    double p1[3], p3[3];
    map11(first, p1);
    map11(second, p3);
    const int equal = (same(p1[0], p3[0]) ? 4 : 0) + (same(p1[1], p3[1]) ? 2 : 0) + (same(p1[2], p3[2]) ? 1 : 0);
    if (equal == 7) return kSamePoint;
    if (equal == 3 || equal == 5 || equal == 6) return kInLine;
    double b[3], d[3];
    if (equal == 2) {  // equal y
        b[0] = p3[0], b[1] = p1[1], b[2] = p1[2];
        d[0] = p1[0], d[1] = p1[1], d[2] = p3[2];
    } else if (equal == 4) {  // equal x
        b[0] = p1[0], b[1] = p1[1], b[2] = p3[2];
        d[0] = p1[0], d[1] = p3[1], d[2] = p1[2];
    } else {  // equal z, or none: the opposite corner's third coordinate
        b[0] = p3[0], b[1] = p1[1], b[2] = p3[2];
        d[0] = p1[0], d[1] = p3[1], d[2] = p1[2];
    }
    map10(b, out_b);
    map10(d, out_d);
    DSS_TEMP_erase_temp_display(0);
    double polyline[15];
    const double* corners[5] = {first, out_b, second, out_d, first};
    for (int k = 0; k < 5; ++k) std::copy_n(corners[k], 3, polyline + 3 * k);
    DSS_TEMP_display_polyline(&view, 4, 5, polyline, 0, 1, 0);
    return 0;
}

int UI_SURF_nsided__rubber_band_cb(UIPOS_position_s* position) {
    tag_t view = NULL_TAG;
    const int found = UIPOS_ask_view(position, &view);
    UI_SURF_nsided_rectangle_s& rect = nsided_rectangle();
    if (rect.first_corner == 0) return found;
    double point[3] = {};
    UIPOS_in_wcs_plane(position, point);
    if (in_context()) CONTEXT_adjust_point(3, point, 4, point);
    // The moving rectangle's corners are only drawn, never kept.
    double b[3], d[3];
    return make_rec_4_pts(rect.a, b, point, d);
}

void nsided_pick_corner(tag_t point) {
    UI_SURF_nsided_rectangle_s& rect = nsided_rectangle();
    if (in_context()) {
        if (const tag_t prototype = OCC_ask_prototype_of_occ(point); prototype != NULL_TAG) point = prototype;
    }
    // A pick whose coordinates cannot be read changes nothing.
    double picked[3] = {};
    if (POINT_ask_coordinates(point, picked) != 0) return;
    if (rect.first_corner == 0) {
        std::copy_n(picked, 3, rect.a);
        rect.first_corner = 1;
        return;
    }
    double* second = picked;
    double b[3], d[3];
    switch (make_rec_4_pts(rect.a, b, second, d)) {
    case kSamePoint: tell("Same point - reselect"); return;
    case kInLine: tell("Linear points - reselect"); return;
    default: break;
    }
    std::copy_n(b, 3, rect.b);
    std::copy_n(d, 3, rect.d);
    rect.first_corner = 0;
    rect.have_rectangle = 1;
}
