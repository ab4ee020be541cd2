// The picture export of the stand-in.
#include "hxpartdisplay/cgme.h"

#include <algorithm>
#include <string>

#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxgraphics/cgm_picture.h"
#include "standin/host_call.h"

namespace {

// The picture scaled by the options, framed by the extent of what it holds.
hx::picture::Picture scaled(const hx::picture::Picture& shown, double scale) {
    // Works on a copy, so the displayed picture keeps its size and a second export is not scaled
    // twice.
    hx::picture::Picture p = shown;
    // A scale of 0 or below falls back to 1, which leaves the coordinates as they are.
    const double k = scale > 0 ? scale : 1.0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    // The first point sets all four bounds. Without the flag the starting zeros would count as a
    // point, and x values 5 and 8 would be framed from 0 to 8 instead of 5 to 8.
    auto extend = [&](double x, double y) {
        x0 = any ? std::min(x0, x) : x;
        y0 = any ? std::min(y0, y) : y;
        x1 = any ? std::max(x1, x) : x;
        y1 = any ? std::max(y1, y) : y;
        any = true;
    };
    for (auto& t : p.texts) {
        t.x *= k, t.y *= k, t.height *= k;
        // Only the text's anchor point widens the frame; its height and length do not.
        extend(t.x, t.y);
    }
    for (auto& l : p.polylines)
        for (auto& xy : l.points) {
            xy[0] *= k, xy[1] *= k;
            extend(xy[0], xy[1]);
        }
    for (auto& a : p.arcs) {
        a.centre_x *= k, a.centre_y *= k, a.start_dx *= k, a.start_dy *= k, a.end_dx *= k, a.end_dy *= k, a.radius *= k;
        // An arc is framed by its full circle, however short its sweep. Centre x 10 and radius 2
        // at scale 2 become 20 and 4, so the frame reaches from 16 to 24.
        extend(a.centre_x - a.radius, a.centre_y - a.radius);
        extend(a.centre_x + a.radius, a.centre_y + a.radius);
    }
    // With nothing in the picture the bounds are still 0, which gives a width and height of 0.
    p.origin = x0;
    p.width = x1 - x0;
    p.height = y1 - y0;
    return p;
}

}  // namespace

void CGME_ask_default_options(CGM_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), options);
    if (options == nullptr) return;
    *options = CGM_options_s{};
    options->color_mode = 1;
    options->line_mode = 1;
    options->scale = 1.0;
}

void CGME_export_cgm(int reason, int flags, const CGM_options_s* options, logical replace, const char* file) {
    hx::HostCall call(HX_CALL_SITE(__func__), reason, flags, options, replace, file);
    if (call.programmed()) return;
    std::string path;
    // Each check relies on ERROR_raise throwing: the scale is read through `options` further down
    // with no other guard against null, and nothing may be written after a failed check.
    if (hx::files::resolve(file, &path) != 0)
        ERROR_raise(__FILE__, __LINE__, CGME_ERR_BAD_FILE, "picture export: bad file name \"%s\"", file ? file : "");
    if (options == nullptr) ERROR_raise(__FILE__, __LINE__, CGME_ERR_BAD_OPTIONS, "picture export: no options");
    if (!replace && hx::files::exists(file))
        ERROR_raise(__FILE__, __LINE__, CGME_ERR_FILE_EXISTS, "picture export: \"%s\" exists", file);
    if (!hx::picture::write(path, scaled(hx::picture::displayed(), options->scale)))
        ERROR_raise(__FILE__, __LINE__, CGME_ERR_WRITE, "picture export: \"%s\" cannot be written", file);
}
