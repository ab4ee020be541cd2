#include "hxentity/es_vde.h"

#include "standin/host_call.h"

int ES_VDE_show_in_view(tag_t view, int count, const tag_t* objects) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), view, count, objects);
}
int ES_VDE_remove_all_showvw(tag_t view) { return hx::recorded<int>(HX_CALL_SITE(__func__), view); }
