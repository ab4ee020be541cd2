// The quilt service: the tolerance check and the quilt feature, a one-face
// sheet of the work part under a feature of its own class.
#include "hxmodel/quilt.h"

#include <algorithm>
#include <array>
#include <optional>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/model_table.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {
OM::ClassId QUILT_feature_parmsClassId = 0;
}

namespace {

// The names stand in the order in which QUILT_create_frec hands its arguments to HostCall; a new
// argument has to be added at the same place in both.
const hx::ParameterNames create_frec_names{
    "QUILT_create_frec",
    {"projection_type", "vector", "driver_type", "show_check_points", "check_overlaps", "primary", "cross", "driver",
     "n_targets", "targets", "projection_limit", "inside_distance", "inside_angle", "edge_distance", "edge_angle",
     "tolerance_achieved", "u_poles", "v_poles", "feature"}};
// Zero-based position of "feature" in the list above: projection_type is 0, targets 9, v_poles 17,
// feature 18. A programmed answer keys its outs by this position, so inserting a name before it
// shifts the number.
constexpr int kFeatureOut = 18;

// The row holds the address of the class id, not its value, so code here reads the id through the
// variable at the time of each call.
const hx::feature::ParmsClassRow quilt_rows[] = {
    {"Norvik::QUILT_feature_parms", &Norvik::QUILT_feature_parmsClassId, nullptr},
};
const hx::feature::ParmsClassTable quilt_classes{quilt_rows};

// What create leaves for a test to read, and what a test sets for create to report. The optional
// tells "no request yet" from a request full of defaults.
struct QuiltState {
    std::optional<hx::quilt::Request> last;
    bool tolerance_achieved = true;
};

// A function-local static is built on first use, so it is ready whatever order the files' static
// objects are initialised in.
QuiltState& quilt_state() {
    static QuiltState s;
    return s;
}

// A quilt feature's inputs and the expressions its texts live in.
struct Kept {
    hx::quilt::Stored inputs;
    // Slot i is the expression made from inputs.texts[i]. QUILT_update_frec edits by the same
    // index, so the two orders must stay equal.
    tag_t expressions[5] = {};  // inside distance, inside angle, edge distance, edge angle, projection limit
};

// Keyed by the feature's tag. A change puts a whole new record under the tag instead of writing
// into the stored one.
hx::model::LoggedTable<Kept>& kept() {
    static hx::model::LoggedTable<Kept> table;
    return table;
}

// Clears both the request state and the kept inputs, so that neither carries over a reset.
const hx::StateRegistrar reset_quilts{"quilt surfaces", [] {
                                          quilt_state() = QuiltState{};
                                          kept().clear();
                                      }};

using hx::feature::live_tag;

// Null when the tag has no kept inputs, which the readers below take to mean "not a quilt".
const Kept* kept_of(FEATURE_RECORD_p_t feature) { return kept().find(live_tag(feature)); }

// The texts in the order of the stored expressions.
std::array<std::string, 5> expression_order(const char* limit, const char* in_distance, const char* in_angle,
                                            const char* edge_distance, const char* edge_angle) {
    // Callers pass the projection limit first, but it is stored last: the call order "10", "0.01",
    // "1", "0.1", "5" becomes "0.01", "1", "0.1", "5", "10".
    const char* texts[] = {in_distance, in_angle, edge_distance, edge_angle, limit};
    std::array<std::string, 5> out;
    // A null text becomes an empty string, since a std::string must not be built from a null
    // pointer. Whether an empty text is acceptable is left to the evaluation.
    for (int i = 0; i < 5; ++i) out[i] = texts[i] ? texts[i] : "";
    return out;
}

// Only the evaluator's return code matters; the value is thrown away. It stops at the first text
// that fails.
bool all_evaluate(tag_t part, const std::array<std::string, 5>& texts) {
    double value = 0;
    return std::all_of(texts.begin(), texts.end(), [&](const std::string& t) {
        return EXP_ask_value_of_exp_str(part, t.c_str(), &value) == 0;
    });
}

// Keeps the inputs beside the feature, with expressions made in its part.
bool keep(tag_t feature, const hx::quilt::Stored& inputs) {
    const tag_t part = hx::feature::part_of(hx::feature::record(feature));
    const std::array<std::string, 5> texts = {inputs.texts[0], inputs.texts[1], inputs.texts[2], inputs.texts[3],
                                              inputs.texts[4]};
    // All five texts are tried before the first expression is made, so a bad text leaves the part
    // without new expressions and the table as it was.
    if (!all_evaluate(part, texts)) return false;
    Kept k{inputs, {}};
    for (int i = 0; i < 5; ++i)
        if (EXP_create_system_exp(part, texts[i].c_str(), &k.expressions[i]) != 0) return false;
    // The record is stored only once all five expressions exist; an earlier return leaves any
    // previous record of the feature in place.
    kept().put(feature, std::move(k), "quilt inputs");
    return true;
}

// Declared ahead because QUILT_create_frec uses them; the definitions are in the second unnamed
// namespace, which within one source file is the same namespace.
bool driver_usable(int driver_type, const CMP_profile_s* primary, const CMP_profile_s* cross, tag_t driver);
bool targets_usable(int driver_type, const std::vector<tag_t>& targets);

// A profile whose strings are all empty counts as having none, just like a null profile.
bool has_strings(const CMP_profile_s* profile) {
    if (profile == nullptr) return false;
    // Held in a local so that begin and end come from the same container.
    const auto strings = hx::profile::strings_of(profile);
    return std::any_of(strings.begin(), strings.end(), [](const auto& s) { return !s.empty(); });
}

using hx::entity::is_face;

// Counts over all strings: strings of 3 and 2 curves give 5, from which create reports 7 poles.
// Create calls it only for driver type 0, after has_strings has turned away null profiles.
int curves_in(const CMP_profile_s* profile) {
    int n = 0;
    for (const auto& s : hx::profile::strings_of(profile)) n += static_cast<int>(s.size());
    return n;
}

}  // namespace

int QUILT_verify_tolerances(double inside_distance, double inside_angle, double edge_distance, double edge_angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), inside_distance, inside_angle, edge_distance, edge_angle);
    // A programmed answer wins before any argument is looked at; the other host functions here
    // that test programmed() work the same way.
    if (call.programmed()) return call.result<int>();
    // Tested before the upper bound, so an inside angle of 0 with an edge angle of 120 answers
    // QUILT_TOLERANCE_NOT_POSITIVE, not QUILT_ANGLE_ABOVE_90.
    if (inside_distance <= 0 || inside_angle <= 0 || edge_distance <= 0 || edge_angle <= 0)
        return QUILT_TOLERANCE_NOT_POSITIVE;
    // Exactly 90 degrees is accepted.
    if (inside_angle > 90 || edge_angle > 90) return QUILT_ANGLE_ABOVE_90;
    return 0;
}

int QUILT_create_frec(int projection_type, const double vector[3], int driver_type, int show_check_points,
                      int check_overlaps, const CMP_profile_s* primary, const CMP_profile_s* cross, tag_t driver,
                      int n_targets, const tag_t* targets, const char* projection_limit, const char* inside_distance,
                      const char* inside_angle, const char* edge_distance, const char* edge_angle,
                      int* tolerance_achieved, int* u_poles, int* v_poles, FEATURE_RECORD_p_t* feature) {
    // The outs start cleared; a programmed answer may fill them (the
    // feature by the tag of a feature record).
    for (int* out : {tolerance_achieved, u_poles, v_poles})
        if (out) *out = 0;
    if (feature) *feature = nullptr;
    // Arguments follow create_frec_names one for one. The vector and the targets are wrapped with
    // their lengths, as a bare pointer does not tell how many values it has.
    hx::HostCall call(HX_CALL_SITE(__func__), projection_type, hx::RealsArg<3>{vector}, driver_type, show_check_points,
                      check_overlaps, primary, cross, driver, n_targets, hx::TagsArg{targets, n_targets}, projection_limit,
                      inside_distance, inside_angle, edge_distance, edge_angle, tolerance_achieved, u_poles, v_poles,
                      feature);
    if (const hx::Answer* answer = call.programmed()) {
        // The answer holds the feature as a number, which is turned into a tag and then into its
        // record. Without such an out, *feature stays null.
        if (auto it = answer->outs.find(kFeatureOut); it != answer->outs.end() && feature != nullptr)
            *feature = hx::feature::record(static_cast<tag_t>(it->second));
        return call.result<int>();
    }
    // All four outs are written without a test further down, so a null one is refused here. This
    // comes after the programmed answer, which is therefore returned even when outs are null.
    if (tolerance_achieved == nullptr || u_poles == nullptr || v_poles == nullptr || feature == nullptr)
        return QUILT_ERR_BAD_INPUT;

    hx::quilt::Request r;
    r.projection_type = projection_type;
    // With a null vector the request keeps its zeros.
    if (vector) std::copy(vector, vector + 3, r.vector);
    r.driver_type = driver_type;
    r.show_check_points = show_check_points;
    r.check_overlaps = check_overlaps;
    if (primary) r.primary = hx::profile::strings_of(primary);
    if (cross) r.cross = hx::profile::strings_of(cross);
    r.driver = driver;
    // A negative count is taken as zero; otherwise the end pointer would lie before the start.
    if (targets) r.targets.assign(targets, targets + std::max(n_targets, 0));
    // Call order with the limit first, as Request documents it; Stored uses the other order, so
    // the two arrays cannot be copied across directly.
    const char* texts[] = {projection_limit, inside_distance, inside_angle, edge_distance, edge_angle};
    for (int i = 0; i < 5; ++i) r.texts[i] = texts[i] ? texts[i] : "";
    // Recorded before the driver and targets are checked, so last_request also shows a call that
    // is then refused. Programmed calls and calls with a null out do not get this far.
    quilt_state().last = r;

    if (!driver_usable(driver_type, primary, cross, driver) || !targets_usable(driver_type, r.targets))
        return QUILT_ERR_BAD_INPUT;

    const tag_t part = CONTEXT_ask_work_part();
    // The sheet is the same single B-surface face for every quilt; the driver, vector and targets
    // are kept as data and do not shape it.
    const tag_t sheet = hx::entity::create_body(part, true, {hx::entity::FaceSpec{JQ_SURF_BSURF, {0, 0, 0}, {0, 0, 1}}});
    const tag_t created =
        sheet == NULL_TAG ? NULL_TAG : hx::feature::create_feature(part, {Norvik::QUILT_feature_parmsClassId, "QUILT", {sheet}});
    // Covers both failures, since a null sheet already made created null.
    if (created == NULL_TAG) return QUILT_ERR_BAD_INPUT;
    *feature = hx::feature::record(created);
    hx::quilt::Stored inputs;
    inputs.projection_type = r.projection_type;
    // Copied from the request, so a null vector is stored as zeros and not as the (0, 0, 1) that
    // Stored starts with.
    std::copy(r.vector, r.vector + 3, inputs.vector);
    inputs.driver_type = r.driver_type;
    inputs.check_overlaps = r.check_overlaps;
    inputs.primary = r.primary;
    inputs.cross = r.cross;
    inputs.driver = r.driver;
    inputs.targets = r.targets;
    // Rebuilt from the arguments because r.texts has the limit first, while Stored and the
    // expressions have it last.
    const auto ordered = expression_order(projection_limit, inside_distance, inside_angle, edge_distance, edge_angle);
    std::copy(ordered.begin(), ordered.end(), inputs.texts);
    keep(created, inputs);
    *tolerance_achieved = quilt_state().tolerance_achieved ? 1 : 0;
    // A mesh's poles follow its curves; a face driver is refitted on a fixed grid.
    *u_poles = driver_type == 0 ? curves_in(primary) + 2 : 8;
    *v_poles = driver_type == 0 ? curves_in(cross) + 2 : 8;
    return 0;
}

namespace {

// Type 0 looks only at the two profiles and ignores the driver; types 1 and 2 look only at the
// driver. Another number, such as 3, is refused whatever else is passed.
bool driver_usable(int driver_type, const CMP_profile_s* primary, const CMP_profile_s* cross, tag_t driver) {
    return driver_type == 0 ? has_strings(primary) && has_strings(cross)
                            : (driver_type == 1 || driver_type == 2) && is_face(driver);
}

// Type 2 takes any target list, even an empty one. For the other types emptiness is tested
// separately, because all_of is true for an empty range.
bool targets_usable(int driver_type, const std::vector<tag_t>& targets) {
    return driver_type == 2 || (!targets.empty() && std::all_of(targets.begin(), targets.end(), is_face));
}

// A string list of the host allocator holding the strings.
void give_strings(const std::vector<std::vector<tag_t>>& strings, CMP_STRING_s* out) {
    if (out == nullptr) return;
    // Initialised first, so the caller gets a valid empty list when there is nothing to hold.
    CMP_init_string_list(out);
    std::vector<int> counts;
    std::vector<tag_t> items;
    // The strings are flattened into lengths and one run of tags, with empty strings dropped: {11,
    // 12}, {}, {13} becomes counts 2, 1 and items 11, 12, 13.
    for (const auto& s : strings) {
        if (s.empty()) continue;
        counts.push_back(static_cast<int>(s.size()));
        items.insert(items.end(), s.begin(), s.end());
    }
    if (!counts.empty())
        CMP_create_string_list(static_cast<int>(counts.size()), counts.data(), items.data(), nullptr, out);
}

// Copies into a raw host block that the caller frees with SM_free. No constructors run, so T has
// to be a plain type such as tag_t.
template <typename T>
T* host_copy(const T* values, int count) {
    // Nothing to copy gives null, the same answer as a failed allocation.
    if (count <= 0) return nullptr;
    T* block = static_cast<T*>(SM_alloc(static_cast<std::size_t>(count) * sizeof(T)));
    if (block) std::copy(values, values + count, block);
    return block;
}

}  // namespace

int QUILT_ask_driver_method(FEATURE_RECORD_p_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    if (call.programmed()) return call.result<int>();
    const Kept* k = kept_of(feature);
    // The failure answer is -1 because 0 is a real driver type.
    return k ? k->inputs.driver_type : -1;
}

int QUILT_read_frec(FEATURE_RECORD_p_t feature, int* projection_type, double vector[3], int* driver_type,
                    int* check_overlaps, CMP_STRING_s* primary, CMP_STRING_s* cross, tag_t* driver, int* n_targets,
                    tag_t** targets, tag_t** expressions) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    // The lists, count and blocks are emptied before any return, so a caller may free them on
    // every path. The plain outs, such as driver_type and vector, are written only on success.
    if (primary) CMP_init_string_list(primary);
    if (cross) CMP_init_string_list(cross);
    if (n_targets) *n_targets = 0;
    if (targets) *targets = nullptr;
    if (expressions) *expressions = nullptr;
    if (call.programmed()) return call.result<int>();
    const Kept* k = kept_of(feature);
    if (k == nullptr) return QUILT_ERR_NOT_A_QUILT;
    const hx::quilt::Stored& in = k->inputs;
    if (projection_type) *projection_type = in.projection_type;
    if (vector) std::copy(in.vector, in.vector + 3, vector);
    if (driver_type) *driver_type = in.driver_type;
    if (check_overlaps) *check_overlaps = in.check_overlaps;
    if (driver) *driver = in.driver;
    give_strings(in.primary, primary);
    give_strings(in.cross, cross);
    // Targets are handed out only when the caller takes both block and count. The count follows
    // the block, so a failed allocation reads as 0 targets and not as a count with a null pointer.
    if (n_targets && targets) {
        *targets = host_copy(in.targets.data(), static_cast<int>(in.targets.size()));
        *n_targets = *targets ? static_cast<int>(in.targets.size()) : 0;
    }
    // The tags are those of the feature's own expressions; only the array holding them is new.
    if (expressions) *expressions = host_copy(k->expressions, 5);
    return 0;
}

int QUILT_update_frec(FEATURE_RECORD_p_t feature, int projection_type, const double vector[3], int driver_type,
                      int check_overlaps, const CMP_profile_s* primary, const CMP_profile_s* cross, tag_t driver,
                      int n_targets, const tag_t* targets, const char* projection_limit, const char* inside_distance,
                      const char* inside_angle, const char* edge_distance, const char* edge_angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, projection_type, driver_type, check_overlaps, driver, n_targets,
                      projection_limit, inside_distance, inside_angle, edge_distance, edge_angle);
    if (call.programmed()) return call.result<int>();
    const tag_t tag = live_tag(feature);
    const Kept* k = kept().find(tag);
    if (k == nullptr) return QUILT_ERR_NOT_A_QUILT;
    std::vector<tag_t> target_list;
    if (targets) target_list.assign(targets, targets + std::max(n_targets, 0));
    // Every refusal, this one and the text check, comes before the first edit, which is what
    // leaves the feature unchanged on an error.
    if (!driver_usable(driver_type, primary, cross, driver) || !targets_usable(driver_type, target_list))
        return QUILT_ERR_BAD_INPUT;
    const auto texts = expression_order(projection_limit, inside_distance, inside_angle, edge_distance, edge_angle);
    if (!all_evaluate(hx::feature::part_of(feature), texts)) return QUILT_ERR_BAD_TEXT;
    // Works on a copy, so the stored record stays whole until put replaces it.
    Kept next = *k;
    hx::quilt::Stored& in = next.inputs;
    in.projection_type = projection_type;
    // A null vector keeps the old direction, whereas a null profile below empties the stored
    // curves.
    if (vector) std::copy(vector, vector + 3, in.vector);
    in.driver_type = driver_type;
    in.check_overlaps = check_overlaps;
    in.primary = primary ? hx::profile::strings_of(primary) : std::vector<std::vector<tag_t>>{};
    in.cross = cross ? hx::profile::strings_of(cross) : std::vector<std::vector<tag_t>>{};
    in.driver = driver;
    in.targets = target_list;
    std::copy(texts.begin(), texts.end(), in.texts);
    // The existing expressions are edited, not replaced, so tags handed out earlier by
    // QUILT_read_frec still name this feature's expressions.
    for (int i = 0; i < 5; ++i) EXP_edit_exp(next.expressions[i], texts[static_cast<std::size_t>(i)].c_str());
    kept().put(tag, std::move(next), "quilt inputs");
    return 0;
}

logical QUILT_is_a_quilt_face(FEATURE_RECORD_p_t feature, tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, face);
    if (call.programmed()) return call.result<logical>();
    const tag_t tag = live_tag(feature);
    // A feature without kept quilt inputs is answered false before its bodies are asked for.
    if (tag == NULL_TAG || !kept().has(tag)) return false;
    const tag_t body = ES_solid_ask_parent_body(face);
    const std::vector<tag_t> bodies = hx::feature::bodies_of(tag);
    // The test is by body: the face belongs when its parent body is one of the feature's bodies. A
    // face without a parent body is refused first.
    return body != NULL_TAG && std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

int CMP_delete_cmp(CMP_profile_s* profile) { return hx::recorded<int>(HX_CALL_SITE(__func__), profile); }

namespace hx::quilt {
// The class is checked before keep, so inputs cannot be put under another kind of feature. On
// success the new record replaces the old one together with its expression tags.
bool set_feature(tag_t feature, const Stored& stored) {
    if (!OM_check_ptr_class(hx::feature::parms_of(feature), Norvik::QUILT_feature_parmsClassId)) return false;
    return keep(feature, stored);
}

// Points into the shared state: the next create overwrites what it shows and a reset ends it, so
// copy what must last.
const Request* last_request() { return quilt_state().last ? &*quilt_state().last : nullptr; }
// Stays in force for later creates until it is set again or the state is reset, which brings back
// true.
void set_tolerance_achieved(bool achieved) { quilt_state().tolerance_achieved = achieved; }
}  // namespace hx::quilt
