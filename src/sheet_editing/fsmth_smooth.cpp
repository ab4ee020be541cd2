// Smooth Facet Body's smoothing runs: the smoother's parameters from the two
// sliders, the order the smoother is driven in, the internal undo mark, and
// the preview cache that lets OK and Apply take previewed copies.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity_display.h"
#include "hxentity/plane_entity.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/facet_smoother.h"
#include "hxmessages/messages.h"
#include "hxsystem/abort.h"
#include "hxundo/undo.h"
#include "sheet_editing/fsmth.h"

namespace {

// Turns a request (bodies, regions, slider values) into smoothed copies and leaves the originals
// as the input. FSMTH_do_smooth fills request->results in step with request->bodies: slot i of one
// belongs to slot i of the other, and a null tag means that the body gave no copy. A preview also
// keeps both lists in a static cache, from which the next apply takes the copies when they fit,
// smoothing anew otherwise. The request owns its arrays, and a run that aborts or fails undoes its
// copies before it returns.
constexpr const char* kInternalMark = "FSMTH do smooth";

// The last preview's bodies and their smoothed copies.
struct PreviewCache {
    // Runs parallel to results: results[k] is the copy of bodies[k], or a null tag if there is
    // none.
    std::vector<tag_t> bodies;
    std::vector<tag_t> results;
};
PreviewCache& cache() {
    static PreviewCache c;
    return c;
}

// The vertex indices of every region of the request bound to the body, in
// region order.
std::vector<int> region_vertices(const FSMTH_UI_smth_data_s& request, tag_t body) {
    std::vector<int> out;
    for (int r = 0; r < request.region_count; ++r) {
        const region_sel_info_s& region = request.regions[r];
        // Vertex indices count within one body's mesh, so those of another body's region would
        // pick unrelated vertices here.
        if (region.body != body) continue;
        const auto* ids = static_cast<const int*>(region.vertex_ids.elements);
        out.insert(out.end(), ids, ids + region.vertex_ids.count);
    }
    return out;
}

// Smooths a copy of the body; 0 when the body could not be copied.
tag_t smooth_copy(const FSMTH_UI_smth_data_s& request, tag_t body, int iterations, double step, double fraction) {
    const tag_t copy = FACET_copy_facet_body(body);
    if (copy == NULL_TAG) return NULL_TAG;
    Norvik::FACET_smoother* smoother = Norvik::FACET_smootherFactory::create(copy);
    Norvik::FACET_fair_algo* algorithm = Norvik::FACET_fair_mod_hcFactory::create(0.05, 0.85, 1.0);
    if (MACH__checking_level > 0 && !OM_check_ptr_class(algorithm, Norvik::FACET_fair_algoClassId))
        ERROR_assertion_failed("fsmooth", 300, "OM_check_ptr_class(algo, FACET_fair_algoClassId)");
    smoother->SetFairingAlgorithm(algorithm);
    smoother->Initialize();
    const std::vector<int> vertices = region_vertices(request, body);
    // A body without region vertices of its own is not put in region mode, even when other bodies
    // of the request have regions.
    if (!vertices.empty()) {
        smoother->SetRegionMode(true);
        smoother->SetRegionVertices(vertices.data(), static_cast<int>(vertices.size()), 0);
    }
    // The boundary gets about half the passes: 27 iterations give 27 / 2 + 1 = 14, and 2 give 2.
    if (request.lock_boundary == 0) smoother->SmoothBoundary(step, iterations / 2 + 1);
    smoother->SetKeepFeatures(true);
    smoother->Smooth(step, iterations);
    // The percentage slider acts here, once the passes are done: 25 percent arrives as a fraction
    // of 0.25.
    smoother->LimitModification(fraction, true);
    OM_delete_object(smoother);
    ES_write_srfanl(copy, ES_read_srfanl(body));
    ES_set_layer(copy, LAYER_ask_global_work());
    return copy;
}

// Keeps the array but empties its slots, because the tags in it name copies that the undo has just
// removed.
void zero_results(FSMTH_UI_smth_data_s& request) {
    for (int i = 0; i < request.body_count; ++i) request.results[i] = NULL_TAG;
    request.result_count = 0;
}

}  // namespace

// The zeroed pointers and counts let FSMTH__clear_request run on a request that was never filled.
// Returns null when memory runs out.
FSMTH_UI_smth_data_s* FSMTH__new_request() {
    auto* request = static_cast<FSMTH_UI_smth_data_s*>(SM_calloc(1, sizeof(FSMTH_UI_smth_data_s)));
    if (request != nullptr) request->factor = 1.0, request->percentage = 100.0;
    return request;
}

// Frees what the request owns, not the struct, and resets pointers and counts so that a second
// call finds nothing to free. The slider values stay, but preview goes back to false, so a caller
// that wants it must set it afterwards.
void FSMTH__clear_request(FSMTH_UI_smth_data_s* request) {
    if (request == nullptr) return;
    SM_free(request->bodies);
    for (int r = 0; r < request->region_count; ++r) FUTIL_delete_region_data(&request->regions[r]);
    SM_free(request->regions);
    SM_free(request->results);
    request->bodies = nullptr, request->regions = nullptr, request->results = nullptr;
    request->body_count = request->region_count = request->result_count = 0;
    request->preview = false;
}

void FSMTH__free_request(FSMTH_UI_smth_data_s* request) {
    FSMTH__clear_request(request);
    SM_free(request);
}

// A body that could not be copied does not fail the run: three bodies with one null slot still
// give FSMTH_OK, with a result_count of 2.
int FSMTH_do_smooth(FSMTH_UI_smth_data_s* request) {
    if (request == nullptr) return FSMTH_INVALID_DATA;
    // n = 2 - trunc(-factor / 4): two passes at least, 27 at a factor of 100.
    const int iterations = 2 - static_cast<int>(std::trunc(-0.25 * request->factor));
    // A factor of 100 gives a step of 0.5 and 10 gives 0.05; at 0 the two passes run with a step
    // of 0.
    const double step = 0.005 * request->factor;
    const double fraction = 0.01 * request->percentage;

    SM_free(request->results);
    // At least one slot is asked for, so that a null pointer means lack of memory even with no
    // bodies.
    request->results = static_cast<tag_t*>(SM_calloc(static_cast<std::size_t>(std::max(1, request->body_count)), sizeof(tag_t)));
    request->result_count = 0;
    if (request->results == nullptr) return FSMTH_FAILED;

    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, kInternalMark, &status);
    if (status != 0 || mark == 0) ERROR_raise("fsmooth", 254, status != 0 ? status : ERROR_INTERNAL_CODE, "Failed to set mark");
    // An abort left over from earlier work would otherwise end this run after its first body.
    ABORT_clear_abort();

    int result = FSMTH_OK;
    int copies = 0;
    try {
        for (int i = 0; i < request->body_count; ++i) {
            const tag_t copy = smooth_copy(*request, request->bodies[i], iterations, step, fraction);
            request->results[i] = copy;
            copies += copy != NULL_TAG ? 1 : 0;
            // The flag is read between bodies; an abort raised as an exception while a body is
            // being smoothed ends in the catch below instead.
            if (ABORT_ask_flag_status()) {
                ABORT_clear_abort();
                if (UNDO_QJ_undo_to_mark(mark, kInternalMark) != 0)
                    ERROR_raise("fsmooth", 335, ERROR_INTERNAL_CODE, "Failed to set mark");
                zero_results(*request);
                result = FSMTH_ABORTED;
                break;
            }
        }
    } catch (const Norvik::Error::Exception& error) {
        if (int undo = UNDO_QJ_undo_to_mark(mark, kInternalMark); undo != 0)
            ERROR_internal("fsmooth", 347, "Couldn't UNDO over facet smoothing = %d", undo);
        zero_results(*request);
        result = error.askCode() == ABORT_EXCEPTION_CODE ? FSMTH_ABORTED : FSMTH_FAILED;
    }
    // Reached after success, abort and caught error alike, so the mark does not outlive the run.
    // The copies of a successful run stay.
    if (int deleted = UNDO_QJ_delete_mark(mark, kInternalMark); deleted != 0)
        ERROR_internal("fsmooth", 364, "Couldn't delete undo mark in facet smoothing = %d", deleted);
    if (result == FSMTH_OK) request->result_count = copies;
    return result;
}

void FSMTH__clear_preview_result() { cache() = PreviewCache{}; }

int FSMTH__do_preview(FSMTH_UI_smth_data_s* request) {
    if (request == nullptr || request->body_count <= 0) return FSMTH_INVALID_DATA;
    FSMTH__clear_preview_result();
    cache().bodies.assign(request->bodies, request->bodies + request->body_count);
    // The slots stay null until the run has succeeded, so FSMTH__do_apply cannot match a preview
    // that stopped half way.
    cache().results.assign(cache().bodies.size(), NULL_TAG);
    const int result = FSMTH_do_smooth(request);
    if (result != FSMTH_OK) {
        FSMTH__clear_preview_result();
        return result;
    }
    // Counts slots, not copies as FSMTH_do_smooth does: a body without a copy is included and has
    // a null tag.
    request->result_count = request->body_count;
    cache().results.assign(request->results, request->results + request->body_count);
    return FSMTH_OK;
}

// A preview of exactly these bodies, each smoothed, is taken as it is: a
// large mesh is smoothed once.
int FSMTH__do_apply(FSMTH_UI_smth_data_s* request) {
    if (request == nullptr || request->body_count <= 0) return FSMTH_INVALID_DATA;
    const PreviewCache& c = cache();
    // The sizes must agree, then each body is looked up by tag, so order does not matter: cached
    // bodies {A, B} with copies {a, b} serve a request for {B, A} as {b, a}. The first body
    // without a cached copy ends the search and leads to a new run.
    bool reusable = static_cast<int>(c.bodies.size()) == request->body_count;
    std::vector<tag_t> taken(static_cast<std::size_t>(request->body_count), NULL_TAG);
    for (int i = 0; reusable && i < request->body_count; ++i) {
        reusable = false;
        for (std::size_t k = 0; k < c.bodies.size(); ++k)
            if (c.bodies[k] == request->bodies[i] && c.results[k] != NULL_TAG) {
                taken[static_cast<std::size_t>(i)] = c.results[k];
                reusable = true;
            }
    }
    if (reusable) {
        SM_free(request->results);
        request->results = static_cast<tag_t*>(SM_calloc(taken.size(), sizeof(tag_t)));
        if (request->results == nullptr) return FSMTH_FAILED;
        std::copy(taken.begin(), taken.end(), request->results);
        request->result_count = request->body_count;
        // The copies are the request's from here on, and an empty cache cannot hand them out
        // twice.
        FSMTH__clear_preview_result();
        return FSMTH_OK;
    }
    const int result = FSMTH_do_smooth(request);
    FSMTH__clear_preview_result();
    return result;
}

void FSMTH__display_error(int code) {
    const char* text = code == FSMTH_ABORTED        ? "Smooth aborted"
                       : code == FSMTH_INVALID_DATA ? "Smooth failed due to invalid data"
                       : code == FSMTH_FAILED       ? "Smooth failed due to unknown errors"
                                                    : nullptr;
    // FSMTH_OK and codes not listed above show no dialog.
    if (text == nullptr) return;
    const char* lines[] = {text};
    mtErrorDialog("Smooth Facet Body", lines, 1, false, nullptr);
}
