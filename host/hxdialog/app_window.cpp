#include "hxdialog/app_window.h"

#include "standin/host_call.h"

void MT_set_qj_title(const char* label, tag_t part) { hx::recorded<void>(__func__, label, part); }
tag_t PARTNAV__ask_current_nav() { return hx::recorded<tag_t>(__func__); }
int PARTNAV_ask_state(tag_t nav) { return hx::recorded<int>(__func__, nav); }
void PARTNAV_close(tag_t nav) { hx::recorded<void>(__func__, nav); }
void PARTNAV_open(tag_t nav) { hx::recorded<void>(__func__, nav); }
