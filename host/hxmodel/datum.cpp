// Datum planes and axes: the host's datum dialogs and menus (recorded) and
// the datum queries, which answer from the model: a datum feature is a datum
// plane (or axis) when it lives on a datum-plane (or datum-axis) entity, as
// the plane constructor and the session's `feature ... datum-plane` make one.
#include "hxmodel/datum.h"

#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxcore/error.h"
#include "hxdialog/gt.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// A live feature of a datum class that lives on an entity of `type`.
bool datum_feature_on(FEATURE_RECORD_p_t frec, int type) {
    // A record counts when its tag still leads back to that same record, which the comparison
    // below tests.
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr || hx::feature::record(live->Tag()) != live) return false;  // a deleted feature is none
    const tag_t feature = live->Tag();
    // Class and entity both have to fit: a datum feature with no entity of the asked type answers
    // false, while one matching entity among several is enough.
    if (!OM_check_ptr_class(hx::feature::parms_of(feature), Norvik::DATUM_PARMSClassId)) return false;
    for (tag_t entity : hx::feature::bodies_of(feature))
        if (const hx::entity::Entity* e = hx::entity::find(entity); e && e->type == type) return true;
    return false;
}

// Shared by the plane and axis queries. They make the HostCall themselves, because the call site
// takes the public routine's name from __func__.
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

// Lists the names in the order of the arguments in the recorded call below.
const hx::ParameterNames datum_csys_ask_csys{"DATUM_CSYS_ask_csys", {"parms", "csys", "scale"}};
int DATUM_CSYS_ask_csys(Norvik::FEATURE_PARMS* parms, tag_t* csys, double* scale) {
    // The defaults go in before the recorded call, so that values programmed for csys and scale
    // are not overwritten by them.
    if (csys != nullptr) *csys = NULL_TAG;
    if (scale != nullptr) *scale = 1.0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), parms, csys, scale);
}
int UI_DATUM_CSYS_construct_on_demand(int mode, logical flag, FEATURE_RECORD_p_t frec, int* result) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, flag, frec, result);
}

int DATUM_plane_create_menu_with_resp_frec(tag_t* plane, FEATURE_RECORD_p_t* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, frec);
    if (plane) *plane = NULL_TAG;
    if (frec) *frec = nullptr;
    if (call.programmed()) return call.result<int>();
    const std::string waiting = "datum plane menu waits for a plane or an answer 1 or 2";
    hx::classic::journal_prompt("Datum Plane*Define datum plane", {});
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    // An answer with another code falls through; it is no plane action either, so it is refused
    // below.
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && (a->code == 1 || a->code == 2))
        return a->code == 1 ? -4 : -3;
    auto* given = dynamic_cast<hx::PlaneAction*>(action.get());
    // The code relies on refuse not returning, since given is dereferenced right after.
    if (given == nullptr) hx::user().refuse(*action, waiting);
    // This is the squared length, so the limit 1e-20 stands for a length of 1e-10: (0, 0, 2) gives
    // 4 and passes. The negated comparison also refuses a normal holding a NaN. The normal is
    // passed on without being scaled to unit length.
    const double n2 = given->normal[0] * given->normal[0] + given->normal[1] * given->normal[1] +
                      given->normal[2] * given->normal[2];
    if (!(n2 > 1e-20)) hx::user().refuse(*action, "a datum plane takes a normal that is not zero");
    const tag_t part = CONTEXT_ask_work_part();
    // The entity comes first because the feature takes its tag as a body, and the datum queries
    // find the plane through that body.
    const tag_t made = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE,
                                                {given->point[0], given->point[1], given->point[2]},
                                                {given->normal[0], given->normal[1], given->normal[2]});
    const tag_t feature = hx::feature::create_feature(part, {Norvik::ABS_DPLANE_PARMSClassId, "Datum Plane", {made}});
    // Thrown and not returned, since the return value carries the menu's answer.
    if (feature == NULL_TAG) throw Norvik::Error::Exception(FREC_ERR_NO_FEATURE);
    hx::journal().add_event("datum-plane.created", {std::to_string(made), std::to_string(feature)});
    // The outputs are filled after both the plane and its feature exist; Back and Cancel have
    // returned by then and leave them null.
    if (plane) *plane = made;
    if (frec) *frec = hx::feature::record(feature);
    return -2;
}
