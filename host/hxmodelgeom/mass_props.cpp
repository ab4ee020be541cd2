// Face areas for the classic mass-property routine.
#include "hxmodelgeom/mass_props.h"

#include <cmath>
#include <map>

#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<tag_t, double>& areas() {
    static std::map<tag_t, double> a;
    return a;
}

struct SolidAnswer {
    std::vector<double> results = std::vector<double>(QXMASS_RESULT_COUNT, 0.0);
    std::vector<double> errors = std::vector<double>(QXMASS_ERROR_COUNT, 0.0);
    bool converged = true;
};

SolidAnswer& solids() {
    static SolidAnswer s;
    return s;
}

const hx::StateRegistrar reset_areas{"face areas", [] {
    areas().clear();
    solids() = SolidAnswer{};
}};

}  // namespace

void qxmass(tag_t list, int kind, double results[QXMASS_RESULT_COUNT], double errors[QXMASS_ERROR_COUNT],
            int* status) {
    hx::HostCall call(__func__, list, kind, results, errors, status);
    for (int i = 0; results && i < QXMASS_RESULT_COUNT; ++i) results[i] = 0;
    for (int i = 0; errors && i < QXMASS_ERROR_COUNT; ++i) errors[i] = 0;
    int code = call.programmed() ? call.result<int>() : 0;
    int count = 0;
    if (code == 0 && (kind != QXMASS_KIND_FACES || KI_colist(list, &count) != 0)) code = QXMASS_ERR_BAD_LIST;
    double total = 0, perimeter = 0;
    for (int i = 1; code == 0 && i <= count; ++i) {
        tag_t face = NULL_TAG;
        const double area = KI_gtinli(list, i, &face) == 0 ? hx::mass::face_area(face) : -1;
        if (area < 0) code = QXMASS_ERR_BAD_LIST;
        total += area;
        perimeter += area > 0 ? 4 * std::sqrt(area) : 0;
    }
    if (code == 0 && results) {
        results[QXMASS_PERIMETER] = perimeter;
        results[QXMASS_AREA] = total;
    }
    if (status) *status = code;
}

void qxmass3(tag_t list, int kind, double results[QXMASS_RESULT_COUNT], double errors[QXMASS_ERROR_COUNT],
             int* converged, int* status) {
    hx::HostCall call(__func__, list, kind, results, errors, converged, status);
    int count = 0;
    int code = call.programmed() ? call.result<int>() : KI_colist(list, &count) != 0 ? QXMASS_ERR_BAD_LIST : 0;
    const SolidAnswer& answer = solids();
    for (int i = 0; results && i < QXMASS_RESULT_COUNT; ++i) results[i] = code == 0 ? answer.results[i] : 0;
    for (int i = 0; errors && i < QXMASS_ERROR_COUNT; ++i) errors[i] = code == 0 ? answer.errors[i] : 0;
    if (converged) *converged = answer.converged ? 1 : 0;
    if (status) *status = code;
}

namespace hx::mass {

double face_area(tag_t face) {
    const hx::entity::Entity* f = hx::entity::find(face);
    if (f == nullptr || f->type != ENTITY_TYPE_SOLID || f->subtype != ENTITY_SUBTYPE_FACE) return -1;
    auto it = areas().find(face);
    return it == areas().end() ? 1.0 : it->second;
}

void set_face_area(tag_t face, double area) { areas()[face] = area; }

void program_solids(std::vector<double> results, std::vector<double> errors, bool converged) {
    results.resize(QXMASS_RESULT_COUNT, 0.0);
    errors.resize(QXMASS_ERROR_COUNT, 0.0);
    solids() = SolidAnswer{std::move(results), std::move(errors), converged};
}

}  // namespace hx::mass
