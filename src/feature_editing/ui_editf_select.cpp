// The Edit Feature commands that select features and hand them to the host:
// Suppress Feature with its warning about features that expressions
// control, Show and Hide Feature Parents, Edit Sketch, Set WCS at a datum
// coordinate system and Replace with Independent Sketch.
#include <algorithm>
#include <string>
#include <vector>

#include "feature_editing/ui_editf_commands.h"
#include "feature_editing/ui_editf_marks.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdialog/pscm.h"
#include "hxdialog/sel.h"
#include "hxdialog/uifw.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodelcore/shd.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxnavigator/partnav.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"

namespace brevel::editf {

std::vector<Norvik::FEATURE_RECORD*> feature_parents(Norvik::FEATURE_RECORD* feature) {
    std::vector<Norvik::FEATURE_RECORD*> parents;
    Norvik::OM::Set* set = OM_create_set();
    if (set == nullptr) return parents;
    ScopeExit delete_set{[set] { OM_delete_object(set); }};
    if (FMI_invoke_ask_parents(feature, 0, set) != 0) return parents;
    int count = 0;
    Norvik::OM::Object** members = nullptr;
    ScopeExit free_members{[&members] { SM_free(members); }};
    if (OM_flatten_set(set, &count, &members) != 0) return parents;
    for (int i = 0; i < count; ++i)
        if (auto* parent = dynamic_cast<Norvik::FEATURE_RECORD*>(members[i])) parents.push_back(parent);
    return parents;
}

std::string suppressed_feature_line(Norvik::FEATURE_RECORD* feature) {
    char* name = nullptr;
    char* variable = nullptr;
    brevel::ScopeExit free_texts{[&] {
        SM_free(variable);
        SM_free(name);
    }};
    name = get_proper_feature_name(feature);
    variable = EXP_ask_var_name_of_exp(SUP_ask_suppress_exp(feature));
    std::string line = std::string(name ? name : "") + "{" + (variable ? variable : "") + "}";
    return line;
}

}  // namespace brevel::editf

namespace {

using brevel::ScopeExit;
using Frecs = std::vector<Norvik::FEATURE_RECORD*>;

constexpr int kOk = 3, kApply = 5;
constexpr int kMostAffectedLines = 10;

// The features the user chose in the host's feature selection (a host
// block, freed with the command's list).
struct ChosenFeatures {
    Norvik::FEATURE_RECORD** features = nullptr;
    int count = 0;
    int response = 0;
    ~ChosenFeatures() { SM_free(features); }
    bool chosen() const { return (response == kOk || response == kApply) && count > 0; }
    std::vector<tag_t> tags() const {
        std::vector<tag_t> out;
        for (int i = 0; i < count; ++i) out.push_back(features[i]->Tag());
        return out;
    }
};

// The browsing commands' selection: no cue, title or button of their own.
void select_browseable(ChosenFeatures& chosen) {
    char name_filter[UI_MODL_FREC_NAME_CAPACITY] = "*";
    UI_MODL_frec_selection("", "", "", filter_select_browseable_feature, filter_select_browseable_feature, nullptr,
                           false, name_filter, &chosen.features, &chosen.count, &chosen.response);
}

// --- Suppress Feature -----------------------------------------------------

// Suppressed only while its expression is 0, and the expression is 1 now.
bool held_by_expression(Norvik::FEATURE_RECORD* feature) {
    const tag_t exp = SUP_ask_suppress_exp(feature);
    double value = 0;
    return exp != NULL_TAG && EXP_ask_value_of_exp(exp, &value) == 0 && value == 1.0;
}

bool in_list(const Frecs& list, const Norvik::FEATURE_RECORD* feature) {
    return std::find(list.begin(), list.end(), feature) != list.end();
}

// Whether a chain of parents suppressed by the same operation covers the
// feature: the user then meant to suppress it with them. `visited` holds
// the parents walked for this feature (the feature itself first).
bool covered(Norvik::FEATURE_RECORD* feature, const Frecs& suppressed, Frecs& visited) {
    for (Norvik::FEATURE_RECORD* parent : brevel::editf::feature_parents(feature)) {
        if (in_list(visited, parent)) continue;
        visited.push_back(parent);
        if (!in_list(suppressed, parent)) return false;
        if (!held_by_expression(parent)) return true;
        if (covered(parent, suppressed, visited)) return true;
    }
    return false;
}

// Features an expression keeps unsuppressed that the suppression would take
// along without a parent chain covering them.
Frecs affected_by_suppression(const Frecs& suppressed) {
    Frecs affected;
    for (Norvik::FEATURE_RECORD* feature : suppressed) {
        if (!held_by_expression(feature) || in_list(affected, feature)) continue;
        // One visited list per feature: a list shared by all would skip a
        // parent another feature's walk visited and list a covered feature.
        Frecs visited{feature};
        if (!covered(feature, suppressed, visited)) affected.push_back(feature);
    }
    return affected;
}


// "&No" refuses the suppression.
bool user_declines(const Frecs& affected) {
    std::vector<std::string> lines{
        "This operation will change the suppression status\nof features that are controlled by expressions.",
        "This could alter your design intent.",
        "Do you want to continue?",
        " ",
        "Features affected:",
        " "};
    for (std::size_t i = 0; i < affected.size() && i < kMostAffectedLines; ++i) lines.push_back(brevel::editf::suppressed_feature_line(affected[i]));
    if (affected.size() > kMostAffectedLines) lines.push_back("..........");
    std::vector<const char*> texts;
    for (const std::string& line : lines) texts.push_back(line.c_str());
    static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
    return mtWarningDialog("Suppress Feature", texts.data(), static_cast<int>(texts.size()), false, &yes_no) == -3;
}

void suppress_chosen(const ChosenFeatures& chosen) {
    int mark = CMERR_set_undo_mark("Suppress Feature");
    ScopeExit take_back{[&mark] {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark);
    }};
    const std::vector<tag_t> tags = chosen.tags();
    // The host's own code is reported: the command has no error of its own.
    if (const int status = JA_FEATURE_suppress_features(CONTEXT_ask_work_part(), chosen.count, tags.data())) {
        cmerr(status);
        take_back.end();
        return;
    }
    take_back.release();
}

// --- Edit Sketch ------------------------------------------------------------

constexpr int kFeatureSelectionType = 205;

// Edits the sketch through Edit with Rollback from the persistent selection;
// `mark` is the command's "Edit Sketch" mark.
void edit_sketch(Norvik::FEATURE_RECORD* sketch, int mark) {
    if (!SKET_is_a_sketch_frec(sketch) || !SKET_is_sketch_editable(FREC_ask_body_eid_p(sketch))) return;
    SEL_PSCM_clear_psls(1, 0, 1, 1);
    SEL_selected_object_s record{};
    SEL_initialize_selected_object(&record, sketch->Tag(), 0, 0);
    record.type = kFeatureSelectionType;
    SEL_add_to_list(SEL_ask_persistent_context(), &record);
    UI_EDITF_edit_with_rollback();
    // What the edit kept under marks of its own goes under "Edit Sketch".
    const int newest = JA_SESSION_get_newest_visible_undo_mark();
    if (newest != 0 && newest != mark)
        if (const int status = JA_SESSION_delete_undo_mark(newest, nullptr))
            brevel::editf::raise_mark_not_deleted("ui_editf", status);
}

// --- Replace with Independent Sketch ----------------------------------------

constexpr const char* kReplaceWithSketch = "Norvik::ModlFeatureUI::ReplaceWithIndependentSketch";

// The feature the selected object converts, or null when it converts none.
Norvik::FEATURE_RECORD* convertible_feature(tag_t object, tag_t work_part) {
    if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
    if (object == NULL_TAG || PART_ask_part_of_object(object) != work_part) return nullptr;
    if (Norvik::FEATURE_RECORD* feature = FREC_ask_frec_of_tag(object))
        return Norvik::ModlFeature::SketchConverter::IsValid(object) ? feature : nullptr;
    if (RM_ask_entity_type(object) == ENTITY_TYPE_SKETCH) return MODL_ask_feature_of_rm_entity(object);
    return nullptr;
}

}  // namespace

int UI_MODL_filter_for_suppress(Norvik::CM_LIST* features, int, int* answer) {
    if (answer == nullptr) return 1;
    *answer = 0;
    if (features == nullptr) return 0;
    // The chosen features with those the suppression takes along, in a list
    // of the command's own: the host's list stays as the host made it.
    Norvik::CM_LIST* along = CM_create_list();
    if (along == nullptr) return 1;
    ScopeExit delete_along{[along] { CM_delete_list(along); }};
    for (int i = 0; i < features->count; ++i)
        if (CM_append_node(along, features->nodes[i]) != 0) return 1;
    if (SUP_get_features_to_suppress(nullptr, along) != 0 || along->count == 0) return 0;
    const Frecs suppressed(along->nodes, along->nodes + along->count);
    const Frecs affected = affected_by_suppression(suppressed);
    if (!affected.empty() && user_declines(affected)) *answer = 1;
    return 0;
}

void UI_EDITF_suppress() {
    char name_filter[UI_MODL_FREC_NAME_CAPACITY] = "*";
    bool repeat = false;
    for (int response = kApply; response == kApply;) {
        ChosenFeatures chosen;
        UI_MODL_frec_selection("Select one or more features to suppress", "Suppress Feature", "List Dependents",
                               filter_suppress_feature, filter_suppress_feature, UI_MODL_filter_for_suppress, repeat,
                               name_filter, &chosen.features, &chosen.count, &chosen.response);
        response = chosen.response;
        repeat = response == kApply;
        if (chosen.chosen()) suppress_chosen(chosen);
    }
}

void UI_EDITF_show_parents() {
    ChosenFeatures chosen;
    select_browseable(chosen);
    if (!chosen.chosen()) return;
    // Whether the parents' curves may go to the work layer is the host's
    // answer of a call the stand-in does not have: they stay where they are.
    const logical to_work_layer = false;
    CMERR_set_undo_mark("Show Feature Parents");
    for (int i = 0; i < chosen.count; ++i)
        if (SHD_feature_one_parent_is_hidden(1, 1, chosen.features[i]))
            if (const int status = JA_FEATURE_show_parents(chosen.features[i]->Tag(), to_work_layer)) cmerr(status);
}

void UI_EDITF_hide_parents() {
    ChosenFeatures chosen;
    select_browseable(chosen);
    if (!chosen.chosen()) return;
    CMERR_set_undo_mark("Hide Feature Parents");
    for (int i = 0; i < chosen.count; ++i)
        if (SHD_feature_one_parent_is_shown(1, 1, chosen.features[i]))
            if (const int status = JA_FEATURE_hide_parents(chosen.features[i]->Tag())) cmerr(status);
}

void UI_EDITF_sketch_profile() {
    ChosenFeatures chosen;
    select_browseable(chosen);
    if (!chosen.chosen()) return;
    int mark = 0;
    ScopeExit take_back{[&mark] {
        if (mark == 0) return;
        const int held = mark;
        mark = 0;
        brevel::end_all([held] { JA_SESSION_undo_to_mark(held, "Edit Sketch"); },
                        [held] { JA_SESSION_delete_undo_mark(held, "Edit Sketch"); });
    }};
    for (int i = 0; i < chosen.count; ++i) {
        Norvik::FEATURE_RECORD* feature = chosen.features[i];
        if (Norvik::FEATURE_RECORD* master = ISET_ask_initial_master_of_ins(feature)) feature = master;
        Norvik::FEATURE_RECORD* sketch = FREC__ask_sketch_of_section(feature, false, nullptr);
        if (sketch == nullptr) continue;
        JA_SESSION_set_undo_mark(1, "Edit Sketch", &mark);
        edit_sketch(sketch, mark);
    }
    take_back.release();
}

void UI_EDITF_set_wcs_to_datum_csys() {
    ChosenFeatures chosen;
    select_browseable(chosen);
    if (chosen.count == 0 || !DATUM_CSYS_is_csys_frec(chosen.features[0])) return;
    int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Set WCS at CSYS");
    ScopeExit take_back{[&mark] {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark);
    }};
    const int status = JA_DATUM_CSYS_set_wcs_at_csys(chosen.features[0]->Tag());
    if (status == 0) return take_back.release();
    // The model goes back to the mark once, before the user reads why.
    const int held = mark;
    mark = 0;
    brevel::end_all([held] { UNDO_QJ_undo_to_mark(held, "Set WCS at CSYS"); },
                    [held] { UNDO_QJ_delete_mark(held, "Set WCS at CSYS"); });
    const char* lines[] = {"The following error was encountered:", ERROR_decode(status)};
    mtErrorDialog("Set WCS to datum CSYS", lines, 2, false, nullptr);
}

void UI_EDITF_replace_with_independent_sketch() {
    SEL_list_s* selection = SEL_ask_persistent_context();
    if (selection == nullptr) return;
    int count = 0;
    tag_t* tags = nullptr;
    ScopeExit free_tags{[&tags] { SM_free(tags); }};
    if (SEL_ask_num_objects_in_list(selection) > 0) SEL_ask_tags_in_list(selection, &count, &tags);
    const tag_t work_part = CONTEXT_ask_work_part();
    std::vector<Norvik::FEATURE_RECORD*> features;
    for (int i = 0; i < count; ++i) {
        Norvik::FEATURE_RECORD* feature = convertible_feature(tags[i], work_part);
        if (feature == nullptr) {
            features.clear();
            break;
        }
        features.push_back(feature);
    }
    if (features.empty()) {
        UIFW_create_command(kReplaceWithSketch, nullptr, nullptr);
        return;
    }
    if (const int status = PARTNAV__replace_with_independent_sketch(static_cast<int>(features.size()), features.data()))
        cmerr(status);
}
