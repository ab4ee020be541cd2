// The alignment point editor's record and sets: loading, unloading, the
// display of handles, set polylines and start and end lines, and keeping
// the sets in step with the user's edits of the section list.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/dpal.h"
#include "earlier_release/surfaces/dpal_client.h"
#include "earlier_release/surfaces/dpal_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxeval/evc.h"
#include "hxpartdoc/part.h"

namespace {

// Builds, serves and tears down the editor's alignment in memory: a curve evaluator and a list of
// handles per section, and set records that mirror the handles. DPAL__load releases what was held,
// reads the curves, projects the given points to make the handles, then derives each set and its
// polyline from them. The handles are the source: copy_set_points copies from them into the sets,
// and the query and write entries read handle positions as well. Display objects take the record's
// group as their parent, so the group is created before them. Until DPAL_init has attached a
// record, the client entries return without doing work.
constexpr double kSamePoint2 = 1e-20;
constexpr int kGroupKind = DISP_OBJ_KIND_ROOT;
constexpr int kHandleKind = 2;
constexpr int kPolylineKind = DISP_OBJ_KIND_ROOT;

}  // namespace

namespace dpal::detail {

// The assertion fires only at a checking level above 0. At level 0 the caller just sees false and
// has to return on its own.
bool has_record(DPAL_client_s* client) {
    if (client != nullptr && client->dpal_data != nullptr) return true;
    if (MACH__checking_level > 0) ERROR_assertion_failed(kSource, __LINE__, "dpal_client->dpal_data!=NULL");
    return false;
}

// The result is a squared length, so a tolerance compared with it has to be squared too.
double distance2(const PNT3_s& a, const PNT3_s& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Curve parameters: the editor's u and the curve's own t.
double wrapped(const DPAL_section_curve_s& c, double t) {
    if (!c.closed) return t;
    const double range = c.t1 - c.t0;
    if (range <= 0) return t;
    // fmod keeps the sign of its first operand, so a value below the start needs one range added.
    // On a range of 2 to 5, 6.5 becomes 3.5, and 1 leaves -1, then 2, and becomes 4. The range end
    // 5 comes back as 2.
    double r = std::fmod(t - c.t0, range);
    if (r < 0) r += range;
    return c.t0 + r;
}
double curve_parameter(const DPAL_section_curve_s& c, double u) { return wrapped(c, c.sense * u + c.offset); }
// Inverse of curve_parameter for a sense of 1 or -1, where multiplying by the sense equals
// dividing by it. On a closed range of 0 to 1 with sense 1 and offset 0.25, t = 0.1 gives -0.15,
// wrapped to 0.85; curve_parameter takes 0.85 to 1.1 and so back to 0.1.
double editor_parameter(const DPAL_section_curve_s& c, double t) { return wrapped(c, c.sense * (t - c.offset)); }

// Takes an editor parameter, so the same u names another point once the sense or offset has
// changed.
PNT3_s point_at(const DPAL_section_curve_s& c, double u) {
    double out[3] = {};
    if (EVC_evaluate(c.evaluator, 0, curve_parameter(c, u), out) != 0)
        ERROR_raise(kSource, __LINE__, DPAL_ERR_NOT_PROJECTED, "the section curve cannot be evaluated");
    return {out[0], out[1], out[2]};
}

bool try_project(const DPAL_section_curve_s& c, const PNT3_s& p, double* u) {
    const double at[3] = {p.x, p.y, p.z};
    double t = 0, foot[3] = {};
    const int status = EVC_ask_closest_point(c.evaluator, at, &t, foot);
    // Statuses 1 and 2 alone count as a foot found; on any other, *u keeps the value the caller
    // gave it.
    if (status != 1 && status != 2) return false;
    *u = editor_parameter(c, t);
    return true;
}

// The parameter of the point's projection onto the section curve.
double project(const DPAL_section_curve_s& c, const PNT3_s& p) {
    double u = 0;
    if (!try_project(c, p, &u))
        ERROR_raise(kSource, __LINE__, DPAL_ERR_NOT_PROJECTED, "a point cannot be projected onto its section");
    return u;
}

// The evaluator of the section's single curve.
DPAL_section_curve_s section_curve(SC_section* section) {
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    const int status = SC_section_ask_entities(section, &n, &entities, &senses);
    // The tag is copied out before the arrays are freed. A failed query and a count other than one
    // both end as NULL_TAG and share one error.
    const tag_t curve = status == 0 && n == 1 ? entities[0] : NULL_TAG;
    SM_free(entities);
    SM_free(senses);
    if (curve == NULL_TAG) ERROR_raise(kSource, __LINE__, DPAL_ERR_SECTION_CURVES, "a section gives other than one curve");
    DPAL_section_curve_s c;
    if (EVC_initialize(curve, &c.evaluator) != 0 || c.evaluator == nullptr) {
        // Covers both halves of the test: an evaluator that came with a failure status is freed, a
        // null one is skipped.
        free_curve(c);
        ERROR_raise(kSource, __LINE__, DPAL_ERR_SECTION_CURVES, "a section curve cannot be read");
    }
    // The evaluator is no one else's yet: whatever raises from here frees it.
    try {
        double range[2] = {0, 1};
        if (EVC_ask_curve_limits(c.evaluator, range) != 0)
            ERROR_raise(kSource, __LINE__, DPAL_ERR_SECTION_CURVES, "a section curve cannot be read");
        c.t0 = range[0];
        c.t1 = range[1];
        // c.closed is still false here, so wrapped leaves t1 alone. With the flag already set, t1
        // would wrap to t0 and every curve would look closed.
        const PNT3_s start = point_at(c, c.t0), end = point_at(c, c.t1);
        // The constant is a squared distance: the ends count as meeting when they lie within 1e-10
        // of each other.
        c.closed = distance2(start, end) <= kSamePoint2;
    } catch (...) {
        free_curve(c);
        throw;
    }
    return c;
}

// Copies of the struct share one evaluator and there is no destructor, so exactly one copy may be
// freed. Nulling the pointer makes a second call on that copy do nothing.
void free_curve(DPAL_section_curve_s& c) {
    if (c.evaluator != nullptr) EVC_free(c.evaluator);
    c.evaluator = nullptr;
}

DISP_OBJ_geometry_s geometry_through(const std::vector<PNT3_s>& points) {
    DISP_OBJ_geometry_s g{};
    // A display polyline holds at most DISP_OBJ_max_points points.
    const int n = std::min<int>(static_cast<int>(points.size()), DISP_OBJ_max_points);
    // A single point is drawn as a point, which is how handles get their geometry. Points beyond
    // the display limit are left out of the drawing only; the set's own array keeps them.
    g.kind = n == 1 ? DISP_OBJ_GEOM_POINT : DISP_OBJ_GEOM_POLYLINE;
    g.point_count = n;
    for (int i = 0; i < n; ++i) {
        g.points[i][0] = points[static_cast<std::size_t>(i)].x;
        g.points[i][1] = points[static_cast<std::size_t>(i)].y;
        g.points[i][2] = points[static_cast<std::size_t>(i)].z;
    }
    return g;
}

// The display object carries appl_data as a plain pointer to the handle or set record, so the
// object has to be deleted before that record, as destroy_handle and destroy_set do.
tag_t create_object(const DPAL__data_s* d, int kind, const std::vector<PNT3_s>& points, void* appl_data) {
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_APPL_DATA;
    a.color = DISP_OBJ_ask_handle_color();
    a.parent = d->display_group;
    a.geometry = geometry_through(points);
    a.appl_data = appl_data;
    return DISP_OBJ_create_object(DPAL_DISPLAY_OWNER, CONTEXT_ask_root_part(), kind, 0, &a);
}

// Takes the tag by address to null it, so a second call finds NULL_TAG and does nothing.
void delete_object(tag_t* object) {
    if (*object != NULL_TAG) DISP_OBJ_delete_objects(*object, true, false);
    *object = NULL_TAG;
}

void destroy_handle(DPAL_handle_s* h) {
    delete_object(&h->object);
    delete h;
}

void destroy_set(DPAL_point_set_s* s) {
    delete_object(&s->polyline);
    delete[] s->points;
    delete s;
}

DPAL_handle_s* new_handle(DPAL__data_s* d, int section, const PNT3_s& position, double parameter) {
    // The record comes first because its address becomes the display object's application data. If
    // create_object raises, the unique_ptr frees the record. The link to the set stays null until
    // copy_set_points fills it.
    auto h = std::make_unique<DPAL_handle_s>(DPAL_handle_s{NULL_TAG, position, parameter, section, nullptr});
    h->object = create_object(d, kHandleKind, {position}, h.get());
    return h.release();
}

std::vector<PNT3_s> points_of(const DPAL_point_set_s* s) { return {s->points, s->points + s->count}; }

// Changes only the handle and its own drawing. The set's copy of the point and its polyline stay
// behind until copy_set_points runs for that set.
void move_handle(DPAL_handle_s* h, const PNT3_s& position, double parameter) {
    h->position = position;
    h->parameter = parameter;
    const DISP_OBJ_geometry_s g = geometry_through({position});
    if (h->object != NULL_TAG) DISP_OBJ_update_object_geometry(h->object, &g);
}

DPAL_point_set_s* new_set(DPAL__data_s* d) {
    // The array has an owner of its own because the set holds it by plain pointer and would not
    // free it if create_object raised. Both owners let go only once the object exists.
    auto points = std::make_unique<PNT3_s[]>(static_cast<std::size_t>(std::max(1, d->nsections)));
    auto s = std::make_unique<DPAL_point_set_s>();
    s->count = d->nsections;
    s->points = points.get();
    s->polyline = create_object(d, kPolylineKind, points_of(s.get()), s.get());
    points.release();
    return s.release();
}

void redraw_set(DPAL_point_set_s* s) {
    const DISP_OBJ_geometry_s g = geometry_through(points_of(s));
    if (s->polyline != NULL_TAG) DISP_OBJ_update_object_geometry(s->polyline, &g);
}

// Set k's record re-made from the k-th handles of every section.
void copy_set_points(DPAL__data_s* d, std::size_t k) {
    DPAL_point_set_s* s = d->sets[k];
    // The section count has changed since the set was last filled, so its array no longer fits.
    if (s->count != d->nsections) {
        delete[] s->points;
        // Nulled before the allocation: if new raises, destroy_set must not find a pointer that is
        // already deleted.
        s->points = nullptr;
        s->count = d->nsections;
        s->points = new PNT3_s[static_cast<std::size_t>(std::max(1, s->count))];
    }
    for (int i = 0; i < d->nsections; ++i) {
        // There is no bounds check, so each section's list must hold more than k handles; lists of
        // equal length are the rule that keeps this valid.
        DPAL_handle_s* h = d->handles[static_cast<std::size_t>(i)][k];
        s->points[i] = h->position;
        h->set = s;
    }
    redraw_set(s);
}

void copy_all_sets(DPAL__data_s* d) {
    for (std::size_t k = 0; k < d->sets.size(); ++k) copy_set_points(d, k);
}

// Handles store their section index and position_of picks the list by it, so this has to run after
// lists have moved within d->handles.
void renumber(DPAL__data_s* d) {
    for (std::size_t i = 0; i < d->handles.size(); ++i)
        for (DPAL_handle_s* h : d->handles[i]) h->section = static_cast<int>(i);
}

// The polylines through the curves' start points and through their end points.
void refresh_lines(DPAL__data_s* d) {
    std::vector<PNT3_s> starts, ends;
    for (const DPAL_section_curve_s& c : d->curves) {
        // The limits pass through the curve's sense and offset. On an open range of 0 to 1 with
        // sense -1 and offset 1, the editor's start t0 = 0 gives the curve's point at 1.
        starts.push_back(point_at(c, c.t0));
        ends.push_back(point_at(c, c.t1));
    }
    const std::pair<tag_t*, const std::vector<PNT3_s>*> lines[] = {{&d->start_line, &starts}, {&d->end_line, &ends}};
    for (const auto& [line, points] : lines) {
        // Without curves nothing is drawn, and a line that already exists is left as it is.
        if (points->empty()) continue;
        if (*line == NULL_TAG) {
            *line = create_object(d, kPolylineKind, *points, nullptr);
        } else {
            const DISP_OBJ_geometry_s g = geometry_through(*points);
            DISP_OBJ_update_object_geometry(*line, &g);
        }
    }
    // On closed curves t1 wraps to t0, so both lines would lie on each other; they are hidden on
    // every refresh, because DPAL_blank may just have shown them.
    if (d->all_closed) {
        DISP_OBJ_object_attr_s a{};
        a.mask = DISP_OBJ_ATTR_BLANK;
        a.blank = true;
        for (tag_t line : {d->start_line, d->end_line})
            if (line != NULL_TAG) DISP_OBJ_set_object_attr(line, &a);
    }
}

void flush_display() { DISP_OBJ_make_display_current(); }

// Closed sections start at their first handle: its parameter becomes the
// range start and every later handle's follows; a handle that lands on
// the seam after its neighbour sits at the range end.
void reparameterise(DPAL__data_s* d, int section) {
    if (!d->all_closed) return;
    for (int i = 0; i < d->nsections; ++i) {
        // A negative section stands for all of them.
        if (section >= 0 && i != section) continue;
        DPAL_section_curve_s& c = d->curves[static_cast<std::size_t>(i)];
        std::vector<DPAL_handle_s*>& list = d->handles[static_cast<std::size_t>(i)];
        if (list.empty()) continue;
        const double shift = list.front()->parameter - c.t0;
        // The shift taken from the parameters is put into the offset, so each handle keeps its
        // place on the curve. On a range of 0 to 1 with sense 1 and offset 0, handles at 0.25,
        // 0.75 and 0.1 become 0, 0.5 and 0.85, and the offset becomes 0.25.
        c.offset = c.offset + c.sense * shift;
        list.front()->parameter = c.t0;
        for (std::size_t k = 1; k < list.size(); ++k) list[k]->parameter = wrapped(c, list[k]->parameter - shift);
        // Wrapping puts a handle on the seam at the range start, which breaks the rising order.
        // Parameters 0, 0.5 and 0 on a range of 0 to 1 become 0, 0.5 and 1.
        for (std::size_t k = 0; k + 1 < list.size(); ++k)
            if (list[k + 1]->parameter < list[k]->parameter &&
                std::fabs(list[k + 1]->parameter - c.t0) <= kParameterTolerance)
                list[k + 1]->parameter = c.t1;
    }
}

void clear_current(DPAL__data_s* d) { DPAL__update_current_set(NULL_TAG, false, d); }

DPAL_handle_s* handle_of(const DPAL__data_s* d, tag_t object) {
    // A handle without a display object also holds NULL_TAG, so a null tag would otherwise match
    // it.
    if (object == NULL_TAG) return nullptr;
    for (const auto& list : d->handles)
        for (DPAL_handle_s* h : list)
            if (h->object == object) return h;
    return nullptr;
}

// Counts from 1, so that 0 can mean no handle, a section index outside the lists, or a handle
// missing from its list.
int position_of(const DPAL__data_s* d, const DPAL_handle_s* h) {
    if (h == nullptr || h->section < 0 || h->section >= static_cast<int>(d->handles.size())) return 0;
    const auto& list = d->handles[static_cast<std::size_t>(h->section)];
    const auto found = std::find(list.begin(), list.end(), h);
    return found == list.end() ? 0 : static_cast<int>(found - list.begin()) + 1;
}

// Returns copies of the values, in list order; a section index outside the curves gives a default
// result.
SectionHandles section_handles(const DPAL__data_s* d, int section) {
    SectionHandles out;
    if (section < 0 || section >= static_cast<int>(d->curves.size())) return out;
    const DPAL_section_curve_s& c = d->curves[static_cast<std::size_t>(section)];
    out.t0 = c.t0;
    out.t1 = c.t1;
    out.closed = c.closed;
    for (const DPAL_handle_s* h : d->handles[static_cast<std::size_t>(section)]) out.parameters.push_back(h->parameter);
    return out;
}

void release(DPAL__data_s* d) {
    // Comes first, while the handles and sets still exist.
    clear_current(d);
    for (auto& list : d->handles)
        for (DPAL_handle_s* h : list) destroy_handle(h);
    d->handles.clear();
    for (DPAL_section_curve_s& c : d->curves) free_curve(c);
    d->curves.clear();
    for (DPAL_point_set_s* s : d->sets) destroy_set(s);
    d->sets.clear();
    delete_object(&d->start_line);
    delete_object(&d->end_line);
    // Goes after the handles, polylines and lines that have it as their parent.
    delete_object(&d->display_group);
    flush_display();
    // The callback, the user data and the selection are not touched, so the same record can be
    // loaded again.
    d->sections.clear();
    d->nsections = 0;
    d->all_closed = false;
    std::fill(d->drag_orientation, d->drag_orientation + 9, 0.0);
    d->drag_orientation[0] = d->drag_orientation[4] = d->drag_orientation[8] = 1;
    std::fill(d->drag_origin, d->drag_origin + 3, 0.0);
}

bool loaded(const DPAL__data_s* d) { return !d->curves.empty(); }

void notify(DPAL__data_s* d, DPAL_point_change_reason_t reason, int index) {
    if (d->notify != nullptr) d->notify(d->user_data, reason, index);
}

}  // namespace dpal::detail

using namespace dpal::detail;

void DPAL_init(DPAL_client_s* client) {
    if (client == nullptr) return;
    void* block = SM_alloc(sizeof(DPAL__data_s));
    client->dpal_data = block == nullptr ? nullptr : new (block) DPAL__data_s();  // null: no memory
    if (client->dpal_data == nullptr) return;
    // Notifications pass this copy, so user_data has to be set in the client before DPAL_init.
    client->dpal_data->user_data = client->user_data;
}

void DPAL_delete(DPAL_client_s* client) {
    if (!has_record(client)) return;
    DPAL__data_s* d = client->dpal_data;
    // The record goes even when a host call of its release fails.
    brevel::end_all([&] { DPAL_deactivate(client); }, [&] { DPAL__destroy_gwifs(d); }, [&] { release(d); },
                    [&] {
                        // Runs last because the earlier steps still reach the record. It was built
                        // by placement new in a block from SM_alloc, so an explicit destructor
                        // call and SM_free take the place of delete.
                        client->dpal_data = nullptr;
                        d->~DPAL__data_s();
                        SM_free(d);
                    });
}

void DPAL_register_change_notify_cb(DPAL_client_s* client, DPAL_change_notify_cb_t callback) {
    if (has_record(client)) client->dpal_data->notify = callback;
}

bool DPAL_is_loaded(DPAL_client_s* client) {
    // Avoids has_record so that asking about a client without a record raises no assertion.
    return client != nullptr && client->dpal_data != nullptr && loaded(client->dpal_data);
}

void DPAL_unload(DPAL_client_s* client) {
    if (has_record(client)) release(client->dpal_data);
}

int DPAL__load(DPAL_client_s* client, int nsections, SC_section** sections, int nsets, PNT3_s* const* points,
               bool with_start_set) {
    if (!has_record(client)) return CMP_ERR_NOT_A_PROFILE;
    DPAL__data_s* d = client->dpal_data;
    // Checked before the release, so a refused call leaves the current load in place. points may
    // be null when nsets is 0.
    if (nsections <= 0 || sections == nullptr || nsets < 0 || (nsets > 0 && points == nullptr))
        return DPAL_WRITE_NOTHING_TO_WRITE;
    release(d);
    try {
        d->nsections = nsections;
        d->sections.assign(sections, sections + nsections);
        d->all_closed = true;
        for (int i = 0; i < nsections; ++i) {
            d->curves.push_back(section_curve(sections[i]));
            if (!d->curves.back().closed) d->all_closed = false;
        }
        d->handles.assign(static_cast<std::size_t>(nsections), {});
        DISP_OBJ_object_attr_s group{};
        d->display_group = DISP_OBJ_create_object(DPAL_DISPLAY_OWNER, CONTEXT_ask_root_part(), kGroupKind, 0, &group);
        // One open section drops the start set for all of them, which keeps the handle lists
        // equally long.
        const bool start_set = with_start_set && d->all_closed;
        for (int i = 0; i < nsections; ++i) {
            const DPAL_section_curve_s& c = d->curves[static_cast<std::size_t>(i)];
            auto& list = d->handles[static_cast<std::size_t>(i)];
            // Pushed first, so the start set becomes set 0 and the given sets move up by one: with
            // nsets = 2 each list holds 3 handles.
            if (start_set) list.push_back(new_handle(d, i, point_at(c, c.t0), c.t0));
            for (int k = 0; k < nsets; ++k) {
                const PNT3_s& p = points[i][k];
                list.push_back(new_handle(d, i, p, project(c, p)));
            }
        }
        const std::size_t count = static_cast<std::size_t>(nsets) + (start_set ? 1 : 0);
        // Waits until all lists are filled, since each set reads its handle from every section.
        for (std::size_t k = 0; k < count; ++k) {
            d->sets.push_back(new_set(d));
            copy_set_points(d, k);
        }
        refresh_lines(d);
        reparameterise(d, -1);
    } catch (const Norvik::Error::Exception& e) {
        // Drops the half-built load before the error is answered or passed on, so loaded() turns
        // false.
        release(d);
        if (e.askCode() == DPAL_ERR_SECTION_CURVES || e.askCode() == DPAL_ERR_NOT_PROJECTED) return e.askCode();
        throw;
    }
    clear_current(d);
    // The index -1 says that no single set is meant.
    notify(d, DPAL_POINTS_LOADED, -1);
    return 0;
}

void DPAL_blank(DPAL_client_s* client, bool hide) {
    if (!has_record(client)) return;
    DPAL__data_s* d = client->dpal_data;
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_BLANK;
    a.blank = hide;
    std::vector<tag_t> objects{d->display_group, d->start_line, d->end_line};
    for (const auto& list : d->handles)
        for (const DPAL_handle_s* h : list) objects.push_back(h->object);
    for (const DPAL_point_set_s* s : d->sets) objects.push_back(s->polyline);
    for (tag_t object : objects)
        if (object != NULL_TAG) DISP_OBJ_set_object_attr(object, &a);
    if (d->all_closed) refresh_lines(d);  // blanked either way
}

void DPAL__ask_alignment_data(DPAL_client_s* client, int* nsections, int* nsets, PNT3_s*** points) {
    *nsections = 0;
    *nsets = 0;
    *points = nullptr;
    if (!has_record(client) || !loaded(client->dpal_data)) return;
    DPAL__data_s* d = client->dpal_data;
    // The first section speaks for all, as the lists are equally long. The outputs stay zero until
    // every row has been filled.
    const std::size_t m = d->handles.front().size();
    if (m == 0) return;
    auto** rows = static_cast<PNT3_s**>(SM_alloc(sizeof(PNT3_s*) * static_cast<std::size_t>(d->nsections)));
    if (rows == nullptr) return;  // no memory: no array
    for (std::size_t i = 0; i < d->handles.size(); ++i) {
        rows[i] = static_cast<PNT3_s*>(SM_alloc(sizeof(PNT3_s) * m));
        if (rows[i] == nullptr) {
            // Only rows before i exist: a failure at i = 2 frees rows 0 and 1 and then the array.
            DPAL__free_alignment_data(static_cast<int>(i), 0, rows);
            return;
        }
        for (std::size_t k = 0; k < m; ++k) rows[i][k] = d->handles[i][k]->position;
    }
    *nsections = d->nsections;
    *nsets = static_cast<int>(m);
    *points = rows;
}

void DPAL__free_alignment_data(int nsections, int, PNT3_s** points) {
    if (points == nullptr) return;
    for (int i = 0; i < nsections; ++i) SM_free(points[i]);
    SM_free(points);
}

int DPAL_write_alignment_points(DPAL_client_s* client, CMP_profile_s* profile, double tolerance) {
    // Tested here without has_record, so a missing record is an ordinary answer and not an
    // assertion.
    if (client == nullptr || client->dpal_data == nullptr) return DPAL_WRITE_NOTHING_TO_WRITE;
    int n = 0, m = 0;
    PNT3_s** rows = nullptr;
    DPAL__ask_alignment_data(client, &n, &m, &rows);
    if (rows == nullptr) {
        const DPAL__data_s* d = client->dpal_data;
        // A null array means either that there are no sets or that memory ran out; handles on the
        // first section tell the two apart.
        const bool has_sets = loaded(d) && !d->handles.front().empty();
        return has_sets ? CMP_ERR_NO_MEMORY : DPAL_WRITE_NOTHING_TO_WRITE;
    }
    // Frees the rows on each way out below, including an exception from the writer.
    brevel::ScopeExit free_rows([n, m, rows] { DPAL__free_alignment_data(n, m, rows); });
    if (n < 2) return DPAL_WRITE_NOTHING_TO_WRITE;
    return dpal::write_alignment_lists(profile, n, m, rows, tolerance);
}
