// Block-style commands that call back into the library: which library entry
// each command class runs, the component object the host makes for it, and
// the call in the form the entry takes. The host's own components are rows
// of one table; tests and sessions bind further classes. Entries are found
// through the loader, so the host never links the library; a bound entry the
// library does not export answers that no method serves the command.
#include <map>
#include <memory>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxdialog/uifw.h"
#include "hxmodel/ssextend.h"
#include "hxmodelgeom/overcrown.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/positioning.h"
#include "hxmodel/blef.h"
#include "hxmodel/blend.h"
#include "hxmodel/dfo_constrain.h"
#include "hxmodel/formf.h"
#include "hxmodel/gen_pktpad.h"
#include "hxmodel/dstaper.h"
#include "hxmodel/hollow.h"
#include "hxmodel/iset.h"
#include "hxmodel/offset_face.h"
#include "hxmodel/reblend.h"
#include "hxmodel/sweep.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/uicomp_block.h"
#include "hxmodelcore/lscale.h"
#include "hxmodelcore/movef.h"
#include "hxmodelcore/ofst.h"
#include "hxmodelcore/ptrn.h"
#include "hxmodelcore/resizef.h"
#include "hxmodelcore/rso.h"
#include "hxmodelcore/taper.h"
#include "hxmodelcore/thd.h"
#include "hxmodelgeom/cproj_feature.h"
#include "hxmodelgeom/stybld.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxmodelgeom/wrap.h"
#include "hxsystem/ldr.h"
#include "hxvehicle/die_design.h"
#include "standin/entry_signatures.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

using hx::CommandForm;
using hx::CommandMode;

struct Entry {
    std::string name;  // empty: the command has no entry for this mode
    CommandForm form = CommandForm::component;
};

struct Binding {
    Entry create, edit;
};

// The component classes of the host and the entries they call.
struct ComponentRow {
    const char* class_name;
    const char* create_entry;
    CommandForm create_form;
    const char* edit_entry;
    CommandForm edit_form;
};

constexpr ComponentRow host_components[] = {
    {"Norvik::ModlFeatureUI::Scale", "SCALE_create", CommandForm::component, "SCALE_edit",
     CommandForm::component_feature_response},
    {"UICOMP_wrap", "WRAP_create_dialog", CommandForm::component, "WRAP_create_dialog", CommandForm::component},
    {"UICOMP_position", "UI_RPO_create_dialog", CommandForm::component_response, nullptr, CommandForm::component},
    {"UICOMP_hole", "UI_FEAT_hole", CommandForm::component, nullptr, CommandForm::component},
    {"UICOMP_boss", "UI_FEAT_boss", CommandForm::component, nullptr, CommandForm::component},
    // Edit mode runs with the host's adopt component and may answer a journal text.
    {"UICOMP_udf", "UDFS_bui_create_inst_frec_uifw", CommandForm::component, "UDFS_edit_udfs_inst_or_fset",
     CommandForm::component_feature_response_journal},
    {"UICOMP_udf_zv", "UDFS_bui_create_inst_frec_zv_uifw", CommandForm::component_rule_placement, nullptr,
     CommandForm::component},
    {"UICOMP_blend", "BLEND_create_blend_menu", CommandForm::component, "BLEND_edit_blend_menu",
     CommandForm::component_feature_response},
    {"Norvik::ModlFeatureUI::Thicken", "THICKEN_SHEET_ui_create", CommandForm::component, "THICKEN_SHEET_edit",
     CommandForm::feature_component},
    {"UICOMP_face_blend", "BLEF_UI_create_blend", CommandForm::component, "BLEF_UI_edit_blend",
     CommandForm::component_feature_response},
    {"UICOMP_soft_blend", "BLEF_UI_create_soft_blend", CommandForm::component, "BLEF_UI_edit_soft_blend",
     CommandForm::component_feature_response},
    // Thread features are edited through the host's own edit hooks (hxmodelcore/thd.h).
    {"UICOMP_thread", "THD_dialog", CommandForm::component, nullptr, CommandForm::component},
    {"UICOMP_stybld", "STYBLD_ui_create_styled_blend", CommandForm::component, "STYBLD_ui_edit_styled_blend",
     CommandForm::component_feature_response},
    {"UICOMP_cproj", "CPROJ_create_ui", CommandForm::component, "CPROJ_edit", CommandForm::component_response},
    {"UICOMP_constrain_face", "DFO_ui_create", CommandForm::component, "DFO_ui_create", CommandForm::component},
    {"UICOMP_face_offset", "UI_OFFSET_FACE__create_dialog", CommandForm::component, "UI_OFFSET_FACE__create_dialog",
     CommandForm::component},
    // Edit Block is a menu entry of its own: the component only creates.
    {"UICOMP_block", "UI_FEAT_block", CommandForm::component, nullptr, CommandForm::component},
    // One entry creates and edits: it asks the component for the feature it edits.
    {"UICOMP_shell", "UI_HOLLOW_create_menu", CommandForm::component, "UI_HOLLOW_create_menu", CommandForm::component},
    // An edit of a general pocket or pad runs with the host's adopt component.
    {"UICOMP_gen_pad", "GEN_PKTPAD_pad_dialog", CommandForm::component_response, "GEN_PKTPAD_edit",
     CommandForm::component_feature_response_status},
    // The taper's one entry takes the feature from its component: "UICOMP_draft" edits.
    {"UICOMP_taper", "UI_TAPER_command", CommandForm::component, "UI_TAPER_command", CommandForm::component},
    {"UICOMP_draft", "UI_TAPER_command", CommandForm::component, "UI_TAPER_command", CommandForm::component},
    {"UICOMP_gen_pocket", "GEN_PKTPAD_pocket_dialog", CommandForm::component_response, "GEN_PKTPAD_edit",
     CommandForm::component_feature_response_status},
    // One entry creates and edits: it asks the component for the array it edits.
    {"UICOMP_iset", "UI_ISET_command", CommandForm::component, "UI_ISET_command", CommandForm::component},
    {"UICOMP_lscale", "LSCALE_ui_create", CommandForm::component_response, "LSCALE_ui_edit",
     CommandForm::component_feature_response},
    {"UICOMP_movef", "MOVEF_ui_create", CommandForm::component, "MOVEF_ui_edit",
     CommandForm::component_feature_response},
    // One entry creates and edits: it asks the component for the feature it edits.
    {"UICOMP_offset_region", "OFST_ui_create", CommandForm::component, "OFST_ui_create", CommandForm::component},
    // One entry creates and edits: edit mode when it is handed a feature.
    {"UICOMP_ptrn", "PTRN_ui_create1", CommandForm::component_feature_response, "PTRN_ui_create1",
     CommandForm::component_feature_response},
    // One entry creates and edits: it asks the component for the feature it edits.
    {"UICOMP_resizef", "RESIZEF_ui_create", CommandForm::component_response, "RESIZEF_ui_create",
     CommandForm::component_response},
    {"UICOMP_reblend", "REBLEND_ui_create", CommandForm::component, "REBLEND_ui_edit",
     CommandForm::component_feature_response_status},
    {"UICOMP_rough_offset", "RSO_UI_create", CommandForm::component, "RSO_UI_edit",
     CommandForm::component_feature_response_status},
    {"UICOMP_overcrown", "OVERCROWN_create_menu", CommandForm::component, "OVERCROWN__edit",
     CommandForm::component_feature_response},
    {"Norvik::ModlSurfaceUI::Ribbon", "DIE_RIBBON_dialog_uifw", CommandForm::component, "DIE_RIBBON_edit_uifw",
     CommandForm::feature_component},
    // Tubes are edited through the sweep edit menu.
    {"UICOMP_cable", "SWEEP_create_cable_menu", CommandForm::component, nullptr, CommandForm::component},
};

// The component object a class gets; classes without a type of their own get the plain one.
std::unique_ptr<Norvik::UIFW_Component> make_component(const std::string& class_name, CommandMode mode) {
    const bool general_pktpad = class_name == "UICOMP_gen_pad" || class_name == "UICOMP_gen_pocket";
    if (general_pktpad && mode == CommandMode::edit) return std::make_unique<Norvik::UICOMP_adopt>();
    if (class_name == "UICOMP_udf" && mode == CommandMode::edit) return std::make_unique<Norvik::UICOMP_adopt>();
    if (class_name == "UICOMP_gen_pad") return std::make_unique<Norvik::UICOMP_gen_pad>();
    if (class_name == "UICOMP_gen_pocket") return std::make_unique<Norvik::UICOMP_gen_pocket>();
    if (class_name == "UICOMP_position") return std::make_unique<Norvik::UICOMP_position>();
    if (class_name == "UICOMP_hole") return std::make_unique<Norvik::UICOMP_hole>();
    if (class_name == "UICOMP_boss") return std::make_unique<Norvik::UICOMP_boss>();
    if (class_name == "UICOMP_wrap") return std::make_unique<Norvik::UICOMP_wrap>();
    if (class_name == "UICOMP_blend") return std::make_unique<Norvik::UICOMP_blend>();
    if (class_name == "UICOMP_face_blend") return std::make_unique<Norvik::UICOMP_face_blend>();
    if (class_name == "UICOMP_soft_blend") return std::make_unique<Norvik::UICOMP_soft_blend>();
    if (class_name == "UICOMP_taper" || class_name == "UICOMP_draft") return std::make_unique<Norvik::UICOMP_taper>();
    if (class_name == "UICOMP_thread") return std::make_unique<Norvik::UICOMP_thread>();
    if (class_name == "UICOMP_stybld") return std::make_unique<Norvik::UICOMP_stybld>();
    if (class_name == "Norvik::ModlSurfaceUI::Ribbon") return std::make_unique<Norvik::UICOMP_ribbon_builder>();
    if (class_name == "UICOMP_cable") return std::make_unique<Norvik::UICOMP_cable>();
    if (class_name == "UICOMP_iset") return std::make_unique<Norvik::UICOMP_iset>();
    if (class_name == "UICOMP_udf") return std::make_unique<Norvik::UICOMP_udf>();
    if (class_name == "UICOMP_udf_zv") {
        auto component = std::make_unique<Norvik::UICOMP_udf_zv>();
        const hx::udf::RuleRequest& request = hx::udf::rule_request();
        component->name = request.name;
        component->library = request.library;
        component->application = request.application;
        return component;
    }
    if (class_name == "UICOMP_cproj") return std::make_unique<Norvik::UICOMP_cproj>();
    if (class_name == "UICOMP_constrain_face") return std::make_unique<Norvik::UICOMP_constrain_face>();
    if (class_name == "UICOMP_lscale") return std::make_unique<Norvik::UICOMP_lscale>();
    if (class_name == "UICOMP_movef") return std::make_unique<Norvik::UICOMP_movef>();
    if (class_name == "UICOMP_offset_region") return std::make_unique<Norvik::UICOMP_offset_region>();
    if (class_name == "UICOMP_ptrn") return std::make_unique<Norvik::UICOMP_ptrn>();
    if (class_name == "UICOMP_resizef") return std::make_unique<Norvik::UICOMP_resizef>();
    if (class_name == "UICOMP_reblend") return std::make_unique<Norvik::UICOMP_reblend>();
    if (class_name == "UICOMP_rough_offset") return std::make_unique<Norvik::UICOMP_rough_offset>();
    if (class_name == "UICOMP_overcrown") return std::make_unique<Norvik::UICOMP_overcrown>();
    if (class_name == "UICOMP_face_offset") return std::make_unique<Norvik::UICOMP_face_offset>();
    if (class_name == "UICOMP_block") return std::make_unique<UICOMP_block_s>();
    if (class_name == "UICOMP_shell") return std::make_unique<UICOMP_hollow_s>();
    if (class_name == "UICOMP_body_taper" || class_name == "Norvik::ModlFeatureUI::DraftBody")
        return std::make_unique<UICOMP_body_taper_s>();
    if (class_name == "Norvik::ModlFeatureUI::Scale") return std::make_unique<Norvik::UICOMP_scale>();
    if (class_name == "Norvik::ModlFeatureUI::Thicken") return std::make_unique<Norvik::UICOMP_thicken_sheet>();
    return std::make_unique<Norvik::UIFW_Component>();
}

std::map<std::string, Binding> host_bindings() {
    std::map<std::string, Binding> bindings;
    for (const auto& row : host_components) {
        Binding& b = bindings[row.class_name];
        if (row.create_entry) b.create = {row.create_entry, row.create_form};
        if (row.edit_entry) b.edit = {row.edit_entry, row.edit_form};
    }
    return bindings;
}

std::map<std::string, Binding>& bindings() {
    static std::map<std::string, Binding> all = host_bindings();
    return all;
}

const hx::StateRegistrar reset_bindings{"command bindings", [] { bindings() = host_bindings(); }};

const Entry* entry_of(const std::string& class_name, CommandMode mode) {
    auto it = bindings().find(class_name);
    if (it == bindings().end()) return nullptr;
    const Entry& e = mode == CommandMode::edit ? it->second.edit : it->second.create;
    return e.name.empty() ? nullptr : &e;
}

// The host's arguments of each form, in the order the entry takes them.
std::vector<hx::entry::Argument> form_arguments(CommandForm form, Norvik::UIFW_Component* component, int* response) {
    using hx::entry::ArgumentKind;
    hx::entry::Argument c{.kind = ArgumentKind::component, .component = component};
    hx::entry::Argument f{.kind = component->feature ? ArgumentKind::feature : ArgumentKind::null,
                          .feature = component->feature};
    const hx::entry::Argument r{.kind = ArgumentKind::response, .response = response};
    switch (form) {
        case CommandForm::component: return {c};
        case CommandForm::component_response: return {c, r};
        case CommandForm::component_feature_response:
        case CommandForm::component_feature_response_status: return {c, f, r};
        case CommandForm::feature_component: return {f, c};
        case CommandForm::feature_expressions_mode_reselect:
        case CommandForm::component_rule_placement:
        case CommandForm::component_feature_response_journal: return {};
    }
    return {};
}

// The rule-language placement's arguments: the entry the component asks
// for, the text and the part it answers in. The component keeps the text
// (event `udf-zv.rule-text` {text}, "none" when none came) and gives the
// loaded part back once it has created the feature from the text.
int call_rule_placement_entry(const std::string& name, void* address, Norvik::UIFW_Component* component) {
    using hx::entry::ArgumentKind;
    auto* zv = dynamic_cast<Norvik::UICOMP_udf_zv*>(component);
    if (zv == nullptr) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no rule-language component");
    char* text = nullptr;
    tag_t loaded = NULL_TAG;
    const auto text_argument = [](const std::string& t) {
        return hx::entry::Argument{.kind = ArgumentKind::text, .text = t.c_str()};
    };
    const std::vector<hx::entry::Argument> arguments = {
        {.kind = ArgumentKind::component, .component = component},
        text_argument(zv->name),
        text_argument(zv->library),
        text_argument(zv->application),
        {.kind = ArgumentKind::text_out, .text_out = &text},
        {.kind = ArgumentKind::block, .block = &loaded},
    };
    int answer = 0;
    try {
        answer = hx::entry::call(name, address, arguments);
    } catch (...) {
        SM_free(text);  // a text written before the entry raised is still the component's
        throw;
    }
    hx::journal().add_event("udf-zv.rule-text", std::vector<std::string>{text != nullptr ? text : "none"});
    SM_free(text);
    if (loaded != NULL_TAG && loaded != CONTEXT_ask_work_part()) PART_unload(loaded, 1, 1, nullptr);
    return answer;
}

// The enlarge drag's arguments: the feature, its five enlarge expressions
// (none for a feature that is no enlarge feature), mode 1 to edit it, and
// the reselect word.
int call_enlarge_entry(const std::string& name, void* address, Norvik::UIFW_Component* component) {
    using hx::entry::ArgumentKind;
    tag_t exps[5] = {};
    int form = 0, natural = 1;
    double box[4] = {};
    if (component->feature != nullptr)
        SS_PARMS_ask_enlarge(FREC_ask_parms_of_frec(component->feature), exps, &form, &natural, box);
    int reselect = 0;
    const std::vector<hx::entry::Argument> arguments = {
        {.kind = component->feature ? ArgumentKind::feature : ArgumentKind::null, .feature = component->feature},
        {.kind = ArgumentKind::block, .block = exps},
        {.kind = ArgumentKind::value, .value = component->feature ? 1 : 0},
        {.kind = ArgumentKind::response, .response = &reselect},
    };
    return hx::entry::call(name, address, arguments);
}

// The edit entry that may answer a journal text besides its response.
int call_journal_entry(const std::string& class_name, const std::string& name, void* address,
                       Norvik::UIFW_Component* component) {
    using hx::entry::ArgumentKind;
    int response = 0;
    char* text = nullptr;
    const std::vector<hx::entry::Argument> arguments = {
        {.kind = ArgumentKind::component, .component = component},
        {.kind = component->feature ? ArgumentKind::feature : ArgumentKind::null, .feature = component->feature},
        {.kind = ArgumentKind::response, .response = &response},
        {.kind = ArgumentKind::text_out, .text_out = &text},
    };
    int returned = 0;
    try {
        returned = hx::entry::call(name, address, arguments);
    } catch (...) {
        SM_free(text);
        throw;
    }
    if (text != nullptr) hx::journal().add_event("command.journal", std::vector<std::string>{class_name, text});
    SM_free(text);
    return returned != 0 ? returned : response;
}

// Through the entry's declared type; the answer as the form gives it.
int call_entry(const std::string& class_name, const std::string& name, void* address, CommandForm form,
               Norvik::UIFW_Component* component) {
    if (form == CommandForm::component_feature_response_journal)
        return call_journal_entry(class_name, name, address, component);
    if (form == CommandForm::feature_expressions_mode_reselect) return call_enlarge_entry(name, address, component);
    if (form == CommandForm::component_rule_placement) return call_rule_placement_entry(name, address, component);
    int response = 0;
    const int returned = hx::entry::call(name, address, form_arguments(form, component, &response));
    switch (form) {
        case CommandForm::component:
        case CommandForm::feature_component: return returned;
        case CommandForm::component_response:
        case CommandForm::component_feature_response: return response;
        case CommandForm::component_feature_response_status: return returned != 0 ? returned : response;
        case CommandForm::feature_expressions_mode_reselect:
        case CommandForm::component_rule_placement:
        case CommandForm::component_feature_response_journal: return returned;
    }
    return response;
}

}  // namespace

namespace hx {

void bind_command(const std::string& class_name, const std::string& entry, CommandForm form, CommandMode mode) {
    Binding& b = bindings()[class_name];
    if (mode != CommandMode::edit) b.create = {entry, form};
    if (mode != CommandMode::create) b.edit = {entry, form};
}

bool command_bound(const std::string& class_name, CommandMode mode) {
    if (mode == CommandMode::both) return command_bound(class_name, CommandMode::create) || command_bound(class_name, CommandMode::edit);
    const Entry* e = entry_of(class_name, mode);
    return e != nullptr && loader::library_export(e->name) != nullptr;
}

std::string command_entry(const std::string& class_name, CommandMode mode) {
    if (mode == CommandMode::both) {
        std::string create = command_entry(class_name, CommandMode::create);
        return create.empty() ? command_entry(class_name, CommandMode::edit) : create;
    }
    const Entry* e = entry_of(class_name, mode);
    return e ? e->name : std::string();
}

bool run_bound_command(const std::string& class_name, CommandMode mode, void* object, void* user_data, int* answer) {
    const Entry* e = entry_of(class_name, mode);
    if (e == nullptr) return false;
    const Entry entry = *e;  // the entry may bind other commands while it runs
    void* address = loader::library_export(entry.name);
    if (address == nullptr) {
        // The component's entry is not in the loaded library: the host's
        // component has nothing to run and says so, never a silent OK.
        journal().add_event("command.no-method", {class_name, entry.name});
        *answer = FMI_ERR_NO_METHOD;
        journal().add_event("command.answer", {class_name, std::to_string(*answer)});
        return true;
    }
    std::unique_ptr<Norvik::UIFW_Component> component = make_component(class_name, mode);
    component->feature = static_cast<Norvik::FEATURE_RECORD*>(object);
    component->user_data = user_data;
    journal().add_event("command.run", {class_name, entry.name});
    try {
        *answer = call_entry(class_name, entry.name, address, entry.form, component.get());
    } catch (const hx::entry::EntryError& e) {
        // Never called through a guessed type: the host reports it as its
        // own fault and the command ends.
        ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "command %s: %s", class_name.c_str(), e.what());
    }
    journal().add_event("command.answer", {class_name, std::to_string(*answer)});
    return true;
}

}  // namespace hx
