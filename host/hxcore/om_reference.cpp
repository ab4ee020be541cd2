// References between persistent objects of the stand-in host.
#include "hxcore/om_reference.h"

#include <utility>
#include <vector>

#include "hxcore/object_class.h"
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

}  // namespace

int OM_for_all_referencing_top_objects(tag_t object, int class_id, OM_reference_cb_t callback, void* data) {
    hx::HostCall call(__func__, object, class_id);
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> referencing;
    for (const auto& [key, r] : table().rows())
        if (r.referenced == object && hx::object_class::is_a(hx::object_class::of(r.referencing), class_id))
            referencing.push_back(r.referencing);
    for (tag_t tag : referencing) {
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
