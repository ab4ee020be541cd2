#include "hxpdm/qjmgr.h"

#include "standin/host_call.h"

logical RTENV_ask_qjmanager_active() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
logical QJMGR_is_hookup_full_name(const char* name) { return hx::recorded<logical>(HX_CALL_SITE(__func__), name); }
logical QJMGR_possibly_need_update_relink(const char* part_file, const char* import_file) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), part_file, import_file);
}
int QJMGR_do_update_link_redefinition(const char* part_file, const char* import_file, int flag, char** new_name) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), part_file, import_file, flag, new_name);
}
void QJMGR__print_message(int message, const char* text) { hx::recorded<void>(HX_CALL_SITE(__func__), message, text); }
int PDI_ask_modelobj_status(int n, const tag_t* objects, char*** status_names) {
    if (status_names) *status_names = nullptr;
    return hx::recorded<int>(HX_CALL_SITE(__func__), n, objects, status_names);
}
