/*
 * Keeps one tolerance expression per heal feature in a logged table keyed by feature tag, which
 * create_heal fills and HEAL_ask_tolerance_exp reads back through the owner of the parameters it
 * is given.
 */
#include "hxmodel/heal.h"

#include "hxcore/om_object.h"
#include "hxfeature/parms_classes.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

hx::model::LoggedTable<tag_t>& tolerances() {
    static hx::model::LoggedTable<tag_t> table;
    return table;
}

const hx::StateRegistrar reset_heals{"heal features", [] { tolerances().clear(); }};

}  // namespace

tag_t HEAL_ask_tolerance_exp(const Norvik::FEATURE_PARMS* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<tag_t>();
    // The class is checked before the owner is asked, so parameters of another class answer
    // NULL_TAG without a lookup.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::HEAL_PARMSClassId)) return NULL_TAG;
    const tag_t* exp = tolerances().find(OM_ask_object_tag(parms->askOwner()));
    return exp ? *exp : NULL_TAG;
}

namespace hx::heal {
tag_t create_heal(tag_t part, tag_t tolerance_exp) {
    tag_t feature = hx::feature::create_feature(part, {Norvik::HEAL_PARMSClassId, "Heal", {}});
    // A failed create stores nothing, so NULL_TAG does not become a key.
    if (feature != NULL_TAG) tolerances().put(feature, tolerance_exp, "heal feature");
    return feature;
}
}  // namespace hx::heal
