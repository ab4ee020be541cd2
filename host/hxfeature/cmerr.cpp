#include "hxfeature/cmerr.h"

#include "hxcore/error.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"

int CMERR_set_undo_mark(const char* name) {
    hx::HostCall call(__func__, name);
    if (call.programmed()) return call.result<int>();
    return UNDO_QJ_set_mark(UNDO_QJ_visible, name);
}

int CMERR_set_temp_undo_mark(int* mark, const char* name) {
    hx::HostCall call(__func__, mark, name);
    if (call.programmed()) return call.result<int>();
    int id = UNDO_QJ_set_mark(UNDO_QJ_invisible, name);
    if (mark) *mark = id;
    return id == 0 ? UNDO_QJ_ERR_NO_MARK : 0;
}

int CMERR_undo_to_mark(int mark, const char* name) {
    hx::HostCall call(__func__, mark, name);
    if (call.programmed()) return call.result<int>();
    return UNDO_QJ_undo_to_mark(mark, name);
}

int CMERR_delete_to_mark(int mark, const char* name) {
    hx::HostCall call(__func__, mark, name);
    if (call.programmed()) return call.result<int>();
    return UNDO_QJ_delete_to_mark(mark, name);
}

int CMERR_undo_and_delete_mark(int* mark, const char* name) {
    hx::HostCall call(__func__, mark, name);
    if (call.programmed()) return call.result<int>();
    if (mark == nullptr) return UNDO_QJ_ERR_NO_MARK;
    int status = UNDO_QJ_undo_to_mark(*mark, name);
    if (status == 0) status = UNDO_QJ_delete_mark(*mark, name);
    if (status == 0) *mark = 0;
    return status;
}

void CMERR_print_error(int code) {
    hx::HostCall call(__func__, code);
    hx::journal().add_event("error.print", {std::to_string(code), ERROR_decode(code)});
}

int cmtemp() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    return UNDO_QJ_set_mark(UNDO_QJ_invisible, "cmtemp");
}

void cmerr(int code) {
    hx::HostCall call(__func__, code);
    if (code > 0) hx::journal().add_event("error.print", {std::to_string(code), ERROR_decode(code)});
}
