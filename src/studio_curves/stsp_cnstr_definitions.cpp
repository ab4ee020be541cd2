// One position of a studio spline: its G0 point and the constraint tags
// attached there, and its key in the spline's ordered set. What the spline
// reads of a position is here; the position's markers, symbols and tools
// come with the constraint editing.
#include <cstdarg>
#include <cstdio>

#include "frame/persistent_class.h"
#include "hxcore/om_attribute.h"
#include "hxgeom/smart_point.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"

void stsp_report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}

namespace Norvik {

STSP_cnstr* STSP_cnstrFactory::create(STSP* spline) {
    return brevel::frame::create_object<STSP_cnstr>(STSP_cnstrClassId,
                                                    [&](STSP_cnstr* c) { c->init_create(spline); });
}

void STSP_cnstr::init_create(STSP* spline) {
    OM_set_pointer(this, spline_objectAttId, spline);
    for (auto* att : {&pos_tagAttId, &slope_dir_tagAttId, &slope_mag_tagAttId, &curvature_tagAttId, &m_dCurvatureTagAttId})
        OM_set_tag(this, *att, NULL_TAG);
    OM_set_int(this, symmetricAttId, 0);
    OM_set_real(this, keyAttId, -1.0);
    OM_set_pointer(this, cnstr_toolAttId, nullptr);
    OM_set_int(this, cnstr_methodAttId, -1);
    OM_set_logical(this, need_cnstr_tool_updateAttId, false);
    const double zeros[6] = {};
    OM_set_reals(this, move_dir_infoAttId, 6, zeros);
    OM_set_int(this, is_c1_conditionAttId, 0);
    const STSP_UI_data_t* record = spline ? spline->get_client_data() : nullptr;
    const STSP_UI_settings* s = record ? record->settings : nullptr;
    OM_set_int(this, m_g1DirectionTypeAttId, s && s->surface_direction != 0 ? 4 : 0);
    OM_set_logical(this, m_autoConstraintAttId, !(s && s->fix_tangent == 1));
}

void STSP_cnstr::implement_destroy() {}

int STSP_cnstr::get_symmetric() { return symmetric; }
double STSP_cnstr::get_key() { return key; }
void STSP_cnstr::set_key(double value) { OM_set_real(this, keyAttId, value); }

void STSP_cnstr::set_constraint_tag(int kind, tag_t value) {
    Norvik::OM::AttributeId* atts[] = {&pos_tagAttId, &slope_dir_tagAttId, &slope_mag_tagAttId, &curvature_tagAttId,
                                       &m_dCurvatureTagAttId};
    if (kind >= 0 && kind < 5) OM_set_tag(this, *atts[kind], value);
}

int STSP_cnstr::get_num_constraints() {
    int n = 0;
    for (tag_t t : {pos_tag, slope_dir_tag, curvature_tag, m_dCurvatureTag})
        if (t != NULL_TAG) ++n;
    return n;
}

bool STSP_cnstr::get_constraint_info(int* direction, int* magnitude, int* curvature, int* derivative) {
    *direction = slope_dir_tag != NULL_TAG;
    *magnitude = slope_mag_tag != NULL_TAG;
    *curvature = curvature_tag != NULL_TAG;
    *derivative = m_dCurvatureTag != NULL_TAG;
    return true;
}

void STSP_cnstr::update_point_pole_geometry() {
    if (pos_tag == NULL_TAG) return;
    double at[3] = {};
    if (POINT_ask_coordinates(pos_tag, at) == 0) OM_set_reals(this, point_pole_geometryAttId, 3, at);
}

void STSP_cnstr::Activate(bool) {}

void STSP_cnstr::print() {
    stsp_report("   STSP_cnstr   : &%p\n", static_cast<void*>(this));
    stsp_report("   spline_object: &%p\n", static_cast<void*>(spline_object));
    stsp_report("   pos_tag      : %d\n", static_cast<int>(pos_tag));
    if (pos_tag != NULL_TAG)
        stsp_report("   pos_tag      : {%lf, %lf, %lf}\n", point_pole_geometry[0], point_pole_geometry[1],
                    point_pole_geometry[2]);
    stsp_report("   slope_dir_tag           : %d\n", static_cast<int>(slope_dir_tag));
    stsp_report("   slope_mag_tag           : %d\n", static_cast<int>(slope_mag_tag));
    stsp_report("   curvature_tag           : %d\n", static_cast<int>(curvature_tag));
    stsp_report("   m_dCurvatureTag: %d\n", static_cast<int>(m_dCurvatureTag));
    stsp_report("   symmetric               : %d\n", symmetric);
    stsp_report("   key                     : %lf\n", key);
}

}  // namespace Norvik
