// Algorithm versions of features, kept per feature.
#include "hxfeature/frec_version.h"

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {
// The table is built on the first call, so it exists whichever start-up code asks for it first.
hx::model::LoggedTable<int>& versions() {
    static hx::model::LoggedTable<int> table;
    return table;
}
const hx::StateRegistrar reset_versions{"algorithm versions", [] { versions().clear(); }};
}  // namespace

int FREC_ask_algorithm_version(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr) return 0;
    // A stored 0 and no entry give the same answer.
    const int* version = versions().find(live->Tag());
    return version ? *version : 0;
}

namespace hx::feature {
bool set_algorithm_version(tag_t feature, int version) {
    // Keeps entries from being made for tags without a record. The version is handed on as the
    // whole word, with no merging of bits: to add 512 to a word of 3, pass 515.
    if (record(feature) == nullptr) return false;
    versions().put(feature, version, "algorithm version set");
    return true;
}
}  // namespace hx::feature
