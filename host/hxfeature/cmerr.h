// Feature-operation undo marks and error reporting of the feature library.
#pragma once

#include <vector>

#include "hxcore/types.h"

namespace Norvik {
class FEATURE_RECORD;
}

// Sets a visible undo mark with the name; returns its id (0 on failure).
int CMERR_set_undo_mark(const char* name);
// Sets an invisible mark into *mark; returns 0 or an error code.
int CMERR_set_temp_undo_mark(int* mark, const char* name);
int CMERR_undo_to_mark(int mark, const char* name = nullptr);
int CMERR_delete_to_mark(int mark, const char* name = nullptr);
// Undoes to *mark, deletes it and sets *mark to 0.
int CMERR_undo_and_delete_mark(int* mark, const char* name = nullptr);
// Reports a feature error to the user: the host's text for the code.
void CMERR_print_error(int code);
// The classic feature-library forms: cmtemp sets an invisible temporary mark
// ("cmtemp") and answers its id (0 on failure); cmerr reports a code like
// CMERR_print_error (a negative code reports nothing: the user backed out).
int cmtemp();
void cmerr(int code);
// Logs the command that made the feature in the host's command log
// (recorded; event "command.logged" {feature}).
void cmlog(Norvik::FEATURE_RECORD* feature);
// The same report for an error of the kernel's geometry queries.
void pxerr(int code);
// The form with a mark word a command keeps for a pass: with *mark 0 it
// sets the temporary mark into it; with a mark it takes the model back to
// that mark, which stays for the next pass. 0, or UNDO_QJ_ERR_NO_MARK (for
// a word that names no live mark: nothing changes).
int cmtemp(int* mark);
// The same form for a command that showed the model meanwhile (a temporary
// preview of new faces): a rollback to the mark also refreshes the display,
// so that what the preview showed of the rolled-back model goes with it.
int CM_temp_with_display(int* mark);
// The host's modeling undo: back to the newest mark, which goes. 0, or
// UNDO_QJ_ERR_NO_MARK when there is none.
int cmundo();

// The host's rollback id: the newest undo mark of either visibility (0 for
// none); a command that sees it change knows a mark was set meanwhile.
int CM__ask_rollback_id();
// Aborts the feature operation on a nonzero *code: reports it like cmerr and
// raises it as a host error. A zero code (or null) does nothing.
void cmbail(const int* code);
// The feature library's fatal error: a nonzero code is reported like cmerr
// and raised as a host error that no command is meant to recover from
// (event "error.fatal" {code}); 0 does nothing.
void cmfatal(int code);

// The last kernel failure of a modeling operation, with the entities that
// caused it, for the failure-data dialog. Recording copies the entities;
// asking gives a copy the caller frees with SM_free (null for none). Each
// answers 0; asking with nothing recorded answers code 0 and no entities.
int CMERR_set_keld_failure_reason(int code, int state, int detail, int count, const tag_t* entities);
int CMERR_ask_keld_failure_reason(int* code, int* state, int* count, tag_t** entities);
// Whether a kernel failure is recorded for the feature's last operation.
logical CMERR_is_keld_failure(tag_t feature);
// Forgets the failure and the logged error edges and topology.
void CMERR_clear_error_logs();
// Switch the logging of failing edges and topology for the next operation.
void CMERR_log_error_edge(int on);
void CMERR_log_error_topology(int on);

namespace hx::cmerr {
// What the stand-in keeps: the failure's detail and the two log switches.
struct FailureLog {
    int code = 0;
    int state = 0;
    int detail = 0;
    std::vector<tag_t> entities;
    int log_edges = 0;
    int log_topology = 0;
};
const FailureLog& failure_log();
}  // namespace hx::cmerr
