// The array parameter dialog: the values of a rectangular or circular
// instance array, its "Method" choice, and for the circular kinds with a
// reference point the point and the rotation datum axis. Creating an array
// and editing one share it; every typed value must evaluate before OK
// closes the dialog.
#include <cstdio>
#include <cstring>
#include <string>

#include "form_features/iset_ui.h"
#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/feat_point_dialog.h"

namespace {
// The position in this table is the method number. Group kinds show just the first entry.
constexpr const char* kMethodChoices[] = {"General", "Simple", "Identical"};
constexpr const char* kRectangularLabels[] = {"Number Along XC", "XC Offset", "Number Along YC", "YC Offset"};
// The plain circular kind and the reference-point kind use the first two labels; the radius kind
// uses all three.
constexpr const char* kCircularLabels[] = {"##37Number", "Angle", "Radius"};
constexpr int kReferencePointCode = 20;                   // the button's own end code
// mtDialogExtended() answers are raised by 5, so the button arrives as 25. Item positions end at 8
// and so reach 13 at most, which keeps the two apart.
constexpr int kReferencePointResponse = kReferencePointCode + 5;
constexpr int kNavigationFlags[4] = {1, 0, 1, 1};         // OK, no Apply, Back, Cancel
constexpr const char* kDatumAxisCue = "Select a Datum Axis";
constexpr const char* kLaterObject = "Cannot reference later object";
constexpr const char* kPointTitle = "Create Circular Array*reference point";

// Remembered between calls while the library is loaded.
struct IsetPointMemory {
    // Handed to the point dialog as its starting point and kept between dialogs, so the last point
    // is offered again.
    double point[3] = {0, 0, 0};
    int method = 0;
    int mode = 0;
};
IsetPointMemory& point_memory() {
    static IsetPointMemory memory;
    return memory;
}

// What one kind of the dialog shows.
struct DialogShape {
    int fields;             // value fields
    bool reference_point;   // the point strings, the separator and the two buttons
};

// Kind 4, and also a kind not listed here, falls to the default: two fields and a reference point.
DialogShape shape_of(int base_kind) {
    switch (base_kind) {
        case ISET_DIALOG_RECTANGULAR: return {4, false};
        case ISET_DIALOG_CIRCULAR: return {2, false};
        case ISET_DIALOG_CIRCULAR_RADIUS: return {3, true};
        default: return {2, true};
    }
}

// Positions of the items after the value fields.
struct ItemPositions {
    // Counts all items, including the navigation row, which comes last.
    int count;
    // Stays -1 when the kind has no such button. Adding 5 to it would give 4, so the dialog loop
    // tests the shape before it compares a response with a position.
    int reference_point = -1;
    int datum_axis = -1;
};

ItemPositions positions_of(const DialogShape& shape) {
    // Items 0 and 1 are the method menu and its separator. With three fields, items 2 to 4 are
    // values, 5 a separator, 6 and 7 the buttons and 8 the navigation row, nine in all; with two
    // fields each later position is one lower.
    int next = 2 + shape.fields;
    ItemPositions at{};
    if (shape.reference_point) {
        at.reference_point = next + 1;
        at.datum_axis = next + 2;
        next += 3;
    }
    at.count = next + 1;
    return at;
}

// Ends the dialog with the button's own code; UI_FEAT_build_iset_menu() then asks for the point
// and opens the dialog again.
int end_with_reference_point(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    mtEndEventLoop(dialog, kReferencePointCode);
    return 0;
}

struct DialogState {
    bool rectangular;
    DialogShape shape;
    ItemPositions at;
    char** values;
    int method;
    // The rotation axis now chosen, null for none. It also decides whether the Reference Point
    // button can be pressed.
    tag_t axis;
    void* item_data[Norvik::UICOMP_iset::kValueItemCount];
    int navigation[4];
};

void build_items(DialogState& s, MT_item_s* items, bool group_kind) {
    // The same array is filled again on each turn of the dialog loop, so what the last turn left,
    // such as a callback or a greyed button, must be reset first.
    for (int i = 0; i < s.at.count; ++i) MT_initialize_item(&items[i]);
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[0], &s.method, "Method", group_kind ? 1 : 3, kMethodChoices,
                 MT_SEPARATOR_ITEM, &items[1], 0);
    const int field_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    for (int f = 0; f < s.shape.fields; ++f) {
        const char* label = s.rectangular ? kRectangularLabels[f] : kCircularLabels[f];
        // The field edits the caller's string in place, so typed text is still there when the
        // dialog is built again.
        mtVaAddItems(field_kind, &items[2 + f], s.values[f], ISET_VALUE_SIZE, label, 0);
        // Rectangular fields use data slots 0 to 3 and circular fields the slots from 4 on.
        items[2 + f].application_data = s.item_data[s.rectangular ? f : 4 + f];
    }
    if (s.shape.reference_point) {
        mtVaAddItems(MT_SEPARATOR_ITEM, &items[s.at.reference_point - 1], MT_BUTTON_ITEM,
                     &items[s.at.reference_point], "Reference Point", static_cast<const char*>(nullptr),
                     MT_BUTTON_ITEM, &items[s.at.datum_axis], "Datum Axis", static_cast<const char*>(nullptr), 0);
        MT_item_s& button = items[s.at.reference_point];
        // A datum axis takes the place of the reference point, so the button is greyed while one
        // is set. The Datum Axis button has no callback; it is recognized by its item position.
        if (s.axis == NULL_TAG) {
            button.callback_count = 1;
            button.callbacks[0] = MT_item_callback_s{MT_REASON_ACTIVATE, &end_with_reference_point, nullptr};
        } else {
            button.insensitive = true;
        }
    }
    // The row's words stay bound to the item while the dialog runs.
    std::memcpy(s.navigation, kNavigationFlags, sizeof s.navigation);
    mtVaAddItems(MT_NAV_BUTTONS_ITEM, &items[s.at.count - 1], s.navigation, 0);
}

// The point strings follow the value fields.
void ask_reference_point(DialogState& s) {
    IsetPointMemory& m = point_memory();
    const C_MSG_s title = C_MSG_title(kPointTitle);
    int response = 0;
    UI_FEAT_point_dialog(&m.method, &title, m.mode, &response, m.point);
    // Any answer but 5 leaves the point strings as they were.
    if (response != 5) return;
    // With three value fields the point goes to strings 3 to 5, with two to strings 2 to 4.
    for (int i = 0; i < 3; ++i) percent_g(m.point[i], s.values[s.shape.fields + i], ISET_VALUE_SIZE);
}

void choose_datum_axis(DialogState& s, Norvik::FEATURE_RECORD* feature) {
    // The old axis goes dark during the pick. The result lands in a local because the selection
    // clears its output first; after an empty pick the old axis is kept and lit again.
    if (s.axis != NULL_TAG) DSS_HILT_unhighlight_object(s.axis);
    tag_t chosen = NULL_TAG;
    UI_FEAT__select_datum_axis(feature, &chosen);
    // The pick leaves the axis highlighted; that is the highlight the dialog
    // shows while the axis is chosen.
    if (chosen != NULL_TAG) s.axis = chosen;
    else if (s.axis != NULL_TAG) DSS_HILT_highlight_object(s.axis);
}

bool is_valid_value(tag_t part, const char* text) {
    char* name = nullptr;
    char* formula = nullptr;
    // Captures by reference, so it frees what the dissection stores later, on each return path.
    brevel::ScopeExit free_parts([&] {
        SM_free(name);
        SM_free(formula);
    });
    // Text of the form name=formula is checked by its formula, other text as a whole. For a=2+3
    // the part evaluated is 2+3.
    const bool assignment = EXP_dissect_assignment(text, &name, &formula) == 0 && name != nullptr;
    // An assignment must introduce a new name: a=5 is invalid when the work part already has an
    // expression a.
    if (assignment && EXP_ask_exp_of_var(part, name) != NULL_TAG) return false;
    double value = 0;
    return EXP_ask_value_of_exp_str(part, assignment ? formula : text, &value) == 0;
}

}  // namespace

std::string ISET_invalid_values_message(char* const* values, int count) {
    const tag_t part = CONTEXT_ask_work_part();
    std::string message;
    for (int i = 0; i < count; ++i) {
        if (is_valid_value(part, values[i])) continue;
        if (message.empty()) {
            // A value string can hold up to 1023 characters, far more than the message may;
            // snprintf cuts the first one to fit. Later ones are appended, as in "invalid
            // expression for x, y", and the whole is cut at the end.
            char first[ISET_INVALID_MESSAGE_LENGTH + 1];
            std::snprintf(first, sizeof first, nat110("invalid expression for %s"), values[i]);
            message = first;
        } else {
            message += ", ";
            message += values[i];
        }
    }
    if (message.size() > ISET_INVALID_MESSAGE_LENGTH) message.resize(ISET_INVALID_MESSAGE_LENGTH);
    return message;
}

int UI_FEAT__select_datum_axis(Norvik::FEATURE_RECORD* feature, tag_t* axis) {
    static constexpr int kDatumAxisTriple[1][3] = {{ENTITY_TYPE_DATUM_AXIS, 0, 0}};
    for (;;) {
        // Each turn starts from a fresh selection, so nothing of a refused pick carries over.
        QJUI_selection_s selection{};
        SEL_set_defaults(&selection, 4, 256, nullptr, nullptr, nullptr);
        SEL_enable_filter_triples(&selection, 1, kDatumAxisTriple);
        *axis = NULL_TAG;
        SEL_list_p list = nullptr;
        const int response = SEL_select_single(kDatumAxisCue, kDatumAxisCue, &selection, &list);
        // Declared inside the loop, so the list is freed on each turn, after a refused axis as
        // well as on return.
        brevel::ScopeExit free_list([list] {
            if (list) SEL_free_list(list);
        });
        // An answer of 3 to 5 without an object also leaves here with a null axis, so callers must
        // test the axis and not just the response.
        if (response < 3 || response > 5 || list == nullptr || list->count == 0) return response;
        *axis = list->objects[0].object;
        // No feature means an array is being created, and there is no age to compare with.
        if (feature == nullptr) return response;
        Norvik::FEATURE_RECORD* owner = MODL_ask_feature_of_rm_entity(*axis);
        // The axis must not be younger than the array that refers to it: for an array stamped 9,
        // an axis stamped 12 is refused and one stamped 9 passes. An axis without an owning
        // feature is accepted.
        if (owner == nullptr || FREC_ask_time_stamp(owner) <= FREC_ask_time_stamp(feature)) return response;
        const char* line = kLaterObject;
        mtErrorDialog("", &line, 1, false, nullptr);
        DSS_HILT_unhighlight_object(*axis);
        *axis = NULL_TAG;
    }
}

void UI_FEAT_build_iset_menu(Norvik::FEATURE_RECORD* feature, Norvik::UICOMP_iset* component, char* cue,
                             char* title, int kind, char** values, int* method, unsigned* axis, int* response) {
    *axis = 0;
    // The values are typed into the host's expression fields.
    if (!brevel::expression_field_available("iset_parms_dialog", __LINE__)) {
        *response = MT_CANCEL_RESPONSE + 5;
        return;
    }
    // Kind 11 is the rectangular dialog for groups: base kind 1 with the method fixed to General.
    const bool group_kind = kind > ISET_KIND_GROUP_OFFSET;
    const int base_kind = group_kind ? kind - ISET_KIND_GROUP_OFFSET : kind;
    // Zeroed, so the axis starts null and the item data stays null when there is no component.
    DialogState s{};
    s.rectangular = base_kind == ISET_DIALOG_RECTANGULAR;
    s.shape = shape_of(base_kind);
    s.at = positions_of(s.shape);
    s.values = values;
    s.method = group_kind ? 0 : *method;
    if (component) component->AskItemData(Norvik::UICOMP_iset::kValueItemData, s.item_data);
    // When an existing array is edited, its present axis is the starting choice. The reference is
    // resolved to its entity, or used as it is when none is found.
    if (s.shape.reference_point && feature) {
        tag_t current = NULL_TAG;
        if (ISET_circular_ask_daxis(feature, &current) == 0 && current != NULL_TAG) {
            const tag_t entity = EREF_ask_qj_eid_of_eref(current);
            s.axis = entity != NULL_TAG ? entity : current;
        }
    }
    // Reads the axis at exit, so it unlights the latest choice. The caller still receives the tag,
    // but unlit.
    brevel::ScopeExit unlight_axis([&s] {
        if (s.axis != NULL_TAG) DSS_HILT_unhighlight_object(s.axis);
    });

    // Nine is the largest item count, reached by the radius kind; a kind with more fields needs a
    // larger array.
    MT_item_s items[9];
    for (;;) {
        // Built again on each turn, so a newly chosen axis greys the Reference Point button while
        // the method and values stay as set.
        build_items(s, items, group_kind);
        *response = mtDialogExtended(cue, title, s.at.count, items, nullptr) + 5;
        if (*response == kReferencePointResponse) {
            ask_reference_point(s);
            continue;
        }
        // The button answers with its position plus 5: 11 with two value fields, 12 with three.
        if (s.shape.reference_point && *response == s.at.datum_axis + 5) {
            choose_datum_axis(s, feature);
            continue;
        }
        // Just OK is validated. Back and Cancel leave at once without writing the method, though
        // text typed into the value strings remains.
        if (*response != 3) break;
        const std::string invalid = ISET_invalid_values_message(values, s.shape.fields);
        // The dialog opens again with the typed text still in its fields and the message in the
        // status area, until all values evaluate or the user leaves.
        if (!invalid.empty()) {
            mtStatusArea(invalid.c_str());
            continue;
        }
        mtClearStatusArea();
        *method = s.method;
        break;
    }
    *axis = static_cast<unsigned>(s.axis);
}
