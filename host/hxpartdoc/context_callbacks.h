// Callbacks the host runs when the root (displayed) part changes, when undo
// runs, and for the host's named reasons (after the user's Undo, ...).
#pragma once

#include "hxcore/types.h"

using CONTEXT_chg_root_part_cb_t = void (*)(void* client_data);
using UNDO_QJ_misc_cb_t = void (*)(void* client_data);
// A misc undo callback gets the mark the undo goes to; it answers 0.
using UNDO_QJ_misc_undo_cb_t = int (*)(int mark, void* client_data);

int CONTEXT_add_chg_root_part_cb(CONTEXT_chg_root_part_cb_t callback, void* client_data);
// Start-up form: `kind` says when the callback runs (2 before an undo's
// rollback, 3 after it); the two codes are the mark and visibility filters
// of the long form. Kept for the whole process.
int UNDO_QJ_register_misc_cb(UNDO_QJ_misc_cb_t callback, int kind, int first, int second, void* client_data);
// A command's form: the callback runs on every undo, kind 2 before the
// rollback and kind 3 after it, with the mark reached; `mark` -2 means any
// mark, else only that one. `visibility` (2 for any) is kept. *id names the
// registration for UNDO_QJ_unregister_misc_cb; a command unregisters what it
// registered (balance check "undo callbacks").
int UNDO_QJ_register_misc_cb(int kind, int mark, int visibility, UNDO_QJ_misc_undo_cb_t callback,
                             void* client_data, int* id);
// 0, or UNDO_QJ_ERR_BAD_ARGUMENT for an id that names no registration.
int UNDO_QJ_unregister_misc_cb(int id);

// Host callback lists by reason. A function added for a reason runs, with
// the call's data and its client data, each time the host calls the reason's
// list. CALLBACK_add_function answers a handle (never 0; 0 for an unknown
// reason or a null function); CALLBACK_remove_function answers 0, or
// CALLBACK_ERR_BAD_HANDLE. A command removes what it added (balance check
// "host callbacks").
using CALLBACK_function_t = void (*)(void* call_data, void* client_data);
inline constexpr int CALLBACK_ERR_BAD_HANDLE = 2201;
int CALLBACK_add_function(int reason, CALLBACK_function_t function, void* client_data);
int CALLBACK_remove_function(int handle);
// Calls every function of the reason, oldest first; 0, or CALLBACK_ERR_BAD_HANDLE for an unknown reason.
int CALLBACK_call_list(int reason, void* call_data);
// The reason the host calls after the user's Undo, with a pointer to the mark undone to.
int QJUI_UNDO_ask_post_user_undo_reason();

// A registration the host hands out as a record (the host's own block,
// valid until it is removed); its functions go into the same lists.
struct CALLBACK_registered_fn_s {
    int handle;
};
// The function runs just before the work part changes, with a pointer to
// the part that becomes the work part as its call data. Null for a null
// function.
CALLBACK_registered_fn_s* CONTEXT_add_pre_chg_wk_pt_cb(CALLBACK_function_t function, void* client_data);
// 0, or CALLBACK_ERR_BAD_HANDLE for a record the host did not hand out (or
// removed before); the record is gone afterwards.
int CALLBACK_remove_function(CALLBACK_registered_fn_s* registered);

namespace hx {
// Runs the registered callbacks, as a change of root part or an undo would.
void run_root_part_callbacks();
void run_undo_misc_callbacks();
// Runs the functions registered to hear of a coming change of work part.
void run_pre_work_part_change_callbacks(tag_t new_work_part);
// A reason of the host's callback lists (a service names its own).
int register_callback_reason(const char* name);
}  // namespace hx
