// Curves projected onto facet bodies: the facet-body branch of the
// project-curve dialog. Body after body a projector of the host facet
// library projects the curves along the record's vector (direction method
// 3) or along the facet normals (any other method) into the caller's sets,
// one set per curve.
#include "frame/scope_guards.h"
#include "hxcore/om_set.h"
#include "hxmesh/facet_cp.h"
#include "hxmodelgeom/cproj_feature.h"
#include "earlier_release/solids/om_class_methods.h"

namespace {

constexpr int kAlongVector = 3;
constexpr FACET_cp_params_s kVectorParameters{-1.0, 15.0, -1.0};
constexpr FACET_cp_params_s kNormalParameters{-1.0, 15.0, 1.0};

// The option of a vector projection: the record's third integer, after its
// kind and its version.
int projection_option(const CPROJ_data_s& data) { return data.directions; }

// One body: the projector made, set up, run and deleted. The first failing
// step's code, or 0.
int project_onto(tag_t body, int n_curves, const tag_t* curves, const CPROJ_data_s& data, Norvik::OM::Set** sets) {
    const bool along_vector = data.projection_type == kAlongVector;
    const Norvik::OM::ClassId cls = along_vector ? FACET_cp_vector_c : FACET_cp_normal_c;
    FACET_cp_methods_s methods{};
    if (!om_methods::read(cls, &methods)) return 1;
    FACET_cp_create_s given{n_curves, curves, body};
    om_methods::Owned<FACET_cp_s> projector(static_cast<FACET_cp_s*>(om_methods::create(cls, &given)));
    if (projector.get() == nullptr) return 1;
    int code = methods.set_parameters(projector.get(), along_vector ? kVectorParameters : kNormalParameters);
    if (code == 0 && along_vector) code = methods.set_direction(projector.get(), data.projection_vector);
    if (code == 0 && along_vector) code = methods.set_option(projector.get(), projection_option(data));
    if (code == 0) code = methods.create_curves(projector.get(), sets);
    projector.release_and_delete();
    return code;
}

}  // namespace

int FACET_cp_create_curves_facet(int n_curves, const tag_t* curves, int n_bodies, const tag_t* bodies, int, tag_t,
                                 const double*, int, const CPROJ_data_s* data, Norvik::OM::Set** results) {
    if (n_curves < 0 || (n_curves > 0 && curves == nullptr) || data == nullptr || results == nullptr) return 1;
    FACET_com_init_schema();
    FACET_cp_init_schema();
    QUADT_init_schema();
    OBBT_init_schema();
    int failed = 0;
    for (int b = 0; bodies != nullptr && b < n_bodies; ++b) {
        const int code = project_onto(bodies[b], n_curves, curves, *data, results);
        if (code != 0 && failed == 0) failed = code;
    }
    return failed;
}
