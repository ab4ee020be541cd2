// The checker engine's run: the mark point it undoes to when the checker
// ends, the options record of one run, the steps (what each state does and
// whether it succeeds, as a test or session programmed it), the display
// hooks a step calls, the engine's errors and its debug switches.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <map>
#include <string>

#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "hxundo/mark_refusal.h"
#include "hxvalidation/vdac_engine.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace hx::checker {
namespace {

// Runs the checker as a sequence of states and keeps its data in one shared Run record.
// VDAC_module_init_data sets the mark point, VDAC_module_set_defaults builds the options on a new
// head, VDAC_module_set_state chooses a state and VDAC_module_do_step performs it.
// VDAC_module_delete_data frees the options, and VDAC_module_undo_to_markpoint rolls the model
// back to the mark. Programmed step answers, programmed ranges, seeded values and scripted hook
// calls wait in the same record until a step or a lookup uses them.
struct SeededItem {
    double value = 0;
    bool has_range = false;
    double range[2] = {0, 0};
};

// The record outlives a single run. end_run clears only head, options and state; the mark, hooks,
// seeds and programmed answers stay until the checker is reset.
struct Run {
    int mark = 0;  // the mark point; 0 when none
    // Lives in a block of head, so it becomes invalid the moment the head is deleted.
    UI_VDAC_options_s* options = nullptr;
    VDAC_sm_head_s* head = nullptr;
    // 0 means that no state has been chosen, and VDAC_module_do_step then refuses to run.
    int state = 0;
    std::vector<int> states_run;
    std::map<int, std::pair<bool, std::string>> step_answers;  // state item -> pass, failure text
    std::string step_failure_text;
    // The key is class index, id and whether it is a parameter, as item_identity reports them.
    std::map<std::tuple<int, int, bool>, bool> range_answers;
    std::map<std::pair<int, int>, SeededItem> seeded_items;
    std::vector<HookCall> hooks;
    VDAC_status_area_fn_t status_hook = nullptr;
    VDAC_conehead_fn_t conehead_hook = nullptr;
    VDAC_markers_fn_t markers_hook = nullptr;
    int last_code = 0;  // VDAC_has_failure_changed
    int reported_code = 0;
    VDAC_module_debug_s debug{};
};
Run& run() {
    static Run state;
    return state;
}

// Frees the options and everything drawn from the run's head.
void end_run() {
    Run& r = run();
    // The head marks a run in progress. Without one there is nothing to free, so ending twice is
    // harmless.
    if (!r.head) return;
    release_thread_objects();
    forget_working_sets();
    delete_head(r.head);
    // The options and their message were blocks of the deleted head, so both pointers are cleared
    // together. A null head is also what lets the next VDAC_module_set_defaults start.
    r.head = nullptr;
    r.options = nullptr;
    r.state = 0;
    release_reusable_buffer();
}

const hx::StateRegistrar reset_run{"checker", [] {
    // The run must end before the record is replaced, because the record holds the only pointer
    // through which its head can be freed.
    end_run();
    clear_results();
    run() = Run{};
}};

const char* kStepFailed = "The check step could not be completed";

struct ErrorText {
    int code;
    const char* text;
};
// VDAC_ERR_STEP_FAILED has no row, since VDAC_ask_error_text answers it from the text of the
// failed step before it searches here.
constexpr ErrorText kErrorTexts[] = {
    {VDAC_ERR_NULL_ARGUMENT, "The checker was given no data to work on"},
    {VDAC_ERR_BAD_CLASS, "The check class is not one of curves, faces, solids and drawings"},
    {VDAC_ERR_BAD_INDEX, "The index lies outside the list"},
    {VDAC_ERR_BAD_VALUE, "The value does not suit the criterion"},
    {VDAC_ERR_NO_FILE, "The checker file cannot be read or written"},
    {VDAC_ERR_BAD_FILE, "The checker file is damaged or of another kind"},
    {VDAC_ERR_NO_MEMORY, "The checker ran out of memory"},
    {VDAC_ERR_NO_MARK, "The checker has no mark point to undo to"},
    {VDAC_ERR_NO_DATA, "The checker has not been started"},
};
const char* kUnknownError = "Unknown checker error";

void call_hooks() {
    Run& r = run();
    std::vector<HookCall> calls;
    // Taking the calls out first makes each one fire once. A hook that scripts another call then
    // adds it to the next step instead of changing the list being walked.
    calls.swap(r.hooks);
    for (HookCall& call : calls) {
        switch (call.kind) {
            case HookCall::status:
                // A scripted call whose hook is not registered is dropped, not kept for later.
                if (r.status_hook) r.status_hook(call.text.c_str());
                break;
            case HookCall::conehead: {
                Norvik::Math::Point3 point{call.point[0], call.point[1], call.point[2]};
                const Norvik::Math::Vector3 direction{call.direction[0], call.direction[1], call.direction[2]};
                if (r.conehead_hook) r.conehead_hook(&point, &direction);
                break;
            }
            case HookCall::markers:
                if (r.markers_hook)
                    r.markers_hook(call.points.data(), call.marker_kind, static_cast<int>(call.points.size()));
                break;
        }
    }
}

// What one state does; false when it could not.
bool perform_state(int state) {
    Run& r = run();
    UI_VDAC_options_s* options = r.options;
    switch (state) {
        case VDAC_state_read_config:
            // An empty file name counts as success and leaves the configuration as it is.
            // Otherwise the state passes only if read_config_file returns 0.
            return options->config_file[0] == '\0' || read_config_file(options, options->config_file) == 0;
        case VDAC_state_prepare_check:
            // Empties the result lists so that lines from an earlier check do not mix with the new
            // ones. The lists stay bound to their head.
            for (VDAC_sm_line_list_s* list : {&options->result_lines_last, &options->result_lines_first,
                                              &options->result_lines_details, &options->result_lines_body})
                delete_lines(list);
            return true;
        case VDAC_state_remove_curves:
        case VDAC_state_remove_faces:
        case VDAC_state_remove_solids:
            // The subtraction turns the state into a class index: 0 for curves, 1 for faces, 2 for
            // solids. It needs the three states to be numbered consecutively in that order.
            empty_working_set(state - VDAC_state_remove_curves);
            return true;
        case VDAC_state_topology:
            return true;
        case VDAC_state_check:
            return write_results_log(options);
        default:
            return false;
    }
}

}  // namespace

UI_VDAC_options_s* current_options() { return run().options; }
const std::vector<int>& states_run() { return run().states_run; }

// Holds for the next step of that state only, as VDAC_module_do_step removes the answer once used.
// Programming the same state again before then replaces it.
void program_step(int item, bool pass, const std::string& failure_text) {
    run().step_answers[item] = {pass, failure_text};
}

// Unlike a step answer, this one is not used up; it stands until the checker is reset.
void program_range(int class_index, int id, bool param, bool in_range) {
    run().range_answers[{class_index, id, param}] = in_range;
}

void script_hook(HookCall call) { run().hooks.push_back(std::move(call)); }

bool value_in_range(QF_VDAC_item_u value, const VDAC_item_s* item) {
    if (!item) return false;
    int class_index = 0, id = 0;
    bool param = false;
    // A programmed answer takes precedence over the real limits. An item that matches no table row
    // cannot have one and goes straight to the comparison.
    if (item_identity(item, &class_index, &id, &param)) {
        auto it = run().range_answers.find({class_index, id, param});
        if (it != run().range_answers.end()) return it->second;
    }
    // Both limits belong to the range: for Curve Degree with 1 to 24, 24 passes and 25 does not.
    if (item->flags & VDAC_ITEM_INTEGER) return value.integer >= item->min_int && value.integer <= item->max_int;
    // The finite test keeps infinity out even where a seeded range has an infinite limit.
    return std::isfinite(value.real) && value.real >= item->min && value.real <= item->max;
}

// Seeds one criterion, not a parameter. Nothing is stored unless all checks pass, and a later seed
// for the same criterion replaces the earlier one, its range included. The value is not compared
// with the range.
int seed_item(int class_index, int id, double value, const double* range) {
    const ClassTable* table = class_table(class_index);
    if (!table) return VDAC_ERR_BAD_CLASS;
    if (id < 0 || id >= table->item_count) return VDAC_ERR_BAD_INDEX;
    // A whole number is required for integer criteria, so 2.5 for Curve Degree is refused. NaN is
    // refused too, since it never equals itself.
    if (table->items[id].integer && value != std::floor(value)) return VDAC_ERR_BAD_VALUE;
    // Written as a negation so that a NaN limit is refused along with a reversed range; equal
    // limits are accepted.
    if (range && !(range[0] <= range[1])) return VDAC_ERR_BAD_VALUE;
    SeededItem seeded;
    seeded.value = value;
    if (range) {
        seeded.has_range = true;
        seeded.range[0] = range[0];
        seeded.range[1] = range[1];
    }
    run().seeded_items[{class_index, id}] = seeded;
    // A run in progress takes the seed at once, but only in its working configuration. The default
    // and saved ones receive seeds when VDAC_module_set_defaults builds them.
    if (UI_VDAC_options_s* options = run().options) apply_seeded_items(&options->cfg);
    return 0;
}

void apply_seeded_items(VDAC_cfg_s* cfg) {
    for (const auto& [key, seeded] : run().seeded_items) {
        // Needs no null test, because seed_item stores only keys whose class and index exist in
        // the tables.
        VDAC_item_s* item = block_item(cfg, key.first, key.second);
        if (item->flags & VDAC_ITEM_INTEGER) {
            item->value.integer = static_cast<int>(seeded.value);
            // Without a seeded range the item keeps the limits it already has.
            if (seeded.has_range) {
                item->min_int = static_cast<int>(seeded.range[0]);
                item->max_int = static_cast<int>(seeded.range[1]);
            }
        } else {
            item->value.real = seeded.value;
        }
        if (seeded.has_range) {
            item->min = seeded.range[0];
            item->max = seeded.range[1];
        }
    }
}

}  // namespace hx::checker

using namespace hx::checker;

int VDAC_module_init_data() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    Run& r = run();
    // The new mark is set before the old one is touched, so a failure here leaves the earlier mark
    // in force.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Model Checker");
    if (mark <= 0) return VDAC_ERR_NO_MARK;
    // A second start replaces the mark point; what was done since the first
    // stays.
    if (r.mark > 0 && UNDO_QJ_ask_mark_exist(r.mark, nullptr)) UNDO_QJ_delete_mark(r.mark, nullptr);
    r.mark = mark;
    return 0;
}

// A nonzero status passed in takes precedence over the outcome of the undo. With status 7 and no
// mark the result is 7; with status 0 it is VDAC_ERR_NO_MARK.
int VDAC_module_undo_to_markpoint(int status) {
    // The mark point the engine refuses to undo to, or fails to find or
    // delete, stays by the host's doing (as with CMERR_undo_and_delete_mark).
    hx::undo::CallOnMark on_mark(run().mark);
    hx::HostCall call(HX_CALL_SITE(__func__), status);
    if (call.programmed()) return call.result<int>();
    Run& r = run();
    if (r.mark <= 0 || !UNDO_QJ_ask_mark_exist(r.mark, nullptr)) return status != 0 ? status : VDAC_ERR_NO_MARK;
    const int mark = r.mark;
    // Forgotten before the undo, so a second call cannot use the same mark, even if this undo
    // fails.
    r.mark = 0;
    const int undone = UNDO_QJ_undo_to_mark(mark, nullptr);
    if (UNDO_QJ_delete_mark(mark, nullptr) == 0) on_mark.answered(0);
    return status != 0 ? status : undone;
}

tag_t VDAC_ask_work_part() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return CONTEXT_ask_work_part();
}

// Builds everything a run needs on one new head and hands out the options, which belong to the run
// and must not be freed by the caller. On an error *options is null, provided options itself was
// given.
int VDAC_module_set_defaults(tag_t part, const char* config_file, const char* comply_file, const char* log_file,
                             logical read_files, UI_VDAC_options_s** options) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, config_file, comply_file, log_file, read_files, options);
    if (call.programmed()) return call.result<int>();
    if (!options) return VDAC_ERR_NULL_ARGUMENT;
    *options = nullptr;
    Run& r = run();
    if (r.head) return VDAC_ERR_BAD_VALUE;  // one run at a time
    VDAC_sm_head_s* head = new_head();
    if (!head) return VDAC_ERR_NO_MEMORY;
    // The block is zeroed, so the file names start as empty strings.
    auto* made = static_cast<UI_VDAC_options_s*>(head_block(head, sizeof(UI_VDAC_options_s)));
    auto* message = static_cast<char*>(head_block(head, VDAC_TEXT_SIZE));
    auto* part_record = static_cast<VDAC_part_s*>(head_block(head, sizeof(VDAC_part_s)));
    // The checks stop at the first failure, and fill_defaults is reached only once the options
    // block exists. Everything drawn so far hangs on the head, so deleting it undoes a partly
    // built run.
    if (!made || !message || !part_record || !fill_defaults(&made->cfg, head) ||
        !fill_defaults(&made->default_cfg, head) || !fill_defaults(&made->saved_cfg, head)) {
        delete_head(head);
        return VDAC_ERR_NO_MEMORY;
    }
    // Seeds given before the start go into all three configurations and so override the table
    // defaults in each.
    for (VDAC_cfg_s* cfg : {&made->cfg, &made->default_cfg, &made->saved_cfg}) apply_seeded_items(cfg);
    made->message = message;
    part_record->part = part;
    made->part = part_record;
    for (VDAC_sm_line_list_s* list : {&made->result_lines_last, &made->result_lines_first,
                                      &made->result_lines_details, &made->result_lines_body})
        *list = VDAC_sm_line_list_s{head, nullptr, 0};
    // Without read_files the name stays empty, and the state that reads the configuration then
    // passes without touching a file. Longer names are cut to fit VDAC_TEXT_SIZE with the
    // terminator.
    if (read_files && config_file) std::snprintf(made->config_file, VDAC_TEXT_SIZE, "%s", config_file);
    if (read_files && config_file) std::snprintf(made->default_config_file, VDAC_TEXT_SIZE, "%s", config_file);
    if (read_files && comply_file) std::snprintf(made->comply_file, VDAC_TEXT_SIZE, "%s", comply_file);
    for (int& on : made->curve_criterion_enabled) on = 1;
    for (int& on : made->face_criterion_enabled) on = 1;
    for (int& on : made->solid_criterion_enabled) on = 1;
    // Stored only when nothing can fail any more, so the shared record never shows a half-built
    // run.
    r.head = head;
    r.options = made;
    *options = made;
    return 0;
}

int VDAC_module_delete_data(int status) {
    hx::HostCall call(HX_CALL_SITE(__func__), status);
    // Runs before the programmed answer is looked at, so the memory is freed in either case.
    // Options obtained earlier are invalid afterwards.
    end_run();
    if (call.programmed()) return call.result<int>(status);
    return status;
}
const hx::GivesBack delete_data_gives_back{"VDAC_module_delete_data"};

int VDAC_module_set_state(VDAC_state_items_e_t item) {
    hx::HostCall call(HX_CALL_SITE(__func__), item);
    if (call.programmed()) return call.result<int>();
    if (!run().options) return VDAC_ERR_NO_DATA;
    // Only notes the choice. The state stays selected after a step, so another step without a new
    // choice repeats it.
    run().state = item;
    return 0;
}

// The return code says whether a step could be run, and *success whether it passed. A failed check
// therefore still returns 0.
int VDAC_module_do_step(bool* success) {
    hx::HostCall call(HX_CALL_SITE(__func__), success);
    if (call.programmed()) {
        // A programmed call performs no state and writes *success only if output 0 was programmed.
        if (success && call.programmed()->outs.count(0)) *success = call.programmed()->outs.at(0) != 0;
        return call.result<int>();
    }
    if (!success) return VDAC_ERR_NULL_ARGUMENT;
    *success = false;
    Run& r = run();
    if (!r.options || r.state == 0) return VDAC_ERR_NO_DATA;
    const int state = r.state;
    // Recorded before the work is done, so failed steps appear in the list too.
    r.states_run.push_back(state);
    hx::journal().add_event("checker.step", std::to_string(state));
    // The hooks fire before the state's own work and regardless of how it ends.
    call_hooks();
    bool passed = perform_state(state);
    auto answer = r.step_answers.find(state);
    if (answer != r.step_answers.end()) {
        // A programmed answer can turn a pass into a failure but cannot rescue a state that failed
        // by itself.
        passed = passed && answer->second.first;
        if (!answer->second.first) r.step_failure_text = answer->second.second;
        // Erased only after its text has been copied, because the iterator is invalid from here
        // on.
        r.step_answers.erase(answer);
    }
    if (!passed && r.step_failure_text.empty()) r.step_failure_text = kStepFailed;
    *success = passed;
    return 0;
}

void VDAC_register_set_status_area(VDAC_status_area_fn_t routine) {
    hx::HostCall call(HX_CALL_SITE(__func__), routine != nullptr);
    // Passing null removes the hook. The registration is kept when a run ends.
    run().status_hook = routine;
}

void VDAC_register_display_conehead(VDAC_conehead_fn_t routine) {
    hx::HostCall call(HX_CALL_SITE(__func__), routine != nullptr);
    run().conehead_hook = routine;
}

void VDAC_register_display_markers(VDAC_markers_fn_t routine) {
    hx::HostCall call(HX_CALL_SITE(__func__), routine != nullptr);
    run().markers_hook = routine;
}

void VDAC_report_error(const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), text);
    UI_VDAC_options_s* options = run().options;
    // The message buffer belongs to the options, so without a run the text is dropped.
    if (options && text) std::snprintf(options->message, VDAC_TEXT_SIZE, "%s", text);
}

void VDAC_report_new_error(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    // The code is kept even when there is no run to hold a message.
    run().reported_code = code;
    UI_VDAC_options_s* options = run().options;
    if (options) std::snprintf(options->message, VDAC_TEXT_SIZE, "%s", VDAC_ask_error_text(code));
}

const char* VDAC_ask_error_text(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    // This pointer leads into the run's own string and is good only until that text changes or the
    // checker is reset. The other texts are constants.
    if (code == VDAC_ERR_STEP_FAILED) return run().step_failure_text.empty() ? kStepFailed : run().step_failure_text.c_str();
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code) return entry.text;
    return kUnknownError;
}

// Compares with the code of the previous call and then remembers the new one. Starting from 0, the
// codes 0, 5, 5, 0 give false, true, false, true. A programmed call leaves the remembered code
// alone.
bool VDAC_has_failure_changed(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    if (call.programmed()) return call.result<bool>();
    const bool changed = code != run().last_code;
    run().last_code = code;
    return changed;
}

void VDAC_ask_debug(VDAC_module_debug_s* debug) {
    hx::HostCall call(HX_CALL_SITE(__func__), debug);
    // The caller gets a copy, so changes take effect only through VDAC_set_debug.
    if (debug) *debug = run().debug;
}

void VDAC_set_debug(const VDAC_module_debug_s* debug) {
    hx::HostCall call(HX_CALL_SITE(__func__), debug);
    // Replaces all switches at once; to change one, read the record first, alter it and write it
    // back.
    if (debug) run().debug = *debug;
}
