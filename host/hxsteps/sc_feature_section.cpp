/*
 * Keeps a map from feature tags to the sections they own in a dialog's sense, and copies a
 * section's output into a selection. set_feature_section writes the map, and
 * SC_feature_ask_section reads it through the tag of the feature record it is given. The map holds
 * bare pointers and deletes no section; the registered callback only empties it.
 */
#include "hxsteps/sc_feature_section.h"

#include <map>
#include <vector>

#include "hxcore/sm.h"
#include "hxfeature/frec.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {
OM::ClassId SC_feature_parmsClassId;
}

namespace {
const hx::feature::ParmsClassRow sc_feature_rows[] = {
    {"Norvik::SC_feature_parms", &Norvik::SC_feature_parmsClassId, nullptr},
};
const hx::feature::ParmsClassTable sc_feature_classes{sc_feature_rows};

// A function-local static is built on first use, so the map exists however early a caller reaches
// it during start-up.
std::map<tag_t, SC_section*>& sections() {
    static std::map<tag_t, SC_section*> kept;
    return kept;
}
const hx::StateRegistrar reset_sections{"feature sections", [] { sections().clear(); }};
}  // namespace

SC_section* SC_feature_ask_section(FEATURE_RECORD_p_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    if (call.programmed() || feature == nullptr) return nullptr;
    auto it = sections().find(FREC_ask_feature_tag(feature));
    return it == sections().end() ? nullptr : it->second;
}

int UI_SC_section_add_output_to_sel_list(SC_section* section, QJUI_selection_s* selection, logical add) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, selection, add);
    if (call.programmed()) return call.result<int>();
    if (section == nullptr || selection == nullptr) return 1;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    if (SC_section_ask_entities(section, &n, &entities, &senses) != 0) return 1;
    // With {7, 8} held and output {9}, `add` gives {7, 8, 9}; without it the list starts empty and
    // gives {9}.
    std::vector<tag_t> held = add ? hx::selection::held(selection) : std::vector<tag_t>{};
    for (int i = 0; i < n; ++i) held.push_back(entities[i]);
    SM_free(entities);
    SM_free(senses);
    hx::selection::replace(selection, held);
    return 0;
}

namespace hx::collectors {
void set_feature_section(tag_t feature, SC_section* section) {
    // Null erases the entry instead of storing it.
    if (section == nullptr)
        sections().erase(feature);
    else
        sections()[feature] = section;
}
}  // namespace hx::collectors
