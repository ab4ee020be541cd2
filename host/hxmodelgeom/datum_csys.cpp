// Datum coordinate systems as the reference mapping asks them: which
// features are ones, their eight components and their coordinate system.
// A session or test defines them (hx::datum_csys::define); the answers are
// programmable.
#include <algorithm>
#include <map>

#include "hxfeature/frec.h"
#include "hxmodelgeom/modelgeom.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Answers the datum coordinate system queries from a table kept in memory, keyed by feature tag.
// define() fills the table; the queries that start from a feature record share find(), while the
// query from a component searches the whole table. A programmed answer takes precedence over the
// table in each query, and the registered reset clears every entry.
struct DatumCsys {
    tag_t csys = NULL_TAG;
    std::array<tag_t, DATUM_CSYS_COMPONENT_COUNT> components{};
};

// Built on first use, so a call during another file's static initialisation still meets a
// constructed map.
std::map<tag_t, DatumCsys>& defined() {
    static std::map<tag_t, DatumCsys> d;
    return d;
}

const hx::StateRegistrar reset_datum_csys{"datum coordinate systems", [] { defined().clear(); }};

// The pointer leads into the map and holds until the reset clears it; later inserts do not move
// entries.
const DatumCsys* find(FEATURE_RECORD_p_t frec) {
    if (frec == nullptr) return nullptr;
    const auto found = defined().find(frec->Tag());
    return found != defined().end() ? &found->second : nullptr;
}

}  // namespace

logical DATUM_CSYS_is_csys_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return find(frec) != nullptr;
}

int DATUM_CSYS__ask_feature_components(FEATURE_RECORD_p_t frec, tag_t components[DATUM_CSYS_COMPONENT_COUNT]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, components);
    if (call.programmed()) return call.result<int>();
    const DatumCsys* d = find(frec);
    // A null output array gets the same error as an unknown feature, and nothing is copied.
    if (d == nullptr || components == nullptr) return DATUM_CSYS_ERR_NOT_CSYS;
    std::copy(d->components.begin(), d->components.end(), components);
    return 0;
}

tag_t DATUM_CSYS_ask_csys_tag_of_datum_csys(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    const DatumCsys* d = find(frec);
    return d != nullptr ? d->csys : NULL_TAG;
}

FEATURE_RECORD_p_t DATUM_CSYS_ask_feature_of_component(tag_t component) {
    hx::HostCall call(HX_CALL_SITE(__func__), component);
    if (call.programmed()) return call.result<FEATURE_RECORD_p_t>();
    // Unset components are NULL_TAG, so without this check a null tag would match them.
    if (component == NULL_TAG) return nullptr;
    for (const auto& [feature, d] : defined())
        if (d.csys == component || std::find(d.components.begin(), d.components.end(), component) != d.components.end())
            return FREC_ask_frec_of_tag(feature);
    return nullptr;
}

namespace hx::datum_csys {
void define(tag_t feature, tag_t csys, const std::array<tag_t, DATUM_CSYS_COMPONENT_COUNT>& components) {
    defined()[feature] = DatumCsys{csys, components};
}
}  // namespace hx::datum_csys
