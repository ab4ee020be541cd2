// The snip request's life: made empty, and freed with every array it owns.
#include <cstring>

#include "hxcore/sm.h"
#include "sheet_editing/facet_trm.h"

void FSNIP__init_apply_data(FSNIP_snip_apply_data_s* request) {
    if (request == nullptr) return;
    std::memset(request, 0, sizeof *request);
}

// Every array is freed whatever the method: a request changed from one
// method to another must not keep the first method's blocks.
void FSNIP__free_apply_data(FSNIP_snip_apply_data_s* request) {
    if (request == nullptr) return;
    SM_free(request->bodies);
    SM_free(request->seed_points);
    for (int r = 0; r < request->region_count && request->regions != nullptr; ++r)
        FUTIL_delete_region_data(&request->regions[r]);
    SM_free(request->regions);
    SM_free(request->curves);
    SM_free(request->plane);
    SM_free(request->first_pieces);
    SM_free(request->second_pieces);
    SM_free(request->source_bodies);
    const int method = request->method;
    FSNIP__init_apply_data(request);
    request->method = method;
}

FSNIP_plane_s* FSNIP__new_plane() {
    auto* plane = static_cast<FSNIP_plane_s*>(SM_calloc(1, sizeof(FSNIP_plane_s)));
    if (plane != nullptr) plane->orientation[0] = plane->orientation[4] = plane->orientation[8] = 1.0;
    return plane;
}
