// A stand-in for the library in the sweep's report case: commands with the
// faults the sweep must find, one of each class. The library itself must have
// no such command, so the case loads this one instead.
#include <unistd.h>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_refresh.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/entry_signatures.h"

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
    auto* block = static_cast<char*>(SM_alloc(48));
    block[0] = 1;
    SM_free(block);
}

// Waits for a display that a failed clear never gives back.
extern "C" void SWEEP_FIXTURE_waits_after_failed_clear() {
    if (DSS_ATTN_clear_all() != 0)
        for (;;) pause();
}

// The model-change case: a command adds an expression inside its visible
// undo mark, then asks how many the part has; failing there it answers the
// failure. The careless one deletes its mark and keeps the expression (a
// half-applied change no undo step shows); the careful one undoes to its mark first, on an
// error answer and on a host exception alike.
namespace {

int add_expression() {
    tag_t exp = NULL_TAG;
    int status = EXP_create_system_exp(CONTEXT_ask_work_part(), "p3=2", &exp);
    int count = 0;
    if (status == 0) status = EXP_ask_num_exps(CONTEXT_ask_work_part(), &count);
    return status;
}

void roll_back(int mark) {
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
}

}  // namespace

extern "C" int SWEEP_FIXTURE_add_expression_careless() {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Add Expression");
    if (mark == 0) return 1;
    const int status = add_expression();
    if (status != 0) UNDO_QJ_delete_mark(mark, nullptr);
    return status;
}

extern "C" int SWEEP_FIXTURE_add_expression_careful() {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Add Expression");
    if (mark == 0) return 1;
    int status = 0;
    try {
        status = add_expression();
    } catch (const Norvik::Error::Exception&) {
        roll_back(mark);
        throw;
    }
    if (status != 0) roll_back(mark);
    return status;
}

// A command of two steps, each under a mark of its own, that, failing in
// the second, goes back to its first mark: further than its latest one,
// which is as good.
extern "C" int SWEEP_FIXTURE_add_two_expressions_careful() {
    const int first = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Add Expressions");
    if (first == 0) return 1;
    int second = 0;
    const auto go_back = [&] {
        if (second != 0) roll_back(second);
        roll_back(first);
    };
    int status = 0;
    try {
        tag_t exp = NULL_TAG;
        status = EXP_create_system_exp(CONTEXT_ask_work_part(), "p4=1", &exp);
        if (status == 0) second = UNDO_QJ_set_mark(UNDO_QJ_visible, "Add Expression");
        if (status == 0 && second == 0) status = 1;
        if (status == 0) status = EXP_create_system_exp(CONTEXT_ask_work_part(), "p5=p4+1", &exp);
        int count = 0;
        if (status == 0) status = EXP_ask_num_exps(CONTEXT_ask_work_part(), &count);
    } catch (const Norvik::Error::Exception&) {
        go_back();
        throw;
    }
    if (status != 0) go_back();
    return status;
}

// The host calls the commands by name through the types declared here.
const hx::entry::EntryRows sweep_fixture_entries{{
    {"SWEEP_FIXTURE_refresh_with_block", &hx::entry::signature_of<void()>},
    {"SWEEP_FIXTURE_unguarded_block", &hx::entry::signature_of<void()>},
    {"SWEEP_FIXTURE_waits_after_failed_clear", &hx::entry::signature_of<void()>},
    {"SWEEP_FIXTURE_add_expression_careless", &hx::entry::signature_of<int()>},
    {"SWEEP_FIXTURE_add_expression_careful", &hx::entry::signature_of<int()>},
    {"SWEEP_FIXTURE_add_two_expressions_careful", &hx::entry::signature_of<int()>},
}};
