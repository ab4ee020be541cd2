// The alignment point editor as its users hold it: a client handle of two
// words embedded in the user's dialog data, and the editor's entries. The
// editor itself joins the library with its own module; until then every
// address is null and a user treats the points as not available.
#pragma once

#include "earlier_release/surfaces/dpal.h"
#include "hxsteps/sc_collector.h"

struct DPAL__data_s;

struct DPAL_client_s {
    void* user_data;           // handed back with every change notification
    DPAL__data_s* dpal_data;   // the editor record; null before DPAL_init and after DPAL_delete
};

using DPAL_change_notify_cb_t = void (*)(void* user_data, DPAL_point_change_reason_t reason, int index);

void DPAL_init(DPAL_client_s* client) __attribute__((weak));
void DPAL_delete(DPAL_client_s* client) __attribute__((weak));
void DPAL_register_change_notify_cb(DPAL_client_s* client, DPAL_change_notify_cb_t callback) __attribute__((weak));
bool DPAL_is_loaded(DPAL_client_s* client) __attribute__((weak));
int DPAL_load_default(DPAL_client_s* client, CMP_profile_s* profile, int nsections, SC_section** sections)
    __attribute__((weak));
void DPAL_load_from_profile(DPAL_client_s* client, int nsections, SC_section** sections, CM_profile_s** profiles,
                            int* status) __attribute__((weak));
int DPAL_write_alignment_points(DPAL_client_s* client, CMP_profile_s* profile, double tolerance)
    __attribute__((weak));
void DPAL_unload(DPAL_client_s* client) __attribute__((weak));
void DPAL_blank(DPAL_client_s* client, bool hide) __attribute__((weak));
void DPAL_reverse_nth_section(DPAL_client_s* client, int n) __attribute__((weak));
void DPAL_swap_sections(DPAL_client_s* client, int a, int b) __attribute__((weak));
void DPAL_delete_nth_section(DPAL_client_s* client, int n) __attribute__((weak));
void DPAL_activate(DPAL_client_s* client) __attribute__((weak));
void DPAL_deactivate(DPAL_client_s* client) __attribute__((weak));
