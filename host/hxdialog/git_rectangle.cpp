// The objects a rubber-band rectangle takes (the whole-inside rule). Read
// from the stand-in's state: the host looks at its own display, no call of
// the library's is journaled or failed per object.
#include "hxdialog/git_rectangle.h"

#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/dss_view_layers.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_walk.h"
#include "hxentity/topology.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"

namespace hx::gesture {
namespace {

using DrawnPoint = std::array<double, 3>;

// Whether a model point shows inside the rectangle of the work view:
// R·(p − centre) times scale and zoom, as screen positions are.
bool shows_inside(const hx::view::ViewSetup& view, const DrawnPoint& p, const ScreenRect& rect) {
    // Only the first two matrix rows are used, so depth along the view's normal never matters.
    // With centre (10, 0, 0), an identity matrix, scale 2 and zoom 1, the point (13, 4, 7) shows
    // at (6, 8).
    const double d[3] = {p[0] - view.center[0], p[1] - view.center[1], p[2] - view.center[2]};
    const double s = view.scale * view.zoom;
    const double x = (view.matrix[0] * d[0] + view.matrix[1] * d[1] + view.matrix[2] * d[2]) * s;
    const double y = (view.matrix[3] * d[0] + view.matrix[4] * d[1] + view.matrix[5] * d[2]) * s;
    // Bounds are inclusive, and rect must hold its low corner first: with the corners swapped no
    // point passes.
    return x >= rect[0] && x <= rect[2] && y >= rect[1] && y <= rect[3];
}

void add_edge_ends(tag_t edge, std::vector<DrawnPoint>& out) {
    DrawnPoint start{}, end{};
    // Adds both ends or neither, so callers can tell from the size of out whether the edge had
    // vertices.
    if (!hx::topology::edge_ends(edge, start.data(), end.data())) return;
    out.push_back(start);
    out.push_back(end);
}

DrawnPoint entity_place(const hx::entity::Entity& e) { return {e.point.x, e.point.y, e.point.z}; }

void add_face_points(const hx::entity::Entity& face, std::vector<DrawnPoint>& out) {
    // out may already hold points of a body's earlier faces, so the fallback compares sizes
    // instead of testing for empty: 8 points before and 8 after means this face added none.
    const std::size_t before = out.size();
    for (tag_t edge : face.edges) add_edge_ends(edge, out);
    if (out.size() == before) out.push_back(entity_place(face));
}

// The model points the entity is drawn through (none: not drawn by place).
std::vector<DrawnPoint> drawn_points(const hx::entity::Entity& e) {
    std::vector<DrawnPoint> out;
    switch (e.type) {
    case ENTITY_TYPE_POINT: case ENTITY_TYPE_DATUM_PLANE: case ENTITY_TYPE_DATUM_AXIS:
        out.push_back(entity_place(e));
        break;
    case ENTITY_TYPE_LINE: case ENTITY_TYPE_ARC: case ENTITY_TYPE_CONIC: case ENTITY_TYPE_SPLINE:
        if (const auto* points = hx::skin::curve_points(e.tag)) out = *points;
        break;
    case ENTITY_TYPE_SOLID:
        if (e.subtype == ENTITY_SUBTYPE_EDGE) {
            add_edge_ends(e.tag, out);
        } else if (e.subtype == ENTITY_SUBTYPE_FACE) {
            add_face_points(e, out);
        } else {
            // Edges shared by two faces add their ends twice, which only repeats a test. Faces
            // that are not found are skipped.
            for (tag_t face : e.faces)
                if (const hx::entity::Entity* f = hx::entity::find(face)) add_face_points(*f, out);
        }
        break;
    default:
        break;
    }
    return out;
}

bool entity_shown_in(tag_t entity, tag_t view) {
    const hx::display::EntityDisplay d = hx::display::state_of(entity);
    // Layer visibility is asked for the given view, as is the hidden list below, so an entity
    // hidden only in another view still counts as shown.
    if (d.blanked || !hx::view::layer_visible(view, d.layer)) return false;
    for (tag_t hidden : d.hidden_views)
        if (hidden == view) return false;
    return true;
}

bool display_object_inside(tag_t object, const hx::view::ViewSetup& view, const ScreenRect& rect) {
    DISP_OBJ_object_attr_s attr{};
    // An object without points must be refused here, since the loop below would otherwise accept
    // it untested.
    if (DISP_OBJ_ask_object_attr(object, &attr) != 0 || attr.blank || attr.geometry.point_count == 0) return false;
    for (int i = 0; i < attr.geometry.point_count; ++i)
        if (!shows_inside(view, {attr.geometry.points[i][0], attr.geometry.points[i][1], attr.geometry.points[i][2]}, rect))
            return false;
    return true;
}

}  // namespace

std::vector<tag_t> objects_inside(const ScreenRect& rect) {
    std::vector<tag_t> inside;
    const tag_t view_tag = hx::view::work_view();
    const hx::view::ViewSetup* view = hx::view::find_view(view_tag);
    // Without a work view there is no screen position to compare, so nothing is taken.
    if (view == nullptr) return inside;
    for (tag_t t : hx::display::objects())
        if (display_object_inside(t, *view, rect)) inside.push_back(t);
    const tag_t part = hx::part::work_part();
    hx::entity::for_each_entity([&](const hx::entity::Entity& e) {
        // Only entities are limited to the work part; the display objects above are not.
        if (e.part != part || !entity_shown_in(e.tag, view_tag)) return;
        const std::vector<DrawnPoint> points = drawn_points(e);
        // Keeps out entities with no drawn points, which would pass the loop below unchecked.
        if (points.empty()) return;
        // One point outside is enough: the return leaves the lambda, dropping this entity while
        // the walk goes on.
        for (const DrawnPoint& p : points)
            if (!shows_inside(*view, p, rect)) return;
        inside.push_back(e.tag);
    });
    return inside;
}

}  // namespace hx::gesture
