/*
 * Sets undo marks, undoes to them and reports errors for feature operations. The mark calls pass
 * on to the undo services, some working on the caller's mark variable and others on the newest
 * mark. The error calls write journal events, and two of them raise as well. The kernel failure
 * calls share one log for the process, which is set, read and cleared here and put back to its
 * defaults by a state registrar.
 */
#include "hxfeature/cmerr.h"

#include <string>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/frec.h"
#include "hxundo/mark_refusal.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/rollback_check.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {
// A local static is built at first use, so the log exists whichever caller comes first during
// load.
hx::cmerr::FailureLog& failures() {
    static hx::cmerr::FailureLog log;
    return log;
}
const hx::StateRegistrar reset_failures{"kernel failure log", [] { failures() = hx::cmerr::FailureLog{}; }};
}  // namespace

// Its result is a mark id: a failure answers no mark, never an id.
const hx::AnswersOnFailure CMERR_set_undo_mark_on_failure{"CMERR_set_undo_mark", 0};

int CMERR_set_undo_mark(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<int>();
    return UNDO_QJ_set_mark(UNDO_QJ_visible, name);
}

// Answers a status, unlike CMERR_set_undo_mark, which answers the id; the id goes out through
// `mark`. With a null `mark` the undo mark is still set, but the caller does not learn its id.
int CMERR_set_temp_undo_mark(int* mark, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
    if (call.programmed()) return call.result<int>();
    int id = UNDO_QJ_set_mark(UNDO_QJ_invisible, name);
    if (mark) *mark = id;
    return id == 0 ? UNDO_QJ_ERR_NO_MARK : 0;
}

int CMERR_undo_to_mark(int mark, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
    if (call.programmed()) return call.result<int>();
    return UNDO_QJ_undo_to_mark(mark, name);
}

int CMERR_delete_to_mark(int mark, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
    if (call.programmed()) return call.result<int>();
    return UNDO_QJ_delete_to_mark(mark, name);
}

// Undoes to the mark, then deletes it, and clears the caller's variable only when both worked.
// After a failure *mark still holds its id. Every return goes through on_mark.answered, so the
// guard made from the mark learns the status; a new return has to do the same.
int CMERR_undo_and_delete_mark(int* mark, const char* name) {
    // Asked for before the call can fail: a refused undo gets no verdict.
    if (mark != nullptr && *mark != 0) hx::rollback::undo_asked();
    hx::undo::CallOnMark on_mark(mark != nullptr ? *mark : 0);
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
    if (call.programmed()) return on_mark.answered(call.result<int>());
    if (mark == nullptr) return on_mark.answered(UNDO_QJ_ERR_NO_MARK);
    int status = UNDO_QJ_undo_to_mark(*mark, name);
    // The mark is deleted only after the undo succeeded, and a failed undo's status is the one
    // answered.
    if (status == 0) status = UNDO_QJ_delete_mark(*mark, name);
    if (status == 0) *mark = 0;
    return on_mark.answered(status);
}

void CMERR_print_error(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    hx::journal().add_event("error.print", {std::to_string(code), ERROR_decode(code)});
}

int cmtemp() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return UNDO_QJ_set_mark(UNDO_QJ_invisible, "cmtemp");
}

// Only positive codes are journaled; 0 and negative codes pass without an event, while
// CMERR_print_error journals whatever it is given.
void cmerr(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    if (code > 0) hx::journal().add_event("error.print", {std::to_string(code), ERROR_decode(code)});
}

void cmlog(Norvik::FEATURE_RECORD* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    hx::journal().add_event("command.logged", std::to_string(feature ? feature->Tag() : NULL_TAG));
}

void pxerr(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    if (code > 0) hx::journal().add_event("error.print", {std::to_string(code), ERROR_decode(code)});
}

// One call for both ends of a trial: with *mark 0 it sets an invisible mark and stores the id, and
// with an id it undoes to that mark. The undo leaves *mark as it is, so a loop can call this
// before each new try with the same variable.
int cmtemp(int* mark) {
    if (mark != nullptr && *mark != 0) hx::rollback::undo_asked();
    hx::HostCall call(HX_CALL_SITE(__func__), mark);
    if (call.programmed()) return call.result<int>();
    if (mark == nullptr) return UNDO_QJ_ERR_BAD_ARGUMENT;
    if (*mark != 0) return hx::undo::undo_to(*mark);
    *mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "cmtemp");
    return *mark == 0 ? UNDO_QJ_ERR_NO_MARK : 0;
}

// Works like cmtemp(int*), but refreshes the display after an undo.
int CM_temp_with_display(int* mark) {
    if (mark != nullptr && *mark != 0) hx::rollback::undo_asked();
    hx::HostCall call(HX_CALL_SITE(__func__), mark);
    if (call.programmed()) return call.result<int>();
    if (mark == nullptr) return UNDO_QJ_ERR_BAD_ARGUMENT;
    if (*mark == 0) {
        *mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "cmtemp");
        return *mark == 0 ? UNDO_QJ_ERR_NO_MARK : 0;
    }
    // A failed undo returns here, before the refresh. Setting a mark needs no refresh, as it
    // leaves the model as it was.
    if (const int status = hx::undo::undo_to(*mark); status != 0) return status;
    DSS_REFRSH_refresh_display();
    return 0;
}

// Needs no mark from the caller: it takes the newest one, undoes to it and deletes it, so a second
// call reaches for an earlier mark. If the undo fails the mark is not deleted.
int cmundo() {
    hx::rollback::undo_asked();
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    const int newest = hx::undo::newest_mark(false);
    if (int status = hx::undo::undo_to(newest); status != 0) return status;
    return hx::undo::delete_one(newest);
}

// Asks for the newest mark in the same way as cmundo, so this is the mark a cmundo called next
// would go back to.
int CM__ask_rollback_id() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return hx::undo::newest_mark(false);
}

// A null pointer or a code of 0 means no error and returns quietly. Any other code, negative ones
// included, is journaled and raised.
void cmbail(const int* code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code ? *code : 0);
    if (code == nullptr || *code == 0) return;
    // Journaled before the raise, so the event is there even when control does not come back.
    hx::journal().add_event("error.print", {std::to_string(*code), ERROR_decode(*code)});
    ERROR_raise(__FILE__, __LINE__, *code, "feature operation aborted");
}

// Takes the code by value and journals it as error.fatal; otherwise it follows cmbail, with 0 as
// no error.
void cmfatal(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    if (code == 0) return;
    hx::journal().add_event("error.fatal", {std::to_string(code), ERROR_decode(code)});
    ERROR_raise(__FILE__, __LINE__, code, "fatal feature error");
}

// Overwrites the last failure, so the log holds one at a time. The two logging switches in the
// same log are left alone.
int CMERR_set_keld_failure_reason(int code, int state, int detail, int count, const tag_t* entities) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, state, detail, count, entities);
    if (call.programmed()) return call.result<int>();
    // Checked before anything is written, so a bad argument keeps the former failure whole. A null
    // `entities` is fine with a count of 0 and empties the logged list.
    if (count < 0 || (count > 0 && entities == nullptr)) return UNDO_QJ_ERR_BAD_ARGUMENT;
    auto& log = failures();
    log.code = code;
    log.state = state;
    log.detail = detail;
    log.entities.assign(entities, entities + count);
    return 0;
}

// Hands out a copy of the entities, so later changes to the log do not reach the caller's block.
// The logged detail is not among the answers; failure_log() gives it.
int CMERR_ask_keld_failure_reason(int* code, int* state, int* count, tag_t** entities) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, state, count, entities);
    if (call.programmed()) return call.result<int>();
    if (code == nullptr || state == nullptr || count == nullptr || entities == nullptr) return UNDO_QJ_ERR_BAD_ARGUMENT;
    *code = failures().code;
    *state = failures().state;
    *count = hx::copy_to_block(failures().entities, entities);
    return 0;
}

// True while the shared log holds a code other than 0, that is until the log is cleared or a
// failure with code 0 is set.
logical CMERR_is_keld_failure(tag_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    if (call.programmed()) return call.result<logical>();
    return failures().code != 0;
}

// Replaces the whole log, so the edge and topology switches go back to their defaults along with
// the failure.
void CMERR_clear_error_logs() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    failures() = hx::cmerr::FailureLog{};
}

// Only stores the switch in the log; CMERR_clear_error_logs undoes it, so set it after clearing.
void CMERR_log_error_edge(int on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    failures().log_edges = on;
}

void CMERR_log_error_topology(int on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    failures().log_topology = on;
}

// Gives the live log, not a copy: what the caller sees through it changes with the next set or
// clear.
const hx::cmerr::FailureLog& hx::cmerr::failure_log() { return failures(); }
