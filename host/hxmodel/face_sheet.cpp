// One-face sheet copies of faces and a face's surface as a record.
#include "hxmodel/face_sheet.h"

#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"

namespace {

void set_error(int* error, int code) {
    if (error != nullptr) *error = code;
}

// The host face of a kernel face that lies on a body.
const hx::entity::Entity* body_face(tag_t kernel_face) {
    const hx::entity::Entity* face = hx::entity::find(hx::entity::host_of_kernel(kernel_face));
    // A face without a body is treated like an unknown tag, so callers have a single null case to
    // handle.
    return face != nullptr && face->body != NULL_TAG ? face : nullptr;
}

}  // namespace

namespace hx::geom {
tag_t one_face_sheet(tag_t part, tag_t like, const BSURF_DATA* surface) {
    const hx::entity::Entity* model = hx::entity::find(like);
    // Tested before anything is created, so a refused surface leaves no body behind in the part.
    if (BSURF_check(surface) != hx::geom::GEOM_OK) return NULL_TAG;
    // Without a model face the copy lies at the origin with its normal along +Z.
    hx::entity::FaceSpec placement{JQ_SURF_BSURF, {}, {0, 0, 1}};
    if (model != nullptr) placement = {JQ_SURF_BSURF, model->point, model->normal};
    // The copy is bounded by its four border edges.
    const tag_t body = hx::entity::create_body(part, true, {placement}, {{0, -1}, {0, -1}, {0, -1}, {0, -1}});
    const hx::entity::Entity* made = hx::entity::find(body);
    if (made == nullptr || made->faces.empty()) return body;
    const tag_t face = made->faces.front();
    // The surface is bound to the face beside the entity itself, which is why it needs the undo
    // entry below.
    if (!bind_face_surface(face, surface)) return NULL_TAG;
    // Undoing has to drop the binding as well as the body; otherwise the face's tag would keep a
    // surface after its face is gone.
    hx::undo::log_change("face sheet surface", [face] { unbind_face_surface(face); });
    return body;
}
}  // namespace hx::geom

int j4300c(const tag_t* face, const int* mode, tag_t* body, tag_t* sheet_face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, mode, body, sheet_face);
    // Cleared ahead of the programmed answer, so the outputs are null on that path too.
    if (body != nullptr) *body = NULL_TAG;
    if (sheet_face != nullptr) *sheet_face = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    // `face` is a kernel tag, and body_face turns it into the host face whose tag the surface is
    // kept under. `mode` goes into the call record and has no effect on the copy.
    const hx::entity::Entity* original = face != nullptr ? body_face(*face) : nullptr;
    if (original == nullptr || body == nullptr || sheet_face == nullptr) return FACE_SHEET_ERR_NO_FACE;
    const BSURF_DATA* surface = hx::geom::face_surface(original->tag);
    if (surface == nullptr) return FACE_SHEET_ERR_NO_SURFACE;
    const tag_t copy = hx::geom::one_face_sheet(original->part, original->tag, surface);
    const hx::entity::Entity* made = hx::entity::find(copy);
    // The outputs are written after this last test, so the caller gets both tags or neither.
    if (made == nullptr || made->faces.empty()) return FACE_SHEET_ERR_NO_SURFACE;
    *body = copy;
    *sheet_face = made->faces.front();
    return 0;
}

BSURF_DATA* bs_full_rec_face(tag_t face, int mode, double tolerance, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, mode, tolerance, error);
    // A programmed call gives its code through `error` and returns no record, even when the code
    // is 0.
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return nullptr;
    }
    const hx::entity::Entity* host = body_face(face);
    const BSURF_DATA* surface = host ? hx::geom::face_surface(host->tag) : nullptr;
    if (surface == nullptr) {
        // The host face tells the two failures apart: found but without a surface, or not found on
        // any body.
        set_error(error, host ? FACE_SHEET_ERR_NO_SURFACE : FACE_SHEET_ERR_NO_FACE);
        return nullptr;
    }
    // The caller gets a copy of its own, so changing or freeing it leaves the face's surface
    // alone.
    BSURF_DATA* copy = BSURF_copy(surface);
    set_error(error, copy ? 0 : hx::geom::GEOM_ERR_NO_MEMORY);
    return copy;
}

int CM_update_add_unattached_body_to_delete(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<int>();
    return hx::entity::delete_body(body) ? 0 : UPDATE_ERR_NO_OBJECT;
}
