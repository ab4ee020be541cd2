// The Information menu entries as one table of bracket, scope and command;
// every callback runs its row through one routine.
#include "analysis/info_menu.h"

#include <cstring>
#include <iterator>

#include "analysis/info_exp.h"
#include "analysis/ui_vised.h"
#include "frame/scope_guards.h"
#include "hxdialog/mb.h"
#include "hxdialog/sel.h"
#include "hxdialog/ui_special.h"
#include "hxfeature/editf.h"
#include "hxmodelcore/exp_refs.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/measure.h"

namespace brevel::info_menu {
namespace {

// Each callback passes its own name as a string, which is looked up in this table; the matching
// row then decides what is set up around the command and which host routine runs. The name is the
// only link between the two, so a misspelt or missing row makes the button do nothing, without a
// message. Setup is undone in reverse order when the command returns or throws.
constexpr Entry kEntries[] = {
    {"bcbCreate_Visual_Editor", Bracket::update_pending, SEL_scope_work_part, Command::visual_editor},
    {"bcb_Info_Expression_by_Sketch", Bracket::special, SEL_scope_work_part, Command::by_sketch},
    {"bcb_Info_Expression_all_geometric", Bracket::none, 0, Command::all_geometric},
    {"bcb_Info_Expression_by_Mating", Bracket::none, 0, Command::by_mating},
    {"bcb_Info_Expression_by_Refs", Bracket::none, 0, Command::by_refs},
    {"bcb_Info_Distance", Bracket::extra_special, SEL_scope_across_parts, Command::distance},
    {"bcb_Info_Expression_all_exps", Bracket::none, 0, Command::work_part_exps},
    {"bcb_Info_Exp_all_exps_in_assy", Bracket::none, 0, Command::assembly_exps},
    {"bcb_Info_Exp_all_exps_in_sess", Bracket::none, 0, Command::session_exps},
    {"bcb_Info_Feature_Browse", Bracket::special, SEL_scope_work_part, Command::feature_browse},
};

// Export modes of the expression listing: the work part's, the assembly's
// from its root part, every loaded part's.
constexpr int kWorkPart = 0, kAssembly = 1, kSession = 2;

// Pairs the host's begin and end calls for the two special kinds. For none and update_pending it
// does nothing; the latter is a single call made in run_entry().
class Bracketed {
public:
    explicit Bracketed(Bracket kind) : kind_(kind) {
        if (kind_ == Bracket::special) qjUIbeginSpecial();
        if (kind_ == Bracket::extra_special) QJUI_begin_extra_special();
    }
    Bracketed(const Bracketed&) = delete;
    Bracketed& operator=(const Bracketed&) = delete;
    // Lets an error from the end call reach the caller, where a default destructor would terminate
    // the program.
    ~Bracketed() noexcept(false) {
        end_.run([this] {
            if (kind_ == Bracket::special) qjUIendSpecial();
            if (kind_ == Bracket::extra_special) QJUI_end_extra_special();
        });
    }

private:
    Bracket kind_;
    GuardEnd end_;
};

// There is no default branch, so a Command value added without a case here would run nothing.
void run_command(Command command) {
    switch (command) {
    case Command::visual_editor: UI_VISED_cre_editor(); break;
    case Command::by_sketch: INFO_EXP_list_sketch_menu(); break;
    case Command::all_geometric: INFO_EXP_list_all_geom_menu(); break;
    case Command::by_mating: INFO_EXP_list_mat_menu(); break;
    case Command::by_refs: INFO_EXP_list_exps_by_feature(); break;
    case Command::distance: MEASURE_distance_create_ui(); break;
    case Command::work_part_exps: EXP_export_expressions(CONTEXT_ask_work_part(), kWorkPart, nullptr, 0); break;
    case Command::assembly_exps: EXP_export_expressions(CONTEXT_ask_root_part(), kAssembly, nullptr, 0); break;
    // The session export passes the work part as well; the mode is what sets it apart from the
    // work part export.
    case Command::session_exps: EXP_export_expressions(CONTEXT_ask_work_part(), kSession, nullptr, 0); break;
    case Command::feature_browse: {
        // The call needs somewhere to write its response, but no later step uses it.
        int response = 0;
        UI_MODL_browse_feature(&response);
        break;
    }
    }
}

void run_entry(const char* callback) {
    const Entry* entry = entry_named(callback);
    if (entry == nullptr) return;
    // Runs before the bracket and the scope are set up, so neither is in force during this check.
    if (entry->bracket == Bracket::update_pending) UI_EDITF_check_update_pending();
    Bracketed bracket(entry->bracket);
    // Declared after the bracket, so it is destroyed first. For bcb_Info_Distance the order is:
    // begin extra special, set the scope, measure, drop the scope, end extra special. A row with
    // scope 0 leaves this guard empty.
    LaterGuard<SelectionScope> scope;
    if (entry->scope != 0) scope.emplace(entry->scope);
    run_command(entry->command);
}

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const Entry* entry_named(const char* callback) {
    for (const Entry& e : kEntries)
        if (callback != nullptr && std::strcmp(e.callback, callback) == 0) return &e;
    // Reached for an unknown name and for a null one, which the loop tests before strcmp() could
    // read it.
    return nullptr;
}

}  // namespace brevel::info_menu

using brevel::info_menu::run_entry;

// This button's callback takes one argument where the others take three; all of them ignore what
// they are passed, since the row holds what the command needs.
void bcbCreate_Visual_Editor(int) { brevel::info_menu::run_entry("bcbCreate_Visual_Editor"); }
void bcb_Info_Expression_by_Sketch(int, void*, MB_callback_info_t*) { run_entry("bcb_Info_Expression_by_Sketch"); }
void bcb_Info_Expression_all_geometric(int, void*, MB_callback_info_t*) {
    run_entry("bcb_Info_Expression_all_geometric");
}
void bcb_Info_Expression_by_Mating(int, void*, MB_callback_info_t*) { run_entry("bcb_Info_Expression_by_Mating"); }
void bcb_Info_Expression_by_Refs(int, void*, MB_callback_info_t*) { run_entry("bcb_Info_Expression_by_Refs"); }
void bcb_Info_Distance(int, void*, MB_callback_info_t*) { run_entry("bcb_Info_Distance"); }
// This row has neither bracket nor scope, so the call amounts to the lookup followed by the
// export.
void bcb_Info_Expression_all_exps(int, void*, MB_callback_info_t*) { run_entry("bcb_Info_Expression_all_exps"); }
void bcb_Info_Exp_all_exps_in_assy(int, void*, MB_callback_info_t*) { run_entry("bcb_Info_Exp_all_exps_in_assy"); }
void bcb_Info_Exp_all_exps_in_sess(int, void*, MB_callback_info_t*) { run_entry("bcb_Info_Exp_all_exps_in_sess"); }
void bcb_Info_Feature_Browse(int, void*, MB_callback_info_t*) { run_entry("bcb_Info_Feature_Browse"); }
