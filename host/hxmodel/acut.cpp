// Assembly cuts of the stand-in: the feature on its targets, with the
// subtract features a test gave it.
#include "hxmodel/acut.h"

#include <map>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {
OM::ClassId ACUT_parmsClassId;
namespace {
const hx::feature::ParmsClassRow rows[] = {{"Norvik::ACUT_parms", &ACUT_parmsClassId, nullptr}};
const hx::feature::ParmsClassTable declared{rows};
}  // namespace
}  // namespace Norvik

namespace {

// Keyed by the cut's feature tag. The lists come only from set_subtract_features; creating or
// recreating a cut does not touch them.
std::map<tag_t, std::vector<tag_t>>& subtracts() {
    static std::map<tag_t, std::vector<tag_t>> s;
    return s;
}

// The bodies and hide setting of one cut. The vectors own copies of the tags, so the caller's
// arrays need not outlive the call that passed them.
struct Kept {
    std::vector<tag_t> targets, tools;
    bool hide_tools = false;
};
std::map<tag_t, Kept>& kept() {
    static std::map<tag_t, Kept> k;
    return k;
}

// Both maps are keyed by feature tag and are emptied together, so no entry can attach itself to a
// later feature that gets the same tag.
const hx::StateRegistrar reset_cuts{"assembly cuts", [] {
    subtracts().clear();
    kept().clear();
}};

// Builds the vectors straight from pointer ranges, so the counts must not be negative and the
// pointers must be valid. Both callers run check_bodies first for that reason.
Kept keep(int n_targets, const tag_t* targets, int n_tools, const tag_t* tools, logical hide_tools) {
    return Kept{{targets, targets + n_targets}, {tools, tools + n_tools}, hide_tools != 0};
}

// A host block of the tags (null for none); false when memory runs out.
bool hand_out(const std::vector<tag_t>& tags, int* count, tag_t** out) {
    *count = 0;
    *out = nullptr;
    // An empty list is a success with null and 0, so a caller has to tell failure by the return
    // value and not by the null block.
    if (tags.empty()) return true;
    *out = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (*out == nullptr) return false;
    for (std::size_t i = 0; i < tags.size(); ++i) (*out)[i] = tags[i];
    *count = static_cast<int>(tags.size());
    return true;
}

// A null from live() ends the test before Tag() is read. After that the class of the feature's
// parms decides, so live features of other kinds are turned away too.
bool is_cut(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    return live != nullptr && OM_check_ptr_class(hx::feature::parms_of(live->Tag()), Norvik::ACUT_parmsClassId);
}

// Tools are checked before targets: when both are missing, the answer is ACUT_ERR_NO_TOOLS.
int check_bodies(int n_targets, const tag_t* targets, int n_tools, const tag_t* tools) {
    if (n_tools <= 0 || tools == nullptr) return ACUT_ERR_NO_TOOLS;
    if (n_targets <= 0 || targets == nullptr) return ACUT_ERR_NO_TARGETS;
    return 0;
}

}  // namespace

int ACUT_create(tag_t part, logical hide_tools, int n_targets, const tag_t* targets, int n_tools, const tag_t* tools,
                Norvik::FEATURE_RECORD** feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, hide_tools, n_targets, targets, n_tools, tools, feature);
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr) return FREC_ERR_NO_FEATURE;
    // The bodies are checked before the feature is created, so a cut error leaves no feature
    // behind and *feature untouched.
    if (int status = check_bodies(n_targets, targets, n_tools, tools); status != 0) return status;
    tag_t tag = hx::feature::create_feature(part, {Norvik::ACUT_parmsClassId, "Assembly Cut", {}});
    if (tag == NULL_TAG) return FREC_ERR_NO_FEATURE;
    *feature = hx::feature::record(tag);
    // Stored under the new tag; ACUT_ask_parms and ACUT_recreate find the data again through
    // feature->Tag().
    kept()[tag] = keep(n_targets, targets, n_tools, tools, hide_tools);
    return 0;
}

int ACUT_recreate(Norvik::FEATURE_RECORD* feature, int n_targets, const tag_t* targets, int n_tools,
                  const tag_t* tools, logical hide_tools) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, n_targets, targets, n_tools, tools, hide_tools);
    if (call.programmed()) return call.result<int>();
    if (!is_cut(feature)) return FREC_ERR_NO_FEATURE;
    if (int status = check_bodies(n_targets, targets, n_tools, tools); status != 0) return status;
    // Replaces targets, tools and hide setting as a whole; nothing of the old set is merged in.
    // The feature keeps its tag and its subtract features.
    kept()[feature->Tag()] = keep(n_targets, targets, n_tools, tools, hide_tools);
    hx::journal().add_event("acut.recreated", std::to_string(feature->Tag()));
    return 0;
}

int ACUT_ask_parms(Norvik::FEATURE_RECORD* feature, int* n_targets, tag_t** targets, int* n_tools, tag_t** tools,
                   logical* hide_tools) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, n_targets, targets, n_tools, tools, hide_tools);
    if (call.programmed()) return call.result<int>();
    if (!is_cut(feature) || !n_targets || !targets || !n_tools || !tools || !hide_tools) return FREC_ERR_NO_FEATURE;
    // A cut with no entry yet gets an empty one here, which reads as no targets, no tools and
    // tools not hidden.
    const Kept& k = kept()[feature->Tag()];
    if (!hand_out(k.targets, n_targets, targets)) return FREC_ERR_NO_MEMORY;
    // When the second block cannot be had, the first is freed and its outputs are cleared, so the
    // caller receives both blocks or neither and has nothing to free after an error.
    if (!hand_out(k.tools, n_tools, tools)) {
        SM_free(*targets);
        *targets = nullptr;
        *n_targets = 0;
        return FREC_ERR_NO_MEMORY;
    }
    *hide_tools = k.hide_tools;
    return 0;
}

int ACUT_ask_subtract_frecs_of_acut(Norvik::FEATURE_RECORD* feature, int* count, Norvik::FEATURE_RECORD*** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, count, frecs);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || frecs == nullptr) return FREC_ERR_NO_FEATURE;
    *count = 0;
    *frecs = nullptr;
    // The outputs are already cleared at this point, so a feature that is not a cut still leaves
    // the caller with 0 and null.
    if (!is_cut(feature)) return FREC_ERR_NO_FEATURE;
    std::vector<Norvik::FEATURE_RECORD*> live;
    // Tags that no longer give a record are skipped, so the count can be lower than what was set:
    // three tags, one of them without a record, give 2.
    for (tag_t t : subtracts()[feature->Tag()])
        if (Norvik::FEATURE_RECORD* r = hx::feature::record(t)) live.push_back(r);
    if (live.empty()) return 0;
    *frecs = static_cast<Norvik::FEATURE_RECORD**>(SM_alloc(live.size() * sizeof(Norvik::FEATURE_RECORD*)));
    if (*frecs == nullptr) return FREC_ERR_NO_MEMORY;
    for (std::size_t i = 0; i < live.size(); ++i) (*frecs)[i] = live[i];
    *count = static_cast<int>(live.size());
    return 0;
}

// Feature-level results such as FREC_ERR_NO_FEATURE are not in this list, although the functions
// above return them as well.
logical ACUT_is_acut_error(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    if (call.programmed()) return call.result<logical>();
    return code == ACUT_ERR_NO_INTERSECTION || code == ACUT_ERR_NO_TOOLS || code == ACUT_ERR_NO_TARGETS;
}

namespace hx::acut {
// Replaces any earlier list for the tag. The tag is not checked here;
// ACUT_ask_subtract_frecs_of_acut tests for a cut when it reads.
void set_subtract_features(tag_t cut, std::vector<tag_t> features) { subtracts()[cut] = std::move(features); }
}  // namespace hx::acut
