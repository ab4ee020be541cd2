// Host calls of the general-surface string lists (see gensurf_calls.h).
#include "hxmodelgeom/gensurf_calls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/curve_maker.h"
#include "hxfeature/fmi.h"
#include "hxmodelgeom/rebuild.h"
#include "hxsteps/curve_ui.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// Answers host calls on a feature's curves and faces, on chains and picks of curves, and on
// rebuild and display records. Each call that computes an answer first opens a HostCall and
// returns a programmed result when there is one, so its own logic is only the default. The
// developed-curve calls share one table from feature to curves, filled through
// set_curves_of_feature and read in both directions. The chain and pick calls keep nothing between
// calls and work purely from curve end points.
struct State {
    hx::model::LoggedTable<std::vector<tag_t>> curves_of_feature;
    bool update_in_progress = false;
};

// The state is a function-local static, built on first use, so load-time objects in other sources
// can reach it whatever the order of initialisation.
State& state() {
    static State s;
    return s;
}

// A reset replaces the whole State, so the curve table and the update flag both return to their
// defaults.
const hx::StateRegistrar reset_state{"developed-curve features", [] { state() = State{}; }};

// Searches the table from curve to feature row by row. Rows of features that are no longer live
// are passed over, so a curve whose maker is gone yields NULL_TAG even while its row remains.
tag_t feature_of_curve(tag_t curve) {
    for (const auto& [feature, curves] : state().curves_of_feature.rows())
        if (hx::feature::live(hx::feature::record(feature)) != nullptr &&
            std::find(curves.begin(), curves.end(), curve) != curves.end())
            return feature;
    return NULL_TAG;
}

// Registers the search at load, so the general curve-maker lookup can find developed-curve
// features without depending on this source.
const struct AtLoad {
    AtLoad() { hx::feature::add_curve_maker_lookup(&feature_of_curve); }
} at_load;

double distance(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

struct Ends {
    double start[3], end[3];
};

// A non-zero answer from em20 counts as a curve without usable ends, and *ends must then not be
// read.
bool ends_of(tag_t curve, Ends* ends) { return em20(curve, ends->start, ends->end) == 0; }

}  // namespace

namespace hx::gensurf {
void set_curves_of_feature(tag_t feature, const std::vector<tag_t>& curves) {
    state().curves_of_feature.put(feature, curves, "curves of a developed-curve feature");
}
void set_update_in_progress(bool running) { state().update_in_progress = running; }
}  // namespace hx::gensurf

// The outputs are cleared before a programmed result is returned, so a caller sees zero and null
// on that path too. Both output pointers are required for success; with either one null the answer
// is FMI_ERR_NO_METHOD.
int DCRV_ask_dcurves_of_feature(tag_t feature, int* count, tag_t** curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, count, curves);
    if (count) *count = 0;
    if (curves) *curves = nullptr;
    if (call.programmed()) return call.result<int>();
    const bool live = hx::feature::live(hx::feature::record(feature)) != nullptr;
    const std::vector<tag_t>* own = live ? state().curves_of_feature.find(feature) : nullptr;
    if (own == nullptr || own->empty() || count == nullptr || curves == nullptr) return FMI_ERR_NO_METHOD;
    *curves = static_cast<tag_t*>(SM_alloc(own->size() * sizeof(tag_t)));
    std::copy(own->begin(), own->end(), *curves);
    *count = static_cast<int>(own->size());
    return 0;
}

FEATURE_RECORD_p_t DCRV_ask_feature_of_dcurve(tag_t curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve);
    if (call.programmed()) return call.result<FEATURE_RECORD_p_t>();
    const tag_t feature = feature_of_curve(curve);
    return feature == NULL_TAG ? nullptr : hx::feature::record(feature);
}

FEATURE_RECORD_p_t ABC_ask_frec_of_eid(tag_t eid) {
    return hx::recorded<FEATURE_RECORD_p_t>(HX_CALL_SITE(__func__), eid);
}

FEATURE_RECORD_p_t COS_ask_frec_of_eid(tag_t eid) {
    return hx::recorded<FEATURE_RECORD_p_t>(HX_CALL_SITE(__func__), eid);
}

// Chains greedily: reads all ends, picks a head, then repeatedly appends an unused curve that
// touches the open tip. Where several curves touch the tip, the lowest index wins and no other
// branch is tried.
int CPROJ_sort_proj_curves(int count, tag_t* curves, double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, curves, tolerance);
    if (call.programmed()) return call.result<int>();
    if (count <= 0 || curves == nullptr) return CPROJ_ERR_NOT_CHAINED;
    std::vector<Ends> ends(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        if (!ends_of(curves[i], &ends[static_cast<std::size_t>(i)])) return CPROJ_ERR_NOT_CHAINED;
    // Tells whether another curve has an end at this point. The curve itself is excluded, since
    // its own end would otherwise always match.
    const auto meets = [&](const double at[3], int except) {
        for (int j = 0; j < count; ++j)
            if (j != except && (distance(at, ends[j].start) <= tolerance || distance(at, ends[j].end) <= tolerance))
                return true;
        return false;
    };
    // The chain starts at a curve with a free end (any curve of a closed chain).
    int head = 0;
    for (int i = 0; i < count; ++i)
        if (!meets(ends[i].start, i) || !meets(ends[i].end, i)) {
            head = i;
            break;
        }
    std::vector<tag_t> order{curves[head]};
    std::vector<bool> used(static_cast<std::size_t>(count), false);
    used[head] = true;
    // The tip is the head's end that leads into the chain. With head 0 to 1 and a second curve 2
    // to 1, the head's end at 1 is met, so the tip is 1; the second curve matches there by its
    // end, and the tip moves on to its start, 2. A single curve needs no neighbour.
    const double* tip = meets(ends[head].end, head) || count == 1 ? ends[head].end : ends[head].start;
    for (int placed = 1; placed < count; ++placed) {
        int next = -1;
        for (int j = 0; j < count && next < 0; ++j) {
            if (used[j]) continue;
            if (distance(tip, ends[j].start) <= tolerance) next = j, tip = ends[j].end;
            else if (distance(tip, ends[j].end) <= tolerance) next = j, tip = ends[j].start;
        }
        // Curves remain but none touches the tip, so there is a gap or a separate piece.
        if (next < 0) return CPROJ_ERR_NOT_CHAINED;
        used[next] = true;
        order.push_back(curves[next]);
    }
    // The caller's array is written only here, after every curve has found its place, which keeps
    // it unchanged on each failure.
    std::copy(order.begin(), order.end(), curves);
    return 0;
}

// Measures to the two end points only, not to the nearest point along the curve, so a pick near
// the middle of a long curve may choose a neighbour.
int CMP_find_closest_curve_from_pick_pt(int count, const tag_t* curves, const double pick[3], tag_t* closest) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, curves, pick, closest);
    if (closest) *closest = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    // Starting from infinity lets the first curve with geometry win; the strict comparison below
    // keeps the earlier curve on a tie.
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; curves && pick && i < count; ++i) {
        Ends e;
        if (!ends_of(curves[i], &e)) continue;
        const double d = std::min(distance(pick, e.start), distance(pick, e.end));
        if (d < best && closest) best = d, *closest = curves[i];
    }
    return closest && *closest != NULL_TAG ? 0 : CMP_ERR_NO_PICK_CURVE;
}

int CMP_get_sel_direction(tag_t curve, const double point[3], double tolerance, int* direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, point, tolerance, direction);
    if (call.programmed()) return call.result<int>();
    Ends e;
    if (point == nullptr || direction == nullptr || !ends_of(curve, &e)) return CMP_ERR_NO_PICK_CURVE;
    // The tolerance test comes first and favours the start: with tolerance 0.5, a point 0.4 from
    // the start and 0.1 from the end still gives 1. Outside the tolerance the nearer end decides,
    // and equal distances give 1.
    const double to_start = distance(point, e.start);
    *direction = to_start <= tolerance || to_start <= distance(point, e.end) ? 1 : -1;
    return 0;
}

logical CM__update_is_in_progress() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return state().update_in_progress;
}

int FREC_traverse_frefs_of_frec(FEATURE_RECORD_p_t frec, int (*visit)(tag_t fref, void* data), void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, visit, data);
    if (call.programmed()) return call.result<int>();
    if (hx::feature::live(frec) == nullptr) return FMI_ERR_NO_METHOD;
    int n = 0;
    tag_t* brefs = nullptr;
    FREC_ask_brefs(frec, &n, &brefs);
    // The block goes back also when a call below fails by an exception.
    struct FreeBrefs {
        tag_t*& block;
        ~FreeBrefs() { SM_free(block); }
    } free_brefs{brefs};
    // All face references are gathered before the first visit, so a visitor that alters a body
    // does not disturb the walk over its face list.
    std::vector<tag_t> frefs;
    for (int i = 0; i < n; ++i)
        if (const hx::entity::Entity* body = hx::entity::find(BREF_ask_qjeid_of_bref(brefs[i])))
            for (tag_t face : body->faces) frefs.push_back(FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face)));
    // A visitor's non-zero answer only ends the walk; the call still returns 0. Null references
    // are skipped.
    for (tag_t fref : frefs)
        if (visit && fref != NULL_TAG && visit(fref, data) != 0) break;
    return 0;
}

// Copies the plain fields by assignment but keeps each record owner of its own strings. The
// target's text pointers are read and freed here, so they must be initialised beforehand.
int MODL_refit_ui_cp_rb_data(const REBUILD_data_s* from, REBUILD_data_s* to) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to);
    if (call.programmed()) return call.result<int>();
    if (from == nullptr || to == nullptr) return 1;
    // Copying a record onto itself must stop here, because the loop below would free each text
    // before copying it.
    if (from == to) return 0;
    char** texts = to->tolerance_text;
    char* extra = to->extra_tolerance_text;
    *to = *from;
    // The assignment overwrote the target's text pointers with the source's. Putting them back
    // prevents two records from sharing, and later freeing, the same strings.
    to->tolerance_text = texts;
    to->extra_tolerance_text = extra;
    for (int i = 0; texts && from->tolerance_text && i < REBUILD_tolerance_count; ++i) {
        SM_free(texts[i]);
        texts[i] = SM_string_copy(from->tolerance_text[i] ? from->tolerance_text[i] : "");
    }
    if (from->extra_tolerance_text) {
        SM_free(to->extra_tolerance_text);
        to->extra_tolerance_text = SM_string_copy(from->extra_tolerance_text);
    }
    return 0;
}

int CURVE_UI_init_body_attrs(CURVE_UI_frec_display_data_s* display) {
    hx::HostCall call(HX_CALL_SITE(__func__), display);
    if (call.programmed()) return call.result<int>();
    if (display == nullptr) return 1;
    *display = CURVE_UI_frec_display_data_s{};
    return 0;
}

// Sets only the body, the replaced flag and the feature; other fields keep their values, so clear
// the record with CURVE_UI_init_body_attrs first.
int CURVE_UI_get_body_attrs(FEATURE_RECORD_p_t frec, CURVE_UI_frec_display_data_s* display) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, display);
    if (call.programmed()) return call.result<int>();
    if (display == nullptr || hx::feature::live(frec) == nullptr) return 1;
    display->body = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(frec));
    display->replaced = false;
    display->frec = frec;
    return 0;
}

// The call returns a construction type, not an error code, so -1 is declared here as its failure
// answer, matching the value for negative counts.
const hx::AnswersOnFailure STUDIO_SURFACE_construction_type_fails{"STUDIO_SURFACE_construction_type", -1};
int STUDIO_SURFACE_construction_type(int num_sections, int num_guides) {
    hx::HostCall call(HX_CALL_SITE(__func__), num_sections, num_guides);
    if (call.programmed()) return call.result<int>();
    if (num_sections < 0 || num_guides < 0) return -1;
    // Guides are tested first: 3 sections without guides give 0, 1 section with 2 guides gives 1,
    // and 3 sections with 2 guides give 2.
    if (num_guides == 0) return 0;
    return num_sections == 1 ? 1 : 2;
}
