#include "hxmodel/feature_mapping.h"

#include <map>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/tag.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<tag_t, std::vector<tag_t>>& edit_mapsets() {
    static std::map<tag_t, std::vector<tag_t>> sets;
    return sets;
}

const hx::StateRegistrar reset_mapsets{"feature mapping", [] { edit_mapsets().clear(); }};

}  // namespace

int FEATURE_MAPPING_get_mapset_for_edit_udf(FEATURE_RECORD_p_t udf, Norvik::OM_tag_map* map, Norvik::OM::Set* to_map) {
    hx::HostCall call(HX_CALL_SITE(__func__), udf, map, to_map);
    if (call.programmed()) return call.result<int>();
    if (udf == nullptr || to_map == nullptr) return 0;
    const auto found = edit_mapsets().find(udf->Tag());
    if (found == edit_mapsets().end()) return 0;
    const bool tags = OM_check_ptr_class(to_map, Norvik::OM::TagSetClassId);
    for (tag_t object : found->second) {
        auto* pointer = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(object));
        if (pointer == nullptr) continue;  // gone since
        if (tags)
            OM_insert_into_tag_set(to_map, object);
        else
            OM_insert_into_set(to_map, pointer);
    }
    return 0;
}

int FEATURE_MAPPING_get_mapset_for_insert_udf(FEATURE_RECORD_p_t definition, Norvik::OM_tag_map* map,
                                              Norvik::OM::Set* to_map) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), definition, map, to_map);
}

int FEATURE_MAPPING_get_mapset_for_copy(FEATURE_RECORD_p_t* features, int count, Norvik::OM_tag_map* map,
                                        Norvik::OM::Set* to_map) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), features, count, map, to_map);
}

Norvik::OM::Set* FEATURE_MAPPING_get_labeling_mapping_entities(Norvik::OM::Set* dependents, Norvik::OM::Set* originals,
                                                               Norvik::OM_tag_map* parent_map) {
    hx::HostCall call(HX_CALL_SITE(__func__), dependents, originals, parent_map);
    const hx::Answer* answer = call.programmed();
    if (answer == nullptr || answer->injected_failure || !answer->result) return nullptr;
    auto* source = static_cast<Norvik::OM::Set*>(TAG_ask_pointer_of_tag(static_cast<tag_t>(*answer->result)));
    if (!OM_check_ptr_class(source, Norvik::OM::SetClassId)) return nullptr;
    std::vector<tag_t> members;
    if (OM_check_ptr_class(source, Norvik::OM::TagSetClassId)) {
        const auto* tags = static_cast<Norvik::OM::TagSet*>(source);
        members.assign(tags->tags(), tags->tags() + tags->tag_count());
    } else {
        for (Norvik::OM::Object* member : *source) members.push_back(OM_ask_object_tag(member));
    }
    Norvik::OM::Set* labelled = OM_create_tag_set();
    try {
        for (tag_t member : members) OM_insert_into_tag_set(labelled, member);
    } catch (...) {
        OM_delete_object(labelled);  // nothing half made is handed out
        throw;
    }
    return labelled;
}

int FEATURE_MAPPING_reparent_frecs(int mode, FEATURE_RECORD_p_t feature, Norvik::OM_tag_map* feature_map,
                                   Norvik::OM_tag_map* map, Norvik::OM::Set* features) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, feature, feature_map, map, features);
}

namespace hx::feature_mapping {

void set_edit_mapset(tag_t udf, const std::vector<tag_t>& objects) {
    if (objects.empty())
        edit_mapsets().erase(udf);
    else
        edit_mapsets()[udf] = objects;
}

}  // namespace hx::feature_mapping
