// The edit-parameters dispatcher: for one feature it starts the block
// command or the edit menu that owns the feature's type, or runs the classic
// "Edit Parameters" menu, in which the user picks a dimension on the screen
// or chooses one of the offered edit options.
#include <string>
#include <vector>

#include "feature_editing/edit_frec.h"
#include "feature_editing/edit_frec_host.h"
#include "feature_editing/edit_frec_items.h"
#include "feature_editing/edit_frec_options.h"
#include "feature_editing/edit_frec_subedits.h"
#include "feature_editing/edit_ss_parms.h"
#include "feature_editing/ui_clock_instance.h"
#include "feature_editing/ui_editf_choice.h"
#include "feature_editing/ui_editf_move.h"
#include "form_features/boolean_ui_method.h"
#include "form_features/sweep_edit.h"
#include "frame/hole_slot_menu.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/dim_dialog.h"
#include "hxdialog/gt.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/divide.h"
#include "hxmodel/edit_parms_queries.h"
#include "hxmodel/iset.h"
#include "hxmodel/iset_ui.h"
#include "hxmodel/modl_redef.h"
#include "hxmodel/skin_parms.h"
#include "hxmodel/solid_create.h"
#include "hxmodel/sweep.h"
#include "hxmodel/udf.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxsteps/feat_dialogs.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/skin_edit.h"
#include "udf/udfs_entries.h"

namespace brevel::feature_editing {
namespace {

constexpr int kBack = 1, kCancel = 2, kOk = 3, kRepositionButton = 4, kPosition = 5;
constexpr int kFirstOptionAnswer = 7;  // 7 + row: the row's option chosen
constexpr int kNotEditableByParameters = 672231;
constexpr int kUnknownMenuAnswer = 670357;
constexpr int kFreeFormKind = 99, kTrimBodyKind = 2;
constexpr int kKnitMetaKind = 4;
constexpr int kShownKey = 1, kHiddenKey = 2;
constexpr int kMaxListedOptions = 17;
constexpr int kUdfEditStatus = 5;

constexpr const char* kMenuTitle = "Edit Parameters*Select dimension or choose dialog";
constexpr const char* kChoiceTitle = "Edit Parameters - Choose dialog";
constexpr const char* kDialogTitle = "Edit Parameters";
constexpr const char* kDimensionCue = "Enter new expression or reposition dimension";

// These two codes mean the feature has nothing to display rather than that the call failed;
// run_menu_loop turns them into no_dimensions and sends every other non-zero code to cmbail.
bool shows_no_dimensions(int error) { return error == 670269 || error == 670305; }

// The master whose own edit dialog the host dispatch is running, so that a
// dispatch coming back here for it does not run that dialog again.
struct DispatcherState {
    // Non-null only while run_own_dialog_of_master is waiting for the host; own_dialog_of_master
    // compares it with the current master to break the recursion.
    Norvik::FEATURE_RECORD* master_in_own_dialog = nullptr;
};
// One object for the whole process, because a nested dispatch builds its own Dispatch and could
// not otherwise see what the outer one is running.
DispatcherState& dispatcher_state() {
    static DispatcherState state;
    return state;
}

// One dispatch: the feature's roles, its options, the answers of the menu
// loop's steps and what it shows.
struct Dispatch {
    Norvik::FEATURE_RECORD* feature = nullptr;
    int* response = nullptr;
    // Roles filled by find_instance_sets and take_roles; evaluating the options also stores the
    // axis data here that edit_direction uses later.
    OptionSubject subject;
    EditOptions options;
    // Released with SM_free by the end_display guard in dispatch_feature_edit; null with a zero
    // count when the feature belongs to no set.
    FEATURE_RECORD_p_t* isets = nullptr;  // host allocation
    int iset_count = 0;
    bool udf_master = false;
    // The three answers start at -1, which matches no answer code. A type rule that never enters
    // the menu loop leaves them so, and edit_response then keeps the response the rule wrote.
    int menu_answer = -1;
    int dimension_answer = -1;
    int sub_answer = -1;
    // Set once, before the first menu. It stops the loop from redrawing dimensions and makes
    // edit_feature_dialog ask for the items of the hidden key.
    bool no_dimensions = false;
    // Set by change_type and used up by the next choose_from_dimension_menu, which then picks an
    // option without asking.
    bool type_changed = false;
    std::vector<int> listed_rows;  // the row of each entry of the last dimension menu
    double position[3] = {0, 0, 0};  // where the user indicated a dimension

    Norvik::FEATURE_RECORD* master() const { return subject.master; }
    Norvik::FEATURE_RECORD* iset() const { return subject.iset; }
};

// Accepts the class and its subclasses. A missing feature, missing parameters or a class id of 0
// gives false, so callers need no null checks of their own.
bool parms_are(Norvik::FEATURE_RECORD* feature, Norvik::OM::ClassId cls) {
    const Norvik::FEATURE_PARMS* parms = feature ? FREC_ask_parms_of_frec(feature) : nullptr;
    return parms != nullptr && cls != 0 && FREC_parms_is_a(parms, cls);
}

// Unlike parms_are, a subclass does not match here.
bool parms_exactly(Norvik::FEATURE_RECORD* feature, Norvik::OM::ClassId cls) {
    const Norvik::FEATURE_PARMS* parms = feature ? FREC_ask_parms_of_frec(feature) : nullptr;
    return parms != nullptr && cls != 0 && parms->ClassId() == cls;
}

// An edit whose code is not in the library yet: no method serves it.
void report_no_method(int* answer) {
    cmerr(FMI_ERR_NO_METHOD);
    *answer = FMI_ERR_NO_METHOD;
}

int start_command(const char* command, Norvik::FEATURE_RECORD* feature) {
    return UIFW_edit_command(command, feature, nullptr);
}

void highlight_isets(const Dispatch& d) {
    for (int i = 0; i < d.iset_count; ++i) MODL_highlight_frec(d.isets[i]);
}
void unhighlight_isets(const Dispatch& d) {
    for (int i = 0; i < d.iset_count; ++i) MODL_unhighlight_frec(d.isets[i]);
}

// Any non-zero code goes to cmbail, even the two that shows_no_dimensions accepts, which is why
// the menu loop checks no_dimensions before calling this.
void show_dimensions(Dispatch& d) {
    int error = 0;
    DIM_FEAT_feature(d.feature, 1, &error);
    if (error != 0) cmbail(&error);
}

// ---- Roles and options (steps 2 to 5) ----

void find_instance_sets(Dispatch& d) {
    ui_get_iset_feature(d.feature, &d.subject.iset);
    // Without a set, isets stays null and the count 0, so the highlight loops and the later
    // cleanup have nothing to walk.
    if (d.iset() == nullptr) return;
    int error = 0;
    ui_get_multiple_isets(d.iset(), &d.isets, &d.iset_count, &error);
    if (error != 0) cmfatal(error);
    highlight_isets(d);
}

bool has_section_builders_of_kind(Norvik::FEATURE_RECORD* master) {
    return (SWEEP_is_a_cable_frec(master) || SWEEP_is_a_swept_frec(master)) && SWEEP_has_section_builders(master);
}

// Masters that keep their own dialog also for their instances are not
// edited by the classic menu's dimensions.
bool own_dialog_for_instances(Norvik::FEATURE_RECORD* master) {
    return FMA_use_frec_dialog_when_instance(master) || SWEEP_is_a_new_revolved_frec(master) ||
           (SWEEP_is_a_cable_frec(master) && SWEEP_has_section_builders(master));
}

// Needs the instance set already found, since both standalone and the forced case below depend on
// it.
void take_roles(Dispatch& d) {
    d.subject.feature = d.feature;
    d.subject.edit_kind = no_editing_dimensions(d.feature);
    ui_get_master_feature(d.feature, &d.subject.master);
    // From here on master() is never null: a feature without a separate master is its own master.
    if (d.subject.master == nullptr) d.subject.master = d.feature;
    d.subject.standalone = is_standalone_frec(d.feature, d.iset(), d.master());
    d.udf_master = ui_is_udf_feature(d.master());
    const bool forced = (d.iset() != nullptr && own_dialog_for_instances(d.master())) ||
                        (SWEEP_is_a_swept_frec(d.master()) && SWEEP_has_section_builders(d.master()));
    // Edit kind 0 offers the "Feature Dialog" row and keeps edited_without_menu from applying;
    // clearing standalone offers the "Instance Array Dialog" row. Together they lead a member of a
    // set to the menu loop instead of a direct edit.
    if (forced) {
        d.subject.edit_kind = 0;
        d.subject.standalone = false;
    }
}

// The feature the host is editing during an update offers less.
void restrict_for_update_edit(Dispatch& d) {
    // Runs after the options are evaluated, because it corrects their result; any feature other
    // than the one under update edit keeps its options as they are.
    if (CM_update_ask_edu_frec() != d.feature) return;
    if (d.iset() != nullptr) d.options.withdraw(kFeatureDialog);
    if (SKET_is_old_sketch(d.feature)) d.options.withdraw(kFeatureDialog);
    if (ISET_is_an_iset_frec(d.feature) && ISET_is_a_transform_iset_frec(d.feature)) {
        d.options.withdraw(kFeatureDialog);
        // A transform set is reattached through its first instance, so that instance's references
        // decide the offer; reattach() resolves the same target when the row is chosen.
        Norvik::FEATURE_RECORD* first = ISET_ask_i0_of_transform_iset(d.feature);
        if (first != nullptr && has_attachment_list(first)) d.options.offer(kReattach);
    }
}

// ---- Type dispatch (step 6): the first rule that applies runs ----

struct SkinCommand {
    // A pointer, so the class id is read when the row is tried and not when this table is
    // initialised.
    const Norvik::OM::ClassId* parms_class;
    int skin_type;        // 0: any type
    const char* command;  // null: nothing is started
};

// Only a positive skin_type is compared, so -1 behaves like 0 and accepts every type; it marks the
// row that catches what the rows above it left over.
constexpr int kAnyOtherType = -1;
// The first matching row wins, so order matters. With SKIN_CONSTR parameters, type 2 fails the
// first row and starts TCM from the second; a type of 5 reaches the third row, which starts
// nothing and also keeps SKIN_edit_menu from opening.
const SkinCommand kSkinCommands[] = {
    {&Norvik::SKIN_CONSTR_feature_parms_c, 3, "Norvik::ModlSurfaceUI::TC"},
    {&Norvik::SKIN_CONSTR_feature_parms_c, 2, "Norvik::ModlSurfaceUI::TCM"},
    {&Norvik::SKIN_CONSTR_feature_parms_c, kAnyOtherType, nullptr},
    {&Norvik::GENERAL_SURF_parmsClassId, 0, "Norvik::ModlSurfaceUI::StudioSurface"},
    {&Norvik::FF_SWEPT_PARMS_c, 0, "Norvik::ModlSurfaceUI::Swept"},
    {&Norvik::FF_RULED_PARMSClassId, 0, "Norvik::ModlSurfaceUI::Ruled"},
    {&Norvik::FF_BOUNDED_PLANE_PARMSClassId, 0, "Norvik::ModlSurfaceUI::BoundedPlane"},
};

int skin_type_of(Norvik::FEATURE_RECORD* feature) {
    int type = 0;
    OM_ask_int(FREC_ask_parms_of_frec(feature), Norvik::SKIN_PARMS::typeAttId, &type);
    return type;
}

void edit_skin(Dispatch& d) {
    for (const SkinCommand& row : kSkinCommands) {
        if (!parms_are(d.master(), *row.parms_class)) continue;
        if (row.skin_type > 0 && skin_type_of(d.master()) != row.skin_type) continue;
        if (row.command != nullptr) *d.response = start_command(row.command, d.master());
        return;
    }
    // Reached only when no row's class fits the master's parameters.
    int error = 0;
    SKIN_edit_menu(d.master(), d.response, &error);
}

// Like the three predicates after it, this applies only outside an instance set; a member of a set
// goes on to the later rules.
bool skin_without_set(Dispatch& d) { return d.iset() == nullptr && SKIN_is_a_skin_frec(d.master()); }
bool new_revolved_without_set(Dispatch& d) { return d.iset() == nullptr && SWEEP_is_a_new_revolved_frec(d.master()); }
bool cable_without_set(Dispatch& d) {
    return d.iset() == nullptr && SWEEP_is_a_cable_frec(d.master()) && SWEEP_has_section_builders(d.master());
}
bool swept_without_set(Dispatch& d) {
    return d.iset() == nullptr && SWEEP_is_a_swept_frec(d.master()) && SWEEP_has_section_builders(d.master());
}
// Has no test for an instance set, so it must leave out the kinds that have a command of their
// own. A new revolved feature inside a set therefore falls through to the menu loop and is not
// taken here.
bool other_sweep(Dispatch& d) {
    return SWEEP_is_a_sweep_frec(d.master()) && !SWEEP_is_a_new_revolved_frec(d.master()) &&
           !has_section_builders_of_kind(d.master());
}
bool sew_feature(Dispatch& d) {
    return FREC_is_a_meta_frec(d.feature) && form_features::meta_kind_of(d.feature) == kKnitMetaKind;
}
// An older chamfer does not match and can reach the menu, where "Add/Remove Chamfer Edges" is
// offered for it.
bool new_chamfer(Dispatch& d) {
    return parms_are(d.feature, Norvik::CHAMFER_PARMSClassId) && CHAMFER_is_a_new_chamfer(d.feature);
}
bool joint(Dispatch& d) { return parms_are(d.feature, Norvik::JOES_parmsClassId); }
bool selection_test(Dispatch& d) { return parms_are(d.feature, Norvik::SelectionTestParmsClassId); }
bool newer_pattern(Dispatch& d) { return Norvik::ModlFeature::IsFeatureJZ75Pattern(d.feature); }

// False on the nested dispatch for the same master, which then continues with edited_without_menu
// or the menu loop instead of opening the dialog again.
bool own_dialog_of_master(Dispatch& d) {
    return d.iset() == nullptr && FMA_use_frec_dialog_when_instance(d.master()) &&
           dispatcher_state().master_in_own_dialog != d.master();
}

// take_roles has already cleared both values for the forced kinds, so those never end up here.
bool edited_without_menu(Dispatch& d) { return d.subject.edit_kind != 0 && d.subject.standalone; }

void start_revolve(Dispatch& d) { *d.response = start_command("UICOMP_revolve", d.master()); }
void start_tube(Dispatch& d) { *d.response = start_command("Norvik::ModlFeatureUI::Tube", d.master()); }
void start_sweep_along_guide(Dispatch& d) {
    *d.response = start_command("Norvik::ModlSurfaceUI::SweepAlongGuide", d.master());
}
void edit_sweep(Dispatch& d) { SWEEP_edit_menu(d.feature, d.response); }
void edit_sew(Dispatch& d) { edit_sewing_tolerance(d.feature, d.response); }
void start_chamfer(Dispatch& d) { *d.response = start_command("UICOMP_chamfer", d.master()); }
void start_joint(Dispatch& d) { *d.response = start_command("UICOMP_joe", d.master()); }
void start_selection_test(Dispatch& d) { *d.response = start_command("UICompSelectionTest", d.master()); }
void start_pattern(Dispatch& d) { *d.response = start_command("Norvik::ModlFeatureUI::PatternFeature", d.master()); }

// The master's own dialog through the host's dispatch, which may come back
// to this dispatcher for the same master: it then takes the later rules.
void run_own_dialog_of_master(Dispatch& d) {
    // Must be set before the host call, since the nested dispatch reads it during that call; the
    // guard clears it when this function is left.
    dispatcher_state().master_in_own_dialog = d.master();
    ScopeExit clear([] { dispatcher_state().master_in_own_dialog = nullptr; });
    FMI_invoke_do_edit_dialog(d.master(), d.response);
}

void edit_without_menu(Dispatch& d) {
    if (d.subject.edit_kind == kFreeFormKind) {
        // The routine may be absent, in which case its address is null and calling it would crash;
        // the no-method code is reported and becomes the response.
        if (edit_ss_parms == nullptr) return report_no_method(d.response);
        int status = 0;
        edit_ss_parms(d.feature, d.response, &status);
    } else if (d.subject.edit_kind == kTrimBodyKind) {
        if (edit_trim_parameters == nullptr) return report_no_method(d.response);
        int status = 0;
        edit_trim_parameters(d.feature, &status);
        // Only -5 to -2 are passed on: a status of -3 becomes the response -3, while 0 or -1
        // leaves the OK that dispatch_feature_edit stored at the start.
        if (status >= -5 && status <= -2) *d.response = status;
    } else {
        cmerr(kNotEditableByParameters);
    }
}

// Declared ahead because the rule table refers to it, while its body needs the action table
// further down.
void run_menu_loop(Dispatch& d);

struct TypeRule {
    bool (*applies)(Dispatch&);
    void (*run)(Dispatch&);
};

// In the order they are tried; the last always applies.
const TypeRule kTypeRules[] = {
    {skin_without_set, edit_skin},
    {new_revolved_without_set, start_revolve},
    {cable_without_set, start_tube},
    {swept_without_set, start_sweep_along_guide},
    {other_sweep, edit_sweep},
    {sew_feature, edit_sew},
    {new_chamfer, start_chamfer},
    {joint, start_joint},
    {selection_test, start_selection_test},
    {newer_pattern, start_pattern},
    {own_dialog_of_master, run_own_dialog_of_master},
    {edited_without_menu, edit_without_menu},
    {[](Dispatch&) { return true; }, run_menu_loop},
};

// ---- The menu loop (step 7) ----

void choose_from_dimension_menu(Dispatch& d) {
    // Repeated on each turn of the loop without harm, since offer and withdraw change the count
    // only when the row's state changes.
    if (d.udf_master && d.iset() == nullptr) {
        d.options.withdraw(kInstanceArrayDialog);
        if (UDF_is_udf_parametric(UDF_ask_udf_of_meta_frec(d.master()))) d.options.offer(kFeatureDialog);
    }
    // After a type change the menu is skipped once and the first row of the last menu is taken:
    // with row 0 in front the answer is 7. Clearing the flag lets the following turn show the menu
    // again.
    if (d.type_changed && !d.listed_rows.empty()) {
        d.type_changed = false;
        d.menu_answer = kFirstOptionAnswer + d.listed_rows.front();
        return;
    }
    d.type_changed = false;
    UNDO_QJ_enable_redo_for_command(false);
    d.listed_rows.clear();
    std::string entries;
    for (int row = 0; row < kEditOptionCount && row < kMaxListedOptions; ++row) {
        // The host sees only the offered rows, packed together, so listed_rows keeps the row
        // behind each entry. The "*" ends an entry's text.
        if (!d.options.offered(row)) continue;
        d.listed_rows.push_back(row);
        entries += std::string(kEditOptionTexts[row]) + "*";
    }
    const C_MSG_s title = C_MSG_title(kMenuTitle);
    const C_MSG_s options = C_MSG_entries(entries.c_str());
    const C_MSG_s banner = C_MSG_title("Banner");
    static int answer_record = 0;  // the host's, passed through unchanged
    int answer = 0;
    gt1050(&title, &options, &banner, 0, 0, &answer_record, d.position, &answer);
    // Turns the packed entry back into its row. With rows 0, 4 and 14 listed, answer 9 is entry 2,
    // row 14, and becomes 21. Answers below 7 give a negative entry and stay as they are, which
    // keeps Back, Cancel, OK and a picked position intact.
    const int entry = answer - kFirstOptionAnswer;
    if (entry >= 0 && entry < static_cast<int>(d.listed_rows.size()))
        answer = kFirstOptionAnswer + d.listed_rows[static_cast<std::size_t>(entry)];
    d.menu_answer = answer;
}

// Three ways to an answer: the menu with dimension picking when the dimensions can be edited or
// the master is a user-defined feature outside a set, a plain choice list when several options
// remain, and no question at all for a single one.
void choose(Dispatch& d) {
    if (d.subject.edit_kind == 0 || (d.udf_master && d.iset() == nullptr)) return choose_from_dimension_menu(d);
    if (d.options.count() > 1) {
        int answer = 0;
        UI_EDITF_choice_menu(kChoiceTitle, kEditOptionCount, d.options.flags(), kEditSketch, kEditOptionTexts,
                             &answer);
        // Shifts the choice list's numbering to the menu's: 5 becomes 7, the answer of row 0,
        // while 1 and 2 stay Back and Cancel.
        d.menu_answer = answer >= 3 ? answer + 2 : answer;
        return;
    }
    // Finds the single offered row. If there is none, the scan stops at kEditOptionCount, and the
    // resulting answer matches no action, so act reports 670357.
    int row = kFeatureDialog;
    while (row < kEditOptionCount && !d.options.offered(row)) ++row;
    // An empty count makes run_menu_loop stop after this one action; otherwise the same option
    // would be chosen again on every turn.
    d.options.clear_count();
    d.menu_answer = kFirstOptionAnswer + row;
}

// ---- The actions of the menu's answers ----

void show_parm_dialog(ParmItems& items, int* answer) {
    int error = 0;
    UI_FEAT_dim_dialog(items.title, kDialogTitle, nullptr, answer, items.count, items.items.data(), &error);
    // The error is only shown; the answer the dialog gave still goes back to the menu loop.
    if (error != 0) EXP_display_error(error);
}

// A placed user-defined feature's parameters: its own input-parameter
// dialog, then the feature evaluated again; without input parameters an
// instance set shows its own parameters.
void edit_udf_feature_parms(Dispatch& d) {
    using ParameterDialog = void (*)(Norvik::FEATURE_RECORD*, int*, int*, int*);
    const ParameterDialog dialog = udf_inst_ip_dialog;
    const tag_t udf_tag = UDF_ask_udf_of_meta_frec(d.master());
    Norvik::FEATURE_RECORD* udf = udf_tag != NULL_TAG ? FREC_ask_frec_of_tag(udf_tag) : nullptr;
    // A missing tag or record falls back to the master, so the dialog always gets a feature.
    if (udf == nullptr) udf = d.master();
    int input_count = 0, error = 0;
    set_udf_status(kUdfEditStatus);
    {
        // The inner block ends the edit status before the feature is evaluated below, and resets
        // it however the dialog is left.
        ScopeExit reset_status([] { set_udf_status(0); });
        dialog(udf, &input_count, &d.sub_answer, &error);
    }
    const bool left = d.sub_answer == kBack || d.sub_answer == kCancel || d.sub_answer == kRepositionButton;
    // The message is for a feature with nothing to edit: no error, no input parameters, not
    // parametric, and the user did not leave by Back, Cancel or button 4.
    if (error == 0 && !left && input_count == 0 && !UDF_is_udf_parametric(udf_tag)) cmerr(kNotEditableByParameters);
    if (error != 0) cmbail(&error);
    if (execute_udf_func == nullptr) return report_no_method(&d.sub_answer);
    execute_udf_func(udf_tag, 0, &error);
    if (error != 0) cmbail(&error);
    // This second dialog overwrites sub_answer, so the menu loop acts on the answer given for the
    // set's parameters.
    if (input_count == 0 && d.iset() != nullptr) {
        ParmItems items;
        build_frec_parm_items(d.iset(), kHiddenKey, items);
        show_parm_dialog(items, &d.sub_answer);
    }
}

void edit_own_dialog(Norvik::FEATURE_RECORD* master, int* answer) {
    // The host dispatch can answer with codes from -4 to -2; they are translated because the menu
    // loop tests for 1, 2 and 3 only.
    FMI_invoke_do_edit_dialog(master, answer);
    *answer = classic_response(*answer);
}

void start_for_answer(const char* command, Norvik::FEATURE_RECORD* master, int* answer) {
    *answer = classic_response(start_command(command, master));
}

// The first test that fits wins, and each one returns. The general item dialog at the end serves
// only features that no special dialog has claimed.
void edit_feature_dialog(Dispatch& d) {
    Norvik::FEATURE_RECORD* master = d.master();
    const std::string type = feature_type(master);
    if (type == "THREADS" || type == "SYMBOLIC_THREAD") return start_for_answer("UICOMP_thread", master, &d.sub_answer);
    if (SMDUTL_use_fmi_edit_dialog(master)) return edit_own_dialog(master, &d.sub_answer);
    if (d.udf_master) return edit_udf_feature_parms(d);
    if (FMA_use_frec_dialog_when_instance(master) || has_section_builders_of_kind(master))
        return edit_own_dialog(master, &d.sub_answer);
    if (SWEEP_is_a_new_revolved_frec(master)) return start_for_answer("UICOMP_revolve", master, &d.sub_answer);
    // Exact class on purpose of the test used: parameters of a derived class go on to the checks
    // below.
    if (parms_exactly(master, Norvik::VARSWEEP_parmsClassId))
        return start_for_answer("UICOMP_vsweep", master, &d.sub_answer);
    if (parms_are(master, Norvik::SKIN_CONSTR_feature_parms_c) || parms_are(master, Norvik::GENERAL_SURF_parmsClassId))
        return edit_own_dialog(master, &d.sub_answer);
    ParmItems items;
    // A feature without displayed dimensions is asked for its items under the hidden key, 2,
    // instead of the shown key, 1.
    build_frec_parm_items(d.feature, d.no_dimensions ? kHiddenKey : kShownKey, items);
    // Uses the type of the picked feature, not the master's, so an "INSTANCE" keeps the labels its
    // items were built with.
    relabel_rect_parm_items(feature_type(d.feature), items.count, items.items.data());
    show_parm_dialog(items, &d.sub_answer);
}

void edit_picked_dimension(Dispatch& d) {
    tag_t dimension = NULL_TAG, expression = NULL_TAG;
    // The position was filled in by gt1050 when the user picked on the screen. If no dimension is
    // found, both step answers stay -1 and the menu simply comes back.
    DIM_FEAT_find_closest(d.position, &dimension, &expression);
    if (dimension == NULL_TAG) return;
    char* name = EXP_ask_var_name_of_exp(expression);
    // The name belongs to this function and serves as the item's label, so it is freed only on
    // return, after the dialog has finished with it.
    ScopeExit free_name([name] { SM_free(name); });
    double value = 0.0;
    UI_FEAT_dim_item_s item{UI_FEAT_DIM_ITEM_EXPRESSION, name ? name : "", &value, expression};
    int error = 0;
    UI_FEAT_dim_dialog(kDimensionCue, kDialogTitle, "Reposition Dimension", &d.dimension_answer, 1, &item, &error);
    if (error != 0) EXP_display_error(error);
    // OK and Cancel need nothing more here; the menu loop redraws on the first and ends on the
    // second.
    if (d.dimension_answer != kRepositionButton) return;
    relocate_dimension(DIM_FEAT_ask_dimension(dimension));
    if (d.iset() != nullptr)
        highlight_isets(d);
    else
        MODL_highlight_frec(d.feature);
}

// The command's result is dropped, so sub_answer stays -1 and this step by itself neither ends the
// loop nor triggers a redraw.
void start_instance_array_dialog(Dispatch& d) { start_command("UICOMP_iset", d.iset()); }

void edit_direction(Dispatch& d) {
    // The axis data was stored in the subject by the offer rule of "Edit Direction", so this
    // action depends on the options having been evaluated on the same subject.
    edit_feature_axis(d.master(), d.subject.axis_data, d.subject.axis_exps, &d.sub_answer);
}

void clock_the_instance(Dispatch& d) { ui_clock_instance(d.feature); }
void unclock_one_instance(Dispatch& d) { unclock_instance(d.feature); }

void unclock_instance_set(Dispatch& d) {
    highlight_isets(d);
    unclock_iset(d.feature);
    unhighlight_isets(d);
    MODL_highlight_frec(d.feature);
}

void reattach(Dispatch& d) {
    Norvik::FEATURE_RECORD* target = d.feature;
    if (ISET_is_an_iset_frec(d.feature) && ISET_is_a_transform_iset_frec(d.feature))
        target = ISET_ask_i0_of_transform_iset(d.feature);
    // A transform set without a first instance has nothing to reattach.
    if (target == nullptr) return;
    logical changed = false;
    MODL_REDEF_reattach(target, &changed);
}

void redefine_trimming(Dispatch& d) {
    // The picked feature takes precedence over its master; when neither is a trim feature, nothing
    // happens.
    if (UDF_is_a_trim_udf_meta(d.feature))
        redefine_trimming_faces(d.feature);
    else if (UDF_is_a_trim_udf_meta(d.master()))
        redefine_trimming_faces(d.master());
}

void edit_faces(Dispatch& d) { edit_pierced_or_offset_faces(d.feature); }
void edit_tolerance(Dispatch& d) { edit_hollow_tolerance(d.feature); }
void edit_edges(Dispatch& d) { edit_chamfer_edges(d.feature); }

void change_type(Dispatch& d) {
    // The dimensions on display belong to the old type, so they are removed before the type is
    // edited and drawn afresh afterwards, whether or not it changed.
    DIM_FEAT_delete_all();
    DSS_TEMP_erase_temp_display(0);
    bool changed = false;
    // The row is offered only for hole and slot masters, so whatever is not a hole here is a slot.
    if (parms_are(d.master(), Norvik::HOLE_PARMSClassId))
        HOLE_edit_menu(d.feature, &changed);
    else
        SLOT_edit_menu(d.feature, &changed);
    d.type_changed = changed;
    show_dimensions(d);
}

struct MenuAction {
    int answer;
    void (*run)(Dispatch&);
};

// What each answer of the menu runs; Back, Cancel and OK run nothing, an
// answer of no row reports 670357.
const MenuAction kMenuActions[] = {
    {kBack, nullptr},
    {kCancel, nullptr},
    {kOk, nullptr},
    {kPosition, edit_picked_dimension},
    {kFirstOptionAnswer + kFeatureDialog, edit_feature_dialog},
    {kFirstOptionAnswer + kInstanceArrayDialog, start_instance_array_dialog},
    {kFirstOptionAnswer + kEditDirection, edit_direction},
    {kFirstOptionAnswer + kClockInstance, clock_the_instance},
    {kFirstOptionAnswer + kUnclockInstance, unclock_one_instance},
    {kFirstOptionAnswer + kUnclockInstanceSet, unclock_instance_set},
    {kFirstOptionAnswer + kReattach, reattach},
    {kFirstOptionAnswer + kRedefineTrimmingFaces, redefine_trimming},
    {kFirstOptionAnswer + kPiercedFaces, edit_faces},
    {kFirstOptionAnswer + kEditTolerance, edit_tolerance},
    {kFirstOptionAnswer + kOffsetFaces, edit_faces},
    {kFirstOptionAnswer + kChangeType, change_type},
    {kFirstOptionAnswer + kChamferEdges, edit_edges},
};

void act(Dispatch& d) {
    for (const MenuAction& action : kMenuActions) {
        if (action.answer != d.menu_answer) continue;
        // A null action is a known answer with nothing to do; it must return here, or Back, Cancel
        // and OK would be reported as unknown.
        if (action.run != nullptr) action.run(d);
        return;
    }
    cmerr(kUnknownMenuAnswer);
}

void run_menu_loop(Dispatch& d) {
    int error = 0;
    DIM_FEAT_feature(d.feature, 1, &error);
    if (shows_no_dimensions(error))
        d.no_dimensions = true;
    else if (error != 0)
        cmbail(&error);
    for (;;) {
        choose(d);
        // Cleared on every turn, so an OK from an earlier dialog cannot end or redraw a later
        // turn; the values left after the loop are those of the last turn.
        d.dimension_answer = -1;
        d.sub_answer = -1;
        act(d);
        // Back from a sub-dialog also counts, because it returns to the menu with fresh
        // dimensions; Back in the menu itself ends the loop.
        const bool accepted = d.dimension_answer == kOk || d.sub_answer == kOk || d.sub_answer == kBack;
        if (accepted && !d.no_dimensions) {
            DSS_TEMP_erase_temp_display(0);
            DIM_FEAT_delete_all();
            show_dimensions(d);
        }
        // An OK in a sub-dialog returns to the menu, while a Cancel there ends the whole edit.
        // With sub_answer 3 and options left, the loop goes round again; with 2 it stops.
        const bool ends = d.dimension_answer == kCancel || d.sub_answer == kCancel || d.menu_answer == kBack ||
                          d.menu_answer == kCancel || d.menu_answer == kOk || d.options.count() == 0;
        if (ends) return;
    }
}

// ---- End steps (step 8) ----

void log_for_update(Norvik::FEATURE_RECORD* feature) {
    if (feature == nullptr) return;
    const tag_t tag = feature->Tag();
    // An object already logged is not logged twice, and nothing is added while an update is
    // running.
    if (UPDATE_is_object_logged(tag) || UPDATE_is_update_in_progress()) return;
    UPDATE_log_object_to_update(tag);
}

void finish_response(Dispatch& d) {
    *d.response = edit_response(*d.response, d.menu_answer, d.dimension_answer, d.sub_answer);
    // Rules that ran outside the menu loop leave both answers at -1 and stop here, so their
    // features are not logged by this function.
    if (d.menu_answer != kOk && d.sub_answer != kOk) return;
    log_for_update(d.iset());
    log_for_update(d.feature);
    if (Norvik::ModlFeature::InstanceParms* parms = new_style_instance_parms(d.feature)) parms->EditFeatureParameters();
}

// Why a feature cannot be dispatched at all: no feature, no parameters, or
// an instance whose set is gone. 0 when it can.
int refusal_of(Norvik::FEATURE_RECORD* feature) {
    if (feature == nullptr || FREC_ask_parms_of_frec(feature) == nullptr) return FREC_ERR_NO_FEATURE;
    Norvik::FEATURE_RECORD* iset = nullptr;
    ui_get_iset_feature(feature, &iset);
    // An instance whose set has been deleted still has parameters, so this needs a test of its
    // own.
    if (iset != nullptr && ISET_is_iset_deleted(iset)) return ISET_ERR_NOT_AN_ARRAY;
    return 0;
}

void dispatch_feature_edit(Norvik::FEATURE_RECORD* feature, int* response) {
    *response = kOk;
    // Refused before anything is displayed or allocated, so there is nothing to clean up and the
    // caller sees Cancel.
    if (const int refused = refusal_of(feature); refused != 0) {
        cmerr(refused);
        *response = kCancel;
        return;
    }
    Dispatch d;
    d.feature = feature;
    d.response = response;
    DIM_FEAT_delete_all();
    // What the edit shows is taken off however it ends.
    ScopeExit end_display([&d] {
        end_all([] { DSS_TEMP_erase_temp_display(0); },
                [&d] {
                    // Unhighlighting reads the isets array, so it has to come before the step that
                    // frees it.
                    unhighlight_isets(d);
                    MODL_unhighlight_frec(d.feature);
                },
                [&d] {
                    SM_free(d.isets);
                    d.isets = nullptr;
                    d.iset_count = 0;
                },
                [] { DIM_FEAT_delete_all(); });
    });
    // The order is fixed: the roles need the set, the options need the roles, and the update
    // restriction corrects the finished options.
    find_instance_sets(d);
    take_roles(d);
    d.options = evaluate_edit_options(d.subject);
    restrict_for_update_edit(d);
    for (const TypeRule& rule : kTypeRules) {
        if (!rule.applies(d)) continue;
        rule.run(d);
        break;
    }
    // Ends the display now instead of at return, so that logging and EditFeatureParameters run
    // after the highlights and dimensions are gone. finish_response uses the set held in the
    // subject, not the freed array.
    end_display.end();
    finish_response(d);
}

}  // namespace
}  // namespace brevel::feature_editing

void edit_frec_menu(Norvik::FEATURE_RECORD* frec, int* response) {
    // The dispatch writes its result through this pointer from its first line, so a null one is
    // refused here.
    if (response == nullptr) {
        cmerr(FREC_ERR_NO_FEATURE);
        return;
    }
    brevel::feature_editing::dispatch_feature_edit(frec, response);
}
