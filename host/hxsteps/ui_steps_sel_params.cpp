// The host's table of selection parameters: which entity types each entity
// mask of a selection step enables.
#include "hxentity/entity.h"
#include "hxsteps/ui_steps.h"
#include "standin/host_call.h"

namespace {

constexpr int kFaces[][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, 0}};
constexpr int kEdges[][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_EDGE, 0}};
// Solid and sheet bodies share type and subtype, so the third number (1 or 2) is all that tells
// them apart.
constexpr int kSolidBodies[][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_BODY, 1}};
constexpr int kSheetBodies[][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_BODY, 2}};
constexpr int kPoints[][3] = {{ENTITY_TYPE_POINT, 0, 0}};
constexpr int kCurves[][3] = {{ENTITY_TYPE_LINE, 0, 0}, {ENTITY_TYPE_ARC, 0, 0}, {ENTITY_TYPE_CONIC, 0, 0},
                              {ENTITY_TYPE_SPLINE, 0, 0}};
constexpr int kDatumPlanes[][3] = {{ENTITY_TYPE_DATUM_PLANE, 0, 0}};

// N is deduced from the array, so the count follows the table: kCurves gives {64, kCurves, 4}. The
// row keeps a pointer to the triples, which must therefore outlive it.
template <std::size_t N>
constexpr UI_STEPS_sel_params_s row(int mask, const int (&triples)[N][3]) {
    return {mask, triples, static_cast<int>(N)};
}

// Plane, sketch, any-object and dialog masks have no row here, so a search by mask can end without
// a match.
constexpr UI_STEPS_sel_params_s kSelParams[] = {
    row(UI_STEPS_MASK_FACES, kFaces),
    row(UI_STEPS_MASK_EDGES, kEdges),
    row(UI_STEPS_MASK_SOLID_BODIES, kSolidBodies),
    row(UI_STEPS_MASK_SHEET_BODIES, kSheetBodies),
    row(UI_STEPS_MASK_POINTS, kPoints),
    row(UI_STEPS_MASK_CURVES, kCurves),
    row(UI_STEPS_MASK_DATUM_PLANES, kDatumPlanes),
};

}  // namespace

const UI_STEPS_sel_params_s* UI_STEPS_ask_sel_params_array() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return kSelParams;
}

// A programmed result replaces the count alone; the array call still hands out the real table.
int UI_STEPS_ask_n_sel_params_array() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return static_cast<int>(std::size(kSelParams));
}
