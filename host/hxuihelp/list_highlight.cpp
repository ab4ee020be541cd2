// List highlight: walks the list and asks the highlight service per entity,
// so the highlight counts stay what they are for single highlights.
#include "hxuihelp/list_highlight.h"

#include "hxdisplay/dss_hilt.h"
#include "hxentity/kernel_interface.h"
#include "standin/host_call.h"

namespace {

int for_each_in_list(tag_t list, int (*apply)(tag_t)) {
    int count = 0;
    if (int status = KI_colist(list, &count); status != 0) return status;
    for (int i = 1; i <= count; ++i) {
        tag_t entity = NULL_TAG;
        if (KI_gtinli(list, i, &entity) == 0) apply(entity);
    }
    return 0;
}

}  // namespace

int gt311s(tag_t list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    return for_each_in_list(list, &DSS_HILT_highlight_object);
}

int gt310s(tag_t list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    return for_each_in_list(list, &DSS_HILT_unhighlight_object);
}
