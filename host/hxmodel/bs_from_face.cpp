// Reads a kernel face's B-surface into a new record.
#include "hxmodel/bs_from_face.h"

#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"

// Only a kernel tag is resolved here. The copy keeps the surface's own knot range, and `option`
// and `tolerance` go no further than the HostCall.
BSURF_DATA* bs_from_rec_face(tag_t kernel_face, int option, double tolerance, int* error) {
    hx::HostCall call(__func__, kernel_face, option, tolerance, error);
    int local = 0;
    // Gives the code a place to go when the caller passes no error pointer.
    int* out = error != nullptr ? error : &local;
    if (call.programmed()) {
        *out = call.result<int>();
        return nullptr;
    }
    const tag_t face = kernel_face != NULL_TAG ? hx::entity::host_of_kernel(kernel_face) : NULL_TAG;
    if (face == NULL_TAG) {
        *out = 1;
        return nullptr;
    }
    const BSURF_DATA* surface = hx::geom::face_surface(face);
    // A failed copy is reported as 2, like a missing surface.
    BSURF_DATA* copy = surface != nullptr ? BSURF_copy(surface) : nullptr;
    *out = copy != nullptr ? 0 : 2;
    return copy;
}
