// References between persistent objects of the stand-in host.
#include "hxcore/om_reference.h"

#include <utility>
#include <vector>

#include "hxcore/object_class.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxfeature/frec.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct Reference {
    tag_t referencing = NULL_TAG;
    tag_t referenced = NULL_TAG;
};

hx::model::LoggedTable<Reference>& table() {
    static hx::model::LoggedTable<Reference> t;
    return t;
}

const hx::StateRegistrar reset_references{"references", [] { table().clear(); }};

std::vector<tag_t> referencing_of(tag_t object, Norvik::OM::ClassId cls) {
    std::vector<tag_t> referencing;
    for (const auto& [key, r] : table().rows())
        if (r.referenced == object && (cls == Norvik::OM::ObjectClassId ||
                                       hx::object_class::is_a(hx::object_class::of(r.referencing), cls)))
            referencing.push_back(r.referencing);
    return referencing;
}

}  // namespace

int OM_ask_referencing_top_objects(tag_t object, Norvik::OM::ClassId cls, int* count, tag_t** referencing) {
    hx::HostCall call(__func__, object, cls, count, referencing);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || referencing == nullptr) return OM_ERR_INVALID_OBJECT;
    *count = hx::copy_to_block(referencing_of(object, cls), referencing);
    return 0;
}

int OM_count_referencing_top_objects(tag_t object, Norvik::OM::ClassId cls) {
    hx::HostCall call(__func__, object, cls);
    if (call.programmed()) return call.result<int>();
    return static_cast<int>(referencing_of(object, cls).size());
}

int OM_for_all_referencing_top_objects(tag_t object, int class_id, OM_reference_cb_t callback, void* data) {
    hx::HostCall call(__func__, object, class_id);
    if (call.programmed()) return call.result<int>();
    for (tag_t tag : referencing_of(object, static_cast<Norvik::OM::ClassId>(class_id))) {
        void* pointer = hx::feature::record(tag);
        if (pointer == nullptr) continue;
        if (int stop = callback(pointer, data)) return stop;
    }
    return 0;
}

namespace hx::references {
void add(tag_t referencing, tag_t referenced) {
    table().put(hx::model::new_tag(), Reference{referencing, referenced}, "reference added");
}
}  // namespace hx::references
