// Scenario marks as invisible marks of the one undo list.
#include "hxundo/sfmod.h"

#include <string>

#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"

// A failure answers 0: no mark.
const hx::AnswersOnFailure sfmod_mark_on_failure{"SFMOD__set_new_invis_mark", 0};

int SFMOD__set_new_invis_mark(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<int>();
    // UNDO_QJ_set_mark makes its own HostCall, so an answer programmed for that name is returned
    // here too.
    return UNDO_QJ_set_mark(UNDO_QJ_invisible, name);
}

int SFMOD__delete_mark(int mark) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark);
    if (call.programmed()) return call.result<int>();
    // Asking first keeps an unknown id away from UNDO_QJ_delete_mark, which would journal
    // mark.unknown and count the id as left to the host.
    return UNDO_QJ_ask_mark_exist(mark, nullptr) ? UNDO_QJ_delete_mark(mark, nullptr) : UNDO_QJ_ERR_NO_MARK;
}

int SFMOD__log_as_last_mark(int mark) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark);
    if (call.programmed()) return call.result<int>();
    if (!UNDO_QJ_ask_mark_exist(mark, nullptr)) return UNDO_QJ_ERR_NO_MARK;
    // The journal event is the whole effect: the mark and the undo list stay as they are.
    hx::journal().add_event("sfmod.last-mark", std::to_string(mark));
    return 0;
}
