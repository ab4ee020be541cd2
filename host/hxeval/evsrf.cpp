// Evaluator surfaces over the faces' bound B-surfaces.
#include "hxeval/evsrf.h"

#include <map>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmath/bspline_basis.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

int evsrfu(tag_t face, SURF** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, surface);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr) return EVSRF_ERR_NO_SURFACE;
    *surface = nullptr;
    const BSURF_DATA* bound = hx::geom::face_surface(face);
    if (bound == nullptr) return EVSRF_ERR_NO_SURFACE;
    // A copy, because evsrff frees whatever the record holds; sharing the bound surface would free
    // the face's own data.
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
    hx::HostCall call(HX_CALL_SITE(__func__), face, version, surface);
    if (call.programmed()) return call.result<int>();
    return evsrfu(face, surface);
}

int FFU_BSURF_DATA_to_SURF(const BSURF_DATA* bsurf, SURF* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), bsurf, surface);
    if (call.programmed()) return call.result<int>();
    if (bsurf == nullptr || surface == nullptr) return EVSRF_ERR_NO_SURFACE;
    BSURF_DATA* copy = BSURF_copy(bsurf);
    // The block is written only after the copy succeeds. Contents it held before are overwritten,
    // not freed, so it must not still own a surface.
    if (copy == nullptr) return EVSRF_ERR_NO_SURFACE;
    *surface = SURF{BSURF_SURFACE_TYPE, copy, NULL_TAG};
    return 0;
}

// Freeing an evaluator surface only gives back what the caller was handed.
const hx::GivesBack evsrff_gives_back{"evsrff"};

void evsrff(SURF* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface);
    // Walks the chain from the outermost record inward, reading base before the record that holds
    // it is freed. A null surface does nothing.
    while (surface != nullptr) {
        SURF* base = surface->base;
        ev4350(surface->bsurf);
        SM_free(surface);
        surface = base;
    }
}

namespace {

std::map<tag_t, double>& face_offsets() {
    static std::map<tag_t, double> offsets;
    return offsets;
}

const hx::StateRegistrar reset_offsets{"offset faces", [] { face_offsets().clear(); }};

}  // namespace

namespace hx::geom {
void set_face_offset(tag_t face, double distance) {
    // Zero is stored as absence, so ev70u0p takes a missing entry to mean a plain B-surface face
    // and builds no offset record.
    if (distance == 0.0) face_offsets().erase(face);
    else face_offsets()[face] = distance;
}
}  // namespace hx::geom

// Builds the chain that evsrff takes down: evsrfu opens the B-surface record, and a face with an
// offset entry gets an outer record that owns it through base. With an offset of 2.5 the caller
// receives type 65 with a null bsurf and distance 2.5, whose base is the type 43 record.
int ev70u0p(tag_t kernel_face, SURF** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_face, surface);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr) return EVSRF_ERR_NO_SURFACE;
    *surface = nullptr;
    const tag_t face = hx::entity::host_of_kernel(kernel_face);
    SURF* base = nullptr;
    if (face == NULL_TAG) return EVSRF_ERR_NO_SURFACE;
    if (int status = evsrfu(face, &base); status != 0) return status;
    // Offsets are keyed by host tag, hence the lookup with the translated face and not with the
    // kernel tag.
    auto offset = face_offsets().find(face);
    if (offset == face_offsets().end()) {
        *surface = base;
        return 0;
    }
    auto* s = static_cast<SURF*>(SM_alloc(sizeof(SURF)));
    if (s == nullptr) {
        evsrff(base);
        return hx::geom::GEOM_ERR_NO_MEMORY;
    }
    *s = SURF{EVSRF_OFFSET_SURFACE_TYPE, nullptr, face, 0, offset->second, base};
    *surface = s;
    return 0;
}
