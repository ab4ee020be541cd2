// Picking the components weight management works on, taken from the
// displayed assembly into the work part's own tree, and the checks before a
// calculation that the component parts not loaded have not changed since
// the assembly was saved, with the offer to update the structure first.
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/ui_weight.h"
#include "analysis/ui_weight_output.h"
#include "frame/scope_guards.h"
#include "frame/ui_util_free.h"
#include "hxassemblyref/cset.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/assembly_select.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxpartdoc/part_reference.h"
#include "hxpartdoc/update.h"
#include "hxpdm/qjmgr.h"

namespace {

using PickFunction = MENU_return_code_t (*)(const char*, const char*, UI_ASSY_filter_t, void*, UI_ASSY_list_loader_t,
                                            void*, int, UI_ASSY_occ_cb_t, void*, int*, Norvik::OM::Set**);

// Both sets made (unless the caller has them already) and filled from one
// pick. The sets are handed to the caller as soon as they exist, so that
// its guard owns them.
int pick(PickFunction select, const char* cue, const char* title, Norvik::OM::Set** disp_comps,
         Norvik::OM::Set** work_comps) {
    // Work happens in two trees: the picker returns occurrences of the displayed assembly, while
    // the callers also need the matching ones in the work part's own tree. This occurrence part is
    // the start of that second tree.
    const tag_t occ_part = PART_ask_occ_part_of_part(CONTEXT_ask_work_part());
    tag_t work_occ = CONTEXT_ask_work_occ();
    // A set the caller already holds is reused and a null pointer gets a new one, so a loop can
    // call this repeatedly without making a set each time.
    if (*disp_comps == nullptr) *disp_comps = OM_create_tag_set();
    if (*work_comps == nullptr) *work_comps = OM_create_tag_set();
    Norvik::OM::Set* created = *disp_comps;
    // In context, the picker gets a filter and each pick has to be remapped. Otherwise no filter
    // is passed and the picked tags go into the work set unchanged.
    const bool in_context = CONTEXT_ask_in_context();
    // The filter data is the address of the local work_occ, so it is valid only while this call
    // runs. The picker also receives the address of the caller's set pointer and can therefore
    // change it, which is why the pointer was saved in created.
    const MENU_return_code_t code =
        select(cue, title, in_context ? UI_WEIGHT__is_below_work_occ : nullptr, in_context ? &work_occ : nullptr,
               nullptr, nullptr, 0, UI_ASSY_for_this_occ_only, nullptr, nullptr, disp_comps);
    // A picker that leaves a null pointer behind must not cost the caller its set, so the saved
    // one is put back. Nothing is added to the work set on this path.
    if (*disp_comps == nullptr) {
        *disp_comps = created;
        return code;
    }
    // Any answer but MENU_OK counts as no selection. The highlight goes first because clearing it
    // needs the members that the next call removes. The code below then finds an empty set and
    // adds nothing.
    if (code != MENU_OK) {
        UI_ASSY_clear_po_highlight(*disp_comps);
        OM_delete_all_from_set(*disp_comps);
    }
    int count = 0;
    tag_t* members = nullptr;
    // The guard captures the pointer by reference because OM_flatten_tag_set fills it in only
    // afterwards. The array is thus released on every way out, including an exception in the loop.
    brevel::ScopeExit release([&members] { UI_UTIL_free_indirect(&members); });
    OM_flatten_tag_set(*disp_comps, &count, &members);
    // The root is needed only for remapping. Each member is translated from below work_occ in the
    // displayed tree to the same place below this root.
    const tag_t root = in_context ? OCC_ask_root_of_occ_part(occ_part) : NULL_TAG;
    for (int i = 0; i < count; ++i)
        OM_insert_into_tag_set(*work_comps, in_context ? OCC_remap_occurrence(root, work_occ, members[i]) : members[i]);
    // Remapping has to be one to one: if two displayed members gave the same tag, the work set
    // would end up smaller. The comparison is made only when the checking level is above 0.
    if (MACH__checking_level > 0 && OM_sizeof_set(*disp_comps) != OM_sizeof_set(*work_comps))
        ERROR_assertion_failed(__FILE__, __LINE__, "OM_sizeof_set(*disp_comps) == OM_sizeof_set(*work_comps)");
    return code;
}

// The three buttons of the update questions: "&Yes" (-2), "&No" (-4) and
// the dialog layer's cancelling third (-3).
MT_BUTTONS_t yes_no_cancel() {
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "&Yes"};
    buttons.button[1] = {true, "&No"};
    buttons.button[2] = {true, nullptr};
    return buttons;
}

// The status line of a check, cleared however the check ends.
class CheckStatus {
public:
    CheckStatus() { mtStatusArea("Checking for out-of-date components"); }
    CheckStatus(const CheckStatus&) = delete;
    CheckStatus& operator=(const CheckStatus&) = delete;
    // Destructors are noexcept by default, so an exception out of mtClearStatusArea would end the
    // program without noexcept(false). The clearing goes through the GuardEnd member for the same
    // reason that it may throw.
    ~CheckStatus() noexcept(false) { end_.run([] { mtClearStatusArea(); }); }

private:
    brevel::GuardEnd end_;
};

// Brings the out-of-date structure up to date; parts with promotions are
// left as they are, which the user is told.
void update_structure(tag_t occ_part, tag_t component_set, const char* title, const char* promotions) {
    // Only the ignored-promotions code is turned into a message, after which the function returns
    // normally and the caller carries on with the calculation. Any other error is rethrown and
    // leaves the check as an exception. A NULL_TAG component_set is what the whole-assembly check
    // passes; the component check passes a temporary set.
    try {
        OCC_load_out_of_date_structure(occ_part, component_set);
    } catch (Norvik::Error::Exception& e) {
        if (e.askCode() != OCC_ERR_PROMOTIONS_IGNORED) throw;
        const char* lines[] = {promotions};
        MT_BUTTONS_t ok{};
        ok.button[0] = {true, nullptr};
        mtWarningDialog(title, lines, 1, false, &ok);
    }
}

// Asks whether to update; true when the calculation may go on. `update`
// runs on "&Yes".
template <typename Update>
bool ask_update(const char* title, const std::vector<const char*>& lines, Update update) {
    // "&Yes" runs update and returns true, "&No" returns true with the cached values left as they
    // are, and every other answer returns false, which stops the calculation. An exception from
    // update passes straight through to the caller.
    const MT_BUTTONS_t buttons = yes_no_cancel();
    const int answer = mtWarningDialog(title, lines.data(), static_cast<int>(lines.size()), false, &buttons);
    if (answer == MT_BACK_RESPONSE) return true;
    if (answer != MT_OK_RESPONSE) return false;
    update();
    return true;
}

// The percentage the out-of-date parts are of the parts counted.
int percentage(int out_of_date, int total) {
    // The cast drops the fraction instead of rounding: 1 of 8 is 12.5 and gives 12, and 1 of 200
    // gives 0 although something is out of date. A total below 1 gives 0, which avoids dividing by
    // zero.
    return total < 1 ? 0 : static_cast<int>(static_cast<double>(out_of_date) / total * 100.0);
}

const char* const kUpdateQuestion =
    "Do you want to update the cached component weight properties before calculating the result?";

void list_missing_files(tag_t work_part, int count, char** names) {
    BASE_LISTWIN_open_device();
    // Guards run in reverse order of declaration, so the display name is released first and the
    // listing device closed last, also when a call in between throws.
    brevel::ScopeExit close([] { BASE_LISTWIN_close_device(); });
    char* display = nullptr;
    brevel::ScopeExit release([&display] { UI_UTIL_free_indirect(&display); });
    PART_name_for_display(PART_ask_filename_of_part(work_part), 1, &display);
    base_ListWin_OutputSep(1);
    char heading[1024];
    UI_WEIGHT__format(heading, sizeof heading, "The following parts were not found when running Update Structure on %s\n",
                      display ? display : "");
    // The finished heading is passed as an argument and not as the format, because a percent sign
    // in the part name would otherwise be read as a conversion.
    base_ListWin_OutputPrintf("%s", heading);
    for (int i = 0; i < count; ++i) base_ListWin_OutputPrintf("   %s", names[i] ? names[i] : "");
    base_ListWin_OutputSep(1);
}

// Owns the arrays that OCC_ask_out_of_date_components hands back, so each return of the check
// releases them. Copying is disabled because two copies would free the same memory twice.
struct OutOfDateFound {
    int total = 0;
    int out_of_date = 0;
    tag_t* parts = nullptr;
    int missing = 0;
    char** missing_files = nullptr;
    OutOfDateFound() = default;
    OutOfDateFound(const OutOfDateFound&) = delete;
    OutOfDateFound& operator=(const OutOfDateFound&) = delete;
    ~OutOfDateFound() {
        // The strings are freed one by one before the array that holds them. The null test covers
        // a count without an array.
        for (int i = 0; missing_files != nullptr && i < missing; ++i) SM_free(missing_files[i]);
        SM_free(missing_files);
        SM_free(parts);
    }
};

bool is_loaded(tag_t occurrence) { return OCC_is_part_of_part_occ_loaded(occurrence); }

}  // namespace

int UI_WEIGHT__select_components(const char* cue, const char* title, Norvik::OM::Set** disp_comps,
                                 Norvik::OM::Set** work_comps) {
    return pick(UI_ASSY_select_any_part_occs, cue, title, disp_comps, work_comps);
}

int UI_WEIGHT__select_single_component(const char* cue, const char* title, Norvik::OM::Set** disp_comps,
                                       Norvik::OM::Set** work_comps) {
    for (;;) {
        const int code = pick(UI_ASSY_select_one_part_occ, cue, title, disp_comps, work_comps);
        // The loop ends with zero or one component. A cancelled pick has emptied the set, so it
        // returns its code here and does not ask again.
        if (OM_sizeof_set(*disp_comps) < 2) return code;
        static const char* const lines[] = {"You have selected more than one component.",
                                            "The values can only be copied from a single component.",
                                            "Please re-select a single component."};
        MT_BUTTONS_t ok{};
        ok.button[0] = {true, nullptr};
        mtErrorDialog("Selected more than one component", lines, 3, false, &ok);
        // Both sets are emptied before the next round, since pick reuses them and would otherwise
        // add the new choice to the rejected ones. The highlight must be cleared while the members
        // are still in the set.
        UI_ASSY_clear_po_highlight(*disp_comps);
        OM_delete_all_from_set(*disp_comps);
        OM_delete_all_from_set(*work_comps);
    }
}

logical UI_WEIGHT__is_below_work_occ(logical, tag_t occurrence, void* work_occ) {
    const tag_t work = *static_cast<const tag_t*>(work_occ);
    // The work occurrence itself is refused; only what lies strictly below it passes. The data
    // pointer must point to a live tag_t, as it does during pick.
    return occurrence != work && OCC_is_descendant_of_part_occ(work, occurrence);
}

bool UI_WEIGHT__has_unloaded_parts(tag_t occ_part) {
    const tag_t root = OCC_ask_root_of_occ_part(occ_part);
    // No root means no tree to walk, which counts as nothing unloaded. The assembly check then
    // goes on without asking when the queue manager branch is taken.
    if (root == NULL_TAG) return false;
    bool found = false;
    OCC_apply_to_part_occ_tree(
        root,
        [](tag_t occurrence, void* data) -> logical {
            bool& unloaded = *static_cast<bool*>(data);
            // One unloaded part settles the answer. This test keeps any later callback from
            // querying further occurrences once the flag is set.
            if (unloaded) return false;
            if (is_loaded(occurrence)) return true;
            unloaded = true;
            return false;
        },
        &found, 0);
    return found;
}

bool UI_WEIGHT__check_assembly_up_to_date(tag_t work_part) {
    CheckStatus status;
    const tag_t occ_part = PART_ask_occ_part_of_part(work_part);
    // Captures only the tag by value. The status text replaces the one set by CheckStatus, whose
    // destructor still clears the line at the end.
    auto update = [occ_part] {
        mtStatusArea("Updating assembly structure...");
        update_structure(occ_part, NULL_TAG, "Update Structure",
                         "The assembly contains some parts with promotions. These have been ignored.\n"
                         "This means parts of the assembly structure will still be out-of-date.");
    };
    // With the manager active, no files are compared: a single unloaded part is enough to ask, and
    // the wording therefore says "potentially" and gives no count.
    if (RTENV_ask_qjmanager_active()) {
        if (!UI_WEIGHT__has_unloaded_parts(occ_part)) return true;
        return ask_update("Update Structure",
                          {UI_WEIGHT__tr("The assembly contains some closed component parts that have potentially "
                                         "changed since the assembly was last saved."),
                           "", UI_WEIGHT__tr(kUpdateQuestion)},
                          update);
    }
    OutOfDateFound found;
    OCC_ask_out_of_date_components(occ_part, &found.total, &found.out_of_date, &found.parts, &found.missing,
                                   &found.missing_files);
    if (found.out_of_date == 0 && found.missing == 0) return true;
    if (found.missing > 0) list_missing_files(work_part, found.missing, found.missing_files);
    // Missing files alone leave nothing to update, so the question is only whether the cached
    // values may be used. Unlike in ask_update, "&No" stops the calculation here: only
    // MT_OK_RESPONSE returns true.
    if (found.out_of_date == 0) {
        const std::vector<const char*> lines = {
            "No out-of-date parts were found in the asssembly, but some\ncomponent part files could not be found. "
            "The names of the\nmissing parts are listed in the Information window.",
            "", "Do you want to use the cached weight properties for\nthese components?"};
        MT_BUTTONS_t buttons{};
        buttons.button[0] = {true, "&Yes"};
        buttons.button[2] = {true, "&No"};
        return mtWarningDialog("Update Structure", lines.data(), static_cast<int>(lines.size()), false, &buttons) ==
               MT_OK_RESPONSE;
    }
    // The vector below stores pointers into these buffers, so they must stay in scope until
    // ask_update has returned.
    char first[1024];
    char second[1024];
    if (found.out_of_date == 1)
        std::snprintf(first, sizeof first, "%s",
                      UI_WEIGHT__tr("The assembly contains 1 component part that has potentially changed since the "
                                    "assembly was last saved."));
    else
        UI_WEIGHT__format(first, sizeof first,
                          "The assembly contains %d component parts that have potentially changed since the "
                          "assembly was last saved.",
                          found.out_of_date);
    // One is taken off the total before dividing: 1 out of date with a total of 5 is 1 of 4, or
    // 25%. A total below 2 would leave no divisor and shows 0.
    UI_WEIGHT__format(second, sizeof second,
                      "This represents %d%% of the total number of component parts in the assembly.",
                      found.total < 2 ? 0 : percentage(found.out_of_date, found.total - 1));
    std::vector<const char*> lines = {first, second, "", UI_WEIGHT__tr(kUpdateQuestion)};
    if (found.missing > 0) {
        lines.push_back("");
        lines.push_back("In addition some component part files could not be found.");
        lines.push_back("The names of the missing parts can be found in the Information window.");
    }
    return ask_update("Update Structure", lines, update);
}

bool UI_WEIGHT__check_components_up_to_date(tag_t work_part, int count, const tag_t* occurrences) {
    CheckStatus status;
    const tag_t occ_part = PART_ask_occ_part_of_part(work_part);
    // Runs only after at least one unloaded occurrence was found, so count is 1 or more here.
    // Capturing by reference is sound because ask_update calls it before this function returns.
    auto update = [&] {
        mtStatusArea("Updating structure of components...");
        tag_t set = NULL_TAG;
        CSET_create_component_set(work_part, "", &set);
        // The temporary set goes whatever the update does.
        brevel::ScopeExit remove([set] {
            if (set != NULL_TAG) CSET_delete_component_set(set);
        });
        // CSET_add_components_to_set takes one flag byte per occurrence, so the vector must be as
        // long as count.
        const std::vector<char> flags(static_cast<std::size_t>(count), 0);
        CSET_add_components_to_set(set, count, occurrences, flags.data());
        update_structure(occ_part, set, "Update Components",
                         "These components contain some parts with promotions. These have been ignored.\n"
                         "This means parts of the components will still be out-of-date.");
        // The guard is ended before the delete update so that the set's removal comes first. Both
        // lines are skipped if update_structure throws, and the guard's destructor is then what
        // remains for the set.
        remove.end();
        UPDATE_do_delete_no_update();
    };
    if (RTENV_ask_qjmanager_active()) {
        bool unloaded = false;
        for (int i = 0; i < count && !unloaded; ++i) unloaded = !is_loaded(occurrences[i]);
        if (!unloaded) return true;
        return ask_update("Update Components",
                          {UI_WEIGHT__tr("The selected components contain some closed component parts that have "
                                         "potentially changed since the assembly was last saved."),
                           "", UI_WEIGHT__tr(kUpdateQuestion)},
                          update);
    }
    int out_of_date = 0;
    for (int i = 0; i < count; ++i) {
        // Loaded parts are never counted as out of date; only unloaded ones are compared with
        // their file.
        if (is_loaded(occurrences[i])) continue;
        PART_load_status_t load_status{};
        // Status and name belong to one pass of the loop, so both are released before the next
        // occurrence is looked at, the name first.
        brevel::ScopeExit release_status([&load_status] { PART_free_load_status(&load_status); });
        char* file_name = PART_ask_referenced_filename(work_part, OCC_ask_prototype_of_occ(occurrences[i]), &load_status);
        brevel::ScopeExit release_name([&file_name] { UI_UTIL_free_indirect(&file_name); });
        // Only the result 1 counts; any other value leaves the occurrence out of the number.
        if (OCC_ask_part_occ_out_of_date(occurrences[i], file_name) == 1) ++out_of_date;
    }
    if (out_of_date == 0) return true;
    char first[1024];
    char second[1024];
    if (out_of_date == 1)
        std::snprintf(first, sizeof first, "%s",
                      UI_WEIGHT__tr("The selected components contain 1 component part that has potentially changed "
                                    "since the assembly was last saved."));
    else
        UI_WEIGHT__format(first, sizeof first,
                          "The selected components contain %d component parts that have potentially "
                          "changed since the assembly was last saved.",
                          out_of_date);
    // The divisor is every selected occurrence, loaded ones included: 2 out of date among 8
    // selected shows 25%.
    UI_WEIGHT__format(second, sizeof second, "This represents %d%% of the selected component parts.",
                      percentage(out_of_date, count));
    return ask_update("Update Components", {first, second, "", UI_WEIGHT__tr(kUpdateQuestion)}, update);
}
