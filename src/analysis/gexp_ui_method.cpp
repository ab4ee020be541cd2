// The geometric expression feature's methods: editing it opens the
// Geometric Expression dialog, and inquiring it lists a heading and shows
// what it measures in the graphics window — the line between a distance's
// two points, an angle's two vectors, the names of the objects measured.
#include "analysis/ui_gexp.h"

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxcore/user_name.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxeval/evc.h"
#include "hxfeature/feature_data.h"
#include "hxgeom/smart_scalar.h"
#include "hxmessages/listing.h"
#include "hxmodel/gexp.h"

namespace {

constexpr const char* kSource = "gexp_ui_method";
constexpr int kGeometryContext = 3;

tag_t measured_scalar(Norvik::FEATURE_RECORD* feature) {
    tag_t scalar = NULL_TAG;
    OM_ask_tag(FREC_ask_parms_of_frec(feature), Norvik::GEXP_parms::scalar_soAttId, &scalar);
    return scalar;
}

// Where an object's name is drawn: a point's place, else the start of its
// curve (the stand-in's text display takes a model position, not the object).
void position_of(tag_t object, double position[3]) {
    position[0] = position[1] = position[2] = 0;
    if (ES_ask_coordinates_of_point(object, position) == 0) return;
    void* evaluator = nullptr;
    if (EVC_initialize(object, &evaluator) != 0) return;
    brevel::ScopeExit free_evaluator([evaluator] { EVC_free(evaluator); });
    double limits[2] = {0, 1};
    double point[3] = {0, 0, 0};
    if (EVC_ask_curve_limits(evaluator, limits) == 0 && EVC_evaluate(evaluator, 0, limits[0], point) == 0)
        for (int k = 0; k < 3; ++k) position[k] = point[k];
}

void show_object_name(tag_t object) {
    const char* name = Norvik::OM::UserObjectName::Get(object);
    if (name == nullptr || *name == '\0') return;
    const Norvik::TemporaryNameString text(name);  // given back also when the host throws
    double position[3];
    position_of(object, position);
    DSS_TEMP_view_spec_s spec{0, -6};
    DSS_TEMP_display_text(&spec, kGeometryContext, 0, position, text.text(), 0.125, 0);
}

void inquire_distance(tag_t scalar) {
    double points[6] = {0, 0, 0, 0, 0, 0};
    SCALAR_distance_ask_points(scalar, &points[0], &points[3]);
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(-1, &spec);
    DSS_TEMP_display_polyline(&spec, kGeometryContext, 2, points, 0, 2, 1);
    DSS_TEMP_display_markers(-1, 3, 0, kGeometryContext, 2, points);
}

void inquire_angle(tag_t scalar) {
    tag_t objects[2] = {NULL_TAG, NULL_TAG};
    double vectors[2][6] = {};
    SCALAR_angle_ask_objects(scalar, &objects[0], &objects[1]);
    SCALAR_angle_ask_vectors(scalar, vectors[0], vectors[1]);
    for (const auto& v : vectors) b611(&v[0], &v[3], 1, 0);
    for (tag_t object : objects) show_object_name(object);
}

void inquire_length(tag_t scalar) {
    tag_t object = NULL_TAG;
    SCALAR_length_ask_object(scalar, &object);
    show_object_name(object);
}

// The feature kinds in the order they are tested.
struct InquireKind {
    logical (*test)(FEATURE_RECORD_p_t);
    void (*show)(tag_t scalar);
};
constexpr InquireKind inquire_kinds[] = {
    {&GEXP_is_distance_frec, &inquire_distance},
    {&GEXP_is_angle_frec, &inquire_angle},
    {&GEXP_is_length_frec, &inquire_length},
};

}  // namespace

void GEXP_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::GEXP_parmsClassId, &GEXP_UI_edit_cb);
    FMI_set_inquire(Norvik::GEXP_parmsClassId, &GEXP_UI_inquire);
}

int GEXP_UI_edit_cb(Norvik::FEATURE_RECORD* feature, int* response) { return UI_GEXP_edit_dialog(feature, response); }

int GEXP_UI_inquire(Norvik::FEATURE_RECORD* feature, unsigned, INQUIRE_PARAMETERS*, int*) {
    if (MACH__checking_level > 0 && feature == nullptr) ERROR_assertion_failed(kSource, __LINE__, "frec != NULL");
    if (feature == nullptr) return 0;
    FREC_ask_parms_of_frec(feature);
    char name[144] = "";
    char* proper = get_proper_feature_name(feature);
    {
        brevel::ScopeExit free_proper([proper] { SM_free(proper); });
        if (proper != nullptr) STR_snprintf(name, sizeof name, "%s", proper);
    }
    char heading[133];
    STR_snprintf(heading, sizeof heading, "Information for %s feature:", name);
    base_ListWin_OutputLine(heading);
    base_ListWin_OutputSep(-1);
    const tag_t scalar = measured_scalar(feature);
    for (const InquireKind& kind : inquire_kinds) {
        if (!kind.test(feature)) continue;
        kind.show(scalar);
        return 0;
    }
    ERROR_internal(kSource, __LINE__, "Inquiring non-geometric expression feature! what gives??");
    return 0;
}
