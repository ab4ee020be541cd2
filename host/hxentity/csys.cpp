// Coordinate-system entities and their matrix objects, kept undoably by the
// tag of the coordinate system.
#include "hxentity/csys.h"

#include <algorithm>
#include <array>

#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct Frame {
    std::array<double, 3> origin{};
    // Row after row: elements 0 to 2 are X, 3 to 5 are Y and 6 to 8 are Z.
    std::array<double, 9> matrix{};
    tag_t matrix_tag = NULL_TAG;
};

hx::model::LoggedTable<Frame>& frames() {
    static hx::model::LoggedTable<Frame> table;
    return table;
}

// Clears every frame at once; the entities themselves are not touched here.
const hx::StateRegistrar reset_frames{"coordinate systems", [] { frames().clear(); }};

// The table is keyed by coordinate system, so a matrix tag is found by walking the rows. A matrix
// counts only while its coordinate system is still an entity.
const Frame* frame_of_matrix(tag_t matrix) {
    for (const auto& [csys, frame] : frames().rows())
        if (frame.matrix_tag == matrix && hx::entity::find(csys) != nullptr) return &frame;
    return nullptr;
}

// A row alone doesn't prove that the coordinate system exists, because nothing here removes a row
// when its entity goes. The entity is therefore asked first, every time.
const Frame* live_frame(tag_t csys) { return hx::entity::find(csys) != nullptr ? frames().find(csys) : nullptr; }

}  // namespace

int ES_ask_csys_origin(tag_t csys, double origin[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), csys, origin);
    if (call.programmed()) return call.result<int>();
    const Frame* f = live_frame(csys);
    // Both checks come before the copy, so a failure leaves origin as it was.
    if (f == nullptr || origin == nullptr) return ES_ERR_NOT_A_CSYS;
    std::copy(f->origin.begin(), f->origin.end(), origin);
    return 0;
}

int ES_ask_matrix_tag_of_entity(tag_t entity, tag_t* matrix) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, matrix);
    // Cleared ahead of the programmed answer and the checks, so a failed lookup leaves NULL_TAG
    // and not an old tag.
    if (matrix) *matrix = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const Frame* f = live_frame(entity);
    if (f == nullptr || matrix == nullptr) return ES_ERR_NOT_A_CSYS;
    *matrix = f->matrix_tag;
    return 0;
}

int ES_ask_data_of_matrix(tag_t matrix, double values[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), matrix, values);
    if (call.programmed()) return call.result<int>();
    const Frame* f = frame_of_matrix(matrix);
    if (f == nullptr || values == nullptr) return ES_ERR_NOT_A_MATRIX;
    std::copy(f->matrix.begin(), f->matrix.end(), values);
    return 0;
}

namespace hx::entity {
// The entity comes first because its tag is the key of the row; if it can't be created, no matrix
// tag is taken and no row is stored. origin must point to three values and matrix to nine, as both
// are copied unchecked.
tag_t create_csys(tag_t part, const double origin[3], const double matrix[9]) {
    const tag_t csys = create_object(part, ENTITY_TYPE_CSYS, 0);
    if (csys == NULL_TAG) return NULL_TAG;
    Frame f;
    std::copy(origin, origin + 3, f.origin.begin());
    std::copy(matrix, matrix + 9, f.matrix.begin());
    // The matrix gets a tag of its own, which ES_ask_matrix_tag_of_entity hands out and
    // ES_ask_data_of_matrix takes back.
    f.matrix_tag = hx::model::new_tag();
    frames().put(csys, f, "coordinate system");
    return csys;
}
}  // namespace hx::entity
