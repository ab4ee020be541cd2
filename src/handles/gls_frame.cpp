// The local frame of a law extension at a spine parameter: the origin is the
// spine point, X points at the extension for angle 0 and the frame's plane
// holds the extension for a (marginally short) quarter turn. Without faces
// the extension's reference is the caller's direction; with faces it is the
// faces' normal, facing as the caller's sense asks (several faces are sewn
// into one sheet first, which the caller keeps for later calls).
#include <cmath>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/gls.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/ki_face.h"
#include "hxeval/evcrv.h"
#include "hxeval/evextend.h"
#include "hxeval/evface.h"
#include "hxmodel/sew.h"

namespace {

constexpr double kTol = 1e-10;
constexpr double kQuarterTurn = 1.5707963267948954;  // the evaluator's own value, just below pi/2
constexpr double kSheetCheckParameter = 0.5;         // where a sewn sheet's facing is compared

// Unit vector of v; a vector shorter than the tolerance is left as it is.
void unitize(double v[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l < kTol) return;
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// What the extension evaluates on: a direction, or a surface with its point
// data (one face) or the evaluator's face list (a sewn sheet).
struct ExtensionSource {
    int mode = EV_EXTEND_DIRECTION;
    SURF* surface = nullptr;
    EV_point_data_s* point_data = nullptr;
    bool face_list_set = false;
};

// Frees the evaluator surface and point data and clears a face list set for
// the evaluation: the clear's result, or 0 when there was none to clear.
int release(ExtensionSource& source) {
    if (source.surface != nullptr) evsrff(source.surface);
    SM_free(source.point_data);
    source.surface = nullptr;
    source.point_data = nullptr;
    if (!source.face_list_set) return 0;
    source.face_list_set = false;
    return e8023_set_f(E8023_CLEAR, 0, nullptr);
}

// Makes the evaluator surface face the other way. From version 10 on an
// offset surface is turned whole: every offset level's distance negated and
// the innermost surface's facing toggled, so the offset stays where it is.
void reverse_facing(SURF* surface, int version) {
    surface->normal_reversed = !surface->normal_reversed;
    if (version <= 9 || surface->type != EVSRF_OFFSET_SURFACE_TYPE) return;
    SURF* level = surface;
    for (; level->type == EVSRF_OFFSET_SURFACE_TYPE && level->base != nullptr; level = level->base)
        level->offset_distance = -level->offset_distance;
    level->normal_reversed = !level->normal_reversed;
}

// From version 10 on, a sewn sheet is turned to face as the first face's
// evaluator surface does near the middle of the spine.
int orient_sheet(QF_CURVE_struct_s* spine, tag_t sheet, const SURF* surface) {
    double middle[3];
    if (evcrve(spine, kSheetCheckParameter, 0, middle) != 0) return GLS_FRAME_NO_SPINE;
    logical flip = false;
    if (int status = SECSRF_compare_nor_flip(sheet, middle, surface, &flip); status != 0) return status;
    return flip ? KI_negent(sheet) : 0;
}

// The faces' sewn sheet becomes the evaluator's face list.
int set_face_list(tag_t sheet, ExtensionSource& source) {
    int n = 0;
    tag_t* faces = nullptr;
    int status = JQ_BODY_ask_faces(sheet, &n, &faces);
    brevel::ScopeExit free_faces([&] {
        if (faces != nullptr) JQ_MEMORY_free(faces);
    });
    // A sheet without faces gives nothing to evaluate on: an error, not a frame.
    if (status == 0 && n == 0) status = GLS_FRAME_SHEET_WITHOUT_FACES;
    if (status == 0) status = e8023_set_f(E8023_SET, n, faces);
    source.face_list_set = status == 0;
    return status;
}

int use_faces(QF_CURVE_struct_s* spine, int face_count, const tag_t* faces, int sense, tag_t* sheet_body,
              double tolerance, int version, ExtensionSource& source) {
    std::vector<tag_t> kernel_faces(face_count);
    for (int i = 0; i < face_count; ++i) kernel_faces[i] = ES_solid_ask_keldon_tag(faces[i]);
    if (int status = ev70u0p(kernel_faces[0], &source.surface); status != 0) return status;
    tag_t surface = NULL_TAG;
    int reversed = 0;
    if (int status = KI_idsoff(kernel_faces[0], &surface, &reversed); status != 0) return status;
    if ((sense != 0) != (reversed != 0)) reverse_facing(source.surface, version);
    source.mode = EV_EXTEND_SURFACE;
    if (face_count == 1) return em0159(source.surface, &source.point_data);

    if (sheet_body == nullptr) return GLS_FRAME_BAD_FACES;
    if (*sheet_body == NULL_TAG) {
        tag_t sheet = NULL_TAG;
        if (int status = SECSRF__mk_sewed_sheet(face_count, kernel_faces.data(), tolerance, &sheet); status != 0)
            return status;
        *sheet_body = sheet;  // the caller keeps it and passes it back on later calls
    }
    if (version > 9)
        if (int status = orient_sheet(spine, *sheet_body, source.surface); status != 0) return status;
    return set_face_list(*sheet_body, source);
}

// Origin and axes from the extension points for angle 0 and a quarter turn.
int evaluate_frame(QF_CURVE_struct_s* spine, const ExtensionSource& source, const double direction[3],
                   double parameter, double origin[3], double frame[9]) {
    double spine_point[6];
    if (int rc = evcrve(spine, parameter, 0, spine_point); rc != 0) return rc;
    const double* dir = source.mode == EV_EXTEND_DIRECTION ? direction : nullptr;
    double at0[3], at90[3];
    int status = evextend1(spine, source.mode, source.surface, source.point_data, dir, parameter, 0.0, at0);
    if (status == 0)
        status = evextend1(spine, source.mode, source.surface, source.point_data, dir, parameter, kQuarterTurn, at90);
    if (status != 0) return status;

    double x[3], y0[3], z[3], y[3];
    for (int i = 0; i < 3; ++i) x[i] = at0[i] - spine_point[i], y0[i] = at90[i] - spine_point[i];
    unitize(x);
    unitize(y0);
    cross(x, y0, z);
    unitize(z);
    cross(z, x, y);
    unitize(y);
    for (int i = 0; i < 3; ++i) {
        origin[i] = spine_point[i];
        frame[i] = x[i], frame[3 + i] = y[i], frame[6 + i] = z[i];
    }
    return 0;
}

}  // namespace

int GLS_eval_local_csys(GLS_client_s* client, int face_count, const tag_t* faces, int sense, tag_t* sheet_body,
                        const double direction[3], double tolerance, double parameter, int version, double origin[3],
                        double frame[9]) {
    GLS__data_s* in = client ? client->interaction : nullptr;
    if (in == nullptr || in->manager == nullptr || in->spine == nullptr) {
        ERROR_assertion_failed("gls", __LINE__, "manager != NULL && spine != NULL");
        return GLS_FRAME_NO_SPINE;
    }
    if (face_count > 0 && faces == nullptr) return GLS_FRAME_BAD_FACES;
    int status = e8023_set_f(E8023_CLEAR, 0, nullptr);
    ExtensionSource source;
    // A host exception on the way leaves no surface, point data or face list.
    brevel::ScopeExit on_exception([&] { release(source); });
    if (status == 0 && face_count > 0)
        status = use_faces(in->spine, face_count, faces, sense, sheet_body, tolerance, version, source);
    // Computed aside: a failure leaves the caller's origin and frame as they were.
    double o[3], f[9];
    if (status == 0) status = evaluate_frame(in->spine, source, direction, parameter, o, f);

    on_exception.release();
    // The clear's own result counts only when nothing failed before it: an
    // earlier failure must not come back as success.
    const int cleared = release(source);
    if (status == 0) status = cleared;
    if (status != 0) return status;
    for (int i = 0; i < 3; ++i) origin[i] = o[i];
    for (int i = 0; i < 9; ++i) frame[i] = f[i];
    return 0;
}
