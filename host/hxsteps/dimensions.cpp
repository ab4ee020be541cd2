// The dimensions of a selection in the stand-in host.
#include "hxsteps/dimensions.h"

#include <cstring>
#include <vector>

#include "hxcore/sm.h"
#include "hxmodelcore/dimension.h"
#include "standin/host_call.h"

namespace {
// Copies the tags into an SM_alloc block, since the caller frees the array after the vector is
// gone. An empty list and a failed allocation both give null, which GetDimensions turns into a
// count of 0.
tag_t* copy_out(const std::vector<tag_t>& tags) {
    if (tags.empty()) return nullptr;
    auto* out = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (out) std::memcpy(out, tags.data(), tags.size() * sizeof(tag_t));
    return out;
}
}  // namespace

namespace Norvik::ModlDirect {

int GetDimensions(SEL_list_s* selection, logical for_edit, tag_t** first, int* n_first, tag_t** second, int* n_second) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlDirect::GetDimensions"), selection, for_edit, first, n_first, second, n_second);
    std::vector<tag_t> pmi, annotation;
    int cursor = 0;
    // A programmed call skips the walk, so both arrays come out null with counts of 0.
    if (!call.programmed()) {
        // The cursor carries the position from one call to the next, and NULL_TAG ends the walk.
        for (tag_t object; (object = SEL_find_next_in_list(selection, &cursor)) != NULL_TAG;) {
            const auto* d = hx::dimension::find(object);
            // Selected objects without a dimension record, or whose record names no feature, are
            // passed over.
            if (d == nullptr || d->feature == NULL_TAG) continue;
            if (for_edit && IsDimensionReadOnly(object)) continue;
            (d->pmi ? pmi : annotation).push_back(object);
        }
    }
    *first = copy_out(pmi);
    *second = copy_out(annotation);
    *n_first = *first ? static_cast<int>(pmi.size()) : 0;
    *n_second = *second ? static_cast<int>(annotation.size()) : 0;
    return call.result<int>();
}

}  // namespace Norvik::ModlDirect
