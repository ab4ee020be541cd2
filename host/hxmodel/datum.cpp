// Datum planes and axes: the host's datum dialogs and menus (recorded) and
// the datum queries, which answer from the model: a datum feature is a datum
// plane (or axis) when it lives on a datum-plane (or datum-axis) entity, as
// the plane constructor and the session's `feature ... datum-plane` make one.
#include "hxmodel/datum.h"

#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "standin/host_call.h"

namespace {

// A live feature of a datum class that lives on an entity of `type`.
bool datum_feature_on(FEATURE_RECORD_p_t frec, int type) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr || hx::feature::record(live->Tag()) != live) return false;  // a deleted feature is none
    const tag_t feature = live->Tag();
    if (!OM_check_ptr_class(hx::feature::parms_of(feature), Norvik::DATUM_PARMSClassId)) return false;
    for (tag_t entity : hx::feature::bodies_of(feature))
        if (const hx::entity::Entity* e = hx::entity::find(entity); e && e->type == type) return true;
    return false;
}

logical answer_datum_kind(const hx::HostCall& call, FEATURE_RECORD_p_t frec, int type) {
    if (call.programmed()) return call.result<logical>();
    return datum_feature_on(frec, type);
}

}  // namespace

int UI_DATUM_CONSTR_edit_datum_plane(FEATURE_RECORD_p_t frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }
logical DATUM_is_frec_a_dplane(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    return answer_datum_kind(call, frec, ENTITY_TYPE_DATUM_PLANE);
}
logical DATUM_is_frec_a_daxis(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    return answer_datum_kind(call, frec, ENTITY_TYPE_DATUM_AXIS);
}
int DATUM_plane_edit_menu(FEATURE_RECORD_p_t frec, int option) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec, option); }
int DATUM_axis_edit_menu(FEATURE_RECORD_p_t frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }
int DATUM_convert_to_fixed_datum(FEATURE_RECORD_p_t frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }
logical DATUM_CONSTR_use_new_datum() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
logical DATUM_CSYS_is_linked(Norvik::FEATURE_PARMS* parms) { return hx::recorded<logical>(HX_CALL_SITE(__func__), parms); }
int UI_DATUM_CSYS_construct_on_demand(int mode, logical flag, FEATURE_RECORD_p_t frec, int* result) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, flag, frec, result);
}
