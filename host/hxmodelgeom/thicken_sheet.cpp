// Thicken features.
#include "hxmodelgeom/thicken_sheet.h"

#include <algorithm>
#include <map>
#include <deque>
#include <optional>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Failure {
    int code = 0;
    std::vector<tag_t> faces;
};

struct State {
    std::map<tag_t, hx::thicken::Stored> features;
    std::deque<Failure> next_failures;
};

// The function-local static is built on first use, so the registrar below and code in other source
// files can reach it whatever the order of static initialization.
State& thicken_sheet_state() {
    static State s;
    return s;
}

// A reset swaps in a fresh State, which drops the kept records and any failures still lined up
// together.
const hx::StateRegistrar reset_thicken{"thicken features", [] { thicken_sheet_state() = State{}; }};

// A scripted failure: its code, and its faces handed to the record.
std::optional<int> take_failure(THICKEN_SHEET_s* record) {
    // An empty optional tells the caller that no failure is lined up and the normal path goes on.
    if (thicken_sheet_state().next_failures.empty()) return std::nullopt;
    // The entry is moved out first because pop_front destroys the element that front refers to.
    Failure f = std::move(thicken_sheet_state().next_failures.front());
    thicken_sheet_state().next_failures.pop_front();
    // The kernel names the faces by its own tags.
    std::vector<tag_t> kernel;
    for (tag_t face : f.faces) kernel.push_back(ES_solid_ask_keldon_tag(face));
    // The record is touched only when the failure names faces; otherwise its failed-face fields
    // stay as the caller passed them. The new block goes to the record's owner, who frees it.
    if (!kernel.empty()) record->n_failed_faces = hx::copy_to_block(kernel, &record->failed_faces);
    return f.code;
}

// The faces the record's collector gives now, or a construction code.
int check_input(const THICKEN_SHEET_s& record, std::vector<tag_t>* faces) {
    int n = 0;
    tag_t* members = nullptr;
    // The tests run left to right: without a collector the members are never asked for and
    // `members` is still null when it is freed. A failed query and an empty collector end in the
    // same code 1.
    if (record.collector == NULL_TAG || SC_collector_ask_members(record.collector, &n, &members) != 0 || n == 0) {
        SM_free(members);
        return 1;
    }
    // The tags are copied out so the host's block can be freed at once, before the offset checks
    // that may return early.
    faces->assign(members, members + n);
    SM_free(members);
    double value = 0;
    const tag_t part = CONTEXT_ask_work_part();
    // Only whether both texts evaluate in the work part matters here. The value itself is dropped,
    // so a zero or negative offset passes.
    if (EXP_ask_value_of_exp_str(part, record.first_offset, &value) != 0 ||
        EXP_ask_value_of_exp_str(part, record.second_offset, &value) != 0)
        return 4;
    return 0;
}

// The kept record must not hold the failed-face block, which belongs to the caller and may be
// freed at any time. The other fields are plain values and fixed arrays, so a member-wise copy is
// enough.
THICKEN_SHEET_s kept_copy(const THICKEN_SHEET_s& record) {
    THICKEN_SHEET_s copy = record;
    copy.n_failed_faces = 0;
    copy.failed_faces = nullptr;
    return copy;
}

}  // namespace

int THICKEN_SHEET_construct(THICKEN_SHEET_s* record, tag_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, feature);
    if (feature) *feature = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (record == nullptr || feature == nullptr) return 1;
    // The test is whether a failure was lined up, not its code, so a lined-up code of 0 also ends
    // the call here with *feature still NULL_TAG. It runs before the input check, so bad input
    // still uses up an entry, while null arguments do not.
    if (auto code = take_failure(record)) return *code;
    std::vector<tag_t> faces;
    if (const int code = check_input(*record, &faces); code != 0) return code;
    std::vector<tag_t> bodies;
    for (tag_t face : faces) {
        const tag_t body = ES_solid_ask_parent_body(face);
        // Each parent body is listed once, in the order its first face appears: faces on bodies B,
        // B and C give {B, C}. A face without a parent body adds nothing.
        if (body != NULL_TAG && std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
    }
    // Action 0 is a plain create, so a target left in the record is ignored then.
    if (record->action != 0 && record->target != NULL_TAG) bodies.push_back(record->target);
    *feature = hx::feature::create_feature(CONTEXT_ask_work_part(),
                                           {Norvik::THICKEN_SHEET_feature_parmsClassId, "Thicken", bodies});
    if (*feature == NULL_TAG) return 1;
    // A new feature counts as carrying its own tolerance from the start, with the value taken from
    // the record.
    thicken_sheet_state().features[*feature] = {kept_copy(*record), true};
    return 0;
}

int THICKEN_SHEET_reconstruct(Norvik::FEATURE_RECORD* feature, THICKEN_SHEET_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, record);
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr || record == nullptr) return 1;
    auto it = thicken_sheet_state().features.find(feature->Tag());
    // The lookup comes before take_failure, so a call for an unknown feature leaves the lined-up
    // failures for a later one.
    if (it == thicken_sheet_state().features.end()) return FREC_ERR_NO_FEATURE;
    if (auto code = take_failure(record)) return *code;
    std::vector<tag_t> faces;
    if (const int code = check_input(*record, &faces); code != 0) return code;
    const bool has_tolerance = it->second.has_tolerance;
    // The record is replaced as a whole, but the tolerance flag belongs to the feature and is
    // carried over. Since this is the last step, any failure above leaves the kept data as it was.
    it->second = {kept_copy(*record), has_tolerance};
    return 0;
}

int THICKEN_SHEET_get_data(tag_t feature, THICKEN_SHEET_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return 1;
    // The whole record gets overwritten, its failed-face pointer with null, so a caller holding
    // such a block must free it before asking again.
    auto it = thicken_sheet_state().features.find(feature);
    if (it == thicken_sheet_state().features.end()) return FREC_ERR_NO_FEATURE;
    *record = it->second.record;
    return 0;
}

int THICKEN_SHEET_get_tolerance(Norvik::FEATURE_RECORD* feature, double* tolerance, logical* has_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, tolerance, has_tolerance);
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr || tolerance == nullptr || has_tolerance == nullptr) return 1;
    // Both outputs are written on success, the tolerance even when the flag is false, so callers
    // need to look at the flag. On an error neither is written.
    auto it = thicken_sheet_state().features.find(feature->Tag());
    if (it == thicken_sheet_state().features.end()) return FREC_ERR_NO_FEATURE;
    *tolerance = it->second.record.tolerance;
    *has_tolerance = it->second.has_tolerance;
    return 0;
}

int THICKEN_SHEET_set_tolerance(Norvik::FEATURE_RECORD* feature, double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, tolerance);
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr) return 1;
    auto it = thicken_sheet_state().features.find(feature->Tag());
    if (it == thicken_sheet_state().features.end()) return FREC_ERR_NO_FEATURE;
    // This is the same field that THICKEN_SHEET_get_data returns, so the new tolerance shows up
    // there too.
    it->second.record.tolerance = tolerance;
    it->second.has_tolerance = true;
    return 0;
}

double JQ_SESSION_ask_precision() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<double>(1.0e-8);
}

double JQ_SESSION_ask_angle_precision() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<double>(1.0e-11);
}

namespace Norvik {
void UICOMP_thicken_sheet::AskExpressionHandles(int count, void** handles) {
    hx::HostCall call(HX_CALL_SITE("UICOMP_thicken_sheet::AskExpressionHandles"), count, handles);
    // At most two entries are written: a count of 5 fills handles[0] and handles[1] and leaves the
    // rest alone. The pointers lead into this component and are good only as long as it lives.
    for (int i = 0; handles != nullptr && i < count && i < 2; ++i) handles[i] = &handles_[i];
}
}  // namespace Norvik

namespace hx::thicken {
// The pointer refers to the map's own entry. Adding other features does not move it, but a state
// reset ends its life.
const Stored* find(tag_t feature) {
    auto it = thicken_sheet_state().features.find(feature);
    return it == thicken_sheet_state().features.end() ? nullptr : &it->second;
}
// Going through kept_copy keeps the rule that stored records have no failed faces, whatever the
// caller passes.
void set(tag_t feature, const Stored& stored) { thicken_sheet_state().features[feature] = {kept_copy(stored.record), stored.has_tolerance}; }
// Failures queue at the back and are taken from the front, so lining up 2 and then 3 fails the
// next two calls in that order.
void fail_next(int code, std::vector<tag_t> faces) { thicken_sheet_state().next_failures.push_back(Failure{code, std::move(faces)}); }
}  // namespace hx::thicken
