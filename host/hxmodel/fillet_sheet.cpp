/*
 * Keeps the session state of the classic fillet and answers the calls that build it up. Faces are
 * gathered in two sets, and k23500 makes a sheet body or curve only when both sets hold something.
 * The section queries share one queue, so a lined-up answer goes to whichever of them is asked
 * next. A programmed answer is returned before any of this state is read or changed. The creation
 * flags and the current section are globals beside the state, and the reset restores them with it.
 */
#include "hxmodel/fillet_sheet.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "hxentity/entity.h"
#include "hxentity/face_eval.h"
#include "hxeval/classic_curve.h"
#include "hxeval/ev_handles.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

// By default k23500 makes a sheet and no curve; a caller has to set create_curve to 1 to get one.
// The reset below repeats these values, so change both together.
FILDT2_s fildt2{1, 0};
FILDT3_s fildt3{};

namespace {
struct FilletState {
    std::deque<hx::fillet::Section> sections;
    // Set numbers count from 1, indexes from 0: sets[0] is face set 1.
    std::vector<tag_t> sets[2];
    double tolerance = 0;
};
FilletState& fillet_state() {
    static FilletState s;
    return s;
}
// The two records are assigned on their own because they live outside FilletState; clearing the
// state alone would carry a caller's flags past a reset.
const hx::StateRegistrar reset_fillet{"fillet sheet", [] {
    fillet_state() = {};
    fildt2 = FILDT2_s{1, 0};
    fildt3 = FILDT3_s{};
}};

// The next lined-up section, or the default one at `asked`.
int answer_section(const double* asked, int* status, double point[3], double direction[3]) {
    // With nothing queued this default section is the answer: status 0 and direction (0, 0, 1).
    hx::fillet::Section s;
    if (!fillet_state().sections.empty()) {
        s = fillet_state().sections.front();
        // Taken off the queue, so a lined-up section serves one call.
        fillet_state().sections.pop_front();
    }
    if (status != nullptr) *status = s.status;
    for (int k = 0; k < 3; ++k) {
        // The asked point is echoed unless the section brings its own or no point was asked. Asked
        // (5, 0, 2) with point_given false answers (5, 0, 2); with `asked` null, s.point is
        // answered even though point_given is false.
        if (point != nullptr) point[k] = s.point_given || asked == nullptr ? s.point[k] : asked[k];
        if (direction != nullptr) direction[k] = s.direction[k];
    }
    // A failing section shows in *status alone; the return value stays 0.
    return 0;
}

// Turns set number 1 or 2 into its vector. A null pointer or another number gives null, which the
// callers answer with 1.
std::vector<tag_t>* face_set_of(const int* set) {
    if (set == nullptr || (*set != 1 && *set != 2)) return nullptr;
    return &fillet_state().sets[*set - 1];
}
}  // namespace

const hx::ParameterNames em0150_names{
    "em0150", {"point", "face", "flag1", "flag2", "flag3", "parameters", "work", "status"}};
// Without a programmed answer, 1 is returned only for a null `status`; other failures return 0
// with *status -1, so callers must look at *status.
int em0150(const double point[3], const tag_t* face, const int* flag1, const int* flag2, const int* flag3,
           double parameters[2], double* work, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, face, flag1, flag2, flag3, parameters, work, status);
    if (call.programmed()) return call.result<int>();
    if (status == nullptr) return 1;
    const hx::entity::Entity* given = face != nullptr ? hx::entity::find(*face) : nullptr;
    // The entity's type picks the method. A null `face`, an unknown tag or an entity that is not
    // one of these curves goes on to the face branch.
    const bool curve = given != nullptr && (given->type == ENTITY_TYPE_LINE || given->type == ENTITY_TYPE_ARC ||
                                            given->type == ENTITY_TYPE_CONIC || given->type == ENTITY_TYPE_SPLINE);
    if (curve) {
        double closest[3], unit = 0, interval[2];
        // The null checks must stay first, since the calls after them use both pointers. Only code
        // 3 from qxclpt_xfrm counts as no nearest point; with another code the interval is still
        // asked.
        if (point == nullptr || parameters == nullptr || qxclpt_xfrm(*face, point, nullptr, closest, &unit) == 3 ||
            es0330(face, interval) != 0) {
            *status = -1;
            return 0;
        }
        // `unit` is scaled as a fraction of the interval: 0.25 on [2, 6] gives 2 + 0.25 * 4 = 3.
        parameters[0] = interval[0] + unit * (interval[1] - interval[0]), parameters[1] = 0;
        if (work != nullptr) std::copy(closest, closest + 3, work);
        *status = 0;
        return 0;
    }
    // The nearest point lands in `position` and goes no further: for a face only (u, v) is handed
    // back, and `work` is left as it was.
    double uv[2] = {0, 0}, position[3];
    if (point == nullptr || face == nullptr || parameters == nullptr ||
        QX_get_near_pt_on_face_srf(*face, point, uv, position) != 0) {
        *status = -1;
        return 0;
    }
    parameters[0] = uv[0], parameters[1] = uv[1];
    *status = 0;
    return 0;
}

const hx::ParameterNames em0501_names{"em0501", {"face", "face_data", "value"}};
int em0501(const tag_t* face, double* face_data, double* value) {
    // Written before the call is recorded, so the default cannot overwrite an output that a
    // programmed answer supplies.
    if (value != nullptr) *value = 1.0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), face, face_data, value);
}

int h0062(const double parameters[2], double* spine_value) {
    hx::HostCall call(HX_CALL_SITE(__func__), parameters, spine_value);
    if (call.programmed()) return call.result<int>();
    if (parameters == nullptr || spine_value == nullptr) return 1;
    *spine_value = parameters[0];
    return 0;
}

// The result is the interval's end whatever the located point is: start 2 and length 5 give 7.
// `parameters` is only recorded, so it may be null here, unlike in h0062.
int h0063(const double* start, const double* length, const double parameters[2], double* spine_value) {
    hx::HostCall call(HX_CALL_SITE(__func__), start, length, parameters, spine_value);
    if (call.programmed()) return call.result<int>();
    if (start == nullptr || length == nullptr || spine_value == nullptr) return 1;
    *spine_value = *start + *length;
    return 0;
}

int h302(const double a[3], const double b[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), a, b);
    if (call.programmed()) return call.result<int>();
    if (a == nullptr || b == nullptr) return 0;
    double d = 0;
    for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    // The limit itself still counts as coincident. Points 0.003 apart in x and 0.004 in y are
    // 0.005 apart, which gives 1 under a tolerance of 0.01. A null point was already answered 0,
    // not coincident.
    return std::sqrt(d) <= srfc1.distance_tolerance ? 1 : 0;
}

const hx::ParameterNames k23416_names{"k23416", {"spine_data", "values", "status", "point", "direction"}};
// No asked point is passed on, so the section's own point is answered. The spine data and values
// are recorded without shaping the answer.
int k23416(const double* spine_data, const double values[4], int* status, double point[3], double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), spine_data, values, status, point, direction);
    if (call.programmed()) return call.result<int>();
    return answer_section(nullptr, status, point, direction);
}

const hx::ParameterNames k23425_names{"k23425", {"point", "status"}};
int k23425(const double point[3], int* status) {
    if (status != nullptr) *status = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), point, status);
}

// The three limit queries share this body and differ in the name they are recorded under. Of the
// limit only its point is used for the answer; a null limit counts as no point asked.
#define LIMIT_SECTION(name)                                                                                    \
    const hx::ParameterNames name##_names{#name, {"limit", "flag", "values", "status", "point", "direction"}}; \
    int name(const FILLET_limit_s* limit, const int* flag, const double values[4], int* status, double point[3], \
             double direction[3]) {                                                                            \
        hx::HostCall call(HX_CALL_SITE(__func__), limit, flag, values, status, point, direction);                           \
        if (call.programmed()) return call.result<int>();                                                     \
        return answer_section(limit != nullptr ? limit->point : nullptr, status, point, direction);           \
    }
LIMIT_SECTION(k23426)
LIMIT_SECTION(k23427)
LIMIT_SECTION(k23428)
#undef LIMIT_SECTION

const hx::ParameterNames k23429_names{"k23429", {"n_limits", "status"}};
int k23429(const int* n_limits, int* status) {
    if (status != nullptr) *status = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), n_limits, status);
}

int k23443() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

const hx::ParameterNames k23402_names{
    "k23402", {"cross_section", "fillet_type", "fillet_type_copy", "rho_function", "spine", "result"}};
int k23402(const int* cross_section, const int* fillet_type, const int* fillet_type_copy, const int* rho_function,
           const tag_t* spine, int* result) {
    if (result != nullptr) *result = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), cross_section, fillet_type, fillet_type_copy, rho_function, spine, result);
}

int k23408(const double* tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), tolerance);
    if (call.programmed()) return call.result<int>();
    if (tolerance == nullptr) return 1;
    // Stored as given, without a range check. A null pointer was refused with 1 and leaves the
    // earlier tolerance standing.
    fillet_state().tolerance = *tolerance;
    return 0;
}

const hx::ParameterNames k23446_names{"k23446", {"set", "face", "reversed", "count", "status"}};
int k23446(const int* set, const tag_t* face, const int* reversed, int* count, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), set, face, reversed, count, status);
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t>* faces = face_set_of(set);
    // The arguments are checked before the face is added, so a refused call leaves the set as it
    // was.
    if (faces == nullptr || face == nullptr || count == nullptr || status == nullptr) return 1;
    // Duplicates are not filtered: adding the same face twice makes *count 2. `reversed` is
    // recorded with the call but not kept in the set.
    faces->push_back(*face);
    *count = static_cast<int>(faces->size());
    *status = 0;
    return 0;
}

int k23449() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

int k23499(const int* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), set);
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t>* faces = face_set_of(set);
    if (faces == nullptr) return 1;
    faces->clear();
    return 0;
}

const hx::ParameterNames k23419_names{"k23419", {"data", "count"}};
int k23419(const double* data, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, count);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr) return 1;
    // Both an input and an output: 5 stays 5, while 1, 0 or a negative count becomes 1.
    if (*count < 2) *count = 1;
    return 0;
}

const hx::ParameterNames k23500_names{"k23500", {"count", "sheet", "curve", "result"}};
int k23500(const int* count, tag_t* sheet, tag_t* curve, int* result) {
    // The outputs are cleared ahead of the HostCall, so the caller finds no stale tags when
    // nothing is made, and a programmed output is not wiped afterwards.
    if (sheet != nullptr) *sheet = NULL_TAG;
    if (curve != nullptr) *curve = NULL_TAG;
    if (result != nullptr) *result = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), count, sheet, curve, result);
    if (call.programmed()) return call.result<int>();
    if (result == nullptr) return 1;
    // One empty set is enough to stop the creation. The return value is still 0; the refusal is in
    // *result.
    if (fillet_state().sets[0].empty() || fillet_state().sets[1].empty()) {
        *result = -2;
        return 0;
    }
    const tag_t part = CONTEXT_ask_work_part();
    // A body needs both a place for its tag and a flag of exactly 1. Otherwise the tag stays
    // NULL_TAG while *result still reports 0; the curve below follows the same rule.
    if (sheet != nullptr && fildt2.create_fillet == 1) *sheet = hx::entity::create_body(part, true, 1);
    if (curve != nullptr && fildt2.create_curve == 1) *curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    // The face sets are not emptied here, so another call makes another sheet from them until
    // k23499 or a reset clears them.
    return 0;
}

namespace hx::fillet {
void queue_section(const Section& section) { fillet_state().sections.push_back(section); }
// Unlike face_set_of, a number other than 2 falls back to set 1. The reference is to the live set,
// so later additions and clears show through it.
const std::vector<tag_t>& face_set(int set) { return fillet_state().sets[set == 2 ? 1 : 0]; }
double tolerance() { return fillet_state().tolerance; }
}  // namespace hx::fillet
