// Section-builder selection: scripted picks become sections of the work part.
#include "hxsteps/cmp_section_builders.h"

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxfeature/cmp_profile.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {

// Frees only the array; the sections it points to are left alone. The pointer goes straight to
// SM_free, so it must be null or a block from SM_alloc, and it is nulled here so that a second
// call does not free the same block again.
void clear_out(SELECT_PROFILE_UI_data_s* data) {
    SM_free(data->sections);
    data->sections = nullptr;
    data->n_sections = 0;
    data->point_choice = 0;
    data->error = 0;
}

}  // namespace

int CMP_select_profile_section_builders_init_data(int max_sections, SELECT_PROFILE_UI_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), max_sections, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    data->sections = nullptr;  // a record is initialised before anything is handed out
    clear_out(data);
    return 0;
}

int CMP_select_profile_section_builders_dialog(SELECT_PROFILE_UI_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    const tag_t part = CONTEXT_ask_work_part();
    if (!hx::part::find_part(part)) return 1;
    // The sections of an earlier run go only after the record and the work part have passed their
    // tests, so a call answering 1 leaves them in the record.
    clear_out(data);
    const std::string title = data->title ? data->title : "";
    const std::string cue = data->cue ? data->cue : "";
    hx::journal().add_event("menu", std::vector<std::string>{title, cue});
    std::vector<std::vector<tag_t>> strings;
    // A limit of 0 or less counts as 1: with min_strings 0 and max_strings 4 the user is asked for
    // 1 to 4 strings.
    const int answer = hx::profile::pick_strings(
        {"section builder \"" + title + "\" (" + cue + ") waits for strings or an answer",
         data->min_strings > 0 ? data->min_strings : 1, data->max_strings > 0 ? data->max_strings : 1, false},
        &strings, &data->error);
    // The response is the dialog's answer plus 5: 3 is OK (-2) and goes on, 1 is back (-4), and
    // whatever is left counts as cancel (-3).
    if (answer != 3) return answer == 1 ? CMP_SECTION_DIALOG_BACK : CMP_SECTION_DIALOG_CANCEL;
    // OK does not promise sections: after a bad pick the record has error set, n_sections 0 and a
    // null array, so the caller must look at both fields.
    if (data->error != 0 || strings.empty()) return CMP_SECTION_DIALOG_OK;
    auto* sections = static_cast<SC_section**>(SM_alloc(strings.size() * sizeof(SC_section*)));
    if (sections == nullptr) {
        data->error = CMP_ERR_NO_MEMORY;
        return CMP_SECTION_DIALOG_OK;
    }
    // The record holds the array from the start: a section that cannot be
    // made (an error of the object manager) leaves the array to the
    // record's free, with the sections made before it.
    data->sections = sections;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        sections[i] = hx::collectors::new_section(part, data->tolerances, strings[i]);
        // Counted one by one, so n_sections covers only entries already written: if the third
        // section throws, it stays at 2.
        data->n_sections = static_cast<int>(i + 1);
    }
    return CMP_SECTION_DIALOG_OK;
}

const hx::GivesBack free_data_gives_back{"CMP_select_profile_section_builders_free_data"};

int CMP_select_profile_section_builders_free_data(SELECT_PROFILE_UI_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    clear_out(data);
    return 0;
}

int CMP_sc_profile_delete_last_section(SELECT_PROFILE_UI_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || data->n_sections <= 0 || data->sections == nullptr) return 1;
    // With 3 sections, entry 2 is nulled and the count becomes 2; the array keeps its size.
    data->sections[--data->n_sections] = nullptr;
    // An empty record holds no block, so a later free of the record finds a null pointer.
    if (data->n_sections == 0) {
        SM_free(data->sections);
        data->sections = nullptr;
    }
    return 0;
}
