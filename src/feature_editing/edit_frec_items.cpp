// The parameter items of a feature and the title of its parameter dialog.
#include "feature_editing/edit_frec_items.h"

#include <cstdio>

#include "feature_editing/edit_frec_options.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxfeature/feature_data.h"
#include "hxmessages/messages.h"
#include "hxmodel/iset_ui.h"
#include "hxmodel/rpo.h"

namespace brevel::feature_editing {

bool ParmItems::add(const char* label, tag_t exp) {
    if (count >= kMaxParmItems) return false;
    const auto at = static_cast<std::size_t>(count++);
    labels[at] = label ? label : "";
    values[at] = 0.0;
    items[at] = UI_FEAT_dim_item_s{UI_FEAT_DIM_ITEM_EXPRESSION, labels[at].c_str(), &values[at], exp};
    return true;
}

namespace {

// The feature whose name and expressions an "INSTANCE" shows: its master.
Norvik::FEATURE_RECORD* named_feature(Norvik::FEATURE_RECORD* feature) {
    if (feature_type(feature) != "INSTANCE") return feature;
    Norvik::FEATURE_RECORD* master = nullptr;
    ui_get_master_feature(feature, &master);
    return master ? master : feature;
}

}  // namespace

void write_edit_title(Norvik::FEATURE_RECORD* feature, char title[kParmTitleSize]) {
    char* name = get_proper_feature_name(named_feature(feature));
    ScopeExit free_name([name] { SM_free(name); });
    std::snprintf(title, kParmTitleSize, nat110("Edit parameters for %s"), name ? name : "");
}

void build_frec_parm_items(Norvik::FEATURE_RECORD* feature, int /*key*/, ParmItems& items) {
    items.count = 0;
    write_edit_title(feature, items.title);
    int count = 0;
    tag_t* exps = nullptr;
    char** labels = nullptr;
    ScopeExit free_arrays([&] {
        for (int i = 0; labels != nullptr && i < count; ++i) SM_free(labels[i]);
        SM_free(labels);
        SM_free(exps);
    });
    if (FMI_invoke_ask_exps(named_feature(feature), &count, &exps, &labels) != 0) return;
    for (int i = 0; i < count && exps != nullptr; ++i)
        if (!items.add(labels ? labels[i] : "", exps[i])) break;
}

}  // namespace brevel::feature_editing
