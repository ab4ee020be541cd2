// The parameter items of a feature and the title of its parameter dialog.
#include "feature_editing/edit_frec_items.h"

#include <cstdio>

#include "feature_editing/edit_frec_options.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxcore/text.h"
#include "hxfeature/feature_data.h"
#include "hxmessages/messages.h"
#include "hxmodel/iset_ui.h"
#include "hxmodel/feature_move.h"
#include "hxmodel/iset.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/feature_dims.h"

namespace brevel::feature_editing {

// Copies the label, then has the new item point at this object's own copy of the label and at its
// value slot. The items therefore stay usable only while this object's arrays stay in place, and
// an item copied elsewhere would still point back here.
bool ParmItems::add(const char* label, tag_t exp) {
    // A full list is left unchanged; the false result lets the callers' loops stop early.
    if (count >= kMaxParmItems) return false;
    const auto at = static_cast<std::size_t>(count++);
    labels[at] = label ? label : "";
    values[at] = 0.0;
    items[at] = UI_FEAT_dim_item_s{UI_FEAT_DIM_ITEM_EXPRESSION, labels[at].c_str(), &values[at], exp};
    return true;
}

namespace {

// Room for one slave's name in the locale's encoding (longer names are cut).
constexpr int kSlaveNameSize = 133;

// The feature whose name and expressions an "INSTANCE" shows: its master.
Norvik::FEATURE_RECORD* named_feature(Norvik::FEATURE_RECORD* feature) {
    if (feature_type(feature) != "INSTANCE") return feature;
    Norvik::FEATURE_RECORD* master = nullptr;
    ui_get_master_feature(feature, &master);
    // An instance for which no master comes back stands for itself, so callers get a null only if
    // they passed one.
    return master ? master : feature;
}

}  // namespace

void write_edit_title(Norvik::FEATURE_RECORD* feature, char title[kParmTitleSize]) {
    char* name = get_proper_feature_name(named_feature(feature));
    // The name must outlive the formatting below, so it is released on leaving the function. A
    // title longer than the buffer is cut and still terminated.
    ScopeExit free_name([name] { SM_free(name); });
    std::snprintf(title, kParmTitleSize, nat110("Edit parameters for %s"), name ? name : "");
}

namespace {

// Step 1: the displayed dimension records of the key, in display order.
void add_displayed_dimensions(int key, ParmItems& items) {
    int count = 0;
    Norvik::DIMENSION** dimensions = nullptr;
    ScopeExit free_dimensions([&dimensions] { SM_free(dimensions); });
    if (DIM_FEAT_ask_displayed_dims(&count, &dimensions) != 0 || dimensions == nullptr) return;
    // The bound on items.count stops the scan once the list is full, which is why the result of
    // add needs no check here.
    for (int i = 0; i < count && items.count < kMaxParmItems; ++i) {
        int shown_key = 0;
        if (OM_ask_int(dimensions[i], Norvik::DIMENSION::display_keyAttId, &shown_key) != 0 || shown_key != key)
            continue;
        // The reads below are not checked: a dimension whose name stays null still gets an item,
        // with an empty label.
        const char* name = nullptr;
        tag_t exp = NULL_TAG;
        OM_ask_string(dimensions[i], Norvik::DIMENSION::nameAttId, &name);
        OM_ask_tag(dimensions[i], Norvik::DIMENSION::expressionAttId, &exp);
        items.add(name, exp);
    }
}

// Step 2: a circular set shows its reference point and adds the three
// expressions its parameters hold after it.
void add_reference_point_items(Norvik::FEATURE_RECORD* feature, ParmItems& items) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms(feature);
    if (parms == nullptr) return;
    int has_point = 0;
    if (OM_ask_int(parms, Norvik::CIRCULAR_ISET_PARMS::has_reference_pointAttId, &has_point) == 0 && has_point != 0) {
        double point[3] = {};
        if (OM_ask_reals(parms, Norvik::CIRCULAR_ISET_PARMS::reference_pointAttId, point) == 0)
            cm_display_point(feature, point);
    }
    // These three items are added even when has_point is 0 or the read fails. The count is then
    // above zero, so build_frec_parm_items does not go on to the driving expressions.
    tag_t exps[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
    OM_ask_tags(parms, Norvik::CIRCULAR_ISET_PARMS::point_expsAttId, exps);
    for (tag_t exp : exps) items.add("", exp);
}

// Step 4, a new-style instance: its slaves' expressions, under their names
// in the locale's encoding.
void add_slave_expressions(Norvik::ModlFeature::InstanceParms* parms, ParmItems& items) {
    int count = 0;
    tag_t* exps = nullptr;
    TEXT_p_t* names = nullptr;
    // The guard captures by reference and so sees the count and arrays as the call below leaves
    // them, on its failure too. Each name goes before the array that holds it.
    ScopeExit free_arrays([&] {
        for (int i = 0; names != nullptr && i < count; ++i) TEXT_free(names[i]);
        SM_free(names);
        SM_free(exps);
    });
    if (parms->GetExpsOfSlaves(&count, &exps, &names) != 0) return;
    for (int i = 0; i < count && exps != nullptr; ++i) {
        // Goes from the listed expression to its object and back, so the item carries the
        // expression the object itself reports.
        const tag_t exp = EXP_ask_exp_of_object(EXP_ask_object_of_exp(exps[i]));
        // One buffer per pass is enough, since add copies the text.
        char label[kSlaveNameSize] = "";
        if (names != nullptr) TEXT_to_locale(TEXT_ask_string(names[i]), label, kSlaveNameSize);
        if (!items.add(label, exp)) break;
    }
}

// Step 4: the expressions that drive the feature.
void add_driving_expressions(Norvik::FEATURE_RECORD* feature, ParmItems& items) {
    Norvik::FEATURE_RECORD* source = named_feature(feature);
    // Only a source without new-style instance parameters goes on to the general query below.
    if (Norvik::ModlFeature::InstanceParms* parms = new_style_instance_parms(source)) {
        add_slave_expressions(parms, items);
        return;
    }
    int count = 0;
    tag_t* exps = nullptr;
    char** labels = nullptr;
    // Freeing the labels on exit does not harm the items, which hold their own copies.
    ScopeExit free_arrays([&] {
        for (int i = 0; labels != nullptr && i < count; ++i) SM_free(labels[i]);
        SM_free(labels);
        SM_free(exps);
    });
    if (FMI_invoke_ask_exps(source, &count, &exps, &labels) != 0) return;
    for (int i = 0; i < count && exps != nullptr; ++i)
        if (!items.add(labels ? labels[i] : "", exps[i])) break;
}

}  // namespace

void build_frec_parm_items(Norvik::FEATURE_RECORD* feature, int key, ParmItems& items) {
    // Starting again from zero lets the same object be filled for another feature; old slots are
    // simply overwritten.
    items.count = 0;
    add_displayed_dimensions(key, items);
    if (feature_type(feature) == "CIRCULAR_ISET") add_reference_point_items(feature, items);
    write_edit_title(feature, items.title);
    // Driving expressions are only a fallback. A circular set with two dimensions matching the key
    // ends with 2 + 3 = 5 items and skips this step, given room for them.
    if (items.count == 0) add_driving_expressions(feature, items);
}

}  // namespace brevel::feature_editing
