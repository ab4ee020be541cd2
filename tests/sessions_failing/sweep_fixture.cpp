// A stand-in for the library in the sweep's report case: commands with the
// faults the sweep must find, one of each class. The library itself must have
// no such command, so the case loads this one instead.
#include <unistd.h>

#include "hxcore/sm.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_refresh.h"

// The host starts a library only when it exports a registration hub.
extern "C" void MODL_init_ui_cmodint() {}

// Frees its working block only on the straight path, so a host exception
// between the allocation and the free leaves the block behind.
extern "C" void SWEEP_FIXTURE_refresh_with_block() {
    void* block = SM_alloc(48);
    DSS_REFRSH_refresh_display();
    SM_free(block);
}

// Writes to its block without asking whether the allocation succeeded.
extern "C" void SWEEP_FIXTURE_unguarded_block() {
    auto* block = static_cast<volatile char*>(SM_alloc(48));
    block[0] = 1;
    SM_free(const_cast<char*>(block));
}

// Waits for a display that a failed clear never gives back.
extern "C" void SWEEP_FIXTURE_waits_after_failed_clear() {
    if (DSS_ATTN_clear_all() != 0)
        for (;;) pause();
}
