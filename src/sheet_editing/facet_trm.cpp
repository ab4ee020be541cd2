// The facet trim engine (facet_trm.h): dispatch and outer handling, the
// curve and plane cuts, and the rules every mode reports by.
#include "sheet_editing/facet_trm.h"

#include <cmath>
#include <exception>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/error_category.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/plane_entity.h"
#include "hxgeom/dplane_geometry.h"
#include "hxmath/math_records.h"
#include "hxmath/point3.h"
#include "hxmesh/curve_projector.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/snip.h"
#include "hxsystem/abort.h"
#include "sheet_editing/facet_trm_internal.h"
#include "sheet_editing/futil_mesh_view.h"

namespace facet_trm {

namespace {

constexpr double kPlaneTolerance = 1e-10;
// Kernel errors of this category and code or above mean "not cut".
constexpr int kHandledCodeFrom = 70;

// Asks for room for one entry beyond `count` and leaves `count` alone: a list of 3 is resized to 4
// tags. The caller's pointer is replaced only after the null check, so a refused request does not
// overwrite it with null.
bool grow(tag_t** list, int count) {
    void* grown = SM_realloc(*list, static_cast<std::size_t>(count + 1) * sizeof(tag_t));
    if (grown == nullptr) return false;
    *list = static_cast<tag_t*>(grown);
    return true;
}

void give_piece_body_display(tag_t body, tag_t piece) {
    ES_write_srfanl(piece, ES_read_srfanl(body));
    FACET_copy_display_props(body, piece);
    ES_set_layer(piece, LAYER_ask_global_work());
}

Norvik::Math::Point3 point_of(const double p[3]) { return {p[0], p[1], p[2]}; }

}  // namespace

// Each component is read before it is written, so `in` and `out` may be the same array. It is
// meant for positions; directions and normals keep their length and do not go through here.
void to_kernel(const double in[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = in[i] * qxsfac.part_to_kernel;
}

// Each body keeps one entry per list, so the command pairs pieces with their
// source by position even when a cut made one piece only.
bool reserve_results(FSNIP_snip_apply_data_s& request) {
    // The counts do not move here, so when a later list is refused after an earlier one grew, the
    // three lists still agree in length.
    return grow(&request.first_pieces, request.first_count) && grow(&request.second_pieces, request.second_count) &&
           grow(&request.source_bodies, request.source_count);
}

// Writes without checking capacity: it relies on the reserve_results call that cut_each_body makes
// before each cut, which covers one record per body. A cut that made no piece leaves that room
// unused.
void record_body(FSNIP_snip_apply_data_s& request, tag_t body, tag_t first, tag_t second) {
    if (first == NULL_TAG && second == NULL_TAG) return;
    for (tag_t piece : {first, second})
        if (piece != NULL_TAG) give_piece_body_display(body, piece);
    request.first_pieces[request.first_count++] = first;
    request.second_pieces[request.second_count++] = second;
    request.source_bodies[request.source_count++] = body;
}

// "Some body was cut" is a flag: a product of the body codes can wrap round
// to 0 over many failing bodies and read as success.
int cut_each_body(FSNIP_snip_apply_data_s& request, const std::function<int(tag_t body)>& cut) {
    bool some_cut = false;
    // Stays 0 when the request names no bodies, so an empty request succeeds. Body codes -1, 0, 2
    // give 0 because one body was cut; codes -1, 2 give 2.
    int last_error = FACET_TRM_OK;
    for (int b = 0; b < request.body_count; ++b) {
        if (ABORT_ask_flag_status()) {
            ABORT_clear_abort();
            return FACET_TRM_ABORTED;
        }
        // Room is reserved before cutting, so no pieces are made that could not be recorded. A
        // refusal counts as this body's failure and the loop goes on to the next.
        const int result = reserve_results(request) ? cut(request.bodies[b]) : FACET_TRM_BAD_INPUT;
        // An abort outranks earlier successes: the answer is 100 even if some bodies were cut, and
        // their entries stay in the lists.
        if (result == FACET_TRM_ABORTED) return FACET_TRM_ABORTED;
        if (result == FACET_TRM_OK)
            some_cut = true;
        else
            last_error = result;
    }
    return some_cut ? FACET_TRM_OK : last_error;
}

namespace {

int cut_by_curves(FSNIP_snip_apply_data_s& request) {
    if (request.seed_count <= 0 || request.seed_points == nullptr) return FACET_TRM_BAD_INPUT;
    std::vector<Norvik::Math::Point3> seeds;
    for (int s = 0; s < request.seed_count; ++s) {
        double p[3];
        to_kernel(request.seed_points + 3 * s, p);
        seeds.push_back(point_of(p));
    }
    // A null curve array gives an empty vector whatever curve_count says.
    const std::vector<tag_t> curves(request.curves, request.curves + (request.curves ? request.curve_count : 0));
    // A local copy, so reversing it for the view projection leaves the request's own vector
    // unchanged. Subtracting from 0.0 keeps a zero component at +0.0, where a unary minus would
    // make it -0.0.
    double direction[3] = {request.vector[0], request.vector[1], request.vector[2]};
    // The view direction points towards the viewer: project away from it.
    if (request.projection == FSNIP_PROJECT_VIEW)
        for (double& c : direction) c = 0.0 - c;

    return cut_each_body(request, [&](tag_t body) {
        FacetMeshView mesh(body);
        if (mesh.get() == nullptr) return FACET_TRM_BAD_INPUT;
        Norvik::Facet::Com projection;
        // Only the normal projection needs the closest-point search over the mesh's triangles;
        // every other projection value goes along `direction`.
        if (request.projection == FSNIP_PROJECT_NORMAL) {
            const int n_triangles = mesh.get()->GetTriangleCount();
            Norvik::Facet::ObbTree tree(n_triangles);
            std::vector<Norvik::Facet::ObbTriElem> elements;
            // The tree is handed the address of each element as it is added. Reserving the full
            // count keeps the vector from reallocating, which would move the elements and
            // invalidate those addresses.
            elements.reserve(static_cast<std::size_t>(n_triangles));
            for (int t = 0; t < n_triangles; ++t) {
                elements.emplace_back(mesh.get(), t);
                tree.AddElem(&elements.back());
            }
            tree.BuildTree(13, 50);
            Norvik::Facet::ObbQuery query(&tree);
            Norvik::Facet::ObbClosestPoint closest(&query);
            Norvik::Facet::CurveProjNormal projector(mesh.get(), &closest);
            projector.SetCurves(curves);
            projector.SetSamplingError(-1.0, 15.0, 1.0);
            projector.Project(&projection);
        } else {
            Norvik::Facet::CurveProjVector projector(mesh.get(), nullptr);
            projector.SetCurves(curves);
            projector.SetSamplingError(-1.0, 15.0, -1.0);
            MTX3_s frame;
            MTX3_init_z(direction, &frame);
            projector.SetProjectionVector(direction, frame, 1);
            projector.Project(&projection);
        }
        // Nothing of the curves landed on this body. It counts as failed, but the remaining bodies
        // are still tried.
        if (projection.AskCofPoolLength() < 1) return FACET_TRM_NOT_ON_BODY;
        Norvik::Facet::Snip snip(mesh.get(), nullptr, 0, request.boundary_facets == 1);
        tag_t first = NULL_TAG, second = NULL_TAG;
        const int result = snip.ComSnip(&projection, seeds, &first, &second);
        record_body(request, mesh.get()->GetBody(), first, second);
        return result;
    });
}

// The cutting plane in kernel units; false for a plane entity of another
// type or a plane that cannot be had.
bool cutting_plane(const FSNIP_plane_s& plane, PLN3_s* out) {
    // `out` is written only once the origin and normal are both known, so a false answer leaves it
    // untouched.
    double origin[3], normal[3];
    if (plane.explicit_plane != 0) {
        for (int i = 0; i < 3; ++i) origin[i] = plane.origin[i], normal[i] = plane.orientation[6 + i];
    } else {
        const int type = RM_ask_entity_type(plane.entity);
        if (type == ENTITY_TYPE_DATUM_PLANE) {
            if (DPLANE_ask_point(plane.entity, origin) != 0 || DPLANE_ask_direction(plane.entity, normal) != 0)
                return false;
        } else if (type == ENTITY_TYPE_PLANE) {
            if (ES_ask_plane_data(plane.entity, origin, normal) != 0) return false;
        } else {
            return false;
        }
    }
    // Only the point is scaled. The normal is passed on at whatever length it came with, which is
    // why cut_by_plane divides by that length.
    to_kernel(origin, out->point);
    for (int i = 0; i < 3; ++i) out->normal[i] = normal[i];
    return true;
}

int cut_by_plane(FSNIP_snip_apply_data_s& request) {
    if (request.plane == nullptr) return FACET_TRM_BAD_INPUT;
    PLN3_s plane;
    if (!cutting_plane(*request.plane, &plane)) return FACET_TRM_BAD_INPUT;
    // The plane is checked first, so a bad plane is reported even with no bodies, while a good
    // plane with no bodies succeeds without needing a seed.
    if (request.body_count <= 0) return FACET_TRM_OK;
    // The side to keep is the last seed's; without one there is no side.
    if (request.seed_count <= 0 || request.seed_points == nullptr) return FACET_TRM_BAD_INPUT;
    double side[3];
    to_kernel(request.seed_points + 3 * (request.seed_count - 1), side);
    const double length = std::sqrt(plane.normal[0] * plane.normal[0] + plane.normal[1] * plane.normal[1] +
                                     plane.normal[2] * plane.normal[2]);
    // Signed distance of the seed along the normal, still multiplied by the normal's length. With
    // the plane point at the origin, normal (0, 0, 2) and a seed at z = 3, the sum is 6 and 6 / 2
    // = 3, so the seed is on the normal side.
    double distance = 0;
    for (int i = 0; i < 3; ++i) distance += (side[i] - plane.point[i]) * plane.normal[i];
    // The length test comes first to avoid dividing by zero. A zero normal, or a seed exactly on
    // the plane, counts as not on the normal side.
    const bool on_normal_side = length > 0 && distance / length > 0;

    return cut_each_body(request, [&](tag_t body) {
        FacetMeshView mesh(body);
        if (mesh.get() == nullptr) return FACET_TRM_BAD_INPUT;
        Norvik::Facet::Snip snip(mesh.get(), nullptr, 0, request.boundary_facets == 1);
        tag_t a = NULL_TAG, b = NULL_TAG;
        const int result = snip.PlaneSnip(plane, kPlaneTolerance, &a, &b);
        mesh.destroy();
        // Swaps the pieces by the seed's side, so that first_pieces receives the side to keep. The
        // body comes from the loop, as the mesh view has already been destroyed.
        record_body(request, body, on_normal_side ? a : b, on_normal_side ? b : a);
        return result;
    });
}

// Checks nothing itself: each mode tests the inputs it uses, then hands its per-body work to
// cut_each_body.
int dispatch(FSNIP_snip_apply_data_s& request) {
    switch (request.method) {
    case FSNIP_METHOD_CURVES:
        return cut_by_curves(request);
    case FSNIP_METHOD_PLANE:
        return cut_by_plane(request);
    default:
        return cut_by_regions(request);
    }
}

// Turns the kernel errors that mean "not cut" into a result code and throws everything else on to
// the caller of FACET_trm. An exception has already left the body loop by then, so later bodies
// are not tried, while entries recorded earlier stay in the lists.
int handle(Norvik::Error::Exception& error) {
    error.addLocation("facet_trm", 82);
    if (Norvik::Error::askCategory(error) == Norvik::Error::ERROR_CATEGORY_KERNEL && error.askCode() >= kHandledCodeFrom)
        return FACET_TRM_BAD_INPUT;
    error.reThrow();
}

}  // namespace

}  // namespace facet_trm

int FACET_trm(FSNIP_snip_apply_data_s* request) {
    if (request == nullptr) return FACET_TRM_BAD_INPUT;
    int result = FACET_TRM_OK;
    try {
        result = facet_trm::dispatch(*request);
    } catch (Norvik::Error::Exception& error) {
        result = facet_trm::handle(error);
    } catch (const std::exception& foreign) {
        // Wrapped so that a standard exception passes through the same filter as the host's own
        // errors.
        Norvik::Error::Severe error(foreign);
        result = facet_trm::handle(error);
    }
    // The loop polls only before each body, so this catches an abort raised during the last cut.
    // It replaces even a successful result and clears the flag, so that it does not carry over
    // into later work.
    if (ABORT_ask_flag_status()) {
        ABORT_clear_abort();
        result = FACET_TRM_ABORTED;
    }
    return result;
}
