// The builder layer's undo calls: one routine per operation, shared by the
// JA_SESSION_* calls and their JAX_SESSION_* twins, over the one mark list.
#include "hxundo/ja_session.h"

#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/rollback_check.h"

namespace {

// The public routine passes its own __func__, so the HostCall is made under the JA_ or JAX_ name
// and not under the name of this helper.
int set_mark(const char* function, int visibility, const char* name, int* mark) {
    hx::HostCall call(HX_CALL_SITE(function), visibility, name, mark);
    if (call.programmed()) return call.result<int>();
    // Checked before the mark is set, so that no mark is left behind whose id the caller never
    // got.
    if (mark == nullptr) return UNDO_QJ_ERR_BAD_ARGUMENT;
    // UNDO_QJ_set_mark makes a HostCall of its own, so an answer programmed for that name also
    // arrives here: an id of 0 turns into UNDO_QJ_ERR_NO_MARK.
    int status = 0;
    *mark = UNDO_QJ_set_mark(visibility, name, &status);
    return status;
}

int undo_to(const char* function, int mark, const char* name) {
    // Comes before the HostCall so that the request is noted even when a programmed answer ends
    // the call early.
    hx::rollback::undo_asked();
    hx::HostCall call(HX_CALL_SITE(function), mark, name);
    if (call.programmed()) return call.result<int>();
    return hx::undo::undo_to(mark);
}

// Goes straight to hx::undo, so one deletion makes one HostCall. The mark is found by its id; the
// name is only recorded.
int delete_mark(const char* function, int mark, const char* name) {
    hx::HostCall call(HX_CALL_SITE(function), mark, name);
    if (call.programmed()) return call.result<int>();
    return hx::undo::delete_one(mark);
}

// With marks 1, 2 and 3 set in that order, passing 2 deletes 2 and 3 and keeps 1, whatever the
// flag.
int delete_up_to(const char* function, int mark, const char* name, logical flag) {
    hx::HostCall call(HX_CALL_SITE(function), mark, name, flag);
    if (call.programmed()) return call.result<int>();
    return hx::undo::delete_to(mark);
}

// The result is a mark id and not a status, so 0 means that no visible mark exists.
int newest_visible(const char* function) {
    hx::HostCall call(HX_CALL_SITE(function));
    if (call.programmed()) return call.result<int>();
    return hx::undo::newest_mark(true);
}

int set_visibility(const char* function, int mark, const char* name, int visibility) {
    hx::HostCall call(HX_CALL_SITE(function), mark, name, visibility);
    if (call.programmed()) return call.result<int>();
    return hx::undo::set_visibility(mark, visibility);
}

}  // namespace

int JA_SESSION_set_undo_mark(int visibility, const char* name, int* mark) {
    return set_mark(__func__, visibility, name, mark);
}
int JA_SESSION_undo_to_mark(int mark, const char* name) { return undo_to(__func__, mark, name); }
// Does the same as the plain undo; the two differ in the name under which the call is recorded.
int JA_SESSION_undo_to_mark_with_status(int mark, const char* name) { return undo_to(__func__, mark, name); }
int JA_SESSION_delete_undo_mark(int mark, const char* name) { return delete_mark(__func__, mark, name); }
int JA_SESSION_delete_undo_marks_up_to_mark(int mark, const char* name, logical flag) {
    return delete_up_to(__func__, mark, name, flag);
}
// A failure answers 0: no mark.
const hx::AnswersOnFailure JA_SESSION_get_newest_visible_undo_mark_on_failure{"JA_SESSION_get_newest_visible_undo_mark", 0};

int JA_SESSION_get_newest_visible_undo_mark() { return newest_visible(__func__); }
int JA_SESSION_set_undo_mark_visibility(int mark, const char* name, int visibility) {
    return set_visibility(__func__, mark, name, visibility);
}

int JAX_SESSION_set_undo_mark(int visibility, const char* name, int* mark) {
    return set_mark(__func__, visibility, name, mark);
}
int JAX_SESSION_undo_to_mark(int mark, const char* name) { return undo_to(__func__, mark, name); }
int JAX_SESSION_undo_to_mark_with_status(int mark, const char* name) { return undo_to(__func__, mark, name); }
int JAX_SESSION_delete_undo_mark(int mark, const char* name) { return delete_mark(__func__, mark, name); }
int JAX_SESSION_delete_undo_marks_up_to_mark(int mark, const char* name, logical flag) {
    return delete_up_to(__func__, mark, name, flag);
}
int JAX_SESSION_get_newest_visible_undo_mark() { return newest_visible(__func__); }
int JAX_SESSION_set_undo_mark_visibility(int mark, const char* name, int visibility) {
    return set_visibility(__func__, mark, name, visibility);
}
