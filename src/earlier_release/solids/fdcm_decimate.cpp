// The decimation engine of Decimate Facet Body: per body a mesh of the host
// facet library with its creases and fixed vertices, an edge-collapse
// decimator with the oracle of the method, and the conversion of what is
// left into a new facet body; each body under its own undo mark inside the
// run's mark, and a preview cache that lets Apply keep the previewed bodies
// instead of decimating again.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "earlier_release/solids/fdcm.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity_display.h"
#include "hxentity/plane_entity.h"
#include "hxmesh/decimator.h"
#include "hxmesh/facet_body.h"
#include "hxpartdoc/part_file.h"
#include "hxsystem/abort.h"
#include "hxundo/undo.h"
#include "sheet_editing/futil.h"

namespace {

constexpr const char* kSource = "decimate";
constexpr const char* kRunMark = "FDCM_do_decimation";
constexpr const char* kBodyMark = "FDCM decimate one facet";
constexpr const char* kPreviewMark = "decimate preview";
constexpr const char* kResultName = "Decimated Facet Body";
constexpr int kMeshOption = 10;
constexpr int kSmallMeshFacets = 3000000;
constexpr int kLeastFacets = 2;
constexpr double kPi = 3.14159265358979323846;

// What a preview was made of: the bodies in order and every setting that
// changes the decimation. A preview serves a later run only when all agree.
struct PreviewKey {
    int method = 0;
    int lock_boundary = 0;
    double angle_threshold = 0;
    double value = 0;
    std::vector<tag_t> bodies;
    std::vector<std::pair<tag_t, std::vector<int>>> regions;

    static PreviewKey of(const FDCM_apply_data_s& d) {
        PreviewKey key{d.method, d.lock_boundary, d.angle_threshold, d.value, {}, {}};
        if (d.bodies != nullptr) key.bodies.assign(d.bodies, d.bodies + std::max(d.body_count, 0));
        for (int i = 0; d.regions != nullptr && i < d.region_count; ++i) {
            const region_sel_info_s& r = d.regions[i];
            const int* ids = static_cast<const int*>(r.vertex_ids.elements);
            key.regions.emplace_back(r.body, ids ? std::vector<int>(ids, ids + r.vertex_ids.count) : std::vector<int>{});
        }
        return key;
    }
    bool operator==(const PreviewKey& o) const {
        return method == o.method && lock_boundary == o.lock_boundary && angle_threshold == o.angle_threshold &&
               value == o.value && bodies == o.bodies && regions == o.regions;
    }
};

// The preview cache: set together by one successful preview, cleared
// together.
struct PreviewCache {
    bool held = false;
    PreviewKey key;
    std::vector<tag_t> results;
    int mark = 0;

    bool serves(const FDCM_apply_data_s& d) const { return held && key == PreviewKey::of(d); }
    bool any_result() const {
        return std::any_of(results.begin(), results.end(), [](tag_t t) { return t != NULL_TAG; });
    }
};

PreviewCache& cache() {
    static PreviewCache c;
    return c;
}

void clear_cache_lists() {
    PreviewCache& c = cache();
    c.held = false;
    c.key = PreviewKey{};
    c.results.clear();
}

// Deletes the preview mark keeping what it covers.
void delete_preview_mark() {
    PreviewCache& c = cache();
    const int mark = c.mark;
    c.mark = 0;
    if (mark != 0) UNDO_QJ_delete_mark(mark, kPreviewMark);
}

tag_t* zeroed_tags(int count) {
    if (count <= 0) return nullptr;
    return static_cast<tag_t*>(SM_calloc(static_cast<std::size_t>(count), sizeof(tag_t)));
}

void set_results(FDCM_apply_data_s* d, tag_t* results) {
    SM_free(d->results);
    d->results = results;
    d->result_count = results != nullptr ? d->body_count : 0;
}

// The data class of a new body: the segmented classes become plain ones.
int plain_data_class(int data_class) {
    if (data_class == FACET_DATA_SEGMENTED_FLOAT) return FACET_DATA_FLOAT;
    if (data_class == FACET_DATA_SEGMENTED_DOUBLE) return FACET_DATA_DOUBLE;
    return data_class;
}

// The body's facet model data class; false when the body has no facet
// topology or model.
bool facet_model_class(tag_t body, int* data_class) {
    FACET_topology_s* topology = nullptr;
    FACET_topology_data_s* topology_data = nullptr;
    if (FACET_setup_topology_data(body, &topology, &topology_data) != 0 || topology == nullptr || topology_data == nullptr)
        return false;
    FACET_model_s* model = nullptr;
    if (FACET_ask_model_of_topol(topology, &model) != 0 || model == nullptr) return false;
    int cls = 0;
    if (FACET_ask_model_of_rm_model(model, &cls) != 0) return false;
    *data_class = plain_data_class(cls);
    return true;
}

// The undo mark of one body: deleted (keeping the new body) on success,
// undone to and deleted when an error leaves.
class BodyMark {
public:
    BodyMark() {
        int status = 0;
        mark_ = UNDO_QJ_set_mark(UNDO_QJ_invisible, kBodyMark, &status);
        if (status != 0 || mark_ == 0) ERROR_raise(kSource, __LINE__, status != 0 ? status : ERROR_INTERNAL_CODE, "Failed to set mark");
    }
    BodyMark(const BodyMark&) = delete;
    BodyMark& operator=(const BodyMark&) = delete;
    ~BodyMark() noexcept(false) { end_.run([this] { delete_mark(); }); }

    void keep() {
        end_.cancel();
        delete_mark();
    }
    // Takes back what the body's decimation made, then deletes the mark.
    void undo() {
        end_.cancel();
        brevel::end_all(
            [this] {
                if (const int code = UNDO_QJ_undo_to_mark(mark_, kBodyMark); code != 0)
                    ERROR_internal(kSource, __LINE__, "Couldn't UNDO over facet decimation = %d", code);
            },
            [this] { delete_mark(); });
    }

private:
    void delete_mark() {
        if (const int code = UNDO_QJ_delete_mark(mark_, kBodyMark); code != 0)
            ERROR_internal(kSource, __LINE__, "UNDO_QJ_delete_mark failed code %d", code);
    }
    int mark_ = 0;
    brevel::GuardEnd end_;
};

// The vertices of the body inside its regions.
std::vector<int> region_vertices(tag_t body, const FDCM_apply_data_s& d) {
    std::vector<int> vertices;
    for (int i = 0; d.regions != nullptr && i < d.region_count; ++i) {
        const region_sel_info_s& r = d.regions[i];
        if (r.body != body || r.vertex_ids.elements == nullptr) continue;
        const int* ids = static_cast<const int*>(r.vertex_ids.elements);
        vertices.insert(vertices.end(), ids, ids + r.vertex_ids.count);
    }
    return vertices;
}

void mark_vertices(Norvik::Facet::VfTriMesh& mesh, tag_t body, const FDCM_apply_data_s& d) {
    mesh.MarkCreaseEdges(FDCM_crease_cosine(d.angle_threshold));
    const std::vector<int> region = region_vertices(body, d);
    // With a region only its vertices may move.
    mesh.MarkAllVerticesFixStatus(!region.empty());
    for (int v : region) mesh.SetVertexFixStatus(v, false);
    if (d.lock_boundary == 0) return;
    Norvik::Facet::SegmentedIntArray first, second;
    mesh.AskOpenEdges(first, second);
    for (int i = 0; i < first.Count(); ++i) mesh.SetVertexFixStatus(first[i], true);
    for (int i = 0; i < second.Count(); ++i) mesh.SetVertexFixStatus(second[i], true);
}

// The new facet body made of what the mesh kept, with the input body's
// surface-analysis setting and display, on the work layer.
tag_t convert_mesh(Norvik::Facet::VfTriMesh& mesh, tag_t body, int data_class) {
    int extension = 0;
    FACET_ask_edit_array_extension(&extension);
    tag_t made = NULL_TAG;
    {
        FACET_set_edit_array_extension(std::max(extension, mesh.GetValidFacetsCount()));
        const brevel::ScopeExit restore([extension] { FACET_set_edit_array_extension(extension); });
        made = mesh.ConvertToTag(kResultName, data_class);
    }
    if (made == NULL_TAG) return NULL_TAG;
    ES_write_srfanl(made, ES_read_srfanl(body));
    FACET_copy_display_props(body, made);
    ES_set_layer(made, LAYER_ask_global_work());
    return made;
}

// The run's mark: deleted on every way out, after an undo to it when the
// run is taken back (an abort, or an error leaving the run).
class RunMark {
public:
    RunMark() {
        int status = 0;
        mark_ = UNDO_QJ_set_mark(UNDO_QJ_invisible, kRunMark, &status);
        if (status != 0 || mark_ == 0)
            ERROR_raise(kSource, __LINE__, status != 0 ? status : ERROR_INTERNAL_CODE, "Failed to set undo mark");
    }
    RunMark(const RunMark&) = delete;
    RunMark& operator=(const RunMark&) = delete;
    ~RunMark() noexcept(false) {
        end_.run([this] {
            if (std::uncaught_exceptions() > errors_at_start_) undo_to();
            UNDO_QJ_delete_mark(mark_, kRunMark);
        });
    }
    void undo_to() {
        if (const int code = UNDO_QJ_undo_to_mark(mark_, kRunMark); code != 0)
            ERROR_internal(kSource, __LINE__, "Couldn't UNDO in FDCM_do_decimation = %d", code);
    }
    void end() { end_.run([this] { UNDO_QJ_delete_mark(mark_, kRunMark); }); }

private:
    int mark_ = 0;
    int errors_at_start_ = std::uncaught_exceptions();
    brevel::GuardEnd end_;
};

}  // namespace

double FDCM_crease_cosine(double angle_threshold) {
    const double angle = std::min(std::fabs(angle_threshold), 90.0);
    return std::cos(angle * kPi / 180.0);
}

int FDCM_target_facets(int method, int facets, double value) {
    if (method != FDCM_PERCENTAGE) return kLeastFacets;
    const double target = facets * value * 0.01 + 0.5;
    if (!(target < 2147483647.0)) return facets;
    return std::max(static_cast<int>(target), kLeastFacets);
}

int FDCM__decimate_body(tag_t body, const FDCM_apply_data_s* d, tag_t* result) {
    *result = NULL_TAG;
    if (d == nullptr || d->method < FDCM_CHORDAL_DEVIATION || d->method > FDCM_PERCENTAGE) return FDCM_BODY_BAD_INPUT;
    int data_class = 0;
    if (!facet_model_class(body, &data_class)) return FDCM_BODY_BAD_INPUT;

    BodyMark mark;
    try {
        auto mesh = std::make_unique<Norvik::Facet::VfTriMesh>();
        mesh->InitializeWithTag(body, kMeshOption);
        mark_vertices(*mesh, body, *d);

        double to_part = 1.0, to_kernel = 1.0;
        PART_ask_keld_scale_factors(body, &to_part, &to_kernel);
        int facets = 0;
        FACET_ask_number_of_facets(body, &facets);
        Norvik::Facet::EcDcmHalfEdgePlacement placement(false);
        Norvik::Facet::VfMeshEcDecimator decimator(mesh.get(), facets <= kSmallMeshFacets, true, nullptr, nullptr,
                                                   &placement);
        std::unique_ptr<Norvik::Facet::DcmEdgeSelector> selector;
        std::unique_ptr<Norvik::Facet::DcmOracle> oracle;
        if (d->method == FDCM_CHORDAL_DEVIATION) {
            oracle = std::make_unique<Norvik::Facet::DcmOracleDeviation>(d->value * to_kernel, decimator.boundaryBit);
        } else if (d->method == FDCM_SMALLEST_FACET) {
            const double area = d->value * to_kernel * to_kernel;
            selector = std::make_unique<Norvik::Facet::DcmEdgeSllctrFsize>(area);
            oracle = std::make_unique<Norvik::Facet::DcmOracleFsize>(area);
            // Built as the family goes together; the decimator takes no collector.
            Norvik::Facet::DcmEdgeCllctrFsize collector(area);
        }
        decimator.SetEdgeSelector(selector.get());
        decimator.SetOracle(oracle.get());
        decimator.CollectEdges();
        if (ABORT_ask_flag_status()) {
            ABORT_clear_abort();
            mark.keep();
            return FDCM_BODY_ABORTED;
        }
        const int decimated = decimator.Decimate(FDCM_target_facets(d->method, facets, d->value));
        if (decimated == 1) {
            mark.keep();
            return FDCM_BODY_ABORTED;
        }
        const tag_t made = convert_mesh(*mesh, body, data_class);
        mark.keep();
        *result = made;
        return made != NULL_TAG ? FDCM_BODY_DECIMATED : FDCM_BODY_FAILED;
    } catch (Norvik::Error::Exception& error) {
        ERROR_note(kSource, __LINE__, "decimating facet body %u: error %d", body, error.askCode());
        *result = NULL_TAG;
        mark.undo();
        if (error.askCode() == ABORT_EXCEPTION_CODE) {
            ABORT_clear_abort();
            return FDCM_BODY_ABORTED;
        }
        return FDCM_BODY_FAILED;
    }
}

int FDCM_do_decimation(FDCM_apply_data_s* d) {
    if (d == nullptr) return 0;
    set_results(d, zeroed_tags(d->body_count));
    if (d->body_count > 0 && d->results == nullptr) return 0;
    RunMark mark;
    ABORT_clear_abort();
    int decimated = 0;
    bool aborted = false;
    for (int i = 0; i < d->body_count && !aborted; ++i) {
        if (d->bodies == nullptr || d->bodies[i] == NULL_TAG) continue;
        tag_t made = NULL_TAG;
        const int code = FDCM__decimate_body(d->bodies[i], d, &made);
        if (code == FDCM_BODY_DECIMATED) {
            d->results[i] = made;
            ++decimated;
        }
        aborted = code == FDCM_BODY_ABORTED;
    }
    ABORT_clear_abort();
    if (aborted) {
        std::fill(d->results, d->results + d->result_count, NULL_TAG);
        mark.undo_to();
    }
    mark.end();
    return aborted ? -1 : decimated;
}

int FDCM_decimation_preview(FDCM_apply_data_s* d) {
    PreviewCache& c = cache();
    if (d == nullptr || d->body_count <= 0 || d->bodies == nullptr) {
        FDCM_undo_preview();
        return FDCM_RESULT_INVALID;
    }
    if (c.serves(*d) && std::all_of(c.results.begin(), c.results.end(), [](tag_t t) { return t != NULL_TAG; }))
        return FDCM_RESULT_INVALID;
    if (c.mark != 0) {
        if (const int code = UNDO_QJ_undo_to_mark(c.mark, kPreviewMark); code != 0)
            ERROR_note(kSource, __LINE__, "UNDO decimate preview failed %d", code);
        delete_preview_mark();
    }
    clear_cache_lists();

    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, kPreviewMark, &status);
    if (status != 0 || mark == 0) {
        ERROR_note(kSource, __LINE__, "Failed to set preview undo mark - code %d in FDCM_decimation_preview", status);
        return FDCM_RESULT_FAILED;
    }
    c.mark = mark;
    // An error leaving the run takes the preview back with its mark.
    brevel::ScopeExit drop_preview([] { FDCM_undo_preview(); });
    const int decimated = FDCM_do_decimation(d);
    drop_preview.release();
    if (decimated > 0) {
        c.key = PreviewKey::of(*d);
        c.results.assign(d->results, d->results + d->result_count);
        c.held = true;
        return FDCM_RESULT_OK;
    }
    delete_preview_mark();
    clear_cache_lists();
    return decimated < 0 ? FDCM_RESULT_ABORTED : FDCM_RESULT_FAILED;
}

int FDCM__execute(FDCM_apply_data_s* d) {
    PreviewCache& c = cache();
    // The cache, and the mark of the previewed bodies, go on every way out.
    brevel::ScopeExit clear([] {
        clear_cache_lists();
        delete_preview_mark();
    });
    if (d == nullptr) return FDCM_RESULT_FAILED;
    if (c.serves(*d)) {
        if (!c.any_result()) return FDCM_RESULT_FAILED;
        tag_t* results = zeroed_tags(d->body_count);
        if (results == nullptr) return FDCM_RESULT_FAILED;
        std::copy(c.results.begin(), c.results.end(), results);
        set_results(d, results);
        return FDCM_RESULT_OK;
    }
    // A preview of other bodies or settings is no result of this run.
    if (c.mark != 0) FDCM_undo_preview();
    const int decimated = FDCM_do_decimation(d);
    return decimated < 0 ? FDCM_RESULT_ABORTED : decimated == 0 ? FDCM_RESULT_FAILED : FDCM_RESULT_OK;
}

void FDCM_undo_preview() {
    PreviewCache& c = cache();
    const int mark = c.mark;
    c.mark = 0;
    const brevel::ScopeExit clear([] { clear_cache_lists(); });
    if (mark == 0) return;
    brevel::end_all(
        [mark] {
            if (const int code = UNDO_QJ_undo_to_mark(mark, kPreviewMark); code != 0)
                ERROR_internal(kSource, __LINE__, "UNDO decimate preview failed %d", code);
        },
        [mark] { UNDO_QJ_delete_mark(mark, kPreviewMark); });
}

void FDCM__clear_preview_result() {
    clear_cache_lists();
    delete_preview_mark();
}

void FDCM_reset_apply_data(FDCM_apply_data_s* d) {
    if (d == nullptr) return;
    for (int i = 0; d->regions != nullptr && i < d->region_count; ++i) FUTIL_delete_region_data(&d->regions[i]);
    SM_free(d->regions);
    SM_free(d->bodies);
    SM_free(d->results);
    *d = FDCM_apply_data_s{};
}
