// Evaluator surfaces over the faces' bound B-surfaces.
#include "hxeval/evsrf.h"

#include "hxcore/sm.h"
#include "hxmath/bspline_basis.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"

int evsrfu(tag_t face, SURF** surface) {
    hx::HostCall call(__func__, face, surface);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr) return EVSRF_ERR_NO_SURFACE;
    *surface = nullptr;
    const BSURF_DATA* bound = hx::geom::face_surface(face);
    if (bound == nullptr) return EVSRF_ERR_NO_SURFACE;
    BSURF_DATA* copy = BSURF_copy(bound);
    if (copy == nullptr) return hx::geom::GEOM_ERR_NO_MEMORY;
    auto* s = static_cast<SURF*>(SM_alloc(sizeof(SURF)));
    if (s == nullptr) {
        ev4350(copy);
        return hx::geom::GEOM_ERR_NO_MEMORY;
    }
    *s = SURF{BSURF_SURFACE_TYPE, copy, face};
    *surface = s;
    return 0;
}

int evsrfu_ver(tag_t face, int version, SURF** surface) {
    hx::HostCall call(__func__, face, version, surface);
    if (call.programmed()) return call.result<int>();
    return evsrfu(face, surface);
}

void evsrff(SURF* surface) {
    hx::HostCall call(__func__, surface);
    if (surface == nullptr) return;
    ev4350(surface->bsurf);
    SM_free(surface);
}
