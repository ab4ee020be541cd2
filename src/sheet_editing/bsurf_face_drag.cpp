// The face check, loading and surface replacement shared by the B-surface
// sheet deform and transform.
#include "sheet_editing/bsurf_face_drag.h"

#include <cmath>

#include "hxassemblyref/occ.h"
#include "hxdisplay/srfanl.h"
#include "hxentity/entity.h"
#include "hxentity/surf_params.h"
#include "hxentity/entity_display.h"
#include "hxentity/ki_box.h"
#include "hxeval/bsurf_transform.h"
#include "hxeval/evsrf.h"
#include "hxmath/math_records.h"
#include "hxmodel/defsrf.h"
#include "hxmodel/modifysrf.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/bs_drag_client.h"

namespace brevel::bsurfdrag {
namespace {

// The 4x4 transforms of an occurrence: into its space and back (rows of the
// rotation, then the translation, as the host gives them).
bool occurrence_transforms(tag_t occurrence, double to[16], double from[16]) {
    // The host's twelve values are nine rotation terms in t[0] to t[8], row by row, and the
    // translation in t[9] to t[11]. A failed query returns before either matrix is written.
    double t[12];
    if (OCC_ask_transform_of_occurrence(occurrence, t) != 0) return false;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            to[4 * r + c] = t[3 * r + c];
            from[4 * r + c] = t[3 * c + r];  // a rigid rotation's inverse is its transpose
        }
        to[4 * r + 3] = t[9 + r];
    }
    // Runs after the loop above because it reads the transposed rotation already stored in `from`:
    // the way back moves by minus that rotation applied to the translation. For rows (0,-1,0),
    // (1,0,0), (0,0,1) and a move of (10,0,0) this gives (0,10,0), which takes the point (10,0,0)
    // back to the origin.
    for (int r = 0; r < 3; ++r) from[4 * r + 3] = -(from[4 * r] * t[9] + from[4 * r + 1] * t[10] + from[4 * r + 2] * t[11]);
    for (double* m : {to, from}) {
        m[12] = m[13] = m[14] = 0;
        m[15] = 1;
    }
    return true;
}

}  // namespace

void map_point(const double m[16], double p[3]) {
    // The input is copied first because p is overwritten one coordinate at a time while later rows
    // still need the old values.
    const double q[3] = {p[0], p[1], p[2]};
    for (int r = 0; r < 3; ++r) p[r] = m[4 * r] * q[0] + m[4 * r + 1] * q[1] + m[4 * r + 2] * q[2] + m[4 * r + 3];
}

bool accepts(tag_t face, bool bounded_forms) {
    const tag_t kernel_face = ES_solid_ask_keldon_tag(face);
    tag_t body = NULL_TAG, surface = NULL_TAG;
    int type = 0, n_faces = 0, surface_class = 0;
    tag_t* faces = nullptr;
    if (kernel_face == NULL_TAG || JQ_FACE_ask_body(kernel_face, &body) != 0 || JQ_BODY_ask_type(body, &type) != 0 ||
        type != JQ_BODY_TYPE_SHEET)
        return false;
    const int status = JQ_BODY_ask_faces(body, &n_faces, &faces);
    // Only the count is needed, so the list is freed before the status is tested and both outcomes
    // release it.
    JQ_MEMORY_free(faces);
    if (status != 0 || n_faces != 1) return false;
    if (JQ_FACE_ask_surf(kernel_face, &surface) != 0 || JQ_ENTITY_ask_class(surface, &surface_class) != 0 ||
        surface_class != JQ_SURF_BSURF)
        return false;
    if (!bounded_forms) return true;
    JQ_SURF_params_s params{};
    return JQ_SURF_ask_params(surface, &params) == 0 && params.form[0] == JQ_PARAM_BOUNDED &&
           params.form[1] == JQ_PARAM_BOUNDED;
}

bool FaceDrag::load(tag_t edited, BS_DRAG_update_cb_t update) {
    face = edited;
    double box[6];
    if (KI_enbxen(ES_solid_ask_keldon_tag(face), box) != 0) return false;
    const double diagonal =
        std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) + (box[5] - box[2]) * (box[5] - box[2]));
    // The kernel's box is in kernel units, minimum corner first and maximum corner second; size
    // and centre are kept in part units.
    size = diagonal * qxsfac.kernel_to_part;
    for (int k = 0; k < 3; ++k) centre[k] = (box[k] + box[3 + k]) / 2 * qxsfac.kernel_to_part;
    tolerance = std::fabs(srfc1.distance_tolerance);
    if (!loaded.load(face)) return false;

    if (const tag_t work = CONTEXT_ask_work_occ(); work != NULL_TAG) {
        tag_t occurrence = OCC_find_occurrence(work, face);
        // Without an occurrence of the face under the work occurrence, the face tag itself is
        // tried. If its transform can't be had either, in_occurrence stays false and the drag runs
        // in the surface's own space.
        if (occurrence == NULL_TAG) occurrence = face;
        in_occurrence = occurrence_transforms(occurrence, to_occurrence, from_occurrence);
        if (in_occurrence) {
            ev_bsrf_4x4_trans(loaded.preview->bsurf, to_occurrence);
            // The centre has to follow the poles into the occurrence's space; the size needs no
            // change because a rigid move keeps lengths.
            map_point(to_occurrence, centre);
        }
    }
    // Copied only after the move above, so the starting poles and the live poles are in the same
    // space.
    start = BSURF_copy(loaded.preview->bsurf);
    if (start == nullptr) return false;
    loaded.definition.loaded = start;

    client.edited = face;
    client.definition = &loaded.definition;
    client.values[0] = client.values[1] = 0.5;
    const int* counts = loaded.definition.definition;
    preview = brevel::dragface::preview_of(face, loaded.preview, 4 * counts[0], 4 * counts[1]);
    preview.normal_sign = NORMDR_ask_value(face) * (QX_face_ask_normdir(face) == 0 ? -1 : 1);
    // The record keeps the addresses of this object's client and preview, so the FaceDrag must
    // stay in place until the drag has ended.
    animate = BS_DRAG_animate_s{&client, &preview, BS_DRAG_init_CB_t, update};
    return true;
}

void FaceDrag::leave_occurrence_space() {
    // Moves only the live surface, and leaves in_occurrence set, so a second call would move it
    // again. It belongs before replace_surface(), which hands over the live poles as they stand.
    if (in_occurrence) ev_bsrf_4x4_trans(loaded.preview->bsurf, from_occurrence);
}

int FaceDrag::replace_surface() {
    tag_t kernel_surface = NULL_TAG;
    if (int status = DEFSRF_create_keld_surf(loaded.preview->bsurf, &kernel_surface); status != 0) return status;
    // The tolerance was loaded in part units and is converted here for the kernel.
    return MODIFYSRF_resush(ES_solid_ask_parent_body(face), kernel_surface, tolerance * qxsfac.part_to_kernel, 1);
}

void FaceDrag::release() {
    // The definition only borrows `start`. It is detached before loaded.release(), and the copy is
    // then freed once, below.
    loaded.definition.loaded = nullptr;
    loaded.release();
    if (start != nullptr) ev4350(start);
    start = nullptr;
}

}  // namespace brevel::bsurfdrag
