// Session keywords and expectations of the display: handles to drag, what is
// highlighted, and temporary display left open.
//   handle NAME X Y [Z]          a point handle (a display object) at a model point
//   work-view zoom Z             the work view shows the model Z times larger
//   work-view orient 0 1 0 0 0 1 the view's X and Y directions (Z, towards the viewer, X × Y)
//   work-view scale S | centre X Y Z
//   expect highlight OBJECT N    the object is highlighted N times now
//   expect temp-open N           N temporary-display labels are open now
//   expect layout default|changed   the layout the host starts with is current, or another
#include <cmath>
#include <string>

#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar handle_kw{{
    "handle", "handle NAME X Y [Z]", 3, 4,
    [](Replay& replay, const Line& line) {
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        DISP_OBJ_object_attr_s attr{};
        attr.mask = DISP_OBJ_ATTR_GEOMETRY;
        attr.geometry = {DISP_OBJ_GEOM_POINT, 1, {{line.real(1), line.real(2), line.arg_count() > 3 ? line.real(3) : 0}}};
        tag_t handle = DISP_OBJ_create_object(DISP_OBJ_allocate_owner(), NULL_TAG, 2, 0, &attr);
        if (handle == NULL_TAG) throw SessionError("the host made no handle");
        replay.bind(line.arg(0), "tag", handle);
    },
}};

// What a `work-view` line changes of the work view, the rest kept.
struct ViewWord {
    const char* word;
    std::size_t values;
};
constexpr ViewWord view_words[] = {{"zoom", 1}, {"scale", 1}, {"orient", 6}, {"centre", 3}};

// Z, towards the viewer, of an `orient` line: X × Y of its rows.
void orient_z(const Line& line, double z[3]) {
    const double x[3] = {line.real(1), line.real(2), line.real(3)}, y[3] = {line.real(4), line.real(5), line.real(6)};
    z[0] = x[1] * y[2] - x[2] * y[1];
    z[1] = x[2] * y[0] - x[0] * y[2];
    z[2] = x[0] * y[1] - x[1] * y[0];
}
double orient_z_length(const Line& line) {
    double z[3];
    orient_z(line, z);
    return std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
}

std::size_t view_values(const Line& line) {
    for (const ViewWord& w : view_words)
        if (line.arg(0) == w.word) {
            if (line.arg_count() != w.values + 1)
                throw SessionError("work-view " + line.arg(0) + " takes " + std::to_string(w.values) + " number(s)");
            for (std::size_t i = 1; i <= w.values; ++i)
                if (!std::isfinite(line.real(i))) throw SessionError("\"" + line.arg(i) + "\" is no finite number");
            if (line.arg(0) != "orient" && line.arg(0) != "centre" && line.real(1) <= 0)
                throw SessionError("a " + line.arg(0) + " above 0, please");
            if (line.arg(0) == "orient" && orient_z_length(line) <= 1e-12)
                throw SessionError("the view's X and Y directions must be neither zero nor parallel");
            return w.values;
        }
    throw SessionError("expected zoom, scale, orient or centre, got \"" + line.arg(0) + "\"");
}

const KeywordRegistrar work_view_kw{{
    "work-view", "work-view zoom Z | scale S | orient XX XY XZ YX YY YZ | centre X Y Z", 2, 7,
    [](Replay&, const Line& line) {
        const std::size_t n = view_values(line);
        const hx::view::ViewSetup* now = hx::view::find_view(hx::view::work_view());
        hx::view::ViewSetup setup = now ? *now : hx::view::ViewSetup{};
        const std::string& what = line.arg(0);
        if (what == "zoom") setup.zoom = line.real(1);
        if (what == "scale") setup.scale = line.real(1);
        if (what == "centre")
            for (std::size_t i = 0; i < n; ++i) setup.center[i] = line.real(i + 1);
        if (what == "orient") {
            // Rows X and Y as given, Z their cross product; the host makes them orthonormal.
            double z[3];
            orient_z(line, z);
            for (int i = 0; i < 3; ++i)
                setup.matrix[i] = line.real(1 + i), setup.matrix[3 + i] = line.real(4 + i), setup.matrix[6 + i] = z[i];
        }
        if (!hx::view::set_work_view(setup))
            throw SessionError("the host refused the view");
    },
    [](const Line& line) { view_values(line); },
    {},
    true,  // the designer turns and zooms the view: no call of the library's
}};

const ExpectationRegistrar highlight_kind{{
    "highlight", "highlight OBJECT COUNT [waiting]", 2, 3,
    [](Replay& replay, const Line& line) -> std::string {
        tag_t object = static_cast<tag_t>(tag_word(replay, line.arg(0)));
        int n = hx::highlight::count(object);
        return n == line.integer(1) ? "" : "highlighted " + std::to_string(n) + " times";
    },
    {"highlight", "unhighlight"},
    [](const Line& line) {
        if (line.integer(1) < 0) throw SessionError("a highlight count is not negative");
        if (line.arg_count() == 3 && line.arg(2) != "waiting")
            throw SessionError("expected \"waiting\" after the count, got \"" + line.arg(2) + "\"");
    },
    true,  // `waiting`: counted when the next UI waits, as a dialog shows it lit
}};

const ExpectationRegistrar temp_open_kind{{
    "temp-open", "temp-open COUNT", 1, 1,
    [](Replay&, const Line& line) -> std::string {
        auto open = hx::temp::open_labels();
        return static_cast<long long>(open.size()) == line.integer(0) ? "" : std::to_string(open.size()) + " open";
    },
    {"temp.begin", "temp.end"},
}};

const ExpectationRegistrar layout_kind{{
    "layout", "layout default|changed", 1, 1,
    [](Replay&, const Line& line) -> std::string {
        const tag_t current = hx::view::current_layout();
        const bool is_default = current == DSS_LYT_default_layout;
        if (is_default == (line.arg(0) == "default")) return "";
        return is_default ? "the default layout is current" : "layout " + std::to_string(current) + " is current";
    },
    {"layout"},
    [](const Line& line) {
        if (line.arg(0) != "default" && line.arg(0) != "changed")
            throw SessionError("\"" + line.arg(0) + "\" is not default or changed");
    },
}};

}  // namespace
}  // namespace hx::session
