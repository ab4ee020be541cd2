// Delete Feature and Assign Solid Density. Delete Feature offers the work
// part's features, asks the host to confirm what goes with them and deletes
// them under one undo mark; Apply selects again. Assign Solid Density takes
// a density in one of four unit systems and gives it to the picked solids
// that carry no material.
#include <vector>

#include "earlier_release/solids/ui_editf.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdialog/git.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_select.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/solid_density.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/delete_confirm.h"
#include "hxmodelgeom/mass_analysis.h"
#include "hxpartdoc/part.h"

namespace {

using brevel::ScopeExit;

enum ClassicAnswer { BACK = 1, CANCEL = 2, OK = 3, APPLY = 5 };

// ---- Delete Feature --------------------------------------------------------

constexpr int kConfirmCancel = -3, kConfirmBack = -4;

// The chosen features into a new kernel-interface list of feature tags,
// which the caller deletes. False, reported to the user, when the host
// cannot make the list or take every feature into it: then nothing is
// deleted, rather than some of the choice.
bool fill_feature_list(const std::vector<tag_t>& features, tag_t* list) {
    if (const int code = KI_crlist(KI_LIST_TYPE_ENTITIES, list); code != 0) {
        *list = NULL_TAG;
        qxerr(code);
        return false;
    }
    for (std::size_t i = 0; i < features.size(); ++i)
        if (const int code = CM_ptcmtgli(*list, static_cast<int>(i) + 1, 1, &features[i]); code != 0) {
            qxerr(code);
            return false;
        }
    return true;
}

}  // namespace

void UI_EDITF_delete() {
    char name_filter[UI_MODL_FREC_NAME_CAPACITY] = "*";
    int previous = -1;
    for (;;) {
        FEATURE_RECORD_p_t* chosen = nullptr;
        ScopeExit free_chosen([&chosen] { SM_free(chosen); });
        int count = 0;
        int response = CANCEL;
        {
            set_iset_flag(1);
            ScopeExit reset_flag([] { set_iset_flag(0); });
            UI_MODL_frec_selection("Select one or more features to delete", "Delete Feature", "List Dependents",
                                   filter_delete_feature, filter_delete_feature, nullptr, previous == APPLY,
                                   name_filter, &chosen, &count, &response);
        }
        previous = response;
        std::vector<tag_t> features;
        for (int i = 0; i < count && chosen != nullptr; ++i) features.push_back(chosen[i]->Tag());
        tag_t list = NULL_TAG;
        bool listed = false;
        ScopeExit delete_list([&list] {
            if (list != NULL_TAG) KI_delist(list);
        });
        if (!features.empty()) {
            const int confirmed = DELETE_CM_confirm_delete(static_cast<int>(features.size()), features.data());
            if (confirmed == kConfirmBack) continue;
            if (confirmed == kConfirmCancel) return;
            listed = fill_feature_list(features, &list);
        }
        if (response == BACK || response == CANCEL) return;
        if (response != OK && response != APPLY) continue;
        if (features.empty()) return;
        // A list the host could not make was reported: nothing to delete.
        if (listed) {
            CMERR_set_undo_mark("Delete Feature");
            if (const int code = ui_delete_feature(list); code != 0) cmerr(code);
        }
        if (response == OK) return;
    }
}

// ---- Assign Solid Density ----------------------------------------------------

namespace {

// factor[from - 1][to - 1]: a density in `from` units times it is in `to` units.
constexpr double kDensityFactor[4][4] = {
    {1, 1728, 27.679899962366484, 27679.899962366486},
    {0.0005787037037037037, 1, 0.01601846062636949, 16.01846062636949},
    {0.036127298196872, 62.42797128419483, 1, 1000},
    {0.000036127298196871995, 0.06242797128419483, 0.001, 1},
};

bool is_units(int units) { return units >= UI_EDITF_LB_IN3 && units <= UI_EDITF_KG_M3; }

const char* density_cue(int units) {
    static const char* const cues[] = {
        "Solid Density units - Lbs/Cubic Inches", "Solid Density units - Lbs/Cubic Feet",
        "Solid Density units - Grams/Cubic Centimeters", "Solid Density units - Kilograms/Cubic Meters"};
    return cues[units - 1];
}

// The button ends the dialog with its position.
constexpr int kChangeUnits = 1;

// The density dialog: its answer, with the typed density in *density.
int density_dialog(int units, double* density) {
    masprp.units = units;
    MT_item_s items[2];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    mtVaAddItems(MT_REAL_ITEM, &items[0], density, "Solid Density", MT_BUTTON_ITEM, &items[1], "Change Units",
                 nullptr, 0);
    return mtDialog(density_cue(units), "Assign Solid Density", 2, items);
}

// The units menu: the new units, or BACK or CANCEL as negative answers.
constexpr int kUnitsBack = -1, kUnitsCancel = -2;
int choose_units(int units) {
    const C_MSG_s title = C_MSG_title("Assign Solid Density*Choose density units");
    const C_MSG_s options = C_MSG_entries("Lbs - Inches*Lbs - Feet*Grams - Centimeters*Kilograms - Meters*");
    int choice = units;
    int flags = 0;
    int response = CANCEL;
    if (gt101(&title, &options, &choice, &flags, &response) != 0) return kUnitsCancel;
    if (response == CANCEL) return kUnitsCancel;
    if (response >= 5 && is_units(response - 4)) return response - 4;
    return kUnitsBack;
}

bool has_material(tag_t solid) {
    tag_t material = NULL_TAG;
    return PHYS_MAT_ask_mat_from_geom(solid, &material) == 0 && material != NULL_TAG;
}

int refuse_solid_with_material(tag_t object, QJUI_selection_s*, void*) {
    if (!has_material(object)) return 1;
    mtStatusArea("Solid has a material. Modify material density.");
    return 0;
}

void unhighlight_each(const QJUI_selection_s* selection) {
    int count = 0;
    tag_t* objects = nullptr;
    if (SEL_extract_objects(selection, &count, &objects) != 0) return;
    ScopeExit free_objects([objects] { SM_free(objects); });
    for (int i = 0; i < count; ++i) DSS_HILT_unhighlight_object(objects[i]);
}

// The picked solids unlit and the record emptied, however far the host gets:
// one by one when it cannot hand out or unlight their list.
void release_solids(QJUI_selection_s* selection) {
    SEL_list_p list = nullptr;
    bool unlit = false;
    brevel::end_all(
        [&] {
            list = SEL_ask_list(selection);
            unlit = list != nullptr && SEL_unhighlight_list(list) == 0;
        },
        [&] {
            if (!unlit) unhighlight_each(selection);
        },
        [&] {
            if (list != nullptr) SEL_free_list(list);
        },
        [&] { SEL_clear_list(selection); });
}

// Picks the solids and gives them the density: the selection's answer.
int assign_to_solids(int units, double density) {
    static const int kSolids[1][3] = {{70, 0, 0}};
    QJUI_selection_s selection{};
    GIT_init_context(&selection, nullptr);
    SEL_set_filter_proc(&selection, &refuse_solid_with_material, nullptr);
    GIT_set_gesture_mask(&selection, 148);
    SEL_enable_filter_triples(&selection, 1, kSolids);
    ScopeExit release([&selection] { release_solids(&selection); });
    const int response = SEL_select_multiple("Select solids that have no Material Properties",
                                             "Assign Solid Density", 0, nullptr, &selection);
    if (response == BACK || response == CANCEL) return response;
    int count = 0;
    tag_t* solids = nullptr;
    if (SEL_extract_objects(&selection, &count, &solids) != 0) return response;
    ScopeExit free_solids([solids] { SM_free(solids); });
    for (int i = 0; i < count; ++i) {
        if (has_material(solids[i]))
            mtStatusArea("Solid has a Material Property. Edit Material Property's density");
        else
            ES_set_solid_density(solids[i], units, density, 0);
    }
    return response;
}

}  // namespace

double UI_EDITF_convert_density(double density, int from, int to) {
    if (from == to || !is_units(from) || !is_units(to)) return density;
    return density * kDensityFactor[from - 1][to - 1];
}

void UI_EDITF_solid_density() {
    const int part_units = PART_ask_units(CONTEXT_ask_work_part());
    int units = part_units != 0 ? UI_EDITF_LB_IN3 : UI_EDITF_G_CM3;
    double density = UI_EDITF_convert_density(qxdens.density, qxdens.units, units);
    for (;;) {
        double typed = density;
        const int answer = density_dialog(units, &typed);
        if (answer == MT_BACK_RESPONSE || answer == MT_CANCEL_RESPONSE) return;
        if (!(typed > 0)) {
            const char* lines[] = {"Density must be positive"};
            mtMessage(MT_MESSAGE_ERROR, lines, 1);
            continue;
        }
        density = typed;
        if (answer == kChangeUnits) {
            const int chosen = choose_units(units);
            if (chosen == kUnitsCancel) return;
            if (chosen != kUnitsBack) {
                density = UI_EDITF_convert_density(density, units, chosen);
                units = chosen;
            }
            continue;
        }
        if (answer != MT_OK_RESPONSE) continue;
        if (assign_to_solids(units, density) == CANCEL) return;
    }
}
