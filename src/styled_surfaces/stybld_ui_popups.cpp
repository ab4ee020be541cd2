// Styled blend popup menus of the preview step: the object under the cursor
// decides the menu (the shape menu of a node's origin, the transition menu
// of its other parts with the node types in a cascade, the continuity menus
// of a wall and of an adjacent blend). Menus are tables of entries; each
// entry's state is read from the session when the menu opens, and choosing
// it changes the session and shows the new preview.
#include <algorithm>
#include <iterator>

#include "handles/handle_client.h"
#include "hxdisplay/disp_obj.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_drag.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// The transition in which every node has types of its own. It must stay equal to kTransition4 -
// kTransition0, because the callbacks get the transition by subtracting the base.
constexpr int kDynamic = 4;
// States are bit flags: an entry can be checked and unavailable at once, so they are joined with |
// and tested with &.
constexpr int kChecked = DYN_POP_STATE_CHECKED, kUnchecked = DYN_POP_STATE_UNCHECKED;
constexpr int kUnavailable = DYN_POP_STATE_UNAVAILABLE;
constexpr int kEntry = DYN_POP_CHOICE_ITEM, kSeparator = DYN_POP_SEPARATOR_ITEM, kCascade = DYN_POP_CASCADE_ITEM;

// Menu items and the popup callback carry the session record as an untyped pointer; whatever is
// registered as client data must therefore be a STYBLD_data_s.
STYBLD_data_s* data_of(void* client) { return static_cast<STYBLD_data_s*>(client); }

// What an entry does; a menu row pairs it with its label as shown.
enum Effect {
    // All menus share one number space, and the number is also the item id. Ranges are tested with
    // < and >=, so the order of the enumerators matters: inserting one inside a range would shift
    // the values derived from it.
    kNothing,
    kSingleWall,
    kControl0,
    kControl1,
    kControl2,
    kControl3,
    kControl4,
    kShowBlend,
    kShowTube,
    kReverseBlend,
    kReset,
    kDelete,
    // Counting from kNothing = 0, this is 12 and kTransition4 is 16. The names between are not
    // spelled out, so the table adds 1 to 3 to the base.
    kTransition0,
    kTransition4 = kTransition0 + 4,
    kLinkHandles,
    // Three continuities (18 to 20) are followed by four directions (21 to 24). The base of each
    // range is the upper limit of the one before it.
    kContinuity0,
    kDirection0 = kContinuity0 + 3,
    // Open at the top: a node type is added to this base, so transition_entry_cb treats every id
    // from 25 up as a node type.
    kNodeType0 = kDirection0 + 4,
};

// The kind defaults to a plain entry, so only separators and the cascade have to name one.
struct Row {
    const char* label;
    int effect;
    int kind = kEntry;
};

constexpr const char* kBlank = "                       ";
// The shape menu of a start or end node, of a middle node of a Dynamic
// control, and of any other middle node: each its own labels.
constexpr Row kShapeEnd[] = {
    {"Single Wall Control    ", kSingleWall}, {kBlank, kNothing, kSeparator}, {"Tangent Curve 1        ", kControl0},
    {"Tangent Curve 2        ", kControl1},  {"Depth                  ", kControl2}, {"Skew                   ", kControl3},
    {"Tangent Magnitude      ", kControl4},  {kBlank, kNothing, kSeparator}, {"Show Blend", kShowBlend},
    {"show Cylinder", kShowTube},             {"Reverse Blend Direction", kReverseBlend},
};
// This form has 10 rows, the other two shape forms 11 and 12. fill_popup_list relies on those
// counts and on row 9, so adding or moving a row here or there means checking its skip rule.
constexpr Row kShapeDynamicMiddle[] = {
    {"Single Wall Control    ", kSingleWall}, {kBlank, kNothing, kSeparator}, {"Tangent Curve 1        ", kControl0},
    {"Tangent Curve 2        ", kControl1},  {"Depth                  ", kControl2}, {"Skew                   ", kControl3},
    {"Tangent Magnitude      ", kControl4},  {kBlank, kNothing, kSeparator}, {"Delete ", kDelete},
    {"Reset  ", kReset},
};
// Show Cylinder sits at index 9 here as it does in kShapeEnd, which lets one index serve both
// forms when that entry is left out.
constexpr Row kShapeMiddle[] = {
    {"Single Wall Control    ", kSingleWall}, {kBlank, kNothing, kSeparator}, {"Tangent Curve 1        ", kControl0},
    {"Tangent Curve 2        ", kControl1},  {"Depth                  ", kControl2}, {"Skew                   ", kControl3},
    {"Tangent Magnitude      ", kControl4},  {kBlank, kNothing, kSeparator}, {"Show Blend             ", kShowBlend},
    {"Show Cylinder          ", kShowTube},  {"Reverse Blend Direction", kReverseBlend}, {"Reset                  ", kReset},
};
// The first five rows follow the stored transition values 0 to 4. The Dynamic row is both a choice
// of its own and the parent of the node type entries.
constexpr Row kTransitions[] = {
    {"Constant   ", kTransition0},     {"Linear     ", kTransition0 + 1}, {"Non-Inflect", kTransition0 + 2},
    {"S-Shaped   ", kTransition0 + 3}, {"Dynamic    ", kTransition4, kCascade}, {" ", kNothing, kSeparator},
    {"Link Handles", kLinkHandles},    {"Reset       ", kReset},
};
// A wall's continuity value 0 stands for G1, while a blend's value 0 stands for G0. The same
// effect number therefore means different things in the two tables, and each needs its own
// callback.
constexpr Row kWallContinuities[] = {
    {"G1 Continuity", kContinuity0},  {"G2 Continuity", kContinuity0 + 1}, {"G3 Continuity", kContinuity0 + 2},
    {" ", kNothing, kSeparator},      {"Not Specified", kDirection0},     {"Perpendicular", kDirection0 + 1},
    {"Iso Curve U", kDirection0 + 2}, {"Iso Curve V", kDirection0 + 3},
};
constexpr Row kBlendContinuities[] = {
    {"G0 Continuity", kContinuity0}, {"G1 Continuity", kContinuity0 + 1}, {"G2 Continuity", kContinuity0 + 2}};

// The node types under "Dynamic    ": which nodes offer each.
struct NodeTypeRow {
    // The two flags hide a type by node position. A middle node is offered all five, an end node
    // only Blend and Min/Max, and any other node everything except Unknown.
    const char* label;
    int type;
    bool middle_only;
    bool not_at_end;
};
constexpr NodeTypeRow kNodeTypes[] = {
    {"Unknown ", STYBLD_NODE_UNKNOWN, true, false}, {"Constant", STYBLD_NODE_CONSTANT, false, true},
    {"Linear", STYBLD_NODE_LINEAR, false, true},     {"Blend", STYBLD_NODE_BLEND, false, false},
    {"Min/Max", STYBLD_NODE_MINMAX, false, false},
};

int checked_if(bool on) { return on ? kChecked : kUnchecked; }

// ---- the picked handle ---------------------------------------------------------------

struct Picked {
    // These defaults describe "nothing picked". The members are filled by picked() and are meant
    // to be read only after it has returned true.
    STYBLD_handle_set_s* node = nullptr;
    int position = -1;
    Norvik::DYNVEC* vector = nullptr;
    // 0 is taken as the node's origin and opens the shape menu; other parts lead to the transition
    // menu.
    int part = 0;
};

// Object 0 is turned down before the lookup, so an empty selection never matches a handle. On
// success the node pointer refers to the session's own handle set, so writing through it changes
// the node itself.
bool picked(STYBLD_data_s* data, tag_t object, Picked* out) {
    return object != 0 &&
           STYBLD_get_handle_type_by_eid(data, object, &out->node, &out->position, nullptr, &out->vector, &out->part);
}

// The quantity of a node a transition entry acts on: A for controls 0 and
// 2, B for 1 and 3, for control 4 A on the first vector and B otherwise.
int quantity_of(const STYBLD_data_s* data, const Picked& h) {
    switch (data->parms->control_type) {
    case 0:
    case 2: return STYBLD_QUANTITY_A;
    // Control 4 has handles for both quantities on one node, so the picked vector has to decide;
    // the other controls settle it by themselves.
    case 4: return STYBLD_UI__vector_index(h.node, h.vector) == 0 ? STYBLD_QUANTITY_A : STYBLD_QUANTITY_B;
    default: return STYBLD_QUANTITY_B;
    }
}
// Index into a node's types array, which keeps one type for each quantity.
int slot_of(int quantity) { return quantity == STYBLD_QUANTITY_A ? 0 : 1; }

// ---- states ------------------------------------------------------------------------------

int shape_item_state(const STYBLD_data_s* data, int effect) {
    const STYBLD_parms_s* p = data->parms;
    switch (effect) {
    case kSingleWall: return checked_if(p->single_wall_control != 0);
    // While a single wall controls both sides, Tangent Curve 2 is unavailable, and it is not shown
    // checked even if control_type is still 1.
    case kControl1:
        if (p->single_wall_control != 0) return kUnchecked | kUnavailable;
        return checked_if(p->control_type == 1);
    case kControl0:
    case kControl2:
    case kControl3:
    // Undoes the offset of the enumerators: kControl3 is 5 and kControl0 is 2, so it is checked
    // when control_type is 3.
    case kControl4: return checked_if(p->control_type == effect - kControl0);
    case kShowBlend: return checked_if(p->show_blend != 0);
    case kShowTube: return checked_if(p->show_tube != 0);
    case kReverseBlend: return checked_if(p->reverse_blend != 0);
    default: return kUnchecked;
    }
}

int transition_item_state(const STYBLD_data_s* data, int effect) {
    const STYBLD_parms_s* p = data->parms;
    // transitions holds one remembered transition for each control type, so the check mark moves
    // when another control is chosen.
    if (effect >= kTransition0 && effect <= kTransition4)
        return checked_if(p->transitions[p->control_type] == effect - kTransition0);
    if (effect == kLinkHandles) return checked_if(p->link_handles != 0);
    return kUnchecked;
}

// wall counts from 1, the arrays from 0. The check mark and the unavailable bit are set
// independently, so a greyed entry still shows the stored value.
int wall_continuity_item_state(const STYBLD_data_s* data, int effect, int wall) {
    const STYBLD_parms_s* p = data->parms;
    const bool linked = STYBLD_UI__adjacent_linked(data);
    const int w = wall - 1;
    if (effect >= kContinuity0 && effect < kDirection0)
        return checked_if(p->continuities[w] == effect - kContinuity0) | (linked ? kUnavailable : 0);
    // A direction can be chosen only without a spine section, without linked adjacent blends, and
    // when the center does not serve as the spine. That last condition is ignored for method 0.
    const bool no_direction = data->profiles[STYBLD_SECTION_SPINE] != nullptr || linked ||
                              (p->center_as_spine != 0 && p->method != 0);
    return checked_if(p->directions[w] == effect - kDirection0) | (no_direction ? kUnavailable : 0);
}

int blend_continuity_item_state(const STYBLD_data_s* data, int effect, int blend) {
    // continuities holds the walls at 0 and 1 and the blends at 2 and 3; blend 1 thus reads index
    // 2, the slot that set_blend_continuity writes as 2 + b with b = 0.
    return checked_if(data->parms->continuities[1 + blend] == effect - kContinuity0);
}

// ---- effects -------------------------------------------------------------------------------

void select_control(STYBLD_data_s* data, int control) {
    STYBLD_parms_s* p = data->parms;
    // Choosing the current control again must not cost a new preview.
    if (p->control_type == control) return;
    // Done before control_type is overwritten, and only for controls 2 to 4. Going from 3 to 0
    // remembers 3, and going on from 0 to 1 leaves that 3 in place.
    if (p->control_type >= 2 && p->control_type <= 4) p->last_control_type = p->control_type;
    p->control_type = control;
    STYBLD_UI__set_int(data, STYBLD_ITEM_CONTROL_TYPE, control);
    STYBLD_shape_control_changed(data);
    STYBLD_preview(data);
    STYBLD_show_handles(data);
}

// The preview drawn again as it stands: the surface update stays as it was.
void redraw_preview(STYBLD_data_s* data) {
    // Saved before and put back after the display is regenerated, so showing or hiding the blend
    // or tube has no lasting effect on this status.
    const std::int32_t kept = data->status_surface_update;
    STYBLD__regen_display(data);
    data->status_surface_update = kept;
}

// Any nonzero flag becomes 0, so values other than 1 are handled too.
void toggle(std::int32_t& flag) { flag = flag != 0 ? 0 : 1; }

void reverse_blend(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    toggle(p->reverse_blend);
    STYBLD_UI__set_int(data, STYBLD_ITEM_REVERSE_BLEND, p->reverse_blend);
    std::uint8_t* s = p->reverse_sides;
    // With a datum as the second wall only the first side is turned and s[1] keeps its value, so
    // two choices bring the sides back instead of four.
    if (data->wall2_is_datum != 0) {
        s[0] = s[0] != 0 ? 0 : 1;
    } else {
        // (0, 0) -> (1, 0) -> (1, 1) -> (0, 1) -> (0, 0)
        if (s[0] == s[1])
            s[0] = s[0] != 0 ? 0 : 1;
        else
            s[1] = s[1] != 0 ? 0 : 1;
    }
    // The walls and tubes stay current; only the surface is marked for the preview that follows.
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    STYBLD_preview(data);
}

// A change on a tangent curve node reaches the surface by way of a tube, so the tube is marked:
// tube 2 for control 1, otherwise tube 1, and tube 2 as well under single wall control. Other
// nodes mark the surface directly. Of the node only its kind is read, which delete_node depends
// on.
void outdate_for_node(STYBLD_data_s* data, const STYBLD_handle_set_s* node) {
    const STYBLD_parms_s* p = data->parms;
    if (node->kind != STYBLD_HANDLE_TANGENT_CURVE) {
        data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    } else if (p->control_type == 1) {
        data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
    } else {
        data->status_tube1 = STYBLD_STATUS_OUT_OF_DATE;
        if (p->single_wall_control != 0) data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
    }
}

void delete_node(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    Picked h;
    // Start and end nodes are kept: a pick at any position but the middle is ignored.
    if (!picked(data, in->selected_object, &h) || h.position != STYBLD_POSITION_MIDDLE) return;
    // Copied now because the node must not be read once its handle set is deleted.
    const int kind = h.node->kind;
    STYBLD_delete_handle_set_system(data, h.node);
    STYBLD_UI__clear_preview_selection(data);
    // Both fields may name the object just deleted, and a later reset or node choice would look it
    // up again.
    in->drag_handle = in->selected_object = 0;
    STYBLD_hide_value_field(data);
    // Stands in for the deleted node when the statuses are marked; the kind is all that
    // outdate_for_node needs from it.
    STYBLD_handle_set_s marker{};
    marker.kind = kind;
    outdate_for_node(data, &marker);
    STYBLD_dynamic_update_system(data);
    STYBLD_preview(data);
}

void reset_handle(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    Picked h;
    if (in->drag_handle == 0 || !picked(data, in->drag_handle, &h)) return;
    const STYBLD_parms_s* p = data->parms;
    // A vector that is not found gives a negative index, which is raised to 0 so that the first
    // vector is reset.
    const int k = std::max(STYBLD_UI__vector_index(h.node, h.vector), 0);
    const bool value_flag = h.part != 0;
    char text[STYBLD_TEXT_SIZE] = {};
    double value = 0.0;
    // A static transition takes two steps: the first call yields the value and its text, the
    // second applies them to the handle. Dynamic needs the first step only.
    if (p->transitions[p->control_type] != kDynamic) {
        STYBLD_reset_static_value(data, h.node, k, h.position, value_flag, text, &value);
        STYBLD_set_static_handle_by_value(data, h.node, k, h.position, value_flag, value, text);
    } else {
        // The reset applies the restored value to the node itself.
        STYBLD_reset_dynamic_value(data, h.node, k, value_flag, text, &value);
    }
    // Comes after the value is restored and before the preview, so that the preview works from the
    // new statuses.
    STYBLD_set_transition_update_status(data);
    STYBLD_preview(data);
}

// Sets the transition of the current control type only; the other entries of transitions keep
// theirs.
void select_transition(STYBLD_data_s* data, int transition) {
    STYBLD_parms_s* p = data->parms;
    if (p->transition == transition) return;
    // transition mirrors the entry of the current control, so both are written together. Updating
    // one alone would let the menu's check mark and the equality test above disagree.
    p->transition = p->transitions[p->control_type] = transition;
    STYBLD_transition_type_changed(data);
    STYBLD_UI__set_int(data, STYBLD_ITEM_TRANSITION, transition);
    STYBLD_preview(data);
    STYBLD_show_handles(data);
}

void set_node_transition(STYBLD_data_s* data, int type) {
    STYBLD_interact_s* in = data->interact;
    STYBLD_parms_s* p = data->parms;
    Picked h;
    if (!picked(data, in->drag_handle, &h)) return;
    // Stored before the branch, so the node already has its new type when the transition changes
    // to Dynamic.
    h.node->types[slot_of(quantity_of(data, h))] = type;
    // Choosing a node type implies Dynamic. If Linear is chosen for a node while transition is 0,
    // the type is stored and transition becomes 4; if it is 4 already, only the dynamic system is
    // updated and the statuses for this node are marked.
    if (p->transition == kDynamic) {
        STYBLD_dynamic_update_system(data);
        outdate_for_node(data, h.node);
    } else {
        p->transition = p->transitions[p->control_type] = kDynamic;
        STYBLD_transition_type_changed(data);
        STYBLD_UI__set_int(data, STYBLD_ITEM_TRANSITION, kDynamic);
    }
    STYBLD_preview(data);
    STYBLD_show_handles(data);
}

void set_wall_value(STYBLD_data_s* data, int effect) {
    STYBLD_parms_s* p = data->parms;
    // popup_target was stored when the menu opened, since the callback itself receives only the
    // effect and the session.
    const int w = data->interact->popup_target - 1;
    if (w < 0 || w > 1) return;
    const bool continuity = effect < kDirection0;
    std::int32_t& stored = continuity ? p->continuities[w] : p->directions[w];
    // Example: effect 22 is not below kDirection0 (21), so the value is 22 - 21 = 1,
    // Perpendicular; effect 19 gives 19 - 18 = 1, G2 for a wall.
    const int value = effect - (continuity ? kContinuity0 : kDirection0);
    // An unchanged value leaves the dialog item, the surface status and the preview alone.
    if (stored == value) return;
    stored = value;
    const int item = continuity ? (w == 0 ? STYBLD_ITEM_WALL1_CONTINUITY : STYBLD_ITEM_WALL2_CONTINUITY)
                                : (w == 0 ? STYBLD_ITEM_WALL1_DIRECTION : STYBLD_ITEM_WALL2_DIRECTION);
    STYBLD_UI__set_int(data, item, value);
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    STYBLD_preview(data);
}

void set_blend_continuity(STYBLD_data_s* data, int continuity) {
    const int b = data->interact->popup_target - 1;
    if (b < 0 || b > 1) return;
    // Blends follow the two walls in the array, so target 2 gives b = 1 and index 3.
    std::int32_t& stored = data->parms->continuities[2 + b];
    if (stored == continuity) return;
    stored = continuity;
    STYBLD_UI__set_int(data, b == 0 ? STYBLD_ITEM_BLEND1_CONTINUITY : STYBLD_ITEM_BLEND2_CONTINUITY, continuity);
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    STYBLD_preview(data);
}

void shape_entry_cb(int effect, tag_t, void* client) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    // The state is worked out again from the session, so an unavailable entry has no effect even
    // if its callback is called.
    if ((shape_item_state(data, effect) & kUnavailable) != 0) return;
    switch (effect) {
    case kSingleWall:
        toggle(p->single_wall_control);
        STYBLD_UI__set_int(data, STYBLD_ITEM_SINGLE_WALL, p->single_wall_control);
        // The sensitivity of the controls depends on the flag just toggled, so this has to follow
        // the toggle.
        STYBLD_set_shape_control_sens(data);
        STYBLD_shape_control_changed(data);
        break;
    case kControl0:
    case kControl1:
    case kControl2:
    case kControl3:
    case kControl4: select_control(data, effect - kControl0); break;
    case kShowBlend:
        toggle(p->show_blend);
        STYBLD_UI__set_int(data, STYBLD_ITEM_BLEND, p->show_blend);
        // Visibility alone has changed, so the display is regenerated without going through
        // STYBLD_preview.
        redraw_preview(data);
        break;
    case kShowTube:
        toggle(p->show_tube);
        STYBLD_UI__set_int(data, STYBLD_ITEM_TUBE, p->show_tube);
        redraw_preview(data);
        break;
    case kReverseBlend: reverse_blend(data); break;
    case kReset: reset_handle(data); break;
    case kDelete: delete_node(data); break;
    default: break;
    }
}

void transition_entry_cb(int effect, tag_t, void* client) {
    STYBLD_data_s* data = data_of(client);
    // The Dynamic parent entry has id 16 and ends here as transition 4, while the types in its
    // cascade have ids from 25 up and reach the last branch. Ids that belong to other menus match
    // none of the branches.
    if (effect >= kTransition0 && effect <= kTransition4) {
        select_transition(data, effect - kTransition0);
    } else if (effect == kLinkHandles) {
        toggle(data->parms->link_handles);
        STYBLD_UI__set_int(data, STYBLD_ITEM_LINK_HANDLES, data->parms->link_handles);
    } else if (effect == kReset) {
        reset_handle(data);
    } else if (effect >= kNodeType0) {
        set_node_transition(data, effect - kNodeType0);
    }
}

void wall_entry_cb(int effect, tag_t, void* client) {
    STYBLD_data_s* data = data_of(client);
    // Lets through 18 to 24 only, the continuities and directions, so the subtraction in
    // set_wall_value gives 0 to 2 or 0 to 3.
    if (effect < kContinuity0 || effect >= kNodeType0) return;
    if ((wall_continuity_item_state(data, effect, data->interact->popup_target) & kUnavailable) != 0) return;
    set_wall_value(data, effect);
}

void blend_entry_cb(int effect, tag_t, void* client) {
    if (effect >= kContinuity0 && effect < kDirection0) set_blend_continuity(data_of(client), effect - kContinuity0);
}

// Gives separators a callback that does nothing, so they never reach a menu's own callback with
// kNothing.
void separator_cb(int, tag_t, void*) {}

// ---- filling a menu --------------------------------------------------------------------

enum MenuType { kShapeMenu, kTransitionMenu, kWallMenu, kBlendMenu };

// A light view of one of the constant tables above; rows is not owned, and callback is shared by
// all rows that are not separators.
struct Menu {
    MenuType type;
    const Row* rows;
    int count;
    DYN_POP_item_cb_t callback;
};

// The node sub-entries of the transition menu's cascade.
void add_node_transition_items(STYBLD_data_s* data, DYN_POP_manager_list_s* list, const STYBLD_handle_set_s* node,
                               int position, int quantity) {
    const STYBLD_parms_s* p = data->parms;
    // A node's own type is checked only while Dynamic is in force for the current control. Under
    // any other transition the types are still offered, but none is marked.
    const bool dynamic = p->transitions[p->control_type] == kDynamic;
    for (const NodeTypeRow& row : kNodeTypes) {
        if (row.middle_only && position != STYBLD_POSITION_MIDDLE) continue;
        if (row.not_at_end && position == STYBLD_POSITION_END) continue;
        DYN_POP_item_s item;
        const bool on = dynamic && node->types[slot_of(quantity)] == row.type;
        STYBLD_make_popup_item(&item, row.label, transition_entry_cb, checked_if(on), kEntry, data);
        // This offset is taken off again in transition_entry_cb, so a type must not be negative or
        // its id would fall into the ranges below.
        item.id = kNodeType0 + row.type;
        DYN_POP_add_cascade_subitem(list, -1, &item, -1);
    }
}

// `target`: the wall or blend of a continuity menu, the quantity of a
// transition menu, and for the shape menu whether it has the Tangent Curve form.
void fill_popup_list(STYBLD_data_s* data, DYN_POP_manager_list_s* list, const Menu& menu,
                     const STYBLD_handle_set_s* node, int position, int target) {
    // Outside the Tangent Curve form, Show Cylinder at index 9 is left out. The count test spares
    // kShapeDynamicMiddle: it has 10 rows, and its index 9 is Reset.
    const int skipped = menu.type == kShapeMenu && target == 0 && menu.count > 10 ? 9 : -1;
    for (int i = 0; i < menu.count; ++i) {
        if (i == skipped) continue;
        const Row& row = menu.rows[i];
        int state = kUnchecked;
        switch (menu.type) {
        case kShapeMenu: state = shape_item_state(data, row.effect); break;
        case kTransitionMenu: state = transition_item_state(data, row.effect); break;
        case kWallMenu: state = wall_continuity_item_state(data, row.effect, target); break;
        case kBlendMenu: state = blend_continuity_item_state(data, row.effect, target); break;
        }
        // The last two rows of the middle forms show no check mark: Delete and Reset, or Reverse
        // Blend Direction and Reset. Reverse Blend Direction thus shows its flag only in the form
        // for start and end nodes.
        if (menu.type == kShapeMenu && position == STYBLD_POSITION_MIDDLE && i >= menu.count - 2) state = kUnchecked;
        const bool separator = row.kind == kSeparator;
        DYN_POP_item_s item;
        STYBLD_make_popup_item(&item, row.label, separator ? separator_cb : menu.callback,
                               separator ? kUnchecked : state, row.kind, data);
        // The callbacks read this number back as their effect, so it must be the row's effect and
        // not its index, which shifts when a row is skipped.
        item.id = row.effect;
        DYN_POP_add_item(list, &item, -1);
        // The parent entry has to be in the list before its sub-entries are added. For this menu
        // target is the quantity, which selects the node's type slot.
        if (row.kind == kCascade) add_node_transition_items(data, list, node, position, target);
    }
}

// The row count is taken from the array type, so a table can grow without a separate count to keep
// in step.
template <std::size_t N>
Menu menu_of(MenuType type, const Row (&rows)[N], DYN_POP_item_cb_t callback) {
    return {type, rows, static_cast<int>(N), callback};
}

}  // namespace

void STYBLD_make_popup_item(DYN_POP_item_s* item, const char* label, DYN_POP_item_cb_t callback, int state, int kind,
                            STYBLD_data_s* data) {
    // Runs first so that the fields set below are not overwritten by the defaults.
    DYN_POP_init_item(item);
    item->kind = kind;
    item->value = state;
    item->presentation = 2;
    // The pointer is stored as given, so labels have to outlive the menu; the tables here use
    // string literals.
    item->label = label;
    item->callback = callback;
    item->client_data = data;
}

void STYBLD_shape_popup(STYBLD_data_s* data, DYN_POP_manager_list_s* list, STYBLD_handle_set_s* node, int position,
                        bool tangent_form) {
    const STYBLD_parms_s* p = data->parms;
    Menu menu = menu_of(kShapeMenu, kShapeMiddle, shape_entry_cb);
    // Position is tested before the transition, so a start or end node gets kShapeEnd under
    // Dynamic too, and with it no Delete entry.
    if (position != STYBLD_POSITION_MIDDLE)
        menu = menu_of(kShapeMenu, kShapeEnd, shape_entry_cb);
    else if (p->transitions[p->control_type] == kDynamic)
        menu = menu_of(kShapeMenu, kShapeDynamicMiddle, shape_entry_cb);
    // The shape menu needs no wall or quantity, so target carries the form flag instead.
    fill_popup_list(data, list, menu, node, position, tangent_form ? 1 : 0);
}

void STYBLD_transition_popup(STYBLD_data_s* data, DYN_POP_manager_list_s* list, STYBLD_handle_set_s* node,
                             int position, int quantity) {
    fill_popup_list(data, list, menu_of(kTransitionMenu, kTransitions, transition_entry_cb), node, position, quantity);
}

void STYBLD_wall_continuity_popup(STYBLD_data_s* data, DYN_POP_manager_list_s* list, int wall) {
    // The entry callbacks run later, when this function's arguments are gone, so the wall number
    // is kept in the session for them.
    data->interact->popup_target = wall;
    fill_popup_list(data, list, menu_of(kWallMenu, kWallContinuities, wall_entry_cb), nullptr, -1, wall);
}

void STYBLD_blend_continuity_popup(STYBLD_data_s* data, DYN_POP_manager_list_s* list, int blend) {
    // Shares the field with the wall menu; the last continuity menu opened decides what it refers
    // to, and the two callbacks read it as a wall or as a blend.
    data->interact->popup_target = blend;
    fill_popup_list(data, list, menu_of(kBlendMenu, kBlendContinuities, blend_entry_cb), nullptr, -1, blend);
}

// Switching off registers a null callback in the same place, so one function serves both
// directions.
void STYBLD_register_popup_cb(QJUI_selection_s* selection, STYBLD_data_s* data, bool on) {
    const GIT_popup_list_cb_t callback = on ? STYBLD_popup_cb : nullptr;
    GIT_register_popup_callback(selection, callback, nullptr, data);
}

// Works in two steps: first the object is matched to a menu without changing anything, then the
// selection is moved and the list is created and filled. An object that matches nothing leaves
// both the selection and the list as they were.
void STYBLD_popup_cb(QJUI_selection_s*, GIT_popup_event_s* event, void* record, DYN_POP_manager_list_s** list) {
    STYBLD_data_s* data = data_of(record);
    STYBLD_interact_s* in = data != nullptr ? data->interact : nullptr;
    if (in == nullptr || event == nullptr || list == nullptr) return;
    const tag_t object = event->object;
    // What the object under the cursor opens: a continuity menu (target
    // 1 or 2), or a node's shape or transition menu.
    enum { kNone, kWall, kBlend, kShape, kTransition } menu = kNone;
    int target = 0;
    Picked h;
    // The null test matters because an unset slot in continuity_sets could otherwise match a click
    // on nothing. The continuity objects are tried before the general handle lookup.
    if (object != NULL_TAG && object == in->continuity_sets[0].objects[1]) {
        menu = kWall, target = 1;
    } else if (object != NULL_TAG && object == in->continuity_sets[1].objects[1]) {
        menu = kWall, target = 2;
    } else if (picked(data, object, &h) && h.vector != nullptr) {
        const int c = data->parms->control_type;
        if (h.node->kind == STYBLD_HANDLE_TRIM_BLEND) {
            // Only the vector with index 1 of a trim blend node opens a menu; its other vectors
            // open none. Any node but trim_sets[0] counts as blend 2.
            if (STYBLD_UI__vector_index(h.node, h.vector) == 1) menu = kBlend, target = h.node == in->trim_sets[0] ? 1 : 2;
        } else if (h.part == 0) {
            menu = kShape;
        } else if (c >= 2 || h.part == DYNVEC_TRANSLATE_HANDLE) {
            menu = kTransition;
        }
    }
    if (menu == kNone) return;
    // The old handle is deselected before the fields below take the new object.
    STYBLD_UI__deselect_handle(data);
    // Both fields are set because the entries differ in what they read: delete_node looks up
    // selected_object, while reset_handle and set_node_transition look up drag_handle.
    in->drag_handle = in->selected_object = object;
    // If no list can be made, no menu is filled, but the object remains selected.
    if (DYN_POP_init_list(list) != 0 || *list == nullptr) return;
    switch (menu) {
    case kWall: STYBLD_wall_continuity_popup(data, *list, target); break;
    case kBlend: STYBLD_blend_continuity_popup(data, *list, target); break;
    // Controls 0 and 1 are the tangent curves, so only they get the form with Show Cylinder; for
    // control 3 the flag is false and fill_popup_list skips that row.
    case kShape: STYBLD_shape_popup(data, *list, h.node, h.position, data->parms->control_type <= 1); break;
    case kTransition: STYBLD_transition_popup(data, *list, h.node, h.position, quantity_of(data, h)); break;
    default: break;
    }
}
