// Untrim and unsew features' collector and mode, kept per feature in the
// part model.
#include "hxmodel/untrim.h"

#include "hxcore/om_object.h"
#include "hxfeature/parms_classes.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// Keyed by the tag of the parameters object, not by the feature's own tag. The local static is
// built on first use, so it is ready for whichever caller comes first.
hx::model::LoggedTable<hx::untrim::Stored>& features() {
    static hx::model::LoggedTable<hx::untrim::Stored> table;
    return table;
}

const hx::StateRegistrar reset_untrim{"untrim features", [] { features().clear(); }};

// The key of untrim parameters (their object's tag); NULL_TAG for others.
tag_t feature_of(Norvik::FEATURE_PARMS* parms) {
    // The null test must come first, because the class check works on the object itself.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::UNTRIM_parmsClassId)) return NULL_TAG;
    return OM_ask_object_tag(parms);
}

}  // namespace

int UNTRIM_parms_ask_face_collector(Norvik::FEATURE_PARMS* parms, tag_t* collector) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, collector);
    if (call.programmed()) return call.result<int>();
    const tag_t feature = feature_of(parms);
    if (feature == NULL_TAG || collector == nullptr) return UNTRIM_ERR_NOT_UNTRIM;
    // A feature with nothing stored is no error: it answers the same defaults as an empty Stored.
    const hx::untrim::Stored* s = features().find(feature);
    *collector = s ? s->collector : NULL_TAG;
    return 0;
}

int UNTRIM_parms_ask_mode(Norvik::FEATURE_PARMS* parms, int* mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, mode);
    if (call.programmed()) return call.result<int>();
    const tag_t feature = feature_of(parms);
    if (feature == NULL_TAG || mode == nullptr) return UNTRIM_ERR_NOT_UNTRIM;
    const hx::untrim::Stored* s = features().find(feature);
    *mode = s ? s->mode : UNTRIM_MODE_UNTRIM;
    return 0;
}

int UNTRIM_parms_set_unsew_mode(Norvik::FEATURE_PARMS* parms, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, mode);
    if (call.programmed()) return call.result<int>();
    const tag_t feature = feature_of(parms);
    if (feature == NULL_TAG) return UNTRIM_ERR_NOT_UNTRIM;
    const hx::untrim::Stored* now = features().find(feature);
    // Works on a copy, so that a refused mode changes nothing and an accepted one keeps the
    // collector.
    hx::untrim::Stored s = now ? *now : hx::untrim::Stored{};
    // A feature with nothing stored has the default mode 0 and is refused as well; set() must give
    // it an unsew mode first. From mode 1 a change to 2 passes, but a change to 0 does not.
    if (s.mode == UNTRIM_MODE_UNTRIM || (mode != UNTRIM_MODE_UNSEW_SELECTED && mode != UNTRIM_MODE_UNSEW_ALL))
        return UNTRIM_ERR_BAD_MODE;
    s.mode = mode;
    features().put(feature, s, "untrim feature");
    return 0;
}

namespace hx::untrim {
bool set(tag_t feature, const Stored& data) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::UNTRIM_parmsClassId)) return false;
    // Uses the same key as feature_of, or the queries above would not find the data.
    features().put(OM_ask_object_tag(parms), data, "untrim feature");
    return true;
}

Stored of(tag_t feature) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    // No class check is needed: both places that store data check the class first, so other
    // parameters find no entry and get the defaults.
    const Stored* s = parms ? features().find(OM_ask_object_tag(parms)) : nullptr;
    return s ? *s : Stored{};
}
}  // namespace hx::untrim
