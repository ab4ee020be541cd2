// The model checker command: registers the checker's display hooks, has the
// engine set its mark point and its options, runs the main dialog on them,
// and on every way out frees the engine's data and undoes to the mark
// point. Also the status area every checker dialog writes to.
#include "analysis/ui_vdac.h"

#include <cstring>

#include "analysis/ui_vdac_dialog.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxmessages/messages.h"

namespace {

constexpr int kStatusLength = 256;
constexpr int kComplyPathSize = 513;

// What the front end keeps between calls: the comply-errors path of the
// running command and the status area's text (the dialogs are modal, so
// one of each serves).
struct VdacFrontEnd {
    char comply_path[kComplyPathSize] = {};
    char status_text[kStatusLength + 1] = {};
};

VdacFrontEnd& front_end() {
    static VdacFrontEnd f;
    return f;
}

void copy_text(char* target, const char* source, std::size_t size) {
    std::strncpy(target, source, size - 1);
    target[size - 1] = '\0';
}

// The engine is told of an exception leaving the command, and cleans up
// with its code; an error of that clean-up must not replace the exception.
template <typename CleanUp>
void report_and_clean_up(Norvik::Error::Exception& error, const char* source, int line, CleanUp clean_up) {
    error.addLocation(source, line);
    const int code = error.askCode();
    try {
        VDAC_report_new_error(code);
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    try {
        clean_up(code);
    } catch (...) {
        brevel::log_dropped_host_error();
    }
}

// Any other exception is no host error the engine could be told of; what
// the run holds is still given back.
template <typename CleanUp>
void clean_up_after_foreign_error(CleanUp clean_up) {
    try {
        clean_up();
    } catch (...) {
        brevel::log_dropped_host_error();
    }
}

int UI_VDAC__run_checker() {
    try {
        UI_VDAC_options_s* options = nullptr;
        int status = VDAC_module_set_defaults(VDAC_ask_work_part(), nullptr, nullptr, nullptr, true, &options);
        if (status == 0) {
            copy_text(front_end().comply_path, options->comply_file, kComplyPathSize);
            UI_VDAC__do_step(VDAC_state_read_config);
            UI_VDAC__main_dialog(options);
        }
        return VDAC_module_delete_data(status);
    } catch (Norvik::Error::Exception& error) {
        report_and_clean_up(error, "ui_vdac", 977, [](int code) { VDAC_module_delete_data(code); });
        throw;
    } catch (...) {
        clean_up_after_foreign_error([] { VDAC_module_delete_data(ERROR_INTERNAL_CODE); });
        throw;
    }
}

}  // namespace

char* UI_VDAC__comply_errors_path() { return front_end().comply_path; }

int UI_VDAC_ask_compliance_dialog() {
    UI_VDAC_init_interactive();
    front_end().comply_path[0] = '\0';
    try {
        int status = VDAC_module_init_data();
        if (status == 0) status = UI_VDAC__run_checker();
        return VDAC_module_undo_to_markpoint(status);
    } catch (Norvik::Error::Exception& error) {
        report_and_clean_up(error, "ui_vdac", 3724, [](int code) { VDAC_module_undo_to_markpoint(code); });
        throw;
    } catch (...) {
        clean_up_after_foreign_error([] { VDAC_module_undo_to_markpoint(ERROR_INTERNAL_CODE); });
        throw;
    }
}

const char* UI_VDAC__do_step(VDAC_state_items_e_t item) {
    VDAC_module_set_state(item);
    bool success = false;
    VDAC_module_do_step(&success);
    return success ? nullptr : VDAC_ask_error_text(VDAC_ERR_STEP_FAILED);
}

void UI_VDAC_set_status_area(const char* text) {
    if (text == nullptr) return;
    if (*text == '\0') {
        mtStatusAreaImmediate(" ");
        return;
    }
    char* shown = front_end().status_text;
    copy_text(shown, text, sizeof front_end().status_text);
    if (char* line_feed = std::strrchr(shown, '\n')) {
        *line_feed = '\0';
    } else {
        const std::size_t length = std::strlen(shown);
        if (length > 2 && shown[length - 2] == '\\' && shown[length - 1] == 'N') shown[length - 2] = '\0';
    }
    mtStatusAreaImmediate(shown);
}
