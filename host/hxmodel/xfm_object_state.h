// The free-form edit objects: state kept beside each object-manager object,
// pole handles shown as display objects, and pole moves on the model's faces
// (their B-surface) and curves (their points), each move logged for undo.
// The records here are shared by the files that make the objects, show their
// handles, move their poles and answer their calls (not a host interface).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxdisplay/disp_obj.h"
#include "hxeval/bs_object.h"
#include "hxmodel/xfm_object.h"
#include "standin/host_call.h"

namespace hx::xfm::detail {

using Vec = std::array<double, 3>;

enum class HandleKind { point, polyline, line };

struct Handle {
    HandleKind kind;
    XFM_s* owner;
    int index;  // pole, row, or direction index
    int pole;   // the pole of a line handle
    tag_t display = NULL_TAG;
    bool selected = false, preselected = false, highlighted = false, arrows = false, enlarged = false;
};

// One move as undo and redo see it: poles and their positions before and after.
struct Step {
    std::vector<int> poles;
    std::vector<Vec> before, after;
};

// What the handles' display objects were last given, so that a redraw of
// the whole object moves only the handles whose geometry changed: good while
// the display objects changed by nothing but these moves since the handles
// were made or last redrawn whole (hx::display::changes_of_existing_objects) and
// the poles are as many and of the same kind as then.
struct ShownHandles {
    bool good = false;
    std::uint64_t display_changes = 0;
    int nu = 0, nv = 0;
    int stride = 0;                          // doubles per pole: 4 on a face (weighted), 3 on a curve
    std::vector<double> poles;               // the stored poles each point handle was drawn from
    std::vector<DISP_OBJ_geometry_s> rows;   // per row handle
    bool journaled = false;                  // the whole redraw journaled its moves
    int redrawn = 0;                         // the handles it moved
};

struct Edit {
    tag_t entity = NULL_TAG;
    int kind = 0;  // 1 curve, 2 surface
    Norvik::OM::ClassId cls = 0;
    int edit_kind = 0;
    XFM_geometry_t* geometry = nullptr;
    tag_t root = NULL_TAG;  // the whole-object display, the handles' owner
    std::vector<XFM_PNT_s*> points;
    std::vector<XFM_PLINE_s*> rows;
    std::vector<XFM_LN_s*> lines;
    std::set<int> selected;  // the selected poles, so a move never walks every handle
    ShownHandles shown;
    bool active = true, modified = false, changed_since_status = false, show_changed = true, dependent = false,
         micro = false, along_polygon = false, slope_handles = false, drag_feedback = false, insert_knot = false,
         started = false, committed = false, ended = false;
    int rate = 0, knot_direction = 1, save_method = 0, dependent_mode = 0, dependent_direction = 0;
    double knot_window[4] = {0, 0, 0, 0};
    double pivot[3] = {0, 0, 0};
    tag_t source = NULL_TAG;
    void* feature_record = nullptr;
    std::vector<Step> redo;
    hx::xfm::Lock lock;
    hx::xfm::Structure structure;
    // A slope drag (keep-continuity modes 10 to 12) moves the poles from
    // where its drag began: the positions at begin_slope_drag, for the drag
    // that starts next (drags counted by drag_started).
    int drags = 0, slope_drag = -1;
    std::map<int, Vec> slope_base;
    // A falloff or proportional drag is measured from where it began: the
    // poles' positions when begin_falloff or begin_proportional ran, from
    // which its moves (and a re-applied move) take the selected poles.
    std::map<int, Vec> spread_base;
};

struct Geometry {
    tag_t entity = NULL_TAG;
    // A surface's pole grid is drawn through the host's B-surface object.
    std::shared_ptr<BS_ur_s> record;
    Norvik::BS* bs = nullptr;
    int words[2] = {0, 0};
    std::vector<Vec> original;
    bool arrows = false, deferred = false;
    int regenerated = 0;
    std::vector<int> constraint_poles, constraint_kinds;
    bool pole_flag = false;
};

using Key = std::pair<const XFM_s*, std::string>;

struct Registry {
    std::unordered_map<const XFM_s*, Edit> edits;
    std::vector<XFM_s*> order;
    std::unordered_map<const void*, Handle> handles;
    std::unordered_map<const XFM_geometry_t*, Geometry> geometries;
    std::vector<hx::xfm::Call> calls;
    std::map<Key, hx::Answer> standing;
    std::map<Key, std::deque<hx::Answer>> next;
    std::map<tag_t, std::pair<int, int>> end_constraints;
    std::set<tag_t> parms_removed;  // curves whose feature parameters the geometry removed
    // Degrees and patch counts a degree change or rebuild gave an entity.
    std::map<tag_t, std::array<int, 2>> degrees, patches;
    int display_owner = 0;
};

Registry& reg();

inline Norvik::OM::Object* om(const void* p) { return static_cast<Norvik::OM::Object*>(const_cast<void*>(p)); }

// The live records of an edit object, a handle of the kind, a geometry
// object: null for what is not one (or no longer is).
Edit* edit_of(const XFM_s* object);
Handle* handle_of(const void* handle, HandleKind kind);
Geometry* geometry_of(const XFM_geometry_t* g);

// --- poles of the model -------------------------------------------------------

struct Counts {
    int nu = 0, nv = 0;
    int total() const { return nv == 0 ? nu : nu * nv; }
};

Counts counts_of(tag_t entity);
Vec pole_at(tag_t entity, int k);
std::vector<Vec> all_poles(tag_t entity);

// The create operation of the edit-object classes (xfm_object_state.cpp).
Norvik::OM::Object* create_edit(Norvik::OM::ClassId cls, void* context);

// --- handles (xfm_object_handles.cpp) --------------------------------------------

// The poles of a row of the control polygon.
std::vector<int> row_poles(const Edit& e, int row);
void build_handles(XFM_s* object, Edit& e);
void drop_handles(std::vector<XFM_LN_s*>& list);
void erase_handles(Edit& e);
void refresh_handles(Edit& e, const std::vector<int>& poles);
void refresh_all_handles(Edit& e);
// Replaces the object's arrow handles by one per selected pole and direction.
void show_polygon_arrows(XFM_s* object, Edit& e);
std::vector<int> selected_poles(const Edit& e);
void draw(const Edit& e);

// --- geometry of a move (xfm_object_moves.cpp) ---------------------------------

inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec mul(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec unit(const Vec& a) {
    const double l = std::sqrt(dot(a, a));
    return l > 1e-12 ? mul(a, 1.0 / l) : Vec{0, 0, 0};
}
inline Vec vec(const double* p) { return {p[0], p[1], p[2]}; }

bool transform(const TRASNF_DESCRIPTOR_s& d, const Vec& p, Vec& out);
Vec pole_normal(const Edit& e, int index);
void apply_step(XFM_s* object, Edit& e, Step step, bool from_redo);

// --- calls -----------------------------------------------------------------------

std::string triple(const double* v);

// One method call: journaled as host call XFM_<method>, recorded with a copy
// of its descriptor, and answered as programmed for the object or any object.
struct MethodCall {
    hx::HostCall host;
    std::optional<hx::Answer> answer;
    Edit* edit;

    MethodCall(const char* method, XFM_s* object, const TRASNF_DESCRIPTOR_s* d, std::vector<std::string> fields = {});
    bool programmed() const { return answer.has_value(); }
    template <typename R>
    R result(R normal) const {
        if (!answer || !answer->result) return answer && answer->injected_failure ? R{} : normal;
        return static_cast<R>(*answer->result);
    }
    // Writes programmed out-values, by position, into an out array.
    void outs(double* values, int n) const {
        if (answer)
            for (auto [k, v] : answer->outs)
                if (k >= 0 && k < n) values[k] = v;
    }
    void outs(int* values, int n) const {
        if (answer)
            for (auto [k, v] : answer->outs)
                if (k >= 0 && k < n) values[k] = static_cast<int>(v);
    }
};

int set_status(int* status, int value);
int do_move(const char* method, XFM_s* object, const TRASNF_DESCRIPTOR_s* d, bool to_point, const double* point,
            int* status, std::vector<std::string> fields = {}, bool spread = false);
void remember_spread_base(Edit& e);

}  // namespace hx::xfm::detail
