// Hole type menu and thru-face pick.
#include "frame/hole_slot_menu.h"

#include <cmath>

#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/geom_vec.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxmodel/hole_edit.h"

namespace {

// Remembered choices of the type menus.
struct HoleSlotMemory {
    int hole_type = 0;
};

HoleSlotMemory& memory() {
    static HoleSlotMemory m;
    return m;
}

constexpr int kPlanarFace = 4001;
constexpr int kCylindricalFace = 4002;
constexpr double kPerpendicularTolerance = 1e-7;

enum HoleMenuItem { kType, kSeparator, kThru, kSheetMetal, kButtons, kHoleMenuItems };

// The hole menu's values, handed to every callback.
struct HoleMenu {
    int type = 0;
    int thru = 0;
    int sheet_metal = 0;
    int buttons[4] = {1, 0, 1, 1};
};

// Keeps the choice consistent: only a plain simple hole can be sheet metal.
int on_hole_change(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* menu = static_cast<HoleMenu*>(client);
    switch (value->item_index) {
        case kType:
            menu->type = value->integer;
            if (menu->type != 0) menu->sheet_metal = 0;
            break;
        case kThru:
            menu->thru = value->integer;
            if (menu->thru) menu->sheet_metal = 0;
            break;
        case kSheetMetal:
            menu->sheet_metal = value->integer;
            if (menu->sheet_metal) {
                menu->type = 0;
                menu->thru = 0;
            }
            break;
        default:
            break;
    }
    MT_update_dialog_data(dialog);
    return 0;
}

int run_hole_menu(HoleMenu& menu) {
    static const char* const types[] = {"Simple", "Counterbore", "Countersink"};
    MT_item_s items[kHoleMenuItems];
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[kType], &menu.type, "", 3, types, MT_SEPARATOR_ITEM, &items[kSeparator],
                 MT_TOGGLE_ITEM, &items[kThru], &menu.thru, "Thru Hole", MT_TOGGLE_ITEM, &items[kSheetMetal],
                 &menu.sheet_metal, "Sheet Metal Hole", MT_NAV_BUTTONS_ITEM, &items[kButtons], menu.buttons, 0);
    for (int item : {kType, kThru, kSheetMetal})
        mtVaAddExtendedAttributes(-2, 1, &items[item], 5, MT_REASON_VALUE_CHANGED, on_hole_change, &menu, 0, 0, 0);
    return mtDialogExtended("Choose new hole type", "Edit Parameters", kHoleMenuItems, items, nullptr);
}

void show_refusal(const char* text) {
    const char* lines[] = {text};
    mtMessage(MT_MESSAGE_ERROR, lines, 1);
}

bool perpendicular(const double a[3], const double b[3]) { return std::fabs(hx::geom::dot3(a, b)) < kPerpendicularTolerance; }

}  // namespace

int HOLE_select_thru_face(Norvik::FEATURE_RECORD* frec, tag_t* face) {
    tag_t placement = RPO_ask_frec_link_face(frec);
    int placement_type = 0;
    double placement_normal[3] = {0, 0, 1};
    get_face_ref_data(placement, &placement_type, placement_normal);
    const int time_stamp = FREC_ask_time_stamp(frec);
    const C_MSG_s prompt = C_MSG_title("Select thru face");
    int response = 0;
    for (;;) {
        UI_MODL_mrpo_refs_sel_menu(&prompt, &response);
        if (response != 5) break;
        tag_t picked = NULL_TAG;
        CM_gtcmtgli(&picked);
        int type = 0;
        double normal[3] = {0, 0, 0};
        get_face_ref_data(picked, &type, normal);
        double axis_perpendicular[3] = {0, 0, 0};
        if (type == kCylindricalFace) VEC3_ask_perpendicular(normal, axis_perpendicular);
        const char* refusal = nullptr;
        if (picked == placement)
            refusal = "Thru Face and Placement Face must be different";
        else if ((type == kPlanarFace && perpendicular(normal, placement_normal)) ||
                 (type == kCylindricalFace && perpendicular(axis_perpendicular, placement_normal)))
            refusal = "Thru Face cannot be perpendicular with Placement Face";
        else if (FREC_search_greater_time_stamp(picked, time_stamp))
            refusal = "Face is newer than Hole feature";
        if (refusal == nullptr) {
            *face = picked;
            response = 3;
            break;
        }
        show_refusal(refusal);
        qm9008(picked);
    }
    qm9008(placement);
    return response;
}

void HOLE_edit_menu(Norvik::FEATURE_RECORD* frec, bool* changed) {
    Norvik::FEATURE_RECORD* feature = frec;
    Norvik::FEATURE_RECORD* master = frec;
    if (ISET_is_an_instance_frec(frec)) {
        feature = ISET_ask_initial_master_of_ins(frec);
        master = ISET_ask_master_of_instance(frec);
    }
    const bool was_thru = HOLE_ask_thru_kind(feature) == HOLE_THRU_KIND_THRU;
    HoleMenu menu;
    menu.thru = was_thru;
    menu.sheet_metal = OM_check_ptr_class(FREC_ask_parms_of_frec(feature), Norvik::SMD_SIMPLE_HOLE_PARMSClassId);
    for (;;) {
        menu.type = memory().hole_type;
        int result = run_hole_menu(menu);
        memory().hole_type = menu.type;
        CM_misc_set_trim_fref_list(0);
        if (result == MT_BACK_RESPONSE || result == MT_CANCEL_RESPONSE) return;
        tag_t thru_face = NULL_TAG;
        if (menu.thru && !was_thru) {
            int picked = HOLE_select_thru_face(feature, &thru_face);
            if (picked == 2) return;
            if (picked == 1) continue;
        } else if (!menu.thru && was_thru) {
            HOLE_remove_thru_face(feature);
            *changed = true;
        }
        logical host_changed = *changed;
        HOLE_edit_hole_type(feature, master, thru_face, menu.type, menu.sheet_metal, &host_changed);
        *changed = host_changed != 0;
        return;
    }
}
