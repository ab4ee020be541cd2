/*
 * Answers queries about feature parameters from two sources: a result programmed for the call, or
 * data that a test stored for the parameters object. Most queries only record the call and pass on
 * its result. The child-feature, point and link-source queries fall back on maps keyed by the
 * object's address, which the setters in hx::hole and hx::points fill. Those queries clear their
 * output first, then honour a programmed answer, and look in the map last. Registered resets empty
 * the maps, so stored data has to be set again after a reset.
 */
#include "hxmodel/feature_parms_queries.h"

#include <algorithm>
#include <map>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "standin/host_state.h"

namespace {

// Keys are compared as addresses and not dereferenced here, so a setter may be given an object in
// any state. An entry stays until it is set again or the reset clears the map.
std::map<Norvik::FEATURE_PARMS*, std::vector<tag_t>>& series_children() {
    static std::map<Norvik::FEATURE_PARMS*, std::vector<tag_t>> children;
    return children;
}

std::map<Norvik::FEATURE_PARMS*, std::vector<tag_t>>& feature_points() {
    static std::map<Norvik::FEATURE_PARMS*, std::vector<tag_t>> points;
    return points;
}

const hx::StateRegistrar reset_series{"hole series", [] { series_children().clear(); }};
// The name is held as a string because LINKED_HOLE_ask_link_source hands out a pointer to its
// characters, so the text has to outlive the call.
struct LinkSource {
    int state = 0;
    std::string first_part_name;
};

std::map<Norvik::FEATURE_PARMS*, LinkSource>& link_sources() {
    static std::map<Norvik::FEATURE_PARMS*, LinkSource> sources;
    return sources;
}

const hx::StateRegistrar reset_link_sources{"hole link sources", [] { link_sources().clear(); }};
const hx::StateRegistrar reset_points{"point features", [] { feature_points().clear(); }};

// An allocated copy of `tags` (null for none) and its count.
int copy_tags(const std::vector<tag_t>& tags, tag_t** out) {
    // A caller may pass null to ask for the count alone. For an empty list *out is not written, so
    // the callers here set it to null beforehand.
    if (out == nullptr || tags.empty()) return static_cast<int>(tags.size());
    *out = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    // The count is the answer: no block for it is the host's error, not "none".
    if (*out == nullptr)
        ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for %zu feature tags", tags.size());
    // The caller gets its own block: three stored tags give the answer 3 and an array of three,
    // and changing or freeing it leaves the stored list alone.
    std::copy(tags.begin(), tags.end(), *out);
    return static_cast<int>(tags.size());
}

}  // namespace

int SMART_COLLECTOR_ask_test_kind(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(HX_CALL_SITE(__func__), parms); }
int HOLE_PACKAGE_ask_hole_form(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(HX_CALL_SITE(__func__), parms); }
// The sense is the reverse of the name: non-zero stops the edit, so the default 0 of this and the
// next two checks lets it go on.
int HolePackageAskDrillSizeTableValid(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(HX_CALL_SITE(__func__), parms); }
int HolePackageAskScrewTableValid(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(HX_CALL_SITE(__func__), parms); }
int HolePackageAskThreadTableValid(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(HX_CALL_SITE(__func__), parms); }
// Nothing is loaded here. The default 0 reports the part as loaded, so a test of the failing path
// has to program another code.
int EnsurePartLoaded(tag_t part) { return hx::recorded<int>(HX_CALL_SITE(__func__), part); }

int HOLE_ORCHESTRATOR_ask_child_features(Norvik::FEATURE_PARMS* parms, tag_t** children) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, children);
    // Cleared before the programmed answer is taken, so a programmed count comes with a null array
    // and not with whatever the caller's pointer held.
    if (children) *children = nullptr;
    if (call.programmed()) return call.result<int>();
    auto it = series_children().find(parms);
    return it == series_children().end() ? 0 : copy_tags(it->second, children);
}

namespace hx::hole {
// State and name are replaced together. Setting them again can invalidate a name pointer handed
// out earlier for the same object.
void set_link_source(Norvik::FEATURE_PARMS* linked, int state, std::string first_part_name) {
    link_sources()[linked] = {state, std::move(first_part_name)};
}
// Replaces the earlier list. An empty list gives the same answer as no entry: 0 and a null array.
void set_series_children(Norvik::FEATURE_PARMS* orchestrator, std::vector<tag_t> children) {
    series_children()[orchestrator] = std::move(children);
}
}  // namespace hx::hole

void HOLE_PACKAGE_list_information(Norvik::FEATURE_PARMS* parms, unsigned option) {
    hx::recorded<void>(HX_CALL_SITE(__func__), parms, option);
}

tag_t MODIFYSRF_ask_parent_fref(Norvik::FEATURE_PARMS* parms) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), parms); }
int MODIFYSRF_ask_match_edge_type(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(HX_CALL_SITE(__func__), parms); }
tag_t EDGE_SYMMETRY_ask_face_to_edit(Norvik::FEATURE_PARMS* parms) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), parms); }
tag_t ABC_ask_defined_object(Norvik::FEATURE_PARMS* parms) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), parms); }

// Follows the same order as HOLE_ORCHESTRATOR_ask_child_features: clear the output, take a
// programmed count, then copy the stored tags.
int POINTS_ask_points(Norvik::FEATURE_PARMS* parms, tag_t** points) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, points);
    if (points) *points = nullptr;
    if (call.programmed()) return call.result<int>();
    auto it = feature_points().find(parms);
    return it == feature_points().end() ? 0 : copy_tags(it->second, points);
}

namespace hx::points {
void set_points(Norvik::FEATURE_PARMS* parms, std::vector<tag_t> points) { feature_points()[parms] = std::move(points); }
}  // namespace hx::points

logical HOLE_PACKAGE_ask_direction_not_along_vector(Norvik::FEATURE_PARMS* parms) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), parms);
}
logical HOLE_PACKAGE_ask_point_section_linked(Norvik::FEATURE_PARMS* parms) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), parms);
}
tag_t LINKED_HOLE_ask_parent_feature(Norvik::FEATURE_PARMS* parms) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), parms); }
tag_t LINKED_HOLE_ask_xform(Norvik::FEATURE_PARMS* parms) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), parms); }

int LINKED_HOLE_ask_link_source(Norvik::FEATURE_PARMS* parms, const char** first_part_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, first_part_name);
    if (first_part_name) *first_part_name = nullptr;
    if (call.programmed()) return call.result<int>();
    auto it = link_sources().find(parms);
    // No entry means state 0 and a null name. An entry hands out its name whatever its state, and
    // an unset name comes back as an empty string, not null.
    if (it == link_sources().end()) return 0;
    // The pointer reaches into the map entry, so the caller must not free it, and it ends with the
    // entry at a reset.
    if (first_part_name) *first_part_name = it->second.first_part_name.c_str();
    return it->second.state;
}
