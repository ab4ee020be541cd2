// The edit hooks of extracted and linked geometry, bound to the host's
// parameter classes from one table, and the launchers that hand an edit to
// the host's block commands.
#include "feature_editing/ui_extract.h"

#include "brevel_release.h"
#include "feature_editing/ui_extract_curve_edit.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxmodel/extract_link.h"
#ifdef BREVEL_EARLIER_RELEASE
#include "earlier_release/solids/ui_extract_parms.h"
#include "earlier_release/solids/ui_extrbdy_methods.h"
#include "hxfeature/parms_classes.h"
#endif

namespace brevel::linked_geometry {
namespace {

constexpr int not_set = -1;

template <const char* Command>
int launcher(Norvik::FEATURE_RECORD* frec, int* result) {
    return launch_edit_command(Command, frec, result);
}

[[maybe_unused]] constexpr char vesko_point[] = "Norvik::ModlFeatureUI::VeskoPoint";
[[maybe_unused]] constexpr char vesko_routing[] = "Norvik::ModlFeatureUI::VeskoRouting";
[[maybe_unused]] constexpr char composite_curve[] = "Norvik::ModlCurveUI::CompositeCurve";
[[maybe_unused]] constexpr char vesko_datum[] = "Norvik::ModlFeatureUI::VeskoDatum";
[[maybe_unused]] constexpr char linked_facet[] = "Norvik::ModlFeatureUI::LinkedFacet";
[[maybe_unused]] constexpr char promotion[] = "Norvik::ModlFeatureUI::Promotion";
[[maybe_unused]] constexpr char extract_face[] = "Norvik::ModlFeatureUI::ExtractFace";
[[maybe_unused]] constexpr char vesko_sketch[] = "Norvik::ModlFeatureUI::VeskoSketch";

#ifndef BREVEL_EARLIER_RELEASE
// Extracted bodies and faces: a promotion feature has a command of its own.
int extracted_body_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    return launch_edit_command(PROM_is_prom_feature_frec(frec) ? promotion : extract_face, frec, result);
}
#endif

// The earlier release reassociates points, ports, strings and datums in its
// own dialog (earlier_release/solids/ui_extract_parms.h); the current one
// hands them to the host's commands.
#ifdef BREVEL_EARLIER_RELEASE
const ExtractRegistration extract_table[] = {
    {&Norvik::EXTRACT_curve_parmsClassId, &ui_extract_curve_edit, true},
    {&Norvik::ModlCurve::ExtractCurvesParmsClassId, &ui_extract_curve_edit, true},
    {&Norvik::EXTRACT_point_parmsClassId, &UI_EXTRACT_point_edit, true},
    {&Norvik::EXTRACT_route_port_parmsClassId, &UI_EXTRACT_route_port_edit, true},
    {&Norvik::EXTRACT_string_parmsClassId, &UI_EXTRACT_string_edit, not_set},
    {&Norvik::DATUM_plane_extract_parmsClassId, &UI_EXTRACT_dplane_edit, true},
    {&Norvik::DATUM_axis_extract_parmsClassId, &UI_EXTRACT_daxis_edit, true},
#else
const ExtractRegistration extract_table[] = {
    {&Norvik::EXTRACT_curve_parmsClassId, &ui_extract_curve_edit, true},
    {&Norvik::ModlCurve::ExtractCurvesParmsClassId, &ui_extract_curve_edit, true},
    {&Norvik::EXTRACT_point_parmsClassId, &launcher<vesko_point>, true},
    {&Norvik::EXTRACT_route_port_parmsClassId, &launcher<vesko_routing>, true},
    {&Norvik::EXTRACT_string_parmsClassId, &launcher<composite_curve>, not_set},
    {&Norvik::DATUM_plane_extract_parmsClassId, &launcher<vesko_datum>, true},
    {&Norvik::DATUM_axis_extract_parmsClassId, &launcher<vesko_datum>, true},
#endif
    {&Norvik::ModlFeature::ExtractFacetParmsClassId, &launcher<linked_facet>, true},
    {&Norvik::EXTRACT_xx_parmsClassId, nullptr, false},
};

#ifdef BREVEL_EARLIER_RELEASE
// Extracted bodies and faces and mirror bodies share one edit dialog.
const ExtractRegistration extracted_body_table[] = {
    {&Norvik::EXTRBDY_feature_parmsClassId, &UI_EXTRBDY_edit_dialog, true},
    {&Norvik::EXTRACT_face_parmsClassId, &UI_EXTRBDY_edit_dialog, true},
    {&Norvik::MODL_mirror_body_parmsClassId, &UI_EXTRBDY_edit_dialog, true},
};
#else
const ExtractRegistration extracted_body_table[] = {
    {&Norvik::EXTRBDY_feature_parmsClassId, &extracted_body_edit, true},
    {&Norvik::EXTRACT_face_parmsClassId, &extracted_body_edit, true},
    {&Norvik::ModlFeature::ExtractFaceParmsClassId, &extracted_body_edit, true},
};
#endif

void register_edit_hook(const ExtractRegistration& row) {
    if (row.edit_hook != nullptr) FMI_set_do_edit_dialog(*row.parms_class, row.edit_hook);
}

void register_can_be_edited(const ExtractRegistration& row) {
    if (row.can_be_edited != not_set) FMA_set_can_be_edited(*row.parms_class, row.can_be_edited != 0);
}

}  // namespace

std::span<const ExtractRegistration> extract_registrations() { return extract_table; }
std::span<const ExtractRegistration> extracted_body_registrations() { return extracted_body_table; }

int launch_edit_command(const char* command, Norvik::FEATURE_RECORD* frec, int* result) {
    const int answer = UIFW_edit_command(command, frec, nullptr);
    if (result) *result = answer;
    return 0;
}

}  // namespace brevel::linked_geometry

void UI_EXTRACT_init_methods() {
    using namespace brevel::linked_geometry;
    // Every edit hook first, then every can-be-edited flag, in table order.
    for (const ExtractRegistration& row : extract_registrations()) register_edit_hook(row);
    for (const ExtractRegistration& row : extract_registrations()) register_can_be_edited(row);
}

void UI_EXTRBDY_init_methods() {
    using namespace brevel::linked_geometry;
    for (const ExtractRegistration& row : extracted_body_registrations()) {
        register_edit_hook(row);
        register_can_be_edited(row);
    }
}

#ifndef BREVEL_EARLIER_RELEASE
int UI_EXTRACT_sketch_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    return brevel::linked_geometry::launch_edit_command(brevel::linked_geometry::vesko_sketch, frec, result);
}
#endif
