// A stand-in for the library in the sweep's report case: its one command
// frees its working block only on the straight path, so a host exception
// between the allocation and the free leaves the block behind. The library
// itself must have no such command, so the case loads this one instead.
#include "hxcore/sm.h"
#include "hxdisplay/dss_refresh.h"
#include "standin/entry_signatures.h"

// The host starts a library only when it exports a registration hub.
extern "C" void MODL_init_ui_cmodint() {}

extern "C" void SWEEP_FIXTURE_refresh_with_block() {
    void* block = SM_alloc(48);
    DSS_REFRSH_refresh_display();
    SM_free(block);
}

// The host calls the command by name through the type declared here.
const hx::entry::EntryRows sweep_fixture_entries{{
    {"SWEEP_FIXTURE_refresh_with_block", &hx::entry::signature_of<void()>},
}};
