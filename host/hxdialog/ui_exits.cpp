/*
 * Forwards each bracket and environment call to the host recorder under its own function name and
 * returns what the recorder gives; begin and end are not matched up here. The two list calls open
 * a host call first and reach the real list code only when no programmed result takes over.
 */
#include "hxdialog/ui_exits.h"

#include "standin/host_call.h"

void qjUIbeginException() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
void qjUIendException() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
void qjUIbeginUserExit(int level) { hx::recorded<void>(HX_CALL_SITE(__func__), level); }
void qjUIendUserExit(int level) { hx::recorded<void>(HX_CALL_SITE(__func__), level); }
int RTENV_set_qjopen_env(int environment) { return hx::recorded<int>(HX_CALL_SITE(__func__), environment); }

int RTENV_ask_env() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

logical QJUI_enter_user_function() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }

void QJUI_exit_user_function() { hx::recorded<void>(HX_CALL_SITE(__func__)); }

int MT_insert_iti_list_items(DLG_cb_data_s* dialog, int item, int position, int count, const char* const* entries) {
    // Only the count is handed to the host call; the entry texts are not.
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, position, count);
    if (call.programmed()) return call.result<int>();
    return mtInsertListItems(dialog, item, position, count, entries);
}

int MT_query_iti_list(DLG_cb_data_s* dialog, int item, MT_list_query_s* query) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, query);
    if (call.programmed()) return call.result<int>();
    return mtQueryList(dialog, item, query);
}
