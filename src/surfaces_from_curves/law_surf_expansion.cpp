// The law surface's membrane expansion page: one point in the forming
// region and an expansion factor, which the chosen material proposes.
#include <cstdio>
#include <iterator>

#include "frame/item_values.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxsteps/ui_steps_options.h"
#include "surfaces_from_curves/law_surf_parts.h"

namespace law_surf {
namespace {

constexpr int kItemCount = 10;
constexpr int kDialogId = 5553;
constexpr int kPointOnlyStep = 0;

enum Item { kFactorLabelItem = 7, kMaterialItem = 8, kFactorItem = 9 };

// The factor each material proposes; any other index takes the last row's.
struct Material {
    const char* name;
    const char* factor;
};
constexpr Material kMaterials[] = {
    {"High strength steel", "1.002"},
    {"Aluminum", "1.004"},
    {"Steel grades 1-5", "1.005"},
};
constexpr int kMaterialCount = static_cast<int>(std::size(kMaterials));

const char* factor_of(int material) {
    return kMaterials[material >= 0 && material < kMaterialCount ? material : kMaterialCount - 1].factor;
}

const UI_STEPS_sel_step_s kSteps[] = {
    {"Point In Region", "Select a point in the forming region", "Point", 0x88, nullptr}};
const UI_STEPS_sel_filter_s kPointFilters[] = {{"Point", 0x4000, nullptr, nullptr}};

void set_factor(LAW_SURF_s* r) { std::snprintf(r->height_text, sizeof r->height_text, "%s", factor_of(r->shaping_type)); }

int material_chosen(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    LAW_SURF_s* r = record_of(static_cast<UI_STEPS_data_p>(client));
    QJUI_value_cb_s value{};
    if (mtAskItemValue(dialog, kMaterialItem, &value) == 0) r->shaping_type = value.integer;
    set_factor(r);
    brevel::show_item_text(dialog, kFactorItem, r->height_text);
    return 1;
}

int build_items(UI_STEPS_data_p steps) {
    MT_item_s* items = page_items(steps, kItemCount);
    if (items == nullptr) return 1;
    LAW_SURF_s* r = record_of(steps);
    static const char* const names[] = {kMaterials[0].name, kMaterials[1].name, kMaterials[2].name};
    mtVaAddItems(MT_LABEL_ITEM, &items[kFactorLabelItem], "Expansion Factor",
                 MT_OPTION_MENU_ITEM, &items[kMaterialItem], &r->shaping_type, "", kMaterialCount, names,
                 MT_TEXT_ITEM, &items[kFactorItem], r->height_text, LAW_SURF_TEXT_SIZE, "", 0);
    mtVaAddExtendedAttributes(-2, 1, &items[kMaterialItem], 5, MT_REASON_ACTIVATE, material_chosen,
                              static_cast<void*>(steps), MT_REASON_VALUE_CHANGED, material_chosen,
                              static_cast<void*>(steps), 0, 0, 0);
    return 0;
}

int apply(UI_STEPS_data_p steps) {
    LAW_SURF_s* r = record_of(steps);
    r->point = step_object(steps, kPointOnlyStep);
    return populate(r);
}

}  // namespace

int run_expansion_page(LAW_SURF_s* r) {
    read_confirm_setting();
    const UI_POINT_options_s points = point_options();
    UI_STEPS_functions_s functions{};
    functions.apply_cb = apply;
    functions.create_dialog_cb = build_items;
    // The page frees nothing of the record; the engine still lets go of its link.
    functions.free_data_cb = [](void* appl) { EngineLink::freeing(appl); };
    EngineLink link(*r);
    brevel::StepsSetup setup([] {}, [&link] { link.given_back(); });
    const int code = UI_STEPS_init_ui_data(UI_STEPS_EDIT, "Membrane Expansion", kItemCount,
                                           filter_menu(r->version >= 3), kFilterMenuSize, &functions,
                                           "Creating surface(s)", memory().confirm_upon_apply, link.data(), &setup.engine);
    UI_STEPS_data_p steps = setup.engine;
    if (steps != nullptr) link.held_by_engine();
    if (code != 0) return code;
    UI_STEPS_setup_steps(steps, kPointOnlyStep, kSteps, 1, nullptr, "law_surf_curve.zbm", kPointFilters, 1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary, whose free callback finds the link detached.
    setup.run();
    UI_STEPS_opt_set_point_options(steps, kPointOnlyStep, std::size(kPointMethods), kPointMethods, &points);
    UI_STEPS_set_allow_undo(steps, false);
    UI_STEPS_set_dialog_id(steps, kDialogId);
    if (r->point != NULL_TAG) UI_STEPS_set_selected_array(steps, kPointOnlyStep, &r->point, 1);
    // Editing keeps the factor the feature holds; a new one starts from the
    // material's (the user's own factor is not overwritten at every opening).
    if (!memory().editing) set_factor(r);
    UI_STEPS_suppress_steps(steps, true);
    return run_page(steps, "DSN_law_surf_curve");
}

}  // namespace law_surf
