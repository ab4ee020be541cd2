/*
 * Keeps one arrangement per part in a map that fills on demand. Asking for a part's active
 * arrangement or renaming it creates the entry and draws its tag; the name query then searches the
 * entries for that tag. A name can therefore be found only after one of those two calls has made
 * the tag.
 */
#include "hxassemblyref/confg.h"

#include <map>

#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct Arrangement {
    tag_t tag = NULL_TAG;
    std::string name = "Arrangement";
};

std::map<tag_t, Arrangement>& arrangements() {  // by part
    static std::map<tag_t, Arrangement> a;
    return a;
}

const hx::StateRegistrar reset_arrangements{"arrangements", [] { arrangements().clear(); }};

Arrangement& arrangement_of(tag_t part) {
    Arrangement& a = arrangements()[part];
    // A fresh map entry holds NULL_TAG, so the tag is drawn once and later calls for the part
    // answer the same one.
    if (a.tag == NULL_TAG) a.tag = hx::model::new_tag();
    return a;
}

}  // namespace

tag_t CONFG_ask_active_configuration(tag_t occ_part) {
    hx::HostCall call(HX_CALL_SITE(__func__), occ_part);
    if (call.programmed()) return call.result<tag_t>();
    // Checked first, so that asking about an unknown part leaves no entry behind.
    if (hx::part::find_part(occ_part) == nullptr) return NULL_TAG;
    return arrangement_of(occ_part).tag;
}

char* CONFG_ask_configuration_name(tag_t configuration) {
    hx::HostCall call(HX_CALL_SITE(__func__), configuration);
    if (call.programmed()) return nullptr;
    for (const auto& [part, a] : arrangements())
        if (a.tag == configuration && configuration != NULL_TAG) return SM_string_copy(a.name.c_str());
    return nullptr;
}

namespace hx::confg {
void set_active_name(tag_t part, const std::string& name) { arrangement_of(part).name = name; }
}  // namespace hx::confg
