// Sweep services of the create commands (sweep along a guide, tube): the
// section's loops and normal, the solid condition, the creation of one
// feature per loop, and the release of what the host made for the record.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxmodel/sweep.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

using Point = std::array<double, 3>;

// The squared distance is held against the squared tolerance, so no square root is needed, and a
// gap equal to the tolerance still counts as a meeting: with tolerance 5, (0,0,0) and (3,4,0) give
// 25 <= 25.
bool meet(const Point& a, const Point& b, double tolerance) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz <= tolerance * tolerance;
}

// The curves of the string split into chains joined end to end, in the
// order of their first curve; each chain closed or open.
struct Loop {
    std::vector<tag_t> curves;
    bool closed = false;
};

// Takes the first unused curve as the seed of a chain and adds curves at its end until none fits.
// Each list entry lands in exactly one loop, and a non-empty list gives at least one loop, which
// SWEEP__ask_init_section relies on when it reads loops[0].
std::vector<Loop> loops_of(const std::vector<tag_t>& curves, double tolerance) {
    std::vector<Loop> loops;
    std::vector<bool> used(curves.size(), false);
    for (std::size_t first = 0; first < curves.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        Loop loop{{curves[first]}, false};
        Point start{}, end{};
        // Without its ends a curve can't be joined to others, so it becomes an open loop of its
        // own.
        if (!hx::skin::curve_ends(curves[first], &start, &end)) {
            loops.push_back(loop);
            continue;
        }
        // The list is scanned again after each pass that added something, because a curve early in
        // the list may fit only once a later one has moved the end.
        for (bool grown = true; grown;) {
            grown = false;
            for (std::size_t i = 0; i < curves.size(); ++i) {
                Point a{}, b{};
                if (used[i] || !hx::skin::curve_ends(curves[i], &a, &b)) continue;
                if (meet(a, end, tolerance) || meet(b, end, tolerance)) {
                    // The curve may run either way, so the chain goes on from the end that did not
                    // meet. With the end at (1,0,0), a curve from (1,1,0) to (1,0,0) meets with b
                    // and moves the end to (1,1,0).
                    end = meet(a, end, tolerance) ? b : a;
                    loop.curves.push_back(curves[i]);
                    used[i] = grown = true;
                }
            }
        }
        // start is still that of the seed curve, so a single curve whose own two ends meet also
        // counts as closed.
        loop.closed = meet(start, end, tolerance);
        loops.push_back(loop);
    }
    return loops;
}

// Copies the tags into a block from SM_alloc, which the caller owns and gives back with SM_free.
// Null means an empty list or a failed allocation.
tag_t* block_of(const std::vector<tag_t>& tags) {
    if (tags.empty()) return nullptr;
    auto* block = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (block) std::copy(tags.begin(), tags.end(), block);
    return block;
}

// The unit normal of the curves' points; false when they span no plane.
bool normal_of(const tag_t* curves, int count, double normal[3]) {
    std::vector<Point> points;
    for (int i = 0; i < count; ++i)
        if (const auto* p = hx::skin::curve_points(curves[i])) points.insert(points.end(), p->begin(), p->end());
    // Point 0 is the fixed origin, and the first pair of other points not in line with it decides
    // the normal, so its direction follows the order of the points. Fewer than three points give
    // false.
    for (std::size_t i = 1; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const Point& o = points[0];
            const double u[3] = {points[i][0] - o[0], points[i][1] - o[1], points[i][2] - o[2]};
            const double v[3] = {points[j][0] - o[0], points[j][1] - o[1], points[j][2] - o[2]};
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // Coincident or collinear points give a cross product near zero, and the next pair is
            // tried. For (0,0,0), (1,0,0) and (0,2,0) n is (0,0,2), its length 2 and the normal
            // (0,0,1). When no pair passes, normal keeps its old values.
            if (length > 1e-9) {
                for (int k = 0; k < 3; ++k) normal[k] = n[k] / length;
                return true;
            }
        }
    return false;
}

// The value part of "name=formula", or the text.
std::string formula_of(const char* text) {
    if (text == nullptr) return {};
    const char* equals = std::strchr(text, '=');
    // Cuts at the first equals sign: "d=5" gives "5", and "5" passes unchanged.
    return equals ? equals + 1 : text;
}

}  // namespace

// Chains the curves of the profile's first string into loops, writes these back as the profile's
// strings, and fills the record's section fields from the first loop.
int SWEEP__ask_init_section(SWEEP__ap_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr || record->section_profile == nullptr) return SWEEP_ERR_NO_SECTION;
    const auto strings = hx::profile::strings_of(record->section_profile);
    if (strings.empty() || strings[0].empty()) return SWEEP_ERR_NO_SECTION;
    const std::vector<Loop> loops = loops_of(strings[0], record->tolerances[0]);
    std::vector<std::vector<tag_t>> split;
    for (const Loop& loop : loops) split.push_back(loop.curves);
    // The reset has to wait until split is filled, since the loops are built from the strings the
    // profile held until now.
    CMP_reset_cmp_profile(record->section_profile);
    hx::profile::append_strings(record->section_profile, split, "section loops");
    SM_free(record->section_curves);
    record->section_curves = block_of(loops[0].curves);
    // A failed allocation gives count 0, so that pointer and count agree; normal_of then reads no
    // curve and section_planar becomes 0.
    record->section_count = record->section_curves ? static_cast<int>(loops[0].curves.size()) : 0;
    record->loop_count = static_cast<int>(loops.size());
    record->solid_section = loops[0].closed ? 1 : 0;
    record->section_planar = normal_of(record->section_curves, record->section_count, record->section_normal) ? 1 : 0;
    return 0;
}

// Needed after section_curves have changed, as by SWEEP__replace_string_objects, which leaves the
// normal as it was. If no plane is found, section_planar becomes 0 and section_normal keeps its
// earlier values.
int SWEEP_recomp_swept_profile_normal(SWEEP__ap_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return 1;
    record->section_planar = normal_of(record->section_curves, record->section_count, record->section_normal) ? 1 : 0;
    return 0;
}

// A null record counts as not solid, and either output pointer may be null.
int SWEEP__ask_solid_condition(SWEEP__ap_s* record, logical* solid, tag_t* target) {
    if (solid) *solid = record && record->solid_section ? 1 : 0;
    if (target) *target = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), record, solid, target);  // a programmed answer writes *solid and *target
    if (call.programmed()) return call.result<int>();
    int sheets_only = 0;
    wi_modeling_for_body_type(2, &sheets_only);
    // A nonzero answer overrides a closed section.
    if (sheets_only && solid) *solid = 0;
    return 0;
}
const hx::ParameterNames solid_condition_names{"SWEEP__ask_solid_condition", {"record", "solid", "target"}};

// True when the section has two or more loops and either offset is not zero within 1e-10. The sign
// does not matter: offset -0.5 with two loops gives true, with one loop false.
logical stop_offsets_with_inner_loops(const SWEEP__ap_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<logical>();
    if (record == nullptr || record->loop_count < 2) return false;
    return std::fabs(record->offsets[0]) > 1e-10 || std::fabs(record->offsets[1]) > 1e-10;
}

// Creates one feature per call from the curves now in the record, and stores its feature record
// there for later calls such as SWEEP__replace_string_objects.
int SWEEP__create_sweeps(SWEEP__ap_s* record, int sign) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, sign);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return SWEEP_ERR_NO_SECTION;
    // A tube may come without section curves; other types may not. The guide is required for both.
    if ((record->section_count == 0 || record->section_curves == nullptr) && record->type != SWEEP_TYPE_TUBE)
        return SWEEP_ERR_NO_SECTION;
    if (record->guide_count == 0 || record->guide_curves == nullptr) return SWEEP_ERR_NO_GUIDE;
    const tag_t part = CONTEXT_ask_work_part();
    hx::sweep::FeatureSpec shape;
    const bool tube = record->type == SWEEP_TYPE_TUBE;
    shape.label = tube ? "Tube" : "Sweep along Guide";
    shape.type = record->type;
    // shape holds bare pointers into these strings, so they must stay alive and unchanged until
    // create_feature has returned.
    std::string texts[5];
    const char* sources[5] = {record->limit_texts[0], record->limit_texts[1], record->taper_text,
                              record->offset_texts[0], record->offset_texts[1]};
    for (int i = 0; i < 5; ++i) texts[i] = formula_of(sources[i]);
    // Limits are passed on for a tube and offsets for a sweep along a guide. An empty or null text
    // becomes a null pointer, not an empty formula.
    shape.limits[0] = tube && !texts[0].empty() ? texts[0].c_str() : nullptr;
    shape.limits[1] = tube && !texts[1].empty() ? texts[1].c_str() : nullptr;
    shape.taper = nullptr;
    shape.offsets[0] = !tube && !texts[3].empty() ? texts[3].c_str() : nullptr;
    shape.offsets[1] = !tube && !texts[4].empty() ? texts[4].c_str() : nullptr;
    std::copy(record->tolerances, record->tolerances + 4, shape.tolerances);
    if (record->section_curves && record->section_count > 0) shape.stored.sections.assign(record->section_curves, record->section_curves + record->section_count);
    shape.stored.guides.assign(record->guide_curves, record->guide_curves + record->guide_count);
    const tag_t feature = hx::sweep::create_feature(part, shape);
    // On failure the record's feature pointer is left as it was.
    if (feature == NULL_TAG) return SWEEP_ERR_NOT_A_SWEEP;
    if (Norvik::SWEEP_based_parms* parms = hx::sweep::parms_of(feature)) parms->option_flags = record->option_flags;
    record->feature = hx::feature::record(feature);
    hx::journal().add_event("sweep.created", std::vector<std::string>{shape.label, std::to_string(sign)});
    return 0;
}

// Releases one half of the record: 1 for the section side, 2 for the guide side; another value
// changes nothing and returns 1. Pointers and counts are cleared together, so that
// SWEEP__create_sweeps sees a missing string and not a freed block.
int SWEEP__free_ap_frec(SWEEP__ap_s* record, int what) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, what);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return 1;
    if (what == 1) {
        SM_free(record->section_curves);
        record->section_curves = nullptr;
        record->section_count = 0;
        record->loop_count = 0;
        // The pointer is dropped and the feature itself is not deleted.
        // SWEEP__replace_string_objects answers SWEEP_ERR_NOT_A_SWEEP for this record from here
        // on.
        record->feature = nullptr;
        return 0;
    }
    if (what == 2) {
        SM_free(record->guide_curves);
        record->guide_curves = nullptr;
        record->guide_count = 0;
        record->guide_snapshot_flags = 0;
        return 0;
    }
    return 1;
}

// After an error the curves stay in the record. The result is 0 in both cases and does not tell
// whether anything was freed.
int SWEEP_free_ap_if_success(SWEEP__ap_s* record, int error) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, error);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr || error != 0) return 0;
    SWEEP__free_ap_frec(record, 1);
    SWEEP__free_ap_frec(record, 2);
    return 0;
}

logical SWEEP__is_debug_mode() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }

int cmdisplay(tag_t face, int mode, int colour) { return hx::recorded<int>(HX_CALL_SITE(__func__), face, mode, colour); }

namespace Norvik {
int UICOMP_cable::AskFieldData(int count, void** fields) {
    hx::HostCall call(HX_CALL_SITE("UICOMP_cable::AskFieldData"), count, fields);
    int written = 0;
    // Hands out pointers into diameter_fields_, not copies, and at most two of them: count 1
    // writes one, count 5 writes two, and a null array writes none.
    for (; fields && written < count && written < 2; ++written) fields[written] = &diameter_fields_[written];
    return written;
}
}  // namespace Norvik
