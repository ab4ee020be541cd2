// The delete confirmation: journaled with what it lists.
#include "hxmodel/delete_confirm.h"

#include "hxdialog/mt.h"
#include "standin/host_call.h"

int DELETE_CM_confirm_delete(int count, const tag_t* objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, objects);
    if (call.programmed()) return call.result<int>();
    return MT_OK_RESPONSE;
}
