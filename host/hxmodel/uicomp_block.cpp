/*
 * Hands a dialog the addresses of three int fields inside the component, valid only while the
 * component lives.
 */
#include "hxmodel/uicomp_block.h"

#include "standin/host_call.h"

int UICOMP_block_s::AskLengthBindings(void* bindings[3]) {
    hx::HostCall call(HX_CALL_SITE("UICOMP_block_s::AskLengthBindings"), bindings);
    if (call.programmed()) return call.result<int>();
    if (bindings == nullptr) return 0;
    for (int i = 0; i < 3; ++i) bindings[i] = &fields_[i];
    return 3;
}
