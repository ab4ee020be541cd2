// Feature insertion.
#include "hxfeature/frec_insert.h"

#include <vector>

#include "hxcore/sm.h"
#include "standin/host_call.h"

int FREC_insert_feature_no_checking(Norvik::FEATURE_RECORD* frec, Norvik::FEATURE_RECORD* relative, int mode,
                                    int* n_objects, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, relative, mode, n_objects, objects);
    // Cleared before the programmed answer is returned, so a test that programs a result still
    // leaves the caller with no objects rather than stale values.
    if (n_objects != nullptr) *n_objects = 0;
    if (objects != nullptr) *objects = nullptr;
    if (call.programmed()) return call.result<int>();
    if (frec == nullptr || relative == nullptr || hx::feature::live(frec) == nullptr ||
        hx::feature::live(relative) == nullptr)
        return FREC_INSERT_ERR_NO_FEATURE;
    // The block is made only when the caller takes both outputs, as an array without its count
    // could not be read.
    if (n_objects != nullptr && objects != nullptr)
        *n_objects = hx::copy_to_block(std::vector<tag_t>{FREC_ask_feature_tag(frec)}, objects);
    return 0;
}
