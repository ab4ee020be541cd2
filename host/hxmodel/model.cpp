// Recorded services of the host's modeling library.
#include "hxmodel/form_feature_create.h"
#include "hxmodel/udobj.h"
#include "standin/host_call.h"

int ui_create_rect_groove(char* a, char* b, char* c, int* s) { return hx::recorded<int>(__func__, a, b, c, s); }
int ui_create_ball_groove(char* a, char* b, char* c, int* s) { return hx::recorded<int>(__func__, a, b, c, s); }
int ui_create_u_groove(char* a, char* b, char* c, int* s) { return hx::recorded<int>(__func__, a, b, c, s); }

int ui_create_rect_slot(char* a, char* b, char* c, char* d, int* s) { return hx::recorded<int>(__func__, a, b, c, d, s); }
int ui_create_ball_slot(char* a, char* b, char* c, char* d, int* s) { return hx::recorded<int>(__func__, a, b, c, d, s); }
int ui_create_u_slot(char* a, char* b, char* c, char* d, int* s) { return hx::recorded<int>(__func__, a, b, c, d, s); }
int ui_create_t_slot(char* a, char* b, char* c, char* d, int* s) { return hx::recorded<int>(__func__, a, b, c, d, s); }
int ui_create_dove_tail_slot(char* a, char* b, char* c, char* d, int* s) {
    return hx::recorded<int>(__func__, a, b, c, d, s);
}

void UDOBJ_init_udo_feature_ui_methods() { hx::recorded<void>(__func__); }
