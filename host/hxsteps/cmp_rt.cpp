// String sets of the section-string steps: their strings live in an undoable
// table of the host, named by the handles in the caller's record.
#include "hxsteps/cmp_rt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace {

using Point = std::array<double, 3>;

// State shared by all the calls below. The caller's CMP_RT_s holds only handles; the object lists
// live in `strings`, whose changes are logged under the text given with each put or erase.
struct RtState {
    hx::model::LoggedTable<std::vector<tag_t>> strings;  // handle -> objects in order
    // Both pointers belong to the caller. The UI record must stay alive until CMP_RT_ui_term,
    // because the filter and the selection call read it through this map.
    std::map<UI_STEPS_data_s*, CMP_RT_ui_data_s*> bound;  // engine -> its UI record
    // Counts at the last baseline; the balance checks below report only what was added since.
    std::size_t strings_baseline = 0;
    std::size_t bound_baseline = 0;
};

// Built on first use, so it is ready whenever a registrar or a host call first needs it.
RtState& rt() {
    static RtState s;
    return s;
}

const hx::StateRegistrar reset_rt{"section strings", [] { rt() = RtState{}; }};

const hx::BalanceRegistrar strings_balance{{
    "section strings",
    [] {
        std::vector<std::string> problems;
        // Tested before subtracting, as the sizes are unsigned and fewer strings than the baseline
        // would wrap.
        if (rt().strings.rows().size() > rt().strings_baseline)
            problems.push_back(std::to_string(rt().strings.rows().size() - rt().strings_baseline) +
                               " string(s) of a string set not freed (CMP_RT_free)");
        return problems;
    },
    [] { rt().strings_baseline = rt().strings.rows().size(); },
}};

const hx::BalanceRegistrar ui_balance{{
    "section string UIs",
    [] {
        std::vector<std::string> problems;
        if (rt().bound.size() > rt().bound_baseline)
            problems.push_back(std::to_string(rt().bound.size() - rt().bound_baseline) +
                               " string UI record(s) still bound (CMP_RT_ui_term)");
        return problems;
    },
    [] { rt().bound_baseline = rt().bound.size(); },
}};

// The handle of a live string of the set, NULL_TAG for none.
tag_t handle(const CMP_RT_s* set, int string) {
    // The one gate from a set and an index to a table row: a null set, an index out of range and a
    // freed or never initialised handle all give NULL_TAG.
    if (set == nullptr || set->strings == nullptr || string < 0 || string >= set->n_strings) return NULL_TAG;
    const tag_t h = set->strings[string].string;
    return rt().strings.has(h) ? h : NULL_TAG;
}

// Returns a copy that callers may change and put back. A bad handle and an empty string both give
// an empty list, so callers that must tell them apart ask handle() first.
std::vector<tag_t> objects_of(const CMP_RT_s* set, int string) {
    const std::vector<tag_t>* row = rt().strings.find(handle(set, string));
    return row ? *row : std::vector<tag_t>{};
}

double distance(const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The string's points end to end, each curve turned to run on from the
// last (the first turned to run into the second); false when a curve has no
// geometry or does not meet the last.
bool chain_points(const std::vector<tag_t>& objects, double tolerance, std::vector<Point>* out) {
    // Builds one polyline in `out`, which must start empty: that is how the first curve is
    // recognised.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto* points = hx::skin::curve_points(objects[i]);
        if (points == nullptr || points->size() < 2) return false;
        // A copy, so that turning the curve leaves its stored points alone.
        std::vector<Point> p = *points;
        if (out->empty()) {
            // The first curve has no predecessor, so its direction is chosen by looking ahead to
            // the second. A lone curve keeps its own direction.
            const auto* next = i + 1 < objects.size() ? hx::skin::curve_points(objects[i + 1]) : nullptr;
            const auto meets = [&](const Point& at) {
                return next && !next->empty() &&
                       (distance(at, next->front()) <= tolerance || distance(at, next->back()) <= tolerance);
            };
            // Turned only if its start meets the next curve and its end does not. If both ends
            // meet, as in a loop of two curves, it stays as it is.
            if (next && !meets(p.back()) && meets(p.front())) std::reverse(p.begin(), p.end());
        } else if (distance(out->back(), p.back()) <= tolerance) {
            // The curve ends where the chain ends, so it is run backwards. After (0,0) to (1,0), a
            // curve stored as (1,1) to (1,0) is turned to start at (1,0).
            std::reverse(p.begin(), p.end());
        } else if (distance(out->back(), p.front()) > tolerance) {
            return false;
        }
        // Every curve but the first leaves out its first point, which repeats the chain's last
        // within the tolerance. The example above gives (0,0), (1,0), (1,1).
        out->insert(out->end(), p.begin() + (out->empty() ? 0 : 1), p.end());
    }
    return !out->empty();
}

// Only the closed check looks at geometry; any other check code passes. An empty or unconnected
// string fails the closed check, because it has no chain.
bool passes(const std::vector<tag_t>& objects, double tolerance, int check) {
    if (check != CMP_RT_CHECK_CLOSED) return true;
    std::vector<Point> points;
    return chain_points(objects, tolerance, &points) && distance(points.front(), points.back()) <= tolerance;
}

// Zero or a negative tolerance in the set means 0.001. The set is read without a null test, so
// callers must have ruled out null first.
double tolerance_of(const CMP_RT_s* set) { return set->distance_tolerance > 0 ? set->distance_tolerance : 1e-3; }

}  // namespace

namespace hx::strings {
std::vector<tag_t> objects(const CMP_RT_s* set, int string) { return objects_of(set, string); }
}  // namespace hx::strings

int CMP_RT_init(CMP_RT_s* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), set);
    if (call.programmed()) return call.result<int>();
    if (set == nullptr || set->n_strings <= 0 || set->strings == nullptr) return CMP_ERR_BAD_STRINGS;
    for (int i = 0; i < set->n_strings; ++i) {
        tag_t& h = set->strings[i].string;
        // A handle that is still live is kept and its string emptied; anything else in the field,
        // such as a freed handle, is replaced by a new tag.
        if (!rt().strings.has(h)) h = hx::model::new_tag();
        rt().strings.put(h, {}, "string set made");
    }
    return 0;
}

// Letting go of strings and unbinding a UI record only take back what the
// caller was handed.
const hx::GivesBack free_gives_back{"CMP_RT_free"};
const hx::GivesBack ui_term_gives_back{"CMP_RT_ui_term"};

int CMP_RT_free(CMP_RT_s* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), set);
    if (call.programmed()) return call.result<int>();
    // Nothing to free counts as success.
    if (set == nullptr || set->strings == nullptr) return 0;
    for (int i = 0; i < set->n_strings; ++i) {
        rt().strings.erase(set->strings[i].string, "string set freed");
        // With the handle cleared, later calls on this string get NULL_TAG from handle() until
        // CMP_RT_init is run again.
        set->strings[i].string = NULL_TAG;
    }
    return 0;
}

int CMP_RT_replace_rm_entities(CMP_RT_s* set, int string, int count, const tag_t* entities,
                               FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), set, string, count, entities, frec);
    if (call.programmed()) return call.result<int>();
    const tag_t h = handle(set, string);
    // A null list is accepted with a count of 0, which empties the string but keeps its handle
    // live.
    if (h == NULL_TAG || count < 0 || (count > 0 && entities == nullptr)) return CMP_ERR_BAD_STRINGS;
    std::vector<tag_t> objects(entities, entities + count);
    // One object that is no curve or edge refuses the whole list, and the string keeps its old
    // objects. Order and duplicates are taken as given.
    if (!std::all_of(objects.begin(), objects.end(), hx::entity::is_curve_or_edge)) return CMP_ERR_NOT_A_CURVE;
    rt().strings.put(h, std::move(objects), "string replaced");
    return 0;
}

int CMP_RT_ask_rm_entities(const CMP_RT_s* set, int string, int* count, tag_t** entities) {
    hx::HostCall call(HX_CALL_SITE(__func__), set, string, count, entities);
    if (call.programmed()) return call.result<int>();
    // Both outputs are needed. They are cleared before the set is checked, so a bad string leaves
    // 0 and null instead of old values.
    if (count == nullptr || entities == nullptr) return CMP_ERR_BAD_STRINGS;
    *count = 0;
    *entities = nullptr;
    if (set == nullptr || string < 0 || string >= set->n_strings || handle(set, string) == NULL_TAG)
        return CMP_ERR_BAD_STRINGS;
    *count = hx::copy_to_block(objects_of(set, string), entities);
    return 0;
}

int CMP_RT_check(const CMP_RT_s* set, int n_checks, const int* checks) {
    hx::HostCall call(HX_CALL_SITE(__func__), set, n_checks, checks);
    if (call.programmed()) return call.result<int>();
    if (set == nullptr || set->n_strings <= 0) return CMP_ERR_BAD_STRINGS;
    // Stops at the first string that fails, and does not say which. With a null check list only
    // the handles are tested.
    for (int s = 0; s < set->n_strings; ++s) {
        if (handle(set, s) == NULL_TAG) return CMP_ERR_BAD_STRINGS;
        for (int c = 0; c < n_checks && checks; ++c)
            if (!passes(objects_of(set, s), tolerance_of(set), checks[c])) return CMP_ERR_CHECK_FAILED;
    }
    return 0;
}

int CMP_RT_to_om(const CMP_RT_s* set, const CMP_RT_check_list_s* checks, FEATURE_RECORD_p_t frec,
                 CM_profile** profiles) {
    hx::HostCall call(HX_CALL_SITE(__func__), set, checks, frec, profiles);
    if (call.programmed()) return call.result<int>();
    if (set == nullptr || set->n_strings <= 0 || profiles == nullptr) return CMP_ERR_BAD_STRINGS;
    // `checks` holds one entry per string, each with its own list; null means no checks. All
    // strings are checked before the first profile is made, so a failure here leaves `profiles`
    // untouched.
    for (int s = 0; s < set->n_strings; ++s) {
        if (handle(set, s) == NULL_TAG) return CMP_ERR_BAD_STRINGS;
        for (int c = 0; checks && c < checks[s].n_checks && checks[s].checks; ++c)
            if (!passes(objects_of(set, s), tolerance_of(set), checks[s].checks[c])) return CMP_ERR_CHECK_FAILED;
    }
    for (int s = 0; s < set->n_strings; ++s) {
        const std::vector<tag_t> objects = objects_of(set, s);
        // An empty string is not an error: its entry becomes null, which CMP_RT_from_om reads back
        // as an empty string.
        profiles[s] = objects.empty() ? nullptr : hx::profile::new_stored(objects);
        if (!objects.empty() && profiles[s] == nullptr) {
            // All the profiles or none.
            for (int made = 0; made < s; ++made) hx::profile::delete_stored(profiles[made]);
            // Clears the entries whose profiles were just deleted. If the third string fails, s is
            // 2: entries 0 and 1 are cleared here, and entry 2 already holds null.
            std::fill(profiles, profiles + s, nullptr);
            return CMP_ERR_NO_MEMORY;
        }
    }
    return 0;
}

int CMP_RT_from_om(CMP_RT_s* set, int option, CM_profile* const* profiles, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), set, option, profiles, frec);
    if (call.programmed()) return call.result<int>();
    if (set == nullptr || set->n_strings <= 0 || profiles == nullptr) return CMP_ERR_BAD_STRINGS;
    // All handles are checked first, so one bad string leaves every string of the set as it was.
    for (int s = 0; s < set->n_strings; ++s)
        if (handle(set, s) == NULL_TAG) return CMP_ERR_BAD_STRINGS;
    for (int s = 0; s < set->n_strings; ++s) {
        const CM_profile* p = profiles[s];
        std::vector<tag_t> objects;
        // The curves are copied and the profile is left unchanged. A null profile or one without
        // curves empties the string.
        if (p && p->curves && p->n_curves > 0) objects.assign(p->curves, p->curves + p->n_curves);
        rt().strings.put(handle(set, s), std::move(objects), "string loaded from a profile");
    }
    return 0;
}

int CMP_RT_first_point(const CMP_RT_s* set, int string, double point[3], double tangent[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), set, string, point, tangent);
    if (call.programmed()) return call.result<int>();
    const std::vector<tag_t> objects = objects_of(set, string);
    std::vector<Point> points;
    // The whole string has to connect, even though only its start is used. The empty test comes
    // first, since it also catches a null set before tolerance_of reads it.
    if (objects.empty() || !chain_points(objects, tolerance_of(set), &points)) return 1;
    // A chain has at least two points, because chain_points refuses curves with fewer.
    const Point& a = points[0];
    const Point& b = points[1];
    const double length = distance(a, b);
    // Two equal points give no direction. Leaving here avoids a division by zero and writes
    // neither output.
    if (length <= 0) return 1;
    // The tangent is the unit vector to the second point: from (0,0,0) to (3,4,0) the length is 5
    // and the tangent (0.6, 0.8, 0). Either output may be null.
    for (int i = 0; i < 3; ++i) {
        if (point) point[i] = a[static_cast<std::size_t>(i)];
        if (tangent) tangent[i] = (b[static_cast<std::size_t>(i)] - a[static_cast<std::size_t>(i)]) / length;
    }
    return 0;
}

int CMP_RT_planar_normal(const CMP_RT_s* set, int string, double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), set, string, normal);
    if (call.programmed()) return call.result<int>();
    const std::vector<tag_t> objects = objects_of(set, string);
    // Tells "nothing picked" apart from "picked but not connected", and keeps a null set away from
    // tolerance_of.
    if (objects.empty()) return CMP_RT_NOT_SELECTED;
    std::vector<Point> points;
    if (!chain_points(objects, tolerance_of(set), &points)) return CMP_RT_NOT_CONNECTED;
    // The normal of the first two edges of the polygon that are not in line.
    Point n{0, 0, 0};
    const Point& o = points[0];
    // Crosses the vectors from the first point to two neighbouring points until the result is not
    // zero. For (0,0,0), (1,0,0), (2,0,0), (2,1,0) the first try gives zero and the second
    // (0,0,2). The sign follows the direction of the chain.
    for (std::size_t i = 1; i + 1 < points.size() && std::hypot(n[0], n[1], n[2]) < 1e-12; ++i) {
        const Point u{points[i][0] - o[0], points[i][1] - o[1], points[i][2] - o[2]};
        const Point v{points[i + 1][0] - o[0], points[i + 1][1] - o[1], points[i + 1][2] - o[2]};
        n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    }
    const double length = std::hypot(n[0], n[1], n[2]);
    if (length < 1e-12) return CMP_RT_NOT_PLANAR;  // all in one line: no plane
    // At unit length the dot product below is a true distance from the plane, comparable with the
    // tolerance.
    for (double& c : n) c /= length;
    // Every point is tested, as the normal came from three of them only.
    for (const Point& p : points)
        if (std::fabs((p[0] - o[0]) * n[0] + (p[1] - o[1]) * n[1] + (p[2] - o[2]) * n[2]) > tolerance_of(set))
            return CMP_RT_NOT_PLANAR;
    // Written on success only; null asks just whether the string is planar.
    if (normal)
        for (int i = 0; i < 3; ++i) normal[i] = n[static_cast<std::size_t>(i)];
    return 0;
}

int CMP_RT_reset_snapshots(CMP_RT_s* set, FEATURE_RECORD_p_t frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), set, frec); }

int CMP_RT_get_curves_of_frec(FEATURE_RECORD_p_t frec, int* n_curves, tag_t** curves) {
    // Both outputs are emptied before the recorded call, so they hold no leftovers from the
    // caller.
    if (n_curves) *n_curves = 0;
    if (curves) *curves = nullptr;
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, n_curves, curves);
}

int CMP_RT_ui_init(CMP_RT_ui_data_s* ui, UI_STEPS_data_s* steps) {
    hx::HostCall call(HX_CALL_SITE(__func__), ui, steps);
    if (call.programmed()) return call.result<int>();
    if (ui == nullptr || steps == nullptr) return 1;
    // An engine has one UI record at a time; binding it again replaces the earlier one.
    rt().bound[steps] = ui;
    return 0;
}

int CMP_RT_ui_term(CMP_RT_ui_data_s* ui) {
    hx::HostCall call(HX_CALL_SITE(__func__), ui);
    if (call.programmed()) return call.result<int>();
    // The map is keyed by engine, so the record is looked for by value and every engine bound to
    // it is released. erase() gives the next iterator, which keeps the loop valid. A record that
    // is not bound is no error.
    for (auto it = rt().bound.begin(); it != rt().bound.end();)
        it = it->second == ui ? rt().bound.erase(it) : std::next(it);
    return 0;
}

void* CMP_RT_ui_ask_appl_data(const CMP_RT_ui_data_s* ui) {
    hx::HostCall call(HX_CALL_SITE(__func__), ui);
    return ui ? ui->appl_data : nullptr;
}

namespace {
// The string the engine's current step fills, -1 for none.
int current_string(UI_STEPS_data_s* steps, CMP_RT_ui_data_s** ui) {
    // The way from an engine to a string: its bound UI record, then the engine's step number, then
    // the entry with that number.
    auto it = rt().bound.find(steps);
    if (it == rt().bound.end()) return -1;
    *ui = it->second;
    const int step = UI_STEPS_ask_step(steps);
    // The entry's index is also the string's index. If the entries have steps 4 and 7 and the
    // engine is at 7, string 1 is filled. A string without a live handle counts as none.
    for (int i = 0; i < (*ui)->n_steps && (*ui)->steps; ++i)
        if ((*ui)->steps[i].step == step) return handle((*ui)->strings, i) != NULL_TAG ? i : -1;
    return -1;
}
}  // namespace

logical CMP_RT_ui_filter(UI_STEPS_data_s* steps, tag_t object, int type) {
    hx::HostCall call(HX_CALL_SITE(__func__), steps, object, type);
    if (call.programmed()) return call.result<logical>();
    CMP_RT_ui_data_s* ui = nullptr;
    // An engine with no UI record accepts nothing, unlike a bound engine on a step that fills no
    // string, which accepts any object here.
    if (rt().bound.find(steps) == rt().bound.end()) return false;
    // A step that fills no string leaves the choice to its own filters.
    return current_string(steps, &ui) < 0 || hx::entity::is_curve_or_edge(object);
}

int CMP_RT_ui_process_multiple_select(UI_STEPS_data_s* steps, SEL_list_p added, SEL_list_p removed) {
    hx::HostCall call(HX_CALL_SITE(__func__), steps, added, removed);
    if (call.programmed()) return call.result<int>();
    CMP_RT_ui_data_s* ui = nullptr;
    const int string = current_string(steps, &ui);
    // A step that fills no string is left alone and reported as success.
    if (string < 0) return 0;
    std::vector<tag_t> objects = objects_of(ui->strings, string);
    // Removals come first, so an object in both lists moves to the end of the string.
    for (int i = 0; removed && i < removed->count; ++i)
        objects.erase(std::remove(objects.begin(), objects.end(), removed->objects[i].object), objects.end());
    for (int i = 0; added && i < added->count; ++i) {
        const tag_t object = added->objects[i].object;
        // Objects that are no curves, or are in the string already, are skipped without an error.
        // With 10 and 11 in the string, removing 10 and adding 11 and 12 leaves 11, 12.
        if (hx::entity::is_curve_or_edge(object) && std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
    }
    // The new list is stored in one put, so a selection with many objects is one change of the
    // string.
    rt().strings.put(handle(ui->strings, string), std::move(objects), "string selection changed");
    return 0;
}

// Drawing, erasing and feature handling are only recorded; they change neither the strings nor the
// bindings.
int CMP_RT_ui_erase(CMP_RT_ui_data_s* ui) { return hx::recorded<int>(HX_CALL_SITE(__func__), ui); }
int CMP_RT_ui_draw(CMP_RT_ui_data_s* ui) { return hx::recorded<int>(HX_CALL_SITE(__func__), ui); }
int CMP_RT_ui_set_feature_handling(CMP_RT_ui_data_s* ui, int handling) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), ui, handling);
}
