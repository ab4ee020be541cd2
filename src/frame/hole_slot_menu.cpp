// Hole and slot type menus and their thru-face picks. Both menus are one
// dialog described by a table row, with the same consistency rules, and
// both picks run one checked face-selection loop.
#include "frame/hole_slot_menu.h"

#include <cmath>
#include <functional>

#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/geom_vec.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxmodel/hole_edit.h"
#include "hxpartdoc/exp.h"

namespace {

// Remembered choices of the type menus, and the slot's horizontal direction
// as last read.
struct HoleSlotMemory {
    // An index into kHoleTypes. HOLE_edit_menu overwrites it with the feature's own type before
    // its menu opens, so it carries a choice only between passes of that loop.
    int hole_type = 0;
    int slot_type = 0;
    double slot_direction[3] = {1, 0, 0};
};

// The object is created on the first call and lasts until the program ends; callers get a
// reference, so what they write is seen by the next call.
HoleSlotMemory& memory() {
    static HoleSlotMemory m;
    return m;
}

constexpr int kPlanarFace = 4001;
constexpr int kCylindricalFace = 4002;
// Bounds the absolute dot product, so it works as an angle only for unit vectors, where it allows
// about 1e-7 radians off square.
constexpr double kPerpendicularTolerance = 1e-7;
// The one menu response after which a face is fetched. Other responses go back to the caller
// unchanged, which compares them with kPickBack and kPickCancel.
constexpr int kFacePicked = 5;
constexpr int kPickBack = 1;
constexpr int kPickCancel = 2;
constexpr int kPickAccepted = 3;

// The values index the item array in run_type_menu, so their order must match the order of items
// added there. The last one is the item count, 5.
enum TypeMenuItem { kType, kSeparator, kThru, kSheetMetal, kButtons, kTypeMenuItems };

// What differs between the hole and the slot menu.
struct TypeMenuSpec {
    const char* cue;
    const char* title;  // null: none
    const char* const* types;
    // Must equal the length of types, since the menu gets only a pointer and this count: 3 for
    // holes, 5 for slots.
    int type_count;
    const char* thru_label;
    const char* sheet_metal_label;
};

// The position is the type number: current_hole_type answers with these indexes and
// HOLE_edit_hole_type receives them, so reordering the texts changes what a choice means.
constexpr const char* kHoleTypes[] = {"Simple", "Counterbore", "Countersink"};
constexpr const char* kSlotTypes[] = {"Rectangular", "Ball-End", "U-Slot", "T-Slot", "Dove-Tail"};
constexpr TypeMenuSpec kHoleMenu{"Choose new hole type", "Edit Parameters", kHoleTypes, 3, "Thru Hole",
                                 "Sheet Metal Hole"};
constexpr TypeMenuSpec kSlotMenu{"Choose new slot type", nullptr, kSlotTypes, 5, "Thru Slot", "Sheet Metal Slot"};

// The menu's values, handed to every callback.
struct TypeMenu {
    // The dialog items hold the addresses of these fields, so the object must stay in place while
    // the dialog runs; the user's choices are read back from it afterwards.
    int type = 0;
    int thru = 0;
    int sheet_metal = 0;
    int buttons[4] = {1, 0, 1, 1};
};

// Keeps the choice consistent: only a plain feature of the first type can be
// sheet metal.
int on_type_menu_change(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    // The client pointer is the menu that run_type_menu registered with the callback, so the cast
    // must match the type passed there.
    auto* menu = static_cast<TypeMenu*>(client);
    switch (value->item_index) {
        case kType:
            menu->type = value->integer;
            // With sheet metal on, choosing entry 1 (Counterbore) switches sheet metal off; going
            // back to entry 0 does not switch it on again.
            if (menu->type != 0) menu->sheet_metal = 0;
            break;
        case kThru:
            menu->thru = value->integer;
            if (menu->thru) menu->sheet_metal = 0;
            break;
        case kSheetMetal:
            menu->sheet_metal = value->integer;
            // The rule in the other direction: turning sheet metal on resets the type to 0 and
            // thru to 0, while turning it off leaves both as they are.
            if (menu->sheet_metal) {
                menu->type = 0;
                menu->thru = 0;
            }
            break;
        default:
            break;
    }
    // The rules above may have changed fields that belong to other items, so the dialog has to be
    // refreshed to show them.
    MT_update_dialog_data(dialog);
    return 0;
}

// Returns the dialog's response; the choices themselves come back through menu, which also
// supplies the starting values.
int run_type_menu(const TypeMenuSpec& spec, TypeMenu& menu) {
    MT_item_s items[kTypeMenuItems];
    // A variable argument list that the compiler cannot check: each item kind must be followed by
    // exactly its own arguments, and the final 0 ends the list.
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[kType], &menu.type, "", spec.type_count, spec.types, MT_SEPARATOR_ITEM,
                 &items[kSeparator], MT_TOGGLE_ITEM, &items[kThru], &menu.thru, spec.thru_label, MT_TOGGLE_ITEM,
                 &items[kSheetMetal], &menu.sheet_metal, spec.sheet_metal_label, MT_NAV_BUTTONS_ITEM, &items[kButtons],
                 menu.buttons, 0);
    // Just the three items that hold a choice report changes; the separator and the buttons take
    // no part in the consistency rules.
    for (int item : {kType, kThru, kSheetMetal})
        mtVaAddExtendedAttributes(-2, 1, &items[item], 5, MT_REASON_VALUE_CHANGED, on_type_menu_change, &menu, 0, 0, 0);
    return mtDialogExtended(spec.cue, spec.title, kTypeMenuItems, items, nullptr);
}

void show_refusal(const char* text) {
    const char* lines[] = {text};
    mtMessage(MT_MESSAGE_ERROR, lines, 1);
}

// Compares the absolute value, so it does not matter which way either vector points.
bool perpendicular(const double a[3], const double b[3]) { return std::fabs(hx::geom::dot3(a, b)) < kPerpendicularTolerance; }

// A picked face as the checks see it.
struct PickedFace {
    tag_t face;
    int type;
    double normal[3];  // a cylinder: its axis
};

// Repeats the face-selection menu until a face passes `refusal` (which
// answers null for an accepted face), or the user goes Back or cancels.
// Each refused face shows its text and is released.
int pick_checked_face(const char* prompt, const std::function<const char*(const PickedFace&)>& refusal, tag_t* face) {
    const C_MSG_s message = C_MSG_title(prompt);
    int response = 0;
    for (;;) {
        UI_MODL_mrpo_refs_sel_menu(&message, &response);
        // Back, cancel and other responses leave here before a face is fetched, so there is
        // nothing to release and the output tag is untouched.
        if (response != kFacePicked) return response;
        PickedFace picked{NULL_TAG, 0, {0, 0, 0}};
        CM_gtcmtgli(&picked.face);
        get_face_ref_data(picked.face, &picked.type, picked.normal);
        const char* text = refusal(picked);
        if (text == nullptr) {
            *face = picked.face;
            return kPickAccepted;
        }
        show_refusal(text);
        qm9008(picked.face);
    }
}

// The feature the menu edits: an instance's initial master, else itself.
Norvik::FEATURE_RECORD* edited_feature(Norvik::FEATURE_RECORD* frec) {
    // For an instance the type, thru state and parameters are read from the initial master, and
    // the edits are made there too.
    return ISET_is_an_instance_frec(frec) ? ISET_ask_initial_master_of_ins(frec) : frec;
}

void read_slot_direction(Norvik::FEATURE_RECORD* frec) {
    tag_t exps[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
    // A non-zero status keeps the direction already in memory, which is {1, 0, 0} until a first
    // successful read.
    if (SLOT_ask_direction_exps(frec, exps) != 0) return;
    for (int i = 0; i < 3; ++i) EXP_ask_value_of_exp(exps[i], &memory().slot_direction[i]);
}

void clear_slot_face_lists() {
    CM_misc_set_link_fref_list(0);
    CM_misc_set_thru_fref_list1(0);
    CM_misc_set_thru_fref_list2(0);
}

}  // namespace

int HOLE_select_thru_face(Norvik::FEATURE_RECORD* frec, tag_t* face) {
    tag_t placement = RPO_ask_frec_link_face(frec);
    int placement_type = 0;
    double placement_normal[3] = {0, 0, 1};
    // The normal is the reference for the checks below and is read once, as the placement face
    // stays the same however often the user picks.
    get_face_ref_data(placement, &placement_type, placement_normal);
    const int time_stamp = FREC_ask_time_stamp(frec);
    const int response = pick_checked_face("Select thru face", [&](const PickedFace& p) -> const char* {
        double axis_perpendicular[3] = {0, 0, 0};
        // For a cylinder the normal holds the axis, so a vector square to the axis is tested
        // instead. With axis and placement normal both {0, 0, 1}, that vector has z = 0, the dot
        // product is 0 and the face is refused.
        if (p.type == kCylindricalFace) VEC3_ask_perpendicular(p.normal, axis_perpendicular);
        if (p.face == placement) return "Thru Face and Placement Face must be different";
        // With placement normal {0, 0, 1}, a plane with normal {1, 0, 0} gives 0 and is refused,
        // while one with {0, 0, 1} gives 1 and passes. Faces of other types are not tested for
        // direction.
        if ((p.type == kPlanarFace && perpendicular(p.normal, placement_normal)) ||
            (p.type == kCylindricalFace && perpendicular(axis_perpendicular, placement_normal)))
            return "Thru Face cannot be perpendicular with Placement Face";
        if (FREC_search_greater_time_stamp(p.face, time_stamp)) return "Face is newer than Hole feature";
        return nullptr;
    }, face);
    // Reached after an accepted pick, Back and cancel alike, so the placement reference is given
    // up in each case.
    qm9008(placement);
    return response;
}

int SLOT_select_thru_faces(Norvik::FEATURE_RECORD* frec, tag_t faces[2]) {
    read_slot_direction(frec);
    // Points into the shared memory that read_slot_direction has just filled, not at a copy.
    const double* direction = memory().slot_direction;
    const tag_t placement = RPO_ask_frec_link_face(frec);
    const int time_stamp = FREC_ask_time_stamp(frec);
    auto refusal = [&](const PickedFace& p) -> const char* {
        if (p.face == placement) return "Thru face and placement face must be different";
        // A plane whose normal is square to the direction runs along it: direction {1, 0, 0} and
        // normal {0, 1, 0} give 0, a refusal. Cylinders skip this test.
        if (p.type == kPlanarFace && perpendicular(p.normal, direction))
            return "Selected face is parallel with horizontal direction";
        if (FREC_search_greater_time_stamp(p.face, time_stamp)) return "Face is newer than slot feature";
        return nullptr;
    };
    static const char* const prompts[2] = {"Select starting thru face", "Select ending thru face"};
    faces[0] = faces[1] = NULL_TAG;
    int response = kPickAccepted;
    // The loop header does not advance i: an accepted face moves on, and Back on the ending face
    // returns to 0.
    for (int i = 0; i < 2;) {
        response = pick_checked_face(prompts[i], refusal, &faces[i]);
        if (response == kPickAccepted) {
            ++i;
        } else if (response == kPickBack && i == 1) {
            // Back on the ending face asks for the starting face again.
            qm9008(faces[0]);
            // Cleared because the reference was just released; a cancel on the repeated starting
            // pick would otherwise release it a second time in the cleanup below.
            faces[0] = NULL_TAG;
            i = 0;
        } else {
            break;
        }
    }
    // A cancel on the ending face still holds the starting face, so whatever was picked is
    // released and both tags are reset before leaving.
    if (response != kPickAccepted) {
        for (int i = 0; i < 2; ++i)
            if (faces[i] != NULL_TAG) qm9008(faces[i]);
        faces[0] = faces[1] = NULL_TAG;
        // Narrows the answer to two values for SLOT_edit_menu: Back stays Back, and anything else
        // counts as a cancel.
        return response == kPickBack ? kPickBack : kPickCancel;
    }
    qm9008(faces[0]);
    qm9008(faces[1]);
    return kPickAccepted;
}

// The hole's own type, from the class of its parameters: 0 simple,
// 1 counterbore, 2 countersink.
int current_hole_type(Norvik::FEATURE_RECORD* feature) {
    // Parameters of neither tested class count as countersink, as there is no separate check for
    // it.
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (OM_check_ptr_class(parms, Norvik::SIMPLE_HOLE_PARMSClassId)) return 0;
    if (OM_check_ptr_class(parms, Norvik::CBORE_HOLE_PARMSClassId)) return 1;
    return 2;
}

void HOLE_edit_menu(Norvik::FEATURE_RECORD* frec, bool* changed) {
    Norvik::FEATURE_RECORD* feature = edited_feature(frec);
    // For an instance, feature is its initial master and master comes from a separate query;
    // otherwise both are frec itself.
    Norvik::FEATURE_RECORD* master = feature == frec ? frec : ISET_ask_master_of_instance(frec);
    // Taken before the menu opens and compared with menu.thru afterwards: only a switch from blind
    // to thru asks for a face, and only a switch from thru to blind removes one.
    const bool was_thru = HOLE_ask_thru_kind(feature) == HOLE_THRU_KIND_THRU;
    TypeMenu menu;
    menu.thru = was_thru;
    menu.sheet_metal = OM_check_ptr_class(FREC_ask_parms_of_frec(feature), Norvik::SMD_SIMPLE_HOLE_PARMSClassId);
    // The menu opens at the hole's own type, so OK without a change keeps
    // it; the remembered index then carries the choice through the thru pick.
    memory().hole_type = current_hole_type(feature);
    // Repeats only when the user goes Back from the face pick; the menu then reopens with the
    // type, thru and sheet metal choices just made.
    for (;;) {
        menu.type = memory().hole_type;
        int result = run_type_menu(kHoleMenu, menu);
        memory().hole_type = menu.type;
        CM_misc_set_trim_fref_list(0);
        if (result == MT_BACK_RESPONSE || result == MT_CANCEL_RESPONSE) return;
        // Stays NULL_TAG when no face is asked for, that is, when the thru state is unchanged or
        // has been switched off.
        tag_t thru_face = NULL_TAG;
        if (menu.thru && !was_thru) {
            int picked = HOLE_select_thru_face(feature, &thru_face);
            if (picked == kPickCancel) return;
            if (picked == kPickBack) continue;
        } else if (!menu.thru && was_thru) {
            HOLE_remove_thru_face(feature);
            *changed = true;
        }
        // The host call takes a pointer to its own logical type, so the flag passes through a
        // local that starts from the caller's value, including a true set by the removal above.
        logical host_changed = *changed;
        HOLE_edit_hole_type(feature, master, thru_face, menu.type, menu.sheet_metal, &host_changed);
        *changed = host_changed != 0;
        return;
    }
}

void SLOT_edit_menu(Norvik::FEATURE_RECORD* frec, bool* changed) {
    Norvik::FEATURE_RECORD* feature = edited_feature(frec);
    // Null when frec is not an instance, so the host call at the end gets an instance only if the
    // user chose one.
    Norvik::FEATURE_RECORD* instance = feature == frec ? nullptr : frec;
    const bool was_thru = SLOT_ask_path_type(feature) == SLOT_PATH_TYPE_THRU;
    TypeMenu menu;
    menu.thru = was_thru;
    menu.sheet_metal = OM_check_ptr_class(FREC_ask_parms_of_frec(feature), Norvik::SMD_RECT_SLOT_PARMSClassId);
    for (;;) {
        menu.type = memory().slot_type;
        int result = run_type_menu(kSlotMenu, menu);
        memory().slot_type = menu.type;
        if (result == MT_BACK_RESPONSE || result == MT_CANCEL_RESPONSE) {
            clear_slot_face_lists();
            return;
        }
        // Declared inside the loop, so each pass starts without faces; after Back on the starting
        // face none is carried over.
        tag_t thru_faces[2] = {NULL_TAG, NULL_TAG};
        if (menu.thru && !was_thru) {
            int picked = SLOT_select_thru_faces(feature, thru_faces);
            if (picked == kPickCancel) return;
            if (picked == kPickBack) continue;
        } else if (!menu.thru && was_thru) {
            SLOT_remove_thru_faces(feature);
            *changed = true;
        }
        // The same passage through a local as in HOLE_edit_menu: a removal recorded above is
        // handed to the host call as the starting value.
        logical host_changed = *changed;
        SLOT_edit_slot_type(feature, instance, thru_faces[0], thru_faces[1], menu.type, menu.sheet_metal,
                            &host_changed);
        *changed = host_changed != 0;
        return;
    }
}
