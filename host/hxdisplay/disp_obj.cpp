/*
 * Keeps the display objects in one logged table and answers the DISP_OBJ calls from it. A call
 * that checks programmed() returns that result before it touches the table. Setters check the
 * whole record or geometry first and only then write through the table's put, change or erase, so
 * a refused call leaves the rows as they were. Queries read through find. Bulk moves bypass the
 * per-object host call and count themselves, so that changes_of_existing_objects can take them off
 * the table's revision.
 */
#include "hxdisplay/disp_obj.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "hxcore/sm.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_view.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

// An attribute record shows its word in the journal: {mask 0xa200}.
namespace hx {
template <>
struct ArgText<const DISP_OBJ_object_attr_s*> {
    static std::string render(const DISP_OBJ_object_attr_s* a) {
        if (a == nullptr) return "null";
        char text[32];
        // Only the mask is shown, not the values: a record that sets blank, parent and view gives
        // 0x200 + 0x2000 + 0x8000 = 0xa200.
        std::snprintf(text, sizeof text, "{mask 0x%x}", static_cast<unsigned>(a->mask));
        return text;
    }
};
}  // namespace hx

namespace {

// One row of the table. The attributes are the merged result of the records applied so far, and
// order is the creation number that objects() sorts by.
struct DisplayObject {
    int owner = 0;
    tag_t part = NULL_TAG;
    int kind = 0;
    int subkind = 0;
    DISP_OBJ_object_attr_s attributes{};
    long long order = 0;
};

struct DisplayState {
    hx::model::LoggedTable<DisplayObject> table;
    int next_owner = 1000;  // owner ids below are the host's fixed ones
    long long next_order = 0;
    // The table's changes made by hx::display::move_objects and by making
    // new objects (one revision each): the table's revision less these counts
    // every other change.
    std::uint64_t moves = 0, made = 0;
};

// Built on first use, so the static registrars below do not depend on the order in which statics
// are initialised.
DisplayState& disp_obj_state() {
    static DisplayState s;
    return s;
}

// The creation numbers and the counts of moves and new objects run on across a reset. The counts
// are subtracted from the table's revision, so zeroing them alone would make
// changes_of_existing_objects jump by what they held.
const hx::StateRegistrar reset_display{"display objects", [] {
    disp_obj_state().table.clear();
    disp_obj_state().next_owner = 1000;
}};

bool valid_geometry(const DISP_OBJ_geometry_s& g) {
    // The range comes first because points has room for DISP_OBJ_max_points entries: a polyline
    // may have 2 to 8 points, and 9 are refused whatever the kind.
    if (g.point_count < 0 || g.point_count > DISP_OBJ_max_points) return false;
    switch (g.kind) {
    case DISP_OBJ_GEOM_NONE: return g.point_count == 0;
    case DISP_OBJ_GEOM_POINT: return g.point_count == 1;
    case DISP_OBJ_GEOM_LINE: case DISP_OBJ_GEOM_ARROW: return g.point_count == 2;
    case DISP_OBJ_GEOM_POLYLINE: return g.point_count >= 2;
    case DISP_OBJ_GEOM_CIRCLE: return g.point_count == 3;
    default: return false;
    }
}

// Checks the masked fields of a record before anything is changed.
bool valid_record(const DISP_OBJ_object_attr_s& a, tag_t self) {
    // An unknown bit refuses the whole record instead of being ignored: mask 0x1 fails because
    // DISP_OBJ_ATTR_ALL (0xCA630) does not contain it.
    if (a.mask & ~DISP_OBJ_ATTR_ALL) return false;
    if ((a.mask & DISP_OBJ_ATTR_PARENT) && a.parent != NULL_TAG && (a.parent == self || !disp_obj_state().table.has(a.parent)))
        return false;
    if ((a.mask & DISP_OBJ_ATTR_GEOMETRY) && !valid_geometry(a.geometry)) return false;
    // Written as a negated >= so that a NaN size is refused along with the negative ones.
    if ((a.mask & DISP_OBJ_ATTR_SIZE) && !(a.size >= 0)) return false;
    return true;
}

// Copies just the fields whose bits are set in from.mask and leaves to.mask alone, so a stored row
// keeps its full mask. It checks nothing, so valid_record must have passed first.
void merge(DISP_OBJ_object_attr_s& to, const DISP_OBJ_object_attr_s& from) {
    int m = from.mask;
    if (m & DISP_OBJ_ATTR_COLOR) to.color = from.color;
    if (m & DISP_OBJ_ATTR_BLANK) to.blank = from.blank;
    if (m & DISP_OBJ_ATTR_FLAG) to.flag = from.flag;
    if (m & DISP_OBJ_ATTR_PARENT) to.parent = from.parent;
    if (m & DISP_OBJ_ATTR_GEOMETRY) to.geometry = from.geometry;
    if (m & DISP_OBJ_ATTR_VIEW) to.view = from.view;
    if (m & DISP_OBJ_ATTR_APPL_DATA) to.appl_data = from.appl_data;
    if (m & DISP_OBJ_ATTR_SIZE) to.size = from.size;
}

const DisplayObject* find(tag_t object) { return disp_obj_state().table.find(object); }

// The object, its children, theirs and so on, parents before children. One
// pass over the rows lists each parent's children, so that a root of tens
// of thousands of handles goes in time linear in the rows; an object is
// listed once even where parents were set to form a loop.
std::vector<tag_t> with_descendants(tag_t object) {
    std::unordered_map<tag_t, std::vector<tag_t>> children_of;
    for (const auto& [tag, o] : disp_obj_state().table.rows())
        if (o.attributes.parent != NULL_TAG) children_of[o.attributes.parent].push_back(tag);
    std::vector<tag_t> out{object};
    std::unordered_set<tag_t> listed{object};
    // The list grows while it is walked, so the loop goes by index: push_back may move the
    // elements and would invalidate an iterator. A root 1 with children 2 and 3, and 4 under 2,
    // gives 1, 2, 3, 4.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto it = children_of.find(out[i]);
        if (it == children_of.end()) continue;
        for (tag_t child : it->second)
            if (listed.insert(child).second) out.push_back(child);
    }
    return out;
}

}  // namespace

int DISP_OBJ_allocate_owner() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // The first caller after a reset gets 1000, the next 1001. A programmed answer uses up no id.
    return disp_obj_state().next_owner++;
}

tag_t DISP_OBJ_create_object(int owner, tag_t part, int kind, int subkind, const DISP_OBJ_object_attr_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), owner, part, kind, subkind, attributes);
    if (call.programmed()) return call.result<tag_t>();
    // The new object has no tag yet, so NULL_TAG stands for self. A bad record is refused here,
    // before a creation number or a tag is taken.
    if (attributes && !valid_record(*attributes, NULL_TAG)) return NULL_TAG;
    DisplayObject o;
    o.owner = owner;
    o.part = part;
    o.kind = kind;
    o.subkind = subkind;
    if (attributes) merge(o.attributes, *attributes);
    // Fields the caller left out hold their zero values from DisplayObject, so the stored record
    // is complete and its mask can say so.
    o.attributes.mask = DISP_OBJ_ATTR_ALL;
    o.order = disp_obj_state().next_order++;
    tag_t tag = hx::model::new_tag();
    disp_obj_state().table.put(tag, o, "display object created");
    // Matches the one revision that put adds. Without it a new object would look like a change to
    // the existing ones.
    ++disp_obj_state().made;
    return tag;
}

namespace {
// A display object logged for deletion (UPDATE_log_entity_to_delete) goes at
// the next flush, alone: its children were logged by their owner too, or stay.
const hx::update::DeleterRegistrar display_object_deleter{[](tag_t object) {
    // Answers false for a tag that has no row here and leaves the table untouched.
    if (!find(object)) return false;
    disp_obj_state().table.erase(object, "display object deleted");
    return true;
}};
}  // namespace

int DISP_OBJ_delete_objects(tag_t object, logical children, logical update) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, children, update);
    if (call.programmed()) return call.result<int>();
    if (!find(object)) return DISP_OBJ_ERR_NOT_OBJECT;
    std::vector<tag_t> doomed{object};
    // The list is complete before the first erase, since it is gathered by walking the same rows
    // that the loop below removes.
    if (children) doomed = with_descendants(object);
    static const std::string deleted = "display object deleted";
    for (tag_t t : doomed) disp_obj_state().table.erase(t, deleted);
    return 0;
}

int DISP_OBJ_set_object_attr(tag_t object, const DISP_OBJ_object_attr_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, attributes);
    if (call.programmed()) return call.result<int>();
    if (!find(object)) return DISP_OBJ_ERR_NOT_OBJECT;
    // Passing the object's own tag lets valid_record refuse it as its own parent.
    if (attributes == nullptr || !valid_record(*attributes, object)) return DISP_OBJ_ERR_BAD_ATTRIBUTES;
    // Goes through the table's change so that the edit is logged. It is not counted in moves, so
    // changes_of_existing_objects grows.
    disp_obj_state().table.change(object, [&](DisplayObject& o) { merge(o.attributes, *attributes); }, "display object changed");
    return 0;
}

int DISP_OBJ_ask_object_attr(tag_t object, DISP_OBJ_object_attr_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, attributes);
    if (call.programmed()) return call.result<int>();
    const DisplayObject* o = find(object);
    if (!o) return DISP_OBJ_ERR_NOT_OBJECT;
    // The stored mask is DISP_OBJ_ATTR_ALL from creation on, so the plain copy below gives the
    // caller a record with every field marked as set.
    if (attributes == nullptr) return DISP_OBJ_ERR_BAD_ATTRIBUTES;
    *attributes = o->attributes;
    return 0;
}

int DISP_OBJ_update_object_geometry(tag_t object, const DISP_OBJ_geometry_s* geometry) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, geometry);
    if (call.programmed()) return call.result<int>();
    if (!find(object)) return DISP_OBJ_ERR_NOT_OBJECT;
    if (geometry == nullptr || !valid_geometry(*geometry)) return DISP_OBJ_ERR_BAD_ATTRIBUTES;
    // Unlike move_objects, this single move is not added to moves, so it shows up in
    // changes_of_existing_objects.
    disp_obj_state().table.change(object, [&](DisplayObject& o) { o.attributes.geometry = *geometry; }, "display object moved");
    return 0;
}

int DISP_OBJ_update_object_geometry(const tag_t* objects, int count, logical immediate) {
    hx::HostCall call(HX_CALL_SITE(__func__), objects, count, immediate);
    if (call.programmed()) return call.result<int>();
    if (count < 0 || (count > 0 && objects == nullptr)) return DISP_OBJ_ERR_NOT_OBJECT;
    // All tags are checked before the first event is written: with three tags of which the last is
    // unknown, the call fails and journals nothing. The rows themselves are not changed by this
    // overload.
    for (int i = 0; i < count; ++i)
        if (!find(objects[i])) return DISP_OBJ_ERR_NOT_OBJECT;
    for (int i = 0; i < count; ++i) hx::journal().add_event("display.updated", std::to_string(objects[i]));
    return 0;
}

logical DISP_OBJ_is_display_object(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return find(object) != nullptr;
}

logical DISP_OBJ_is_handle(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    const DisplayObject* o = find(object);
    return o != nullptr && o->kind > DISP_OBJ_KIND_ROOT;
}

// A failure answers -1: as for a tag that is no display object.
const hx::AnswersOnFailure DISP_OBJ_ask_owner_on_failure{"DISP_OBJ_ask_owner", -1};

int DISP_OBJ_ask_owner(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    const DisplayObject* o = find(object);
    return o ? o->owner : -1;
}

void* DISP_OBJ_ask_appl_data(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    const DisplayObject* o = find(object);
    return o ? o->attributes.appl_data : nullptr;
}

int DISP_OBJ_ask_type(tag_t object, int* kind) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, kind);
    if (call.programmed()) return call.result<int>();
    const DisplayObject* o = find(object);
    if (!o) return DISP_OBJ_ERR_NOT_OBJECT;
    if (kind) *kind = o->kind;
    return 0;
}

int DISP_OBJ_ask_type_and_subtype(tag_t object, int* kind, int* subkind) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, kind, subkind);
    if (call.programmed()) return call.result<int>();
    const DisplayObject* o = find(object);
    if (!o) return DISP_OBJ_ERR_NOT_OBJECT;
    // Either output may be null; the caller then still learns from the return value whether the
    // object exists.
    if (kind) *kind = o->kind;
    if (subkind) *subkind = o->subkind;
    return 0;
}

int DISP_OBJ_ask_child_objects(tag_t object, int* count, tag_t** children) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, count, children);
    if (call.programmed()) return call.result<int>();
    if (!find(object)) return DISP_OBJ_ERR_NOT_OBJECT;
    if (count == nullptr || children == nullptr) return DISP_OBJ_ERR_BAD_ATTRIBUTES;
    // Direct children only, found by a pass over all the rows; with_descendants is the one that
    // goes deeper.
    std::vector<tag_t> found;
    for (const auto& [tag, o] : disp_obj_state().table.rows())
        if (o.attributes.parent == object) found.push_back(tag);
    // Without memory for the list the answer is no children, never a count without one.
    *count = hx::copy_to_block(found, children);
    return 0;
}

void DISP_OBJ_make_display_current() { hx::recorded<void>(HX_CALL_SITE(__func__)); }

int DISPLAY_ask_system_color() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // The constant is the fallback, given when no result is programmed.
    return call.result<int>(DISPLAY_SYSTEM_COLOR);
}

int DISPLAY_ask_pre_sel_color() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<int>(DISPLAY_PRE_SEL_COLOR);
}

void CSYS_ask_axis_colors(int colors[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), colors);
    for (int i = 0; i < 3; ++i) colors[i] = CSYS_AXIS_COLORS[i];
}

namespace hx::display {

// Counts the moves that took effect. A tag listed twice counts twice and ends with its last
// geometry.
int move_objects_unjournaled(const std::vector<std::pair<tag_t, DISP_OBJ_geometry_s>>& moves) {
    static const std::string moved = "display object moved";
    int count = 0;
    for (const auto& move : moves) {
        const DISP_OBJ_geometry_s& geometry = move.second;
        // A bad geometry skips this entry alone; the moves after it still go ahead.
        if (!valid_geometry(geometry)) continue;
        if (disp_obj_state().table.change(move.first, [&](DisplayObject& o) { o.attributes.geometry = geometry; }, moved))
            ++count;
    }
    // One revision per successful change, so exactly these are taken off again in
    // changes_of_existing_objects.
    disp_obj_state().moves += static_cast<std::uint64_t>(count);
    return count;
}

void journal_moved(int count) { hx::journal().add_event("display.moved", std::to_string(count)); }

int move_objects(const std::vector<std::pair<tag_t, DISP_OBJ_geometry_s>>& moves) {
    if (moves.empty()) return 0;
    // A list that is not empty gets its event even when nothing moved, with a count of 0.
    const int count = move_objects_unjournaled(moves);
    journal_moved(count);
    return count;
}

// The pointer leads to the row's own geometry, not to a copy, so read it before the object is
// changed or deleted.
const DISP_OBJ_geometry_s* shown_geometry(tag_t object) {
    const DisplayObject* o = find(object);
    return o ? &o->attributes.geometry : nullptr;
}

std::uint64_t changes_of_existing_objects() {
    const DisplayState& s = disp_obj_state();
    // With 3 objects made, 4 bulk moves and 5 other changes, a revision of 12 gives 12 - 4 - 3 =
    // 5.
    return s.table.revision() - s.moves - s.made;
}

std::vector<tag_t> objects() {
    std::vector<std::pair<long long, tag_t>> ordered;
    for (const auto& [tag, o] : disp_obj_state().table.rows()) ordered.push_back({o.order, tag});
    // Pairs compare by creation number first, which puts the oldest object in front.
    std::sort(ordered.begin(), ordered.end());
    std::vector<tag_t> out;
    for (const auto& p : ordered) out.push_back(p.second);
    return out;
}

double screen_distance2(tag_t object, double x, double y) {
    const DisplayObject* o = find(object);
    if (!o || o->attributes.blank || o->attributes.geometry.point_count == 0) return -1;
    double best = std::numeric_limits<double>::max();
    const auto& g = o->attributes.geometry;
    // Distance to the drawn points, and to the segments between them for lines.
    std::vector<std::pair<double, double>> screen;
    for (int i = 0; i < g.point_count; ++i) {
        UIPOS_position_s p{};
        // One point that cannot be mapped to the screen makes the whole object unmeasurable,
        // rather than leaving a distance to part of it.
        if (UIPOS_from_model(DSS_VIEW_ask_work_view(), g.points[i], &p) != 0) return -1;
        screen.push_back({p.x, p.y});
    }
    bool segments = g.kind == DISP_OBJ_GEOM_LINE || g.kind == DISP_OBJ_GEOM_ARROW || g.kind == DISP_OBJ_GEOM_POLYLINE;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        double dx = x - screen[i].first, dy = y - screen[i].second;
        best = std::min(best, dx * dx + dy * dy);
        if (!segments || i + 1 == screen.size()) continue;
        double ex = screen[i + 1].first - screen[i].first, ey = screen[i + 1].second - screen[i].second;
        double len2 = ex * ex + ey * ey;
        // Two points that fall together on the screen would divide by zero below; the point
        // distances already cover them.
        if (len2 <= 0) continue;
        // The nearest place on the segment as a fraction of its length, clamped to stay between
        // the ends. For (0,0) to (10,0) and the position (4,3), t = 40 / 100 = 0.4, the rest is
        // (0,3) and the squared distance 9, against 25 and 45 for the ends.
        double t = std::clamp((dx * ex + dy * ey) / len2, 0.0, 1.0);
        double px = dx - t * ex, py = dy - t * ey;
        best = std::min(best, px * px + py * py);
    }
    return best;
}

}  // namespace hx::display

int DISP_OBJ_ask_handle_color() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int gt316(tag_t object) { return hx::recorded<int>(HX_CALL_SITE(__func__), object); }
