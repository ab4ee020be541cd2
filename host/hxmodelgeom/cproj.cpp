// Point projection onto faces: recorded calls answering from the projectors
// a test sets.
#include "hxmodelgeom/cproj.h"

#include <cstring>

#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Answers two face-projection queries from a pair of replaceable callbacks held in one shared
// state. Each query records its call, lets a programmed result take precedence, checks its
// pointers and then asks the installed projector; with none installed it succeeds and reports no
// hit. A host reset clears both callbacks, so they have to be set again after it.
struct Projectors {
    hx::cproj::NormalProjector normal;
    hx::cproj::VectorProjector vector;
};

Projectors& projectors() {
    static Projectors p;
    return p;
}

const hx::StateRegistrar reset_projectors{"face projection", [] { projectors() = {}; }, hx::ResetStage::answers};

}  // namespace

int CPROJ_point_normal_face(const double point[3], tag_t kernel_face, double result[3], int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, kernel_face, result, status);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || result == nullptr || status == nullptr) return 1;
    *status = 0;
    // The projector writes into a local array, so the caller's result stays untouched when it
    // answers false.
    double foot[3]{};
    if (projectors().normal && projectors().normal(point, kernel_face, foot)) {
        std::memcpy(result, foot, sizeof foot);
        *status = 1;
    }
    return 0;
}

int CPROJ_point_data_vector_face(const double point[3], tag_t kernel_face, const double direction[3], int mode,
                                 double** results, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, kernel_face, direction, mode, results, count);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || direction == nullptr || results == nullptr || count == nullptr) return 1;
    *results = nullptr;
    *count = 0;
    if (!projectors().vector) return 0;
    const auto hits = projectors().vector(point, kernel_face, direction);
    if (hits.empty()) return 0;
    // Hits are packed as xyz triples: three hits take 9 doubles and the last starts at block + 6.
    // The outputs change only after this succeeds, so a failed allocation leaves null and 0.
    auto* block = static_cast<double*>(SM_alloc(hits.size() * 3 * sizeof(double)));
    if (block == nullptr) return 1;
    for (std::size_t i = 0; i < hits.size(); ++i) std::memcpy(block + 3 * i, hits[i].data(), 3 * sizeof(double));
    *results = block;
    *count = static_cast<int>(hits.size());
    return 0;
}

namespace hx::cproj {
void set_normal_projector(NormalProjector projector) { projectors().normal = std::move(projector); }
void set_vector_projector(VectorProjector projector) { projectors().vector = std::move(projector); }
}  // namespace hx::cproj
