// The wizard's Expressions page: a tree of the definition's features with
// the expressions that may become inputs (each once, under the oldest
// feature that reaches it), the list of input expressions with their
// prompts, and each input's rule: none, a whole-number or number range, or
// a list of values.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/item_builders.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxfeature/frec_relations.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/iset.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/parm_constraint.h"
#include "hxmodel/reorder.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxroute/route.h"
#include "udf/udf_value_texts.h"
#include "udf/udfwiz_pages.h"

namespace {

// Besides matching kRows, the order matters from WHOLE_LABEL to OPTIONS: show_only shows one
// unbroken stretch of these items, so each rule's fields must stay next to each other.
enum Item { TOP = 0, TREE_TITLE, LIST_TITLE, TREE, LIST, UP, DOWN, ADD, REMOVE, PROMPT, SEPARATOR, RULE,
            WHOLE_LABEL, WHOLE_MIN, WHOLE_MAX, NUMBER_LABEL, REAL_MIN, REAL_MAX, OPTIONS_LABEL, DONE, OPTIONS, ITEM_COUNT };
constexpr UDFWIZ_item_row_s kRows[ITEM_COUNT] = {
    {MT_LABEL_ITEM, nullptr, nullptr},
    {MT_LABEL_ITEM, "Available Expressions", nullptr},
    {MT_LABEL_ITEM, "User Editable Expressions", nullptr},
    {MT_TREE_LIST_ITEM, nullptr, nullptr},
    {MT_LIST_ITEM, nullptr, nullptr},
    {MT_BUTTON_ITEM, "Move Expression Up", "arrowup_sc"},
    {MT_BUTTON_ITEM, "Move Expression Down", "arrowdown_sc"},
    {MT_BUTTON_ITEM, "Add Expression", "arrowright_sc"},
    {MT_BUTTON_ITEM, "Remove Expression", "arrowleft_sc"},
    {MT_TEXT_ITEM, nullptr, nullptr},
    {MT_SEPARATOR_ITEM, nullptr, nullptr},
    {MT_OPTION_MENU_ITEM, "Expression Rules", nullptr},
    {MT_LABEL_ITEM, "Whole Number Range", nullptr},
    {MT_INTEGER_ITEM, "Minimum", nullptr},
    {MT_INTEGER_ITEM, "Maximum", nullptr},
    {MT_LABEL_ITEM, "Number Range", nullptr},
    {MT_REAL_ITEM, "Minimum", nullptr},
    {MT_REAL_ITEM, "Maximum", nullptr},
    {MT_LABEL_ITEM, "Value Options", nullptr},
    {MT_BUTTON_ITEM, "Done", "checkall_lc"},
    {MT_MULTILINE_TEXT_ITEM, nullptr, nullptr},
};
// The position is the rule's value: the menu hands back the index, and it is stored as exp_rule
// and compared with the UDFWIZ_RULE constants.
constexpr const char* kRules[] = {"None", "By Whole Number Range", "By Number Range", "By Options"};
// Marks limits that were never set. show_rule tests the maximum for this text and replaces both
// limits the first time a range rule is chosen.
constexpr const char* kUninitialised = "to be initialized";
constexpr int kPromptSize = 256;
// The room for one option value, terminator included, so an option has at most 255 characters.
constexpr int kValueSize = 256;
constexpr std::size_t kRowTextSize = 133;
constexpr int kLabelSize = 1024;
constexpr const char* kDuplicateKey = "Assemblies_Deform_WarnUserOfDuplicateExpression";
constexpr const char* kDuplicateText =
    "The deformable part already has an input expression with the entered name.\nDuplicate expression names may "
    "give unexpected Deformation results.\nTo avoid this, enter a unique expression name.";

// The page while it shows.
struct ExpressionsPage {
    // The record being edited, borrowed from the wizard; this structure lives only as long as one
    // showing of the page.
    UDFWIZ__data_ui_t* data = nullptr;
    DLG_cb_data_s* dialog = nullptr;
    // Tree nodes are known by their tags. This map leads from an expression's node to the feature
    // above it, which add_selected_rows needs in order to find the prompt.
    std::unordered_map<tag_t, tag_t> parent_row;      // an expression row's feature row
    std::unordered_set<tag_t> shown;                  // the expressions that have a row
    std::unordered_map<tag_t, FEATURE_RECORD_p_t> feature_rows;
    // An index into the record's exps and at the same time the row in the list, since rebuild_list
    // writes the rows in array order; -1 means none.
    int selected = -1;                                // the selected record
};

ExpressionsPage& page_of(void* client) { return *static_cast<ExpressionsPage*>(client); }

// A missing record or one without an expression gives NULL_TAG, so callers need no check of their
// own.
tag_t exp_tag(const UDFS_exp_t* e) { return e && e->expression ? EXP_ask_exp_of_object(e->expression) : NULL_TAG; }

std::string var_name(tag_t exp) {
    char* name = EXP_ask_var_name_of_exp(exp);
    std::string text = name ? name : "";
    SM_free(name);
    return text;
}

template <typename T>
void free_array(T* array) {
    SM_free(array);
}
void free_texts(char** texts, int count) {
    for (int i = 0; texts != nullptr && i < count; ++i) SM_free(texts[i]);
    SM_free(texts);
}

bool generic_non_constant(tag_t object) {
    return object != NULL_TAG && EXP_ask_object_of_exp(object) != nullptr && !EXP_is_const_exp(object);
}

// The first generic, non-constant expression in a constraint's tree.
tag_t expression_of_constraint(tag_t constraint) {
    // Stays NULL_TAG when the constraint's tree holds no such expression; add in
    // expressions_of_feature drops that value.
    tag_t found = NULL_TAG;
    CM_traverse_object(
        constraint,
        [](tag_t object, void* data) -> logical {
            // True lets the traversal go on to the next object; the false below ends it at the
            // first match.
            if (!generic_non_constant(object)) return true;
            *static_cast<tag_t*>(data) = object;
            return false;
        },
        &found);
    return found;
}

bool is_constraint(tag_t object) { return OM_check_tag_class(object, Norvik::PARM_CONSTRAINTClassId); }

// The feature's own expressions and their descriptions (an instance's of
// its initial master), then an array's spacing: a linear array's two
// offsets, a circular array's angle while it evaluates.
struct OwnExpressions {
    // Two parallel lists: the description at an index belongs to the expression at that index.
    // Entries must be added to both or to neither, as add does when it ignores a null tag.
    std::vector<tag_t> exps;
    std::vector<std::string> descriptions;

    void add(tag_t exp, const char* description) {
        if (exp == NULL_TAG) return;
        exps.push_back(exp);
        descriptions.emplace_back(description);
    }
};

// A feature that is neither kind of array adds nothing, and neither does a linear array whose
// offsets cannot be read. The fixed descriptions later serve as the prompts of these expressions.
void add_array_spacing(FEATURE_RECORD_p_t feature, OwnExpressions& own) {
    if (ISET_is_a_linear_iset_frec(feature)) {
        tag_t offsets[2] = {NULL_TAG, NULL_TAG};
        if (ISET_linear_ask_offset_exps(feature, offsets) != 0) return;
        own.add(offsets[0], "XC Offset");
        own.add(offsets[1], "YC Offset");
    } else if (ISET_is_a_circular_iset_frec(feature)) {
        tag_t angle = NULL_TAG;
        if (ISET_circular_ask_angle_exp(feature, &angle) == 0 && angle != NULL_TAG && EXP_is_exp_valid(angle))
            own.add(angle, "Angle");
    }
}

OwnExpressions own_expressions(FEATURE_RECORD_p_t feature) {
    // An instance takes its expressions from its initial master; if there is none, the feature
    // itself is asked. The spacing further down is read from the feature passed in, not from the
    // master.
    FEATURE_RECORD_p_t source =
        ISET_is_an_instance_frec(feature) ? ISET_ask_initial_master_of_ins(feature) : feature;
    OwnExpressions own;
    int count = 0;
    tag_t* exps = nullptr;
    char** labels = nullptr;
    FMI_invoke_ask_exps(source ? source : feature, &count, &exps, &labels);
    for (int i = 0; i < count; ++i) {
        own.exps.push_back(exps[i]);
        // The description list is kept as long as the expression list, with empty text where there
        // is no label; prompt_of then falls back to the variable name.
        own.descriptions.emplace_back(labels && labels[i] ? labels[i] : "");
    }
    free_array(exps);
    free_texts(labels, count);
    add_array_spacing(feature, own);
    return own;
}

// True when the face the feature is positioned on is one of the definition's references. Without
// references the search range is empty and the answer is false.
bool positioned_on_reference(UDFWIZ__data_ui_t* d, FEATURE_RECORD_p_t feature) {
    const tag_t face = RPO_ask_link_face_of_frec(feature, 0);
    return face != NULL_TAG && std::find(d->ref_tags, d->ref_tags + d->num_refs, face) != d->ref_tags + d->num_refs;
}

// Collects the candidates in a fixed order: the suppression expression, the feature's own ones or
// else those among its parents, then the positioning dimensions. The first occurrence sets the
// place and repeats are dropped, so the order of the tree rows stays stable.
std::vector<tag_t> expressions_of_feature(UDFWIZ__data_ui_t* d, FEATURE_RECORD_p_t feature) {
    std::vector<tag_t> set;
    const auto add = [&set](tag_t exp) {
        if (exp != NULL_TAG && std::find(set.begin(), set.end(), exp) == set.end()) set.push_back(exp);
    };
    add(SUP_ask_suppress_exp(feature));
    int child_count = 0;
    tag_t* children = nullptr;
    FMI_invoke_ask_rm_children(feature, &child_count, &children);
    // Children the feature reports are kept out of its own expressions and its parents. The set is
    // copied so that the host's array can be freed at once.
    const std::set<tag_t> excluded(children, children + child_count);
    free_array(children);
    const OwnExpressions own = own_expressions(feature);
    std::vector<tag_t> positioning;
    // When the feature sits on a face that is itself a reference, its positioning dimensions are
    // not offered, and the list stays empty.
    if (!positioned_on_reference(d, feature)) {
        int count = 0;
        tag_t* exps = nullptr;
        RPO_ask_dim_exp_of_feat(feature, &count, &exps);
        positioning.assign(exps, exps + count);
        free_array(exps);
    }
    // The parents are consulted only for a feature without expressions of its own. A route sweep
    // is the exception: it stays in this branch even with an empty list, so its parents are not
    // searched.
    if (!own.exps.empty() || ROUTE_is_route_sweep(feature)) {
        for (tag_t exp : own.exps) {
            // A constraint is not offered itself; the expression found inside it takes its place,
            // and prompt_of later recognises it by the same search.
            if (generic_non_constant(exp) && excluded.count(exp) == 0)
                add(exp);
            else if (is_constraint(exp))
                add(expression_of_constraint(exp));
        }
    } else {
        int count = 0;
        tag_t* parents = nullptr;
        CMCP_ask_parent_of_frec(feature, &count, &parents);
        brevel::ScopeExit free_parents([parents] { free_array(parents); });
        for (int i = 0; i < count; ++i)
            if (generic_non_constant(parents[i]) && excluded.count(parents[i]) == 0) add(parents[i]);
    }
    for (tag_t exp : positioning) add(exp);
    // The filter runs last so that it covers every source above: an expression locked against
    // editing cannot become an input.
    set.erase(std::remove_if(set.begin(), set.end(), [](tag_t exp) { return EXP_is_edit_locked(exp); }), set.end());
    return set;
}

// The prompt a new input expression takes; first match wins.
std::string prompt_of(FEATURE_RECORD_p_t feature, tag_t exp) {
    // The feature's own expressions are tried first, then the positioning ones, and at last the
    // variable name alone. An own expression p7 described as "Depth" gets "Depth"; with an empty
    // description it gets "p7". One found inside a constraint gets "Diameter".
    const OwnExpressions own = own_expressions(feature);
    for (std::size_t i = 0; i < own.exps.size(); ++i) {
        if (own.exps[i] == exp) return own.descriptions[i].empty() ? var_name(exp) : own.descriptions[i];
        if (is_constraint(own.exps[i]) && expression_of_constraint(own.exps[i]) == exp) return "Diameter";
    }
    int count = 0;
    tag_t* exps = nullptr;
    char** descriptions = nullptr;
    RPO_ask_exp_desc_of_frec(feature, &count, &exps, &descriptions);
    std::string description;
    // Kept apart from the description, because a match with empty text must still end the search
    // and use the variable name.
    bool matched = false;
    for (int i = 0; i < count && !matched; ++i)
        if (exps[i] == exp) {
            matched = true;
            description = descriptions[i] ? descriptions[i] : "";
        }
    free_array(exps);
    free_texts(descriptions, count);
    if (matched) return description.empty() ? var_name(exp) : description;
    // A parent that is this expression is named by its variable name, as is
    // any other expression.
    return var_name(exp);
}

int record_of(UDFWIZ__data_ui_t* d, tag_t exp) {
    for (int i = 0; i < d->num_exps; ++i)
        if (exp_tag(d->exps[i]) == exp) return i;
    return -1;
}

// The range check covers both -1 and an index left over after the array has shrunk; callers take
// null as nothing selected.
UDFS_exp_t* selected_record(ExpressionsPage& p) {
    return p.selected >= 0 && p.selected < p.data->num_exps ? p.data->exps[p.selected] : nullptr;
}

void show_rule(ExpressionsPage& p);

// Brings the record and the list into line with the tree. Records are packed in place and the
// selection follows its record: with A, B, C, where B has lost its row and C is selected at 2, B
// is freed, C moves to 1 and the selection becomes 1. If the selected record itself is dropped,
// the selection becomes -1.
void rebuild_list(ExpressionsPage& p) {
    UDFWIZ__data_ui_t* d = p.data;
    mtDeleteAllListItems(p.dialog, UDFWIZ__item(LIST));
    // Records whose expression left the tree go: their features left the definition.
    int kept = 0;
    for (int i = 0; i < d->num_exps; ++i) {
        if (p.shown.count(exp_tag(d->exps[i])) == 0) {
            UDFWIZ__free_exp(d->exps[i]);
            if (p.selected == i) p.selected = -1;
            continue;
        }
        if (p.selected == i) p.selected = kept;
        d->exps[kept++] = d->exps[i];
    }
    d->num_exps = kept;
    std::vector<std::string> rows;
    for (int i = 0; i < d->num_exps; ++i) {
        // The row reads "%s -> %s", cut to 132 characters.
        std::string text = var_name(exp_tag(d->exps[i])) + " -> " + d->exps[i]->prompt;
        if (text.size() > kRowTextSize - 1) text.resize(kRowTextSize - 1);
        rows.push_back(std::move(text));
    }
    // The pointers are taken only after all rows are in place, because a growing vector moves its
    // strings and would invalidate them.
    std::vector<const char*> texts;
    for (const std::string& r : rows) texts.push_back(r.c_str());
    mtInsertListItems(p.dialog, UDFWIZ__item(LIST), -1, static_cast<int>(texts.size()), texts.data());
    if (p.selected >= 0) mtSelectFromListItem(p.dialog, UDFWIZ__item(LIST), p.selected);
}

// Adds expression rows under a feature row: the expression, then what its
// formula uses; an expression shown already is skipped with all below it.
void add_expression_rows(ExpressionsPage& p, tag_t feature_row, tag_t exp) {
    // This check also ends the recursion: an expression is entered in shown before its formula is
    // followed, so one reached again, even through itself, adds nothing more.
    if (exp == NULL_TAG || p.shown.count(exp) != 0) return;
    p.shown.insert(exp);
    char* formula_text = EXP_ask_exp_str_of_exp(exp);
    const std::string formula = formula_text ? formula_text : "";
    SM_free(formula_text);
    const std::string name = var_name(exp);
    char label[kLabelSize];
    std::snprintf(label, sizeof label, "%s = %s", name.c_str(), formula.c_str());
    // Only a node the tree accepted gets a parent entry. The expression still counts as shown if
    // the node failed, so its record is not dropped by rebuild_list.
    if (label[0] != '\0' && p.data->exp_tree->AddNode(feature_row, exp, label, Norvik::EASYTL_APPEND) == 0)
        p.parent_row[exp] = feature_row;
    int count = 0;
    char** vars = nullptr;
    EXP_ask_vars_of_exp_str(formula.c_str(), &count, &vars);
    std::vector<std::string> names(vars, vars + count);
    free_texts(vars, count);
    // Expressions used by the formula go under the same feature row, not under the expression: for
    // p3 = p1 + p2, the rows p3, p1 and p2 are siblings. The names were copied beforehand so that
    // the host's array is not held through the recursion.
    for (const std::string& var : names)
        add_expression_rows(p, feature_row, EXP_generic_ask_exp_of_var(CONTEXT_ask_work_part(), var.c_str()));
}

void tree_event_cb(Norvik::EASYTL_app*, void* client, tag_t, int event);

void build_tree(ExpressionsPage& p) {
    UDFWIZ__data_ui_t* d = p.data;
    // The page may be built again while it shows: the tree is made anew.
    if (Norvik::EASYTL_app* old = d->exp_tree) {
        // Cleared before the old tree is destroyed, so that nothing reached during the destruction
        // can use it through the record.
        d->exp_tree = nullptr;
        old->Destroy();
    }
    // The three maps describe the old tree's nodes and must be emptied with it; an expression left
    // in shown would get no row in the new tree.
    p.parent_row.clear();
    p.shown.clear();
    p.feature_rows.clear();
    Norvik::EASYTL_description_s description{3, {83, {false, false, true}, p.dialog}, &tree_event_cb};
    // The tree's events come back with the page structure as client, so the page must outlive the
    // tree; UDFWIZ__expressions_page destroys the tree before its page variable goes.
    d->exp_tree = Norvik::EASYTL_appFactory::Create(MT_ask_tree_control(p.dialog, UDFWIZ__item(TREE)),
                                                    nat110("Expressions"), &p, &description);
    if (d->exp_tree == nullptr) return;
    std::vector<FEATURE_RECORD_p_t> features;
    if (d->features != nullptr) {
        int count = 0;
        Norvik::OM::Object** members = nullptr;
        OM_flatten_set(d->features, &count, &members);
        for (int i = 0; i < count; ++i) features.push_back(static_cast<FEATURE_RECORD_p_t>(members[i]));
        SM_free(members);
    }
    // The order decides where a shared expression appears: the first feature that reaches it gets
    // the row, and add_expression_rows skips it under later ones. Features that compare equal keep
    // the order of the set.
    std::stable_sort(features.begin(), features.end(),
                     [](FEATURE_RECORD_p_t a, FEATURE_RECORD_p_t b) { return FREC_sort_frecs(a, b) < 0; });
    for (FEATURE_RECORD_p_t f : features) {
        char* label_text = FREC_ask_feature_name_with_mark(f);
        const std::string label = label_text ? label_text : "";
        SM_free(label_text);
        d->exp_tree->AddNode(NULL_TAG, f->Tag(), label.c_str(), Norvik::EASYTL_APPEND);
        // Marks this node as a feature, so that selecting it adds the feature's expressions
        // instead of looking for a single one.
        p.feature_rows[f->Tag()] = f;
        for (tag_t exp : expressions_of_feature(d, f)) add_expression_rows(p, f->Tag(), exp);
    }
}

// Loads the selected record into the prompt and rule items and makes them sensitive. With nothing
// selected it leaves the items as they are.
void show_details(ExpressionsPage& p) {
    UDFS_exp_t* e = selected_record(p);
    if (e == nullptr) return;
    UDFWIZ__data_ui_t* d = p.data;
    UDFWIZ__set_text(p.dialog, PROMPT, e->prompt);
    // The rule is derived from the record's kind and its real flag, since both range rules share
    // one kind: a range with real set is a number range, one without is a whole-number range.
    d->exp_rule = e->kind == UDFS_EXP_PLAIN     ? UDFWIZ_RULE_NONE
                  : e->kind == UDFS_EXP_OPTIONS ? UDFWIZ_RULE_OPTIONS
                  : e->real                     ? UDFWIZ_RULE_NUMBER_RANGE
                                                : UDFWIZ_RULE_WHOLE_RANGE;
    UDFWIZ__sensitive(p.dialog, PROMPT, true);
    UDFWIZ__sensitive(p.dialog, RULE, true);
    // An expression that is not a number cannot have a range, so both range entries are switched
    // off in the menu; None and By Options stay available.
    const bool number = EXP__is_number_type(exp_tag(e));
    mtChangeOptionMenuSens(p.dialog, UDFWIZ__item(RULE), UDFWIZ_RULE_WHOLE_RANGE, number);
    mtChangeOptionMenuSens(p.dialog, UDFWIZ__item(RULE), UDFWIZ_RULE_NUMBER_RANGE, number);
    UDFWIZ__set_int(p.dialog, RULE, d->exp_rule);
    // Must follow the assignment of exp_rule above, because show_rule works from that field and
    // writes kind and real back to the record.
    show_rule(p);
    UDFWIZ__focus(p.dialog, PROMPT);
}

// Hides the rule fields outside first to last. Passing -1 for both hides them all, as no item has
// that number.
void show_only(DLG_cb_data_s* dialog, int first, int last) {
    for (int item = WHOLE_LABEL; item <= OPTIONS; ++item) UDFWIZ__visible(dialog, item, item >= first && item <= last);
}

// Applies the rule in exp_rule to the selected record and shows the fields that go with it. It
// changes the record as well as the display, so exp_rule must belong to the selected record when
// this is called.
void show_rule(ExpressionsPage& p) {
    UDFS_exp_t* e = selected_record(p);
    if (e == nullptr) return;
    UDFWIZ__data_ui_t* d = p.data;
    switch (d->exp_rule) {
    case UDFWIZ_RULE_WHOLE_RANGE:
        e->kind = UDFS_EXP_RANGE;
        e->real = 0;
        // A range chosen for the first time takes the limits last used on the page; otherwise the
        // record's own texts are read. Coming from a number range with maximum "2.5", atoi gives 2
        // for the field, while the record keeps "2.5" until a limit is entered.
        if (std::strcmp(e->max, kUninitialised) == 0) {
            std::snprintf(e->max, sizeof e->max, "%d", d->int_max);
            std::snprintf(e->min, sizeof e->min, "%d", d->int_min);
        } else {
            d->int_max = std::atoi(e->max);
            d->int_min = std::atoi(e->min);
        }
        UDFWIZ__set_int(p.dialog, WHOLE_MAX, d->int_max);
        UDFWIZ__set_int(p.dialog, WHOLE_MIN, d->int_min);
        show_only(p.dialog, WHOLE_LABEL, WHOLE_MAX);
        UDFWIZ__focus(p.dialog, WHOLE_MAX);
        break;
    case UDFWIZ_RULE_NUMBER_RANGE:
        e->kind = UDFS_EXP_RANGE;
        e->real = 1;
        // The same choice with real values; udf_real_text writes the limits so that they can be
        // read back here.
        if (std::strcmp(e->max, kUninitialised) == 0) {
            std::snprintf(e->max, sizeof e->max, "%s", udf_real_text(d->real_max).c_str());
            std::snprintf(e->min, sizeof e->min, "%s", udf_real_text(d->real_min).c_str());
        } else {
            d->real_max = std::atof(e->max);
            d->real_min = std::atof(e->min);
        }
        UDFWIZ__set_real(p.dialog, REAL_MAX, d->real_max);
        UDFWIZ__set_real(p.dialog, REAL_MIN, d->real_min);
        show_only(p.dialog, NUMBER_LABEL, REAL_MAX);
        UDFWIZ__focus(p.dialog, REAL_MAX);
        break;
    case UDFWIZ_RULE_OPTIONS: {
        e->kind = UDFS_EXP_OPTIONS;
        e->real = 0;
        std::vector<const char*> lines;
        for (int i = 0; e->options != nullptr && i < e->num_options; ++i) lines.push_back(e->options[i]);
        // The toolkit call gets no count, so the list ends with a null entry; with no options
        // stored, that entry is all there is.
        lines.push_back(nullptr);
        MT_set_multi_line_text(p.dialog, UDFWIZ__item(OPTIONS), lines.data());
        show_only(p.dialog, OPTIONS_LABEL, OPTIONS);
        UDFWIZ__focus(p.dialog, OPTIONS);
        break;
    }
    default:
        // Only kind and real are reset. Limits and option texts stay in the record, so going back
        // to the earlier rule brings them up again.
        e->kind = UDFS_EXP_PLAIN;
        e->real = 0;
        show_only(p.dialog, -1, -1);
    }
}

// Record `added` is stored whatever the answer; the others are compared.
void warn_duplicate_prompt(UDFWIZ__data_ui_t* d, int added) {
    // Only the records before the new one are compared, so it does not match itself. The first
    // equal prompt gives the message and ends the search, so several matches produce one warning.
    for (int i = 0; i < added; ++i)
        if (std::strcmp(d->exps[i]->prompt, d->exps[added]->prompt) == 0) {
            MT_user_controlled_message(kDuplicateKey, MT_MESSAGE_WARNING, nat110("Define Deformable Part"),
                                       nat110(kDuplicateText), true, nullptr);
            return;
        }
}

// Adds an input for the expression, or selects its record if there is one, so an expression is not
// entered twice. The feature only serves to find the prompt.
void add_expression(ExpressionsPage& p, tag_t exp, FEATURE_RECORD_p_t feature) {
    UDFWIZ__data_ui_t* d = p.data;
    const int existing = record_of(d, exp);
    if (existing >= 0) {
        p.selected = existing;
        mtSelectFromListItem(p.dialog, UDFWIZ__item(LIST), existing);
        show_details(p);
        return;
    }
    // The host's answers first: a call may fail before a record exists.
    const std::string prompt = prompt_of(feature, exp);
    Norvik::EXP_generic* object = EXP_ask_object_of_exp(exp);
    // The count rises only after both allocations have succeeded. If the second fails, the larger
    // array stays with the record and its spare slot is not counted.
    auto* grown = static_cast<UDFS_exp_t**>(SM_realloc(d->exps, (d->num_exps + 1) * sizeof(UDFS_exp_t*)));
    if (grown == nullptr) return;
    d->exps = grown;
    auto* e = static_cast<UDFS_exp_t*>(SM_calloc(1, sizeof(UDFS_exp_t)));
    if (e == nullptr) return;
    e->kind = UDFS_EXP_PLAIN;
    e->expression = object;
    // Both limits get the marker text, so show_rule knows to fill in starting values when a range
    // is first chosen.
    std::snprintf(e->min, sizeof e->min, "%s", kUninitialised);
    std::snprintf(e->max, sizeof e->max, "%s", kUninitialised);
    std::snprintf(e->prompt, kPromptSize, "%s", prompt.c_str());
    d->exps[d->num_exps++] = e;
    if (d->deformable) warn_duplicate_prompt(d, d->num_exps - 1);
    p.selected = d->num_exps - 1;
    // rebuild_list drops records whose expression has no row, so an expression added here must
    // already be in shown. That holds for those taken from the tree's rows.
    rebuild_list(p);
    show_details(p);
}

void add_selected_rows(ExpressionsPage& p) {
    UDFWIZ__data_ui_t* d = p.data;
    if (d->exp_tree == nullptr) return;
    int count = 0;
    tag_t* keys = nullptr;
    d->exp_tree->AskSelectedNodes(&count, &keys);
    // The selection is copied and the host's array freed before anything is added, as adding
    // rebuilds the list and may bring up a message.
    const std::vector<tag_t> rows(keys, keys + count);
    SM_free(keys);
    for (tag_t key : rows) {
        // A selected feature adds all its expressions, including those whose row stands under an
        // older feature, but not the ones reached only through a formula. A selected expression is
        // added alone, with the prompt its feature row gives. A key found in neither map is passed
        // over.
        if (auto f = p.feature_rows.find(key); f != p.feature_rows.end()) {
            for (tag_t exp : expressions_of_feature(d, f->second)) add_expression(p, exp, f->second);
        } else if (auto parent = p.parent_row.find(key); parent != p.parent_row.end()) {
            add_expression(p, key, p.feature_rows[parent->second]);
        }
    }
}

void tree_event_cb(Norvik::EASYTL_app*, void* client, tag_t, int event) {
    if (event == Norvik::EASYTL_DOUBLE_CLICKED) add_selected_rows(page_of(client));
}

int add_expressions_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    ExpressionsPage& p = page_of(client);
    p.dialog = dialog;
    add_selected_rows(p);
    return 1;
}

int exp_select_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    ExpressionsPage& p = page_of(client);
    p.dialog = dialog;
    const std::vector<int> rows = UDFWIZ__selected_rows(dialog, LIST);
    // Only the first selected row counts. With no row, the selection becomes -1 and show_details
    // changes nothing.
    p.selected = rows.empty() ? -1 : rows[0];
    show_details(p);
    return 1;
}

// Serves both the Remove button and a double-click in the list. The record is freed and the later
// ones close the gap: removing A from A, B, C leaves B, C.
int remove_expression_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    ExpressionsPage& p = page_of(client);
    UDFWIZ__data_ui_t* d = p.data;
    if (selected_record(p) == nullptr) return 1;
    UDFWIZ__free_exp(d->exps[p.selected]);
    for (int i = p.selected; i + 1 < d->num_exps; ++i) d->exps[i] = d->exps[i + 1];
    d->num_exps--;
    // Cleared before the list is rebuilt; otherwise the record that moved into the gap would
    // appear selected.
    p.selected = -1;
    rebuild_list(p);
    UDFWIZ__sensitive(dialog, PROMPT, false);
    UDFWIZ__sensitive(dialog, RULE, false);
    show_only(dialog, -1, -1);
    return 1;
}

void move_expression(ExpressionsPage& p, int step) {
    UDFWIZ__data_ui_t* d = p.data;
    const int other = p.selected + step;
    // Moving past either end does nothing. The record test is needed besides the range test: with
    // nothing selected, a step down gives -1 + 1 = 0, which is a valid row.
    if (selected_record(p) == nullptr || other < 0 || other >= d->num_exps) return;
    std::swap(d->exps[p.selected], d->exps[other]);
    p.selected = other;
    rebuild_list(p);
    show_details(p);
}

int move_up_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    move_expression(page_of(client), -1);
    return 1;
}

int move_down_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    move_expression(page_of(client), 1);
    return 1;
}

int exp_prompt_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    ExpressionsPage& p = page_of(client);
    UDFS_exp_t* e = selected_record(p);
    const char* text = value && value->text ? value->text : "";
    // Blank text is ignored and the old prompt stays. An accepted prompt rebuilds the list because
    // the row shows it.
    if (e == nullptr || !UDFWIZ__has_text(text)) return 1;
    std::snprintf(e->prompt, kPromptSize, "%s", text);
    rebuild_list(p);
    return 1;
}

int rule_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    ExpressionsPage& p = page_of(client);
    // The menu's index is the new rule; show_rule then stores it in the selected record and swaps
    // the fields.
    if (value) p.data->exp_rule = value->integer;
    show_rule(p);
    return 1;
}

int int_range_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    ExpressionsPage& p = page_of(client);
    UDFWIZ__data_ui_t* d = p.data;
    // One callback serves both fields; the item number tells which one changed. Without a value
    // the minimum is meant and becomes 0.
    const bool maximum = value && value->item_index == UDFWIZ__item(WHOLE_MAX);
    (maximum ? d->int_max : d->int_min) = value ? value->integer : 0;
    UDFWIZ__set_int(dialog, maximum ? WHOLE_MAX : WHOLE_MIN, maximum ? d->int_max : d->int_min);
    // Confirming one limit moves the focus to the other, so a range can be typed in one go.
    if (value && value->reason == MT_REASON_ACTIVATE) UDFWIZ__focus(dialog, maximum ? WHOLE_MIN : WHOLE_MAX);
    // Both limits are written even though only one was entered. The record may still hold the
    // marker text or a number range's text, and this turns both into whole numbers.
    if (UDFS_exp_t* e = selected_record(p)) {
        std::snprintf(e->min, sizeof e->min, "%d", d->int_min);
        std::snprintf(e->max, sizeof e->max, "%d", d->int_max);
    }
    return 1;
}

// The counterpart of int_range_cb for number ranges, with the same choice of field, focus change
// and writing of both limits.
int real_range_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    ExpressionsPage& p = page_of(client);
    UDFWIZ__data_ui_t* d = p.data;
    const bool maximum = value && value->item_index == UDFWIZ__item(REAL_MAX);
    (maximum ? d->real_max : d->real_min) = value ? value->real : 0.0;
    UDFWIZ__set_real(dialog, maximum ? REAL_MAX : REAL_MIN, maximum ? d->real_max : d->real_min);
    if (value && value->reason == MT_REASON_ACTIVATE) UDFWIZ__focus(dialog, maximum ? REAL_MIN : REAL_MAX);
    if (UDFS_exp_t* e = selected_record(p)) {
        // "%f" where it reads back exactly, else a text that does.
        std::snprintf(e->min, sizeof e->min, "%s", udf_real_text(d->real_min).c_str());
        std::snprintf(e->max, sizeof e->max, "%s", udf_real_text(d->real_max).c_str());
    }
    return 1;
}

// An option must be non-empty, shorter than kValueSize and a valid expression in the work part;
// the call's status, the bad flag and the code must all be clear.
bool valid_option(const char* line) {
    if (line == nullptr || line[0] == '\0' || std::strlen(line) >= static_cast<std::size_t>(kValueSize)) return false;
    logical bad = false;
    int code = 0;
    return EXP_is_valid_syntax(CONTEXT_ask_work_part(), line, &bad, &code) == 0 && !bad && code == 0;
}

// Replaces the record's options with the valid lines of the text field. Lines that fail the check
// are left out: "5", an empty line and "10" give two options. The order of the lines is kept.
int options_done_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    ExpressionsPage& p = page_of(client);
    UDFS_exp_t* e = selected_record(p);
    if (e == nullptr) return 1;
    int count = 0;
    char** lines = nullptr;
    MT_ask_multi_line_text(dialog, UDFWIZ__item(OPTIONS), &count, &lines);
    brevel::ScopeExit free_lines([&] { MT_free_multi_line_text(count, lines); });
    std::vector<char*> kept;
    // Frees the copied values on a way out before the record has taken them over, for example when
    // the array cannot be allocated.
    brevel::ScopeExit free_kept([&kept] {
        for (char* v : kept) SM_free(v);
    });
    for (int i = 0; i < count; ++i) {
        if (!valid_option(lines[i])) continue;
        char* value = static_cast<char*>(SM_calloc(kValueSize, 1));
        if (value == nullptr) break;
        std::snprintf(value, kValueSize, "%s", lines[i]);
        kept.push_back(value);
    }
    // The extra entry keeps the size above zero when no line was valid and leaves a null after the
    // last value. The old options are freed only once this allocation has succeeded, so a failure
    // leaves the record as it was.
    auto* options = static_cast<char**>(SM_calloc(kept.size() + 1, sizeof(char*)));
    if (options == nullptr) return 1;
    std::copy(kept.begin(), kept.end(), options);
    for (int i = 0; e->options != nullptr && i < e->num_options; ++i) SM_free(e->options[i]);
    SM_free(e->options);
    e->options = options;
    e->num_options = static_cast<int>(kept.size());
    kept.clear();  // the record holds them now
    return 1;
}

void expressions_construct_cb(DLG_cb_data_s* dialog, void* client) {
    ExpressionsPage& p = page_of(client);
    p.dialog = dialog;
    // The tree must be built before the list: rebuild_list keeps just the records whose expression
    // is in shown, and with an unfilled set it would free them all.
    build_tree(p);
    p.selected = -1;
    rebuild_list(p);
    UDFWIZ__update_finish(dialog, p.data);
}

}  // namespace

// Offers the page's collection of expressions to other callers as an array, which the caller must
// release with SM_free. An empty result or a failed allocation gives null and a count of 0.
void UDFWIZ__feature_expressions(UDFWIZ__data_ui_t* data, Norvik::FEATURE_RECORD* feature, int* count,
                                 tag_t** expressions) {
    const std::vector<tag_t> set = expressions_of_feature(data, feature);
    *count = 0;
    *expressions = set.empty() ? nullptr : static_cast<tag_t*>(SM_alloc(set.size() * sizeof(tag_t)));
    if (*expressions == nullptr) return;
    std::copy(set.begin(), set.end(), *expressions);
    *count = static_cast<int>(set.size());
}

int UDFWIZ__expressions_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard) {
    // The callbacks and the tree hold the address of this variable, so it has to exist until the
    // page has closed and the tree is destroyed.
    ExpressionsPage p;
    p.data = data;
    std::vector<MT_item_s> items = UDFWIZ__items_from(kRows, ITEM_COUNT);
    if (data->deformable) items[LIST_TITLE].label = "Deformable Input Expressions";
    UDFWIZ__add_layout(items[TREE], 17, 180);
    UDFWIZ__add_layout(items[TREE], 19, 140);
    items[LIST].integer_option = -1;
    UDFWIZ__add_layout(items[LIST], 19, 7);
    // A row selected is the toolkit's reason 1; a double-click's second
    // click, the list's default action, is reason 21.
    brevel::add_item_callback(items[LIST], MT_REASON_VALUE_CHANGED, exp_select_cb, &p);
    brevel::add_item_callback(items[LIST], MT_REASON_LIST_SELECTION, remove_expression_cb, &p);
    brevel::add_item_callback(items[UP], MT_REASON_ACTIVATE, move_up_cb, &p);
    brevel::add_item_callback(items[DOWN], MT_REASON_ACTIVATE, move_down_cb, &p);
    brevel::add_item_callback(items[ADD], MT_REASON_ACTIVATE, add_expressions_cb, &p);
    brevel::add_item_callback(items[REMOVE], MT_REASON_ACTIVATE, remove_expression_cb, &p);
    UDFWIZ__bind_text(items[PROMPT], data->exp_prompt, sizeof data->exp_prompt);
    // Prompt and rule stay insensitive until show_details has a record to apply them to.
    items[PROMPT].insensitive = true;
    brevel::add_item_callback(items[PROMPT], MT_REASON_ACTIVATE, exp_prompt_cb, &p);
    UDFWIZ__add_layout(items[SEPARATOR], MT_ATTR_HEIGHT, 15);
    items[RULE].value = &data->exp_rule;
    items[RULE].choice_count = static_cast<int>(std::size(kRules));
    items[RULE].choices = kRules;
    items[RULE].insensitive = true;
    brevel::add_item_callback(items[RULE], MT_REASON_VALUE_CHANGED, rule_changed_cb, &p);
    items[WHOLE_MIN].value = &data->int_min;
    items[WHOLE_MAX].value = &data->int_max;
    items[REAL_MIN].value = &data->real_min;
    items[REAL_MAX].value = &data->real_max;
    for (int item : {WHOLE_MIN, WHOLE_MAX})
        brevel::add_item_callback(items[item], MT_REASON_ACTIVATE, int_range_cb, &p);
    for (int item : {REAL_MIN, REAL_MAX})
        brevel::add_item_callback(items[item], MT_REASON_ACTIVATE, real_range_cb, &p);
    for (int item : {WHOLE_MIN, WHOLE_MAX, REAL_MIN, REAL_MAX}) UDFWIZ__add_layout(items[item], MT_ATTR_WIDTH, 10);
    brevel::add_item_callback(items[DONE], MT_REASON_ACTIVATE, options_done_cb, &p);
    UDFWIZ__add_layout(items[OPTIONS], 19, 3);
    // No record is selected when the page opens, so the rule fields all start hidden; show_rule
    // brings up those that fit.
    for (int item = WHOLE_LABEL; item <= OPTIONS; ++item) items[item].hidden = true;
    int result = 0;
    {
        // The tree goes with the page.
        brevel::ScopeExit drop_tree([data] {
            Norvik::EASYTL_app* tree = data->exp_tree;
            data->exp_tree = nullptr;
            if (tree != nullptr) tree->Destroy();
        });
        // The page structure is passed as client in place of the wizard record, because
        // expressions_construct_cb expects it.
        result = UDFWIZ__show_page(data, wizard,
                                   data->deformable ? "Define deformable expressions" : "Define user editable expressions",
                                   TREE, expressions_construct_cb, items, &p);
    }
    return result;
}
