// Session keywords and expectations of the display: handles to drag, what is
// highlighted, and temporary display left open.
//   handle NAME X Y [Z]          a point handle (a display object) at a model point
//   work-view zoom Z             the work view shows the model Z times larger
//   expect highlight OBJECT N    the object is highlighted N times now
//   expect temp-open N           N temporary-display labels are open now
//   expect layout default|changed   the layout the host starts with is current, or another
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

const KeywordRegistrar work_view_kw{{
    "work-view", "work-view zoom Z", 2, 2,
    [](Replay&, const Line& line) {
        if (line.arg(0) != "zoom") throw SessionError("expected \"zoom\", got \"" + line.arg(0) + "\"");
        const hx::view::ViewSetup* now = hx::view::find_view(hx::view::work_view());
        hx::view::ViewSetup setup = now ? *now : hx::view::ViewSetup{};
        setup.zoom = line.real(1);
        if (!hx::view::set_work_view(setup)) throw SessionError("a zoom above 0, please");
    },
}};

const ExpectationRegistrar highlight_kind{{
    "highlight", "highlight OBJECT COUNT", 2, 2,
    [](Replay& replay, const Line& line) -> std::string {
        tag_t object = static_cast<tag_t>(tag_word(replay, line.arg(0)));
        int n = hx::highlight::count(object);
        return n == line.integer(1) ? "" : "highlighted " + std::to_string(n) + " times";
    },
    {"highlight", "unhighlight"},
    [](const Line& line) {
        if (line.integer(1) < 0) throw SessionError("a highlight count is not negative");
    },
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
