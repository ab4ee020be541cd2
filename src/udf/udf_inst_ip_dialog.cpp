// The parameter dialog of a placed user-defined feature: "Edit parameters
// for <name>" shows one value per input parameter whose expression the work
// part still has; prompts of variables the part lost are taken off the
// feature's prompt list.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hxdialog/dim_dialog.h"
#include "hxdialog/gt.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/udf_classic.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "udf/udfs_entries.h"

namespace {

constexpr int kMaxParameters = 15;
constexpr int kTitleLength = 132;
constexpr int kNothingToShow = 3;
constexpr int kExpressionItem = 1;

struct Parameter {
    char prompt[UDF_PROMPT_SIZE] = {};
    char name[UDF_PROMPT_SIZE] = {};
    tag_t exp = NULL_TAG;
    double value = 0;
};

std::string dialog_title(Norvik::FEATURE_RECORD* udf) {
    C_MSG_s record{};
    std::string name;
    if (UDF_load_cmsg_fname(udf, &record) == 0)
        name.assign(record.text, static_cast<std::size_t>(std::max(0, std::min<int>(record.count, C_MSG_capacity))));
    char title[kTitleLength + 1] = {};
    std::snprintf(title, sizeof title, nat110("Edit parameters for %s"), name.c_str());
    return title;
}

// The prompts whose variable the work part has, at most 15; the others are
// removed from the feature's prompt list.
std::vector<Parameter> udf_inst_ask_prompts(Norvik::FEATURE_RECORD* udf) {
    std::vector<Parameter> kept;
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < UDF_ask_prompt_count(udf) && static_cast<int>(kept.size()) < kMaxParameters;) {
        Parameter p;
        get_prompt_name(udf, i, p.prompt, p.name);
        if (EXP_ask_exp_of_var(part, p.name) != NULL_TAG) {
            kept.push_back(p);
            ++i;
        } else if (CM_delete_node(udf, i) != 0) {
            ++i;  // the host kept the node: go past it
        }
    }
    return kept;
}

void show_missing_expression(Norvik::FEATURE_RECORD* udf, const char* variable) {
    char udf_name[UDF_PROMPT_SIZE] = {};
    UDF_ask_udf_name_of_udf(udf, udf_name);
    const std::string first = nat110("Missing expression in part that is defined in the UDF:");
    const char* lines[] = {first.c_str(), udf_name, variable};
    mtErrorDialog(nat110("Expression Error"), lines, 3, false, nullptr);
}

// The expression and value of every parameter; false (after the error
// dialog) when one is missing.
bool udf_inst_ask_exps(Norvik::FEATURE_RECORD* udf, std::vector<Parameter>& parameters) {
    const tag_t part = CONTEXT_ask_work_part();
    for (Parameter& p : parameters) {
        p.exp = EXP_ask_exp_of_var(part, p.name);
        if (p.exp == NULL_TAG || EXP_ask_value_of_exp(p.exp, &p.value) != 0) {
            show_missing_expression(udf, p.name);
            return false;
        }
    }
    return true;
}

}  // namespace

void udf_inst_ip_dialog(Norvik::FEATURE_RECORD* udf, int* count, int* response, int* error) {
    *error = 0;
    const std::string title = dialog_title(udf);
    std::vector<Parameter> parameters = udf_inst_ask_prompts(udf);
    *count = static_cast<int>(parameters.size());
    if (parameters.empty()) {
        *response = kNothingToShow;
        return;
    }
    if (!udf_inst_ask_exps(udf, parameters)) {
        *error = UDF_ERR_MISSING_EXPRESSION;
        return;
    }
    std::vector<UI_FEAT_dim_item_s> items;
    for (Parameter& p : parameters) items.push_back({kExpressionItem, p.prompt, &p.value, p.exp});
    mtClearStatusArea();
    int answer = 0, status = 0;
    UI_FEAT_dim_dialog(title.c_str(), "Edit Parameters", nullptr, &answer, *count, items.data(), &status);
    *response = answer;
}
