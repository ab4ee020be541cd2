/*
 * Keeps the kernel's lists and answers queries about bodies, faces and surfaces from the host's
 * entity table. Lists live in one table under tags drawn from a counter; shared helpers look them
 * up, check their type and check 1-based positions before entries are read or changed. Face
 * queries turn a kernel tag into its host entity and read the data stored there. Lists that a
 * command makes must be deleted again, or the balance check reports them. Surface curves and line
 * hits have to be stored through the hx::kernel setters before the calls that answer them.
 */
#include "hxentity/kernel_interface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxentity/kernel_assembly.h"
#include "hxentity/kernel_face_surface.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/ki_edge.h"
#include "hxeval/bspline_eval.h"
#include "hxmath/math_records.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

constexpr int KI_ERR_BAD_ENTITY = 1071001;

// Integer and tag lists keep their entries as 32-bit words; real lists as doubles.
struct List {
    // Decides which of the two vectors holds the entries; the other stays empty. It is set when
    // the list is made, and the calls check it before they touch either vector.
    int type = KI_LIST_TYPE_INTEGERS;
    std::vector<tag_t> words;
    std::vector<double> reals;
    std::size_t size() const { return type == KI_LIST_TYPE_REALS ? reals.size() : words.size(); }
};

struct Lists {
    std::map<tag_t, List> live;
    // Lists the host failed to delete: that they stay is the host's doing
    // (the command has no other way to take a list back), and the balance
    // leaves them out, as it does a mark the host refused to delete.
    std::set<tag_t> left_to_host;
    // Incremented before use, so the first list gets 0x7000001. The counter does not go back when
    // a list is deleted, so a stale tag does not come to name a newer list until the host is
    // reset.
    tag_t next = 0x7000000;
    // The number of lists held when the balance was last marked; only lists beyond it count as
    // left behind.
    std::size_t baseline = 0;
    std::size_t held() const {
        std::size_t n = 0;
        // A list left to the host is still live and can still be used, but it adds nothing to the
        // count.
        for (const auto& [tag, list] : live) n += left_to_host.count(tag) == 0 ? 1 : 0;
        return n;
    }
};

Lists& lists() {
    static Lists l;
    return l;
}

// A fresh Lists also restarts the tag counter and the baseline, so tags from before a reset may
// name other lists afterwards.
const hx::StateRegistrar reset_lists{"kernel lists", [] { lists() = Lists{}; }};

// The first function reports and the second marks the starting point. With a baseline of 1 and 3
// lists held, the report says that 2 were not deleted.
const hx::BalanceRegistrar lists_balance{{
    "kernel lists",
    [] {
        std::vector<std::string> problems;
        const std::size_t held = lists().held();
        // Compared before subtracting because both counts are unsigned: a command that deletes an
        // older list brings held below the baseline, and the difference would wrap round to a huge
        // number.
        if (held > lists().baseline)
            problems.push_back(std::to_string(held - lists().baseline) + " kernel list(s) not deleted");
        return problems;
    },
    [] { lists().baseline = lists().held(); },
}};

// The face whose kernel tag or surface tag this is.
const hx::entity::Entity* face_of(tag_t kernel) {
    // Both tags of a face lead to the same host entity, so a caller that accepts just one of them
    // has to compare it with f->surface or f->kernel itself.
    const auto* e = hx::entity::find(hx::entity::host_of_kernel(kernel));
    return e && e->subtype == ENTITY_SUBTYPE_FACE ? e : nullptr;
}

// Distance to the unbounded plane through the face's point, in part units; the face's edges play
// no role. Dividing by the normal's length means it need not be a unit vector: with the point at
// the origin, normal (0, 0, 2) and p at z = 3, the result is 6 / 2 = 3.
double plane_distance(const hx::entity::Entity& face, const double p[3]) {
    const auto& m = face.point;
    const auto& n = face.normal;
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Without a normal there is no plane to measure to, and the division below would be by zero,
    // so the distance to the face's point is used.
    if (length == 0) return std::sqrt((p[0] - m.x) * (p[0] - m.x) + (p[1] - m.y) * (p[1] - m.y) + (p[2] - m.z) * (p[2] - m.z));
    return std::fabs((p[0] - m.x) * n.x + (p[1] - m.y) * n.y + (p[2] - m.z) * n.z) / length;
}

// The pointer leads into the map. It stays valid while other lists come and go, but not once this
// list is deleted or the host is reset.
List* find_list(tag_t list) {
    auto it = lists().live.find(list);
    return it == lists().live.end() ? nullptr : &it->second;
}

// A word list (integers or tags) for the integer and tag calls.
List* word_list(tag_t list, int* status) {
    // An unknown tag and a list of reals get different codes, and the caller passes the status on
    // unchanged whenever the result is null.
    List* l = find_list(list);
    *status = l == nullptr ? KI_ERR_BAD_LIST : l->type == KI_LIST_TYPE_REALS ? KI_ERR_WRONG_LIST_TYPE : 0;
    return *status == 0 ? l : nullptr;
}

// Checks a put of `count` values from `position` on: the put may start at
// most one past the end.
int check_put(std::size_t size, int position, int count, const void* values) {
    // The position is tested first, so the cast to an unsigned size cannot turn a negative number
    // into a large valid one. With 3 entries, position 4 appends and position 5 is refused because
    // it would leave a gap.
    if (position < 1 || count < 0 || static_cast<std::size_t>(position) > size + 1) return KI_ERR_BAD_INDEX;
    // Null values are accepted when there is nothing to put.
    return count > 0 && values == nullptr ? KI_ERR_BAD_INDEX : 0;
}

// Checks a read or removal of `count` entries from `position` on.
int check_range(std::size_t size, int position, int count) {
    if (position < 1 || count < 0) return KI_ERR_BAD_INDEX;
    // With 5 entries, position 4 and count 2 give 3 + 2 = 5 and pass, while count 3 gives 6 and
    // fails. A count of 0 passes even one past the end.
    return static_cast<std::size_t>(position - 1) + static_cast<std::size_t>(count) > size ? KI_ERR_BAD_INDEX : 0;
}

// Overwrites what is there and grows the list only as far as needed: two values put at position 3
// of a 3-entry list replace the third entry and add a fourth. The position and count must have
// passed check_put.
template <typename T, typename V>
void put(std::vector<T>& entries, int position, int count, const V* values) {
    const std::size_t from = static_cast<std::size_t>(position - 1);
    if (entries.size() < from + static_cast<std::size_t>(count)) entries.resize(from + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) entries[from + static_cast<std::size_t>(i)] = static_cast<T>(values[i]);
}

int put_words(tag_t list, int position, int count, const tag_t* values) {
    int status = 0;
    List* l = word_list(list, &status);
    if (l == nullptr) return status;
    if (int bad = check_put(l->words.size(), position, count, values)) return bad;
    put(l->words, position, count, values);
    return 0;
}

// Finds the first match, counted from 1: searching 7, 9, 9 for 9 gives 2. A missing value is no
// error: the status is 0 and the position is -1, so callers must look at the position as well.
int search_words(tag_t list, tag_t value, int* position) {
    int status = 0;
    List* l = word_list(list, &status);
    if (l == nullptr) return status;
    if (position == nullptr) return KI_ERR_BAD_INDEX;
    auto it = std::find(l->words.begin(), l->words.end(), value);
    *position = it == l->words.end() ? -1 : static_cast<int>(it - l->words.begin()) + 1;
    return 0;
}

}  // namespace

// 0 means no such list, and restore_list reads a type of 0 the same way, so a saved type and word
// vector can be put back even for a list that did not exist.
int hx::kernel::list_type(tag_t list) {
    const List* l = find_list(list);
    return l ? l->type : 0;
}

// Returns a copy, which later changes to the list do not affect. An unknown tag and a list of
// reals both give an empty vector.
std::vector<tag_t> hx::kernel::list_words(tag_t list) {
    const List* l = find_list(list);
    return l && l->type != KI_LIST_TYPE_REALS ? l->words : std::vector<tag_t>{};
}

// Replaces whatever the tag holds now, or makes the list again under its old tag if it was deleted
// in the meantime.
void hx::kernel::restore_list(tag_t list, int type, std::vector<tag_t> words) {
    if (type == 0) {
        lists().live.erase(list);
        return;
    }
    lists().live[list] = List{type, std::move(words), {}};
}

int KI_enenty(tag_t entity, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, type);
    if (call.programmed()) return call.result<int>();
    const auto* e = hx::entity::find(hx::entity::host_of_kernel(entity));
    if (e == nullptr) return KI_ERR_BAD_ENTITY;
    // A face and its surface share one host entity, so the comparison with e->surface tells which
    // of the two was asked about; only the surface's own tag answers a surface kind.
    if (type) *type = (e->subtype == ENTITY_SUBTYPE_FACE && e->surface == entity) ? e->surface_kind : JQ_CLASS_BODY;
    return 0;
}

int KI_outsur(tag_t surface, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, type);
    if (call.programmed()) return call.result<int>();
    const auto* f = face_of(surface);
    // The face's own kernel tag also finds the face, but it names no surface and is refused here.
    if (f == nullptr || f->surface != surface) return KI_ERR_BAD_ENTITY;
    if (type) *type = f->surface_kind;
    return 0;
}

namespace {

// The kernel entities of `kernel_class` that the entity holds, for KI_idcoen
// and KI_idcoen_sm.
std::vector<tag_t> contained(const hx::entity::Entity* e, int kernel_class) {
    std::vector<tag_t> items;
    if (kernel_class == KI_CLASS_SURFACE && e->subtype == ENTITY_SUBTYPE_FACE && e->surface != NULL_TAG)
        items.push_back(e->surface);
    // Edges are stored as host tags and are answered as kernel tags; an edge that the host no
    // longer knows is skipped. Entities other than faces and bodies hold none.
    if (kernel_class == KI_CLASS_EDGE)
        for (tag_t edge : e->subtype == ENTITY_SUBTYPE_FACE || e->subtype == ENTITY_SUBTYPE_BODY ? e->edges
                                                                                                  : std::vector<tag_t>{})
            if (const auto* x = hx::entity::find(edge)) items.push_back(x->kernel);
    // A face counts as holding itself, so a caller can ask a face or a whole body for its faces in
    // the same way.
    if (kernel_class == JQ_CLASS_FACE) {
        if (e->subtype == ENTITY_SUBTYPE_FACE) items.push_back(e->kernel);
        for (tag_t face : e->subtype == ENTITY_SUBTYPE_BODY ? e->faces : std::vector<tag_t>{})
            if (const auto* f = hx::entity::find(face)) items.push_back(f->kernel);
    }
    return items;
}

}  // namespace

int KI_idcoen(tag_t entity, int kernel_class, tag_t* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, kernel_class, list);
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> items;
    // Assemblies are asked first, and the host entity lookup below runs only when the assembly
    // query does not take the tag.
    if (list != nullptr && hx::kernel::assembly_query(entity, kernel_class, &items)) {
        *list = ++lists().next;
        lists().live[*list] = List{KI_LIST_TYPE_TAGS, std::move(items), {}};
        return 0;
    }
    const auto* e = hx::entity::find(hx::entity::host_of_kernel(entity));
    if (e == nullptr || list == nullptr) return KI_ERR_BAD_ENTITY;
    // An entity that holds nothing of the class still yields a list, an empty one with status 0.
    // The caller has to delete it like a filled one.
    items = contained(e, kernel_class);
    *list = ++lists().next;
    lists().live[*list] = List{KI_LIST_TYPE_TAGS, std::move(items), {}};
    return 0;
}

int KI_idcoen_sm(tag_t entity, int kernel_class, int* count, tag_t** entities) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, kernel_class, count, entities);
    // Both outputs are cleared before a programmed answer or an error can return, so the caller
    // never sees an old count or pointer.
    if (count) *count = 0;
    if (entities) *entities = nullptr;
    if (call.programmed()) return call.result<int>();
    const auto* e = hx::entity::find(hx::entity::host_of_kernel(entity));
    if (e == nullptr || count == nullptr || entities == nullptr) return KI_ERR_BAD_ENTITY;
    *count = hx::copy_to_block(contained(e, kernel_class), entities);
    return 0;
}

// Gives the whole list as a block of its own, so the items outlast the list. Integer lists are
// accepted too, since both kinds store words.
int KI_gttgli(tag_t list, int* count, tag_t** items) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, count, items);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    List* l = word_list(list, &status);
    if (l == nullptr || count == nullptr || items == nullptr) return l == nullptr ? status : KI_ERR_BAD_LIST;
    *count = hx::copy_to_block(l->words, items);
    return 0;
}

int KI_enbyty(tag_t body, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, type);
    if (call.programmed()) return call.result<int>();
    const auto* e = hx::entity::find(hx::entity::host_of_kernel(body));
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_BODY) return KI_ERR_BAD_ENTITY;
    if (type) *type = e->sheet ? JQ_BODY_TYPE_SHEET : JQ_BODY_TYPE_SOLID;
    return 0;
}

int KI_enfapr(tag_t face, double u_range[2], double v_range[2], logical* rectangular) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, u_range, v_range, rectangular);
    if (call.programmed()) return call.result<int>();
    const auto* f = face_of(face);
    if (f == nullptr) return KI_ERR_BAD_ENTITY;
    double box[4] = {0.0, 1.0, 0.0, 1.0};
    // The box given for the face's trim comes first, then the box of its B-surface; a face with
    // neither keeps the unit square. The order is u-start, u-end, v-start, v-end, so 0, 2, 0, 5
    // becomes a u range of 0 to 2 and a v range of 0 to 5.
    if (!hx::trim::given_box(f->tag, box))
        if (const BSURF_DATA* s = hx::geom::face_surface(f->tag)) hx::geom::surface_box(s, box);
    u_range[0] = box[0], u_range[1] = box[1], v_range[0] = box[2], v_range[1] = box[3];
    if (rectangular != nullptr) *rectangular = hx::trim::is_rectangular(f->tag);
    return 0;
}

namespace {
// The key is the host tag of the face although the query is asked with its kernel tag, so the
// query goes through face_of first.
std::map<tag_t, std::vector<tag_t>>& surface_curves() {  // by host face
    static std::map<tag_t, std::vector<tag_t>> store;
    return store;
}
const hx::StateRegistrar reset_surface_curves{"surface curves", [] { surface_curves().clear(); }};

// Whether the poles of one boundary row or column all coincide.
bool degenerate_boundary(const BSURF_DATA* s, bool along_u, bool high) {
    // With along_u the u index is fixed at its first or last value and the loop walks the poles in
    // v; otherwise the roles swap. For 4 by 3 poles, along_u and high fix u index 3 and compare v
    // indices 1 and 2 with 0.
    const int n = along_u ? s->n_poles_v : s->n_poles_u;
    const int fixed = along_u ? (high ? s->n_poles_u - 1 : 0) : (high ? s->n_poles_v - 1 : 0);
    const double* first = along_u ? BSURF_pole(s, fixed, 0) : BSURF_pole(s, 0, fixed);
    for (int k = 1; k < n; ++k) {
        // Poles carry their weight in the fourth place, so they are compared as points after
        // dividing by it: (2, 0, 0, 2) and (1, 0, 0, 1) are the same point. The first three values
        // alone would differ.
        const double* p = along_u ? BSURF_pole(s, fixed, k) : BSURF_pole(s, k, fixed);
        for (int c = 0; c < 3; ++c)
            if (std::fabs(p[c] / p[3] - first[c] / first[3]) > 1e-9) return false;
    }
    return true;
}
}  // namespace

int KI_ensupa(tag_t surface, tag_t* u_properties, tag_t* v_properties, int u_boundaries[2], int v_boundaries[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, u_properties, v_properties, u_boundaries, v_boundaries);
    if (call.programmed()) return call.result<int>();
    const auto* f = face_of(surface);
    if (f == nullptr || f->surface != surface || u_properties == nullptr || v_properties == nullptr ||
        u_boundaries == nullptr || v_boundaries == nullptr)
        return KI_ERR_BAD_ENTITY;
    // May be null. The two lists are made and the boundaries set to regular all the same, so the
    // caller gets complete answers and always has two lists to delete on success.
    const BSURF_DATA* s = hx::geom::face_surface(f->tag);
    *u_properties = ++lists().next;
    lists().live[*u_properties] = List{KI_LIST_TYPE_INTEGERS, {}, {}};
    *v_properties = ++lists().next;
    lists().live[*v_properties] = List{KI_LIST_TYPE_INTEGERS, {}, {}};
    for (int side = 0; side < 2; ++side) u_boundaries[side] = v_boundaries[side] = KI_BOUNDARY_REGULAR;
    if (s == nullptr) return 0;
    // The property lists say something only for a closed direction; an empty list means that the
    // surface is not closed that way.
    if (s->closed_u) lists().live[*u_properties].words.push_back(KI_TOKEN_PERIODIC);
    if (s->closed_v) lists().live[*v_properties].words.push_back(KI_TOKEN_PERIODIC);
    for (int side = 0; side < 2; ++side) {
        // The u boundaries are the columns of constant u, the v boundaries the rows.
        if (degenerate_boundary(s, true, side == 1)) u_boundaries[side] = KI_BOUNDARY_DEGENERATE;
        if (degenerate_boundary(s, false, side == 1)) v_boundaries[side] = KI_BOUNDARY_DEGENERATE;
    }
    return 0;
}

int bsrf_ftn_ask_spcurves_of_face(tag_t face, tag_t list) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, list);
    if (call.programmed()) return call.result<int>();
    const auto* f = face_of(face);
    List* l = find_list(list);
    // Here the face's own tag is required, the reverse of KI_outsur: a surface tag is refused.
    if (f == nullptr || f->kernel != face) return KI_ERR_BAD_ENTITY;
    if (l == nullptr || l->type != KI_LIST_TYPE_TAGS) return KI_ERR_BAD_LIST;
    auto it = surface_curves().find(f->tag);
    // Appends to the caller's list and keeps what it already held. A face without stored curves
    // succeeds and adds nothing.
    if (it != surface_curves().end()) l->words.insert(l->words.end(), it->second.begin(), it->second.end());
    return 0;
}

namespace {
// Flat x, y, z triples waiting for the next KI_incusu that has no programmed answer.
std::vector<double>& queued_hits() {
    static std::vector<double> hits;
    return hits;
}
const hx::StateRegistrar reset_hits{"line surface hits", [] { queued_hits().clear(); }};
}  // namespace

int KI_crlicu(const double point[3], const double direction[3], double start, double end, tag_t* line) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, direction, start, end, line);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || direction == nullptr || line == nullptr) return 1;
    // The point and direction are not kept, because KI_incusu takes its hits from the queue and
    // not from the line. As the line is a list, one that is never deleted shows up in the kernel
    // list balance.
    return KI_crlist(KI_LIST_TYPE_TAGS, line);  // a kernel entity KI_delent takes back
}

int KI_incusu(tag_t line, tag_t surface, const double box[6], int* count, double** points) {
    hx::HostCall call(HX_CALL_SITE(__func__), line, surface, box, count, points);
    if (count) *count = 0;
    if (points) *points = nullptr;
    if (call.programmed()) return call.result<int>();
    std::vector<double> hits;
    // The swap empties the queue, so one set of hits answers one call and the next call finds none
    // unless more are queued.
    hits.swap(queued_hits());
    if (hits.empty() || count == nullptr || points == nullptr) return 0;
    *points = static_cast<double*>(SM_alloc(hits.size() * sizeof(double)));
    if (*points == nullptr) return 0;
    // The block holds plain doubles while the count is in points: 6 doubles are 2 hits. The block
    // comes from SM_alloc and belongs to the caller.
    std::copy(hits.begin(), hits.end(), *points);
    *count = static_cast<int>(hits.size() / 3);
    return 0;
}
const hx::ParameterNames incusu_names{"KI_incusu", {"line", "surface", "box", "count", "points"}};

int KI_error_set_hit_list(int count, const int* codes) { return hx::recorded<int>(HX_CALL_SITE(__func__), count, codes); }

namespace hx::kernel {

void queue_line_surface_hits(std::vector<double> points) { queued_hits() = std::move(points); }

// Takes the host tag of the face and replaces the curves stored for it earlier.
void set_surface_curves(tag_t face, std::vector<tag_t> curves) { surface_curves()[face] = std::move(curves); }
}  // namespace hx::kernel

int JQ_SURF_eval(tag_t surface, double u, double v, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, u, v, point);
    if (call.programmed()) return call.result<int>();
    const auto* f = face_of(surface);
    // A tag that belongs to no face may still name free geometry, which has its own evaluation;
    // only when that fails too is the tag unknown.
    if (f == nullptr) return hx::kernel::surface_point(surface, u, v, point) ? 0 : JQ_ERR_NOT_AN_ENTITY;
    // The plane's u and v directions are not needed by any caller: the
    // middle of the box is the midpoint, other parameters move along x and y.
    const double k = qxsfac.part_to_kernel;
    // The face's point is in part units and the answer in kernel units, so the scale is applied
    // last. With x = 10 and u = 1 the result is (10 + 0.5) times the scale.
    point[0] = (f->point.x + (u - 0.5)) * k;
    point[1] = (f->point.y + (v - 0.5)) * k;
    point[2] = f->point.z * k;
    return 0;
}

int KI_crlist(int type, tag_t* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), type, list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return KI_ERR_BAD_LIST;
    *list = NULL_TAG;
    // The output is already NULL_TAG at this point, so a refused type leaves the caller with a tag
    // that names no list.
    if (type != KI_LIST_TYPE_INTEGERS && type != KI_LIST_TYPE_REALS && type != KI_LIST_TYPE_TAGS) return KI_ERR_BAD_LIST;
    *list = ++lists().next;
    lists().live[*list] = List{type, {}, {}};
    return 0;
}

// This form appends a single item to a word list; the overload with a position and a count can
// also overwrite.
int KI_ptinli(tag_t list, tag_t item) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, item);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    List* l = word_list(list, &status);
    if (l == nullptr) return status;
    l->words.push_back(item);
    return 0;
}

int KI_colist(tag_t list, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, count);
    if (call.programmed()) return call.result<int>();
    const List* l = find_list(list);
    // Works for all list types, since size() picks the vector that is in use.
    if (l == nullptr || count == nullptr) return KI_ERR_BAD_LIST;
    *count = static_cast<int>(l->size());
    return 0;
}

int KI_gtinli(tag_t list, int index, tag_t* item) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, index, item);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    List* l = word_list(list, &status);
    if (l == nullptr) return status;
    // Positions count from 1, so 0 is out of range and the last valid index equals the size.
    if (item == nullptr || index < 1 || index > static_cast<int>(l->words.size())) return KI_ERR_BAD_INDEX;
    *item = l->words[static_cast<std::size_t>(index - 1)];
    return 0;
}

int qxprc1(tag_t list, int count, int (*procedure)(tag_t), int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, count, error);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    List* l = word_list(list, &status);
    if (l != nullptr && (procedure == nullptr || count < 0 || count > static_cast<int>(l->words.size())))
        status = KI_ERR_BAD_INDEX;
    if (error != nullptr) *error = status;
    if (status != 0) return status;
    // The procedure may delete entries or even the list itself, which would invalidate l, so the
    // loop runs over a copy of the first count entries. What the procedure returns is not looked
    // at: a failure on one entry does not stop the rest.
    const std::vector<tag_t> entries(l->words.begin(), l->words.begin() + count);
    for (tag_t entry : entries) procedure(entry);
    return 0;
}

const hx::GivesBack delist_gives_back{"KI_delist"};
int KI_delist(tag_t list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    // The mark goes with the list, so the set does not keep tags of lists that have ended.
    lists().left_to_host.erase(list);
    return lists().live.erase(list) ? 0 : KI_ERR_BAD_LIST;
}

// A list handed to KI_delent that the host fails to delete (a failure
// answered or thrown) is left to the host. Made before the call's HostCall,
// which may throw.
class ListDeletion {
public:
    // Remembers the tag only if it names a live list at this moment; for other entities the
    // destructor then has nothing to do.
    explicit ListDeletion(tag_t entity) : list_(lists().live.count(entity) != 0 ? entity : NULL_TAG) {}
    ListDeletion(const ListDeletion&) = delete;
    ListDeletion& operator=(const ListDeletion&) = delete;
    ~ListDeletion() {
        // Runs on every way out, including an exception from the HostCall made after this object.
        // The list is looked up again because the call may have ended it.
        if (list_ != NULL_TAG && !succeeded_ && lists().live.count(list_) != 0) lists().left_to_host.insert(list_);
    }
    // Has to see the status before the function returns it; without this call a live list counts
    // as not deleted.
    int answered(int status) {
        succeeded_ = status == 0;
        return status;
    }

private:
    tag_t list_;
    bool succeeded_ = false;
};

// A list is a kernel entity too: deleting it ends it; other entities are recorded.
int KI_delent(tag_t entity) {
    ListDeletion deletion{entity};
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return deletion.answered(call.result<int>());
    // A kernel body goes with its host body (a temporary preview body).
    const tag_t host = hx::entity::host_of_kernel(entity);
    const hx::entity::Entity* e = hx::entity::find(host);
    // Both tests are needed so that a face or edge tag does not take a body with it; only a tag
    // that resolves to a solid's body entity deletes one.
    if (e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY) {
        hx::entity::delete_body(host);
        return 0;
    }
    // Free geometry goes with what it took over (an offset's underlying surface).
    if (hx::kernel::delete_geometry(entity)) return 0;
    if (hx::kernel::delete_assembly(entity)) return 0;
    // Reached when the tag is no body, geometry or assembly. Erasing a tag that is not in the
    // table does nothing, so an unknown entity also answers 0, where KI_delist would answer
    // KI_ERR_BAD_LIST.
    lists().live.erase(entity);
    lists().left_to_host.erase(entity);
    return deletion.answered(0);
}

int KI_ptinli(tag_t list, int position, int count, const int* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, position, count, values);
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> words;
    // Integers are converted to the words that the list stores. KI_srchil converts its value in
    // the same way, so a negative number put here is found again.
    if (values != nullptr && count > 0) words.assign(values, values + count);
    // Null is passed on when the caller gave null, so that check_put refuses a positive count
    // instead of copying from an empty vector.
    return put_words(list, position, count, values ? words.data() : nullptr);
}

int KI_pttgli(tag_t list, int position, int count, const tag_t* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, position, count, values);
    if (call.programmed()) return call.result<int>();
    return put_words(list, position, count, values);
}

int KI_ptrlli(tag_t list, int position, int count, const double* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, position, count, values);
    if (call.programmed()) return call.result<int>();
    List* l = find_list(list);
    if (l == nullptr) return KI_ERR_BAD_LIST;
    // Reals live in their own vector, so word lists are refused here just as the word calls refuse
    // lists of reals.
    if (l->type != KI_LIST_TYPE_REALS) return KI_ERR_WRONG_LIST_TYPE;
    if (int bad = check_put(l->reals.size(), position, count, values)) return bad;
    put(l->reals, position, count, values);
    return 0;
}

int KI_gtrlli(tag_t list, int position, int count, double* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, position, count, values);
    if (call.programmed()) return call.result<int>();
    const List* l = find_list(list);
    if (l == nullptr) return KI_ERR_BAD_LIST;
    if (l->type != KI_LIST_TYPE_REALS) return KI_ERR_WRONG_LIST_TYPE;
    // The whole range must exist: a read that runs past the end copies nothing, not a shortened
    // part.
    if (int bad = check_range(l->reals.size(), position, count)) return bad;
    if (count > 0 && values == nullptr) return KI_ERR_BAD_INDEX;
    std::copy_n(l->reals.begin() + (position - 1), count, values);
    return 0;
}

// A failure answers -1: absent.
const hx::AnswersOnFailure KI_srchil_on_failure{"KI_srchil", -1};

int KI_srchil(tag_t list, int value, int* position) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, value, position);
    if (call.programmed()) return call.result<int>();
    return search_words(list, static_cast<tag_t>(value), position);
}

int KI_srchtg(tag_t list, tag_t value, int* position) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, value, position);
    if (call.programmed()) return call.result<int>();
    return search_words(list, value, position);
}

int KI_delivl(tag_t list, int position, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, position, count);
    if (call.programmed()) return call.result<int>();
    List* l = find_list(list);
    if (l == nullptr) return KI_ERR_BAD_LIST;
    if (int bad = check_range(l->size(), position, count)) return bad;
    // Generic because the two vectors have different element types. Later entries move down:
    // removing 2 entries from position 2 of 5, 6, 7, 8 leaves 5, 8, so positions kept from before
    // no longer fit.
    auto erase = [&](auto& entries) {
        const auto first = entries.begin() + (position - 1);
        entries.erase(first, first + count);
    };
    if (l->type == KI_LIST_TYPE_REALS)
        erase(l->reals);
    else
        erase(l->words);
    return 0;
}

int KI_clpten(tag_t list, const double point[3], double* distance) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, point, distance);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    const List* l = word_list(list, &status);
    if (l == nullptr) return status;
    // Faces are stored in part units, so the point is converted on the way in and the distance on
    // the way out. With 1000 part units to one kernel unit, a point at z = 0.02 becomes 20; a
    // plane at z = 15 is 5 away and the answer is 0.005.
    const double in_part[3] = {point[0] * qxsfac.kernel_to_part, point[1] * qxsfac.kernel_to_part,
                               point[2] * qxsfac.kernel_to_part};
    // Infinity stands for no face found yet. Entries that name no face are skipped, and if none of
    // them does, or the list is empty, the test below turns it into an error and leaves the
    // distance unset.
    double best = std::numeric_limits<double>::infinity();
    for (tag_t surface : l->words)
        if (const auto* f = face_of(surface)) best = std::min(best, plane_distance(*f, in_part));
    if (best == std::numeric_limits<double>::infinity()) return KI_ERR_BAD_ENTITY;
    *distance = best * qxsfac.part_to_kernel;
    return 0;
}
