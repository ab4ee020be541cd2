// The occurrence transform cache and the shared start callback of the
// B-surface drag clients.
#include "sheet_editing/bs_drag_client.h"

#include "hxassemblyref/occ.h"

namespace {

// The transform of the occurrence being dragged, kept between calls.
struct OccurrenceTransform {
    bool cached = false;
    double transform[12] = {};  // rotation rows, then the translation
};

OccurrenceTransform& occurrence_transform() {
    static OccurrenceTransform t;
    return t;
}

// Moves one homogeneous pole (x·w, y·w, z·w, w): the translation scales
// with the weight so that the rational point moves rigidly.
void transform_pole(const double* m, double* pole) {
    const double p[3] = {pole[0], pole[1], pole[2]};
    for (int i = 0; i < 3; ++i) pole[i] = m[3 * i] * p[0] + m[3 * i + 1] * p[1] + m[3 * i + 2] * p[2] + m[9 + i] * pole[3];
}

}  // namespace

void BS_DRAG_cnvt_occ_bs(tag_t occurrence, BSURF_DATA* surface) {
    OccurrenceTransform& t = occurrence_transform();
    if (occurrence != NULL_TAG) t.cached = OCC_ask_transform_of_occurrence(occurrence, t.transform) == 0;
    if (surface == nullptr || !t.cached || surface->poles == nullptr) return;
    const int poles = surface->n_poles_u * surface->n_poles_v;
    for (int k = 0; k < poles; ++k) transform_pole(t.transform, surface->poles + 4 * k);
    BSURF_reset_cache(surface);
}

void BS_DRAG_init_CB_t(BS_DRAG_animate_s* animate, logical, double* values) {
    if (animate == nullptr || animate->client == nullptr) return;
    BS_DRAG_client_s* client = animate->client;
    client->start_state = 2;
    const int third = values != nullptr ? static_cast<int>(values[2]) : 0;
    client->client_int1 = client->client_int2 = third;
}
