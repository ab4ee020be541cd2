// The boundary menus of the area and mass analyses from curves: boundaries
// made of picked curves, of the loops of picked faces or of existing
// boundary objects, with their type, plane, tolerances and tool position,
// and the pickers the host's own boundary menus call.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/areap.h"
#include "analysis/areap_internal.h"
#include "analysis/mass_menus.h"
#include "frame/scope_guards.h"
#include "hxdialog/sel.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/highlight.h"
#include "hxfeature/cmerr.h"
#include "hxmachining/boundary.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/mass_analysis.h"
#include "hxpartdoc/update.h"

namespace {

using namespace brevel::mass;
using brevel::ScopeExit;

constexpr int kChainingBit = 0x8000;
constexpr int kCurveOptions = 0x8144;
constexpr int kTemporaryItemCount = 3;
constexpr int kMaxItems = 14;
// The order is fixed: entry i comes back from the curve picks as response 4 + i, so "Existing
// Boundary" at 0 is 4 and "Delete" at 7 is 11. boundary_items also chooses the value for each
// format by this index, so a moved entry needs both places changed.
constexpr const char* kBoundaryItems[] = {"Existing Boundary", "Face", "New Boundary", "Face - %C",
                                          "Boundary Type  - %C", "Intol/Outtol   - %.4F/%.4F",
                                          "Tool Position  - %C", "Delete"};
// Responses of the boundary menu once the curve picks have passed them on.
enum MenuResponse {
    kExistingBoundary = 4, kFace = 5, kNewBoundary = 6, kFacePlane = 7, kBoundaryType = 8, kTolerances = 9,
    kToolPosition = 10, kDelete = 11
};

// The n-th text of a "*"-separated list, as the formatter's %C reads it.
const char* nth_text(const char* list, int n) {
    // The result points into the list and runs on to its end: n = 1 in "XC-YC*User Defined*" gives
    // "User Defined*". An n past the last separator gives an empty text, not null.
    const char* p = list;
    for (int i = 0; i < n && p != nullptr; ++i) {
        p = std::strchr(p, '*');
        if (p != nullptr) ++p;
    }
    return p != nullptr ? p : "";
}

// The minimum starts above the maximum, so the box is inverted until real extents replace it. The
// plane, type and tolerances in `bedat` are left alone, which lets be125 set them before this
// call.
void reset_boundary_frame() {
    std::fill(std::begin(bedat.box_min), std::end(bedat.box_min), 939.0);
    std::fill(std::begin(bedat.box_max), std::end(bedat.box_max), -939.0);
    std::fill(std::begin(bedat.box_extra), std::end(bedat.box_extra), -939.0);
    std::fill(std::begin(bedat.box_zero), std::end(bedat.box_zero), 0.0);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(identity, identity + 9, bedat.matrix);
    std::fill(std::begin(bedat.origin), std::end(bedat.origin), 0.0);
}

// The default selection scope of the work part for a menu, put back after.
class WorkPartScope {
public:
    WorkPartScope() : previous_(SEL_ask_default_scope()) { SEL_set_default_scope(1); }
    WorkPartScope(const WorkPartScope&) = delete;
    WorkPartScope& operator=(const WorkPartScope&) = delete;
    // A destructor is noexcept by default, so an exception leaving the restore would end the
    // process; noexcept(false) lets it pass on.
    ~WorkPartScope() noexcept(false) {
        end_.run([this] { SEL_set_default_scope(previous_); });
    }

private:
    int previous_;
    brevel::GuardEnd end_;
};

// The menu's items, formatted with the boundary's settings; the temporary
// method shows the first three only.
std::vector<std::string> boundary_items(bool temporary, bool user_plane) {
    std::vector<std::string> items;
    const int shown = temporary ? kTemporaryItemCount : static_cast<int>(std::size(kBoundaryItems));
    for (int i = 0; i < shown; ++i) {
        const C_MSG_s format = C_MSG_title(kBoundaryItems[i]);
        C_MSG_s line{};
        int status = 0;
        if (i == 3) status = xledit(&format, &line, nth_text("XC-YC*User Defined*", user_plane ? 1 : 0));
        else if (i == 4) status = xledit(&format, &line, nth_text("Closed*Open  *", bedat.boundary_type));
        else if (i == 5) status = xledit(&format, &line, &bedat.in_tolerance, &bedat.out_tolerance);
        else if (i == 6) status = xledit(&format, &line, nth_text("##01On*Tanto*   ", bedat.tool_position));
        else line = format;
        // A line that fails to format falls back to its raw text instead of being dropped, since a
        // missing entry would shift the response of each one after it.
        items.push_back(status == 0 ? std::string(line.text, static_cast<std::size_t>(line.count)) : kBoundaryItems[i]);
    }
    return items;
}

// Up to 14 items joined as an item list after `first`.
std::string areap_append_menu_items(const std::string& first, const std::vector<std::string>& items) {
    // The separator is added even when `first` is empty. The menu items thus start at the second
    // position with or without "Chaining", which the subtraction of 4 in
    // areap_select_boundary_curves relies on.
    std::string list = first + "*";
    for (std::size_t i = 0; i < items.size() && i < kMaxItems; ++i) list += items[i] + "*";
    return list;
}

void set_curve_mask() {
    b120();
    for (int type : {3, 5, 6, 9}) b123(type);
    b1271(73);  // edges (the classic type 11)
}

// The curves of one boundary: picks join the open boundary, "Chaining"
// chains from the last pick; the caller's items come back as 4 onward.
int areap_select_boundary_curves(const std::string& title, const std::vector<std::string>& items, int options,
                                 int* objects) {
    const std::string entries = areap_append_menu_items(options & kChainingBit ? "Chaining" : "", items);
    const C_MSG_s list = item_list(entries.c_str());
    // Holds the picks accepted since this call began or since the last Back. Picks of an earlier
    // call are not in it, so Back can't undo them here.
    std::vector<tag_t> step;
    for (;;) {
        // *objects belongs to the caller and runs on across calls, so the cue keeps counting:
        // after two accepted picks it asks for object 3.
        const int next = *objects + 1;
        const C_MSG_s cue = formatted_title("Select object %I", &next);
        const std::string prompt = title + "*" + std::string(cue.text, static_cast<std::size_t>(cue.count));
        const C_MSG_s menu = C_MSG_title(prompt.c_str());
        int response = 0;
        tag_t picked = NULL_TAG, view = NULL_TAG;
        b218(&menu, &list, &response, &picked, &view);
        if (response == 5 || response == 6) {
            // A pick in the view takes the work plane; the second use the boundary's own plane.
            if (be101(picked, response == 5 ? acom.wcs : bedat.plane) == 0) {
                // Only a pick that be101 accepts is recorded and counted, which keeps the step and
                // *objects in agreement when Back takes the step away.
                step.push_back(picked);
                ++*objects;
            }
            continue;
        }
        if (response == 7) {
            if (options & kChainingBit && !step.empty()) {
                int chained = 0;
                be106(step.back(), &chained);
                if (chained == kCancel) return kCancel;
            }
            continue;
        }
        // The first Back undoes the whole step, not one pick: with 5 objects, 3 of them from this
        // step, 2 remain. The step is then empty, so another Back goes to the caller.
        if (response == kBack && !step.empty()) {
            for (tag_t object : step) gt310(object);
            *objects -= static_cast<int>(step.size());
            step.clear();
            continue;
        }
        if (response <= kAlternative) return response;
        // Response 7 was the first entry, so the caller's items start at 8: 8 becomes 4
        // (kExistingBoundary) and 15 becomes 11 (kDelete).
        return response - 4;
    }
}

// A new boundary of the definition, set up from `bedat`.
void start_boundary(int* count) {
    // The boundary is set up from `bedat` as it stands, so the wanted settings must be there
    // before the call.
    tag_t boundary = NULL_TAG;
    es1400(&boundary);
    es0040(boundary, 1);
    es1401(boundary, &bedat);
    ++*count;
}

// Sets the boundary plane from a plane the user gives.
void ask_boundary_plane(bool* user_plane) {
    const C_MSG_s title = C_MSG_title("Boundary Plane");
    int option = 0, response = 0;
    V7040_plane_s plane{};
    double point[3] = {0, 0, 0};
    v7040(&title, &option, &response, &plane, point);
    // Any answer but OK leaves `bedat` and the user-plane flag as they were.
    if (response != kOk) return;
    // The plane's matrix: Z its normal, X any direction across it.
    const double* z = plane.normal;
    double x[3] = {1, 0, 0};
    // X starts as (1,0,0) and loses its part along the normal. For a normal close to that axis
    // almost nothing would remain to divide by, so (0,1,0) is used instead. The projection counts
    // on a normal of unit length.
    if (std::fabs(z[0]) > 0.9) x[0] = 0, x[1] = 1;
    const double d = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
    for (int k = 0; k < 3; ++k) x[k] -= d * z[k];
    const double n = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& v : x) v /= n;
    // Y is Z cross X, which makes the frame right-handed: the normal (0,0,1) gives X (1,0,0) and Y
    // (0,1,0), and the normal (1,0,0) gives X (0,1,0) and Y (0,0,1).
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const double matrix[9] = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    std::copy(matrix, matrix + 9, bedat.matrix);
    std::copy(matrix, matrix + 9, bedat.plane);
    // The plane record holds the nine matrix values first, row by row, and the origin from index
    // 9.
    std::copy(plane.origin, plane.origin + 3, bedat.plane + 9);
    *user_plane = true;
}

// The boundaries of the definition; answers Back, Cancel or OK.
int areap_define_boundaries(const std::string& title, bool temporary) {
    int count = 0, objects = 0, method = brevel::areap::state().method;
    bool user_plane = false;
    start_boundary(&count);
    for (;;) {
        // Set again each round, because be120 and b113 make the same kind of calls for faces and
        // boundary objects and would otherwise leave their types in force for the curve picks.
        set_curve_mask();
        const std::vector<std::string> items = boundary_items(temporary, user_plane);
        const int response = areap_select_boundary_curves(title, items, kCurveOptions, &objects);
        int sub = 0;
        switch (response) {
        case kBack:
        case kCancel:
            --count;  // the open boundary goes
            return response;
        case kOk:
            // OK ends the definition only when be104 returns more than zero; otherwise a new
            // boundary is opened and the menu comes back.
            if (be104() > 0) return kOk;
            start_boundary(&count);
            break;
        case kExistingBoundary: {
            // be104 runs before the other picker adds its boundaries, and start_boundary follows
            // it, so the next round of curve picks has an open boundary again.
            be104();
            int mode = 1;
            const C_MSG_s t = C_MSG_title(title.c_str());
            be140(&t, &count, &mode, &sub);
            start_boundary(&count);
            break;
        }
        case kFace: {
            be104();
            const C_MSG_s t = C_MSG_title("Select Face");
            // Each picked face makes be125 set the type to closed and both tolerances to the
            // part's default, so the next menu shows those values and not the ones entered
            // earlier.
            be120(&t, &method, &count, &sub);
            start_boundary(&count);
            break;
        }
        case kNewBoundary:
            be104();
            start_boundary(&count);
            break;
        case kFacePlane:
            ask_boundary_plane(&user_plane);
            break;
        case kBoundaryType:
            bedat.boundary_type = bedat.boundary_type == 0 ? 1 : 0;
            break;
        case kTolerances: {
            double values[2] = {bedat.in_tolerance, bedat.out_tolerance};
            sub = value_menu(C_MSG_title("Enter boundary tolerances"), "Intol*Outtol*   ", values);
            // The menu edits a copy, so Back or Cancel leaves both tolerances unchanged.
            if (sub >= kOk) bedat.in_tolerance = values[0], bedat.out_tolerance = values[1];
            break;
        }
        case kToolPosition:
            bedat.tool_position = bedat.tool_position == 0 ? 1 : 0;
            break;
        case kDelete:
            sub = um0160();
            break;
        default:
            break;
        }
        UPDATE_do_update();
        // Cancel inside a sub-step cancels the whole definition, while Back there only returns to
        // this menu.
        if (sub == kCancel) return kCancel;
    }
}

}  // namespace

namespace brevel::areap {

int areap_boundary_menu(int kind, int method) {
    be200();
    be210();
    be211();
    WorkPartScope scope;
    const std::string title = kind == 2 ? "2D Analysis" : "3D Analysis";
    CMERR_set_undo_mark("Bounded Plane");
    be109();
    // Declared after `scope`, so it is destroyed first: the highlights are cleared and be108
    // answers be109 while the work part scope still holds, on each way out.
    ScopeExit finish([] {
        brevel::end_all([] { DSS_ATTN_clear_all(); }, [] { be108(); });
    });
    return areap_define_boundaries(title, method == kBoundaryTemporary);
}

}  // namespace brevel::areap

void be125(tag_t* face, int* method, int* count) {
    if (face == nullptr || method == nullptr || count == nullptr) return;
    bedat.boundary_type = 0;
    bedat.in_tolerance = bedat.out_tolerance = brevel::areap::default_boundary_tolerance();
    // Both tolerances were just set to the same default, so their mean is that default, 0.03 in a
    // metric part. A nonzero answer ends the call with *count unchanged.
    if (bodver(*face, (bedat.in_tolerance + bedat.out_tolerance) / 2) != 0) return;
    std::copy(std::begin(acom.wcs), std::end(acom.wcs), bedat.plane);
    reset_boundary_frame();
    int loops = 0;
    tag_t loop[16] = {};
    if (es7130(*face, 3, &loops, loop) != 0) return;
    for (int i = 0; i < loops && i < 16; ++i) {
        // A loop that fails either call is skipped without being counted, and the remaining loops
        // still get their turn.
        if (be130(loop[i]) != 0 || be220(loop[i], *method) != 0) continue;
        ++*count;
    }
}

void be120(C_MSG_PTR title, int* method, int* count, int* response) {
    if (title == nullptr || method == nullptr || count == nullptr || response == nullptr) return;
    // Each pick and the boundaries its loops made, to take back in order.
    struct Pick {
        tag_t face;
        int boundaries;
    };
    std::vector<Pick> picks;
    for (;;) {
        b120();
        b1271(72);  // faces (the classic type 22)
        tag_t face = NULL_TAG;
        b100(title, 4, response, &face);
        if (*response == 5) {
            const int before = *count;
            be125(&face, method, count);
            // The growth of *count is what this face really made, possibly zero. Such a face is
            // still recorded, so Back can release it.
            picks.push_back({face, *count - before});
            continue;
        }
        if (*response != kBack) return;
        if (picks.empty()) {
            DSS_ATTN_clear_all();
            *response = kCancel;
            return;
        }
        // One be230 call for each boundary of the last face: a face that made three takes three
        // calls, and *count drops by three.
        for (int i = 0; i < picks.back().boundaries; ++i) be230();
        *count -= picks.back().boundaries;
        gt310(picks.back().face);
        picks.pop_back();
    }
}

void b113(C_MSG_PTR title, int* options, tag_t* tag, int* response) {
    if (title == nullptr || options == nullptr || tag == nullptr || response == nullptr) return;
    const std::string text(title->text, static_cast<std::size_t>(std::clamp(title->count, 0, C_MSG_capacity - 1)));
    char message[133] = {};
    fe299(text.c_str(), "Select Boundary Object", message);
    const C_MSG_s prompt = C_MSG_title(message);
    b120();
    b123(14);
    // Bit 4 is added whatever the caller passes: options 1 becomes 5, and the 4 from be140 stays
    // 4.
    b100(&prompt, *options | 4, response, tag);
}

void be140(C_MSG_PTR title, int* count, int* mode, int* response) {
    if (title == nullptr || count == nullptr || mode == nullptr || response == nullptr) return;
    int picks = 0;
    bool undone = false;
    for (;;) {
        int options = 4;
        tag_t object = NULL_TAG;
        b113(title, &options, &object, response);
        if (*response == 5) {
            if (be220(object, 3) == 0) ++*count, ++picks;
            // Any pick, even one be220 refuses, clears the flag, so only two Backs in a row lead
            // to Cancel.
            undone = false;
            // In mode 2 the caller sees response 5, also when the object was refused, so *count
            // tells whether a boundary was added.
            if (*mode == 2) return;
            continue;
        }
        if (*response == kOk) {
            *response = 0;
            return;
        }
        if (*response != kBack) return;
        // Tested before the empty check: after one pick, the first Back undoes it and the second
        // answers Cancel, not Back. After three picks, two Backs also give Cancel, with two
        // boundaries still counted.
        if (undone) {
            *response = kCancel;
            return;
        }
        if (picks == 0) return;  // Back before any pick
        be230();
        --*count, --picks;
        undone = true;
    }
}
