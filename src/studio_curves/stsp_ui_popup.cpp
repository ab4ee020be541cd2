// Studio Spline's right-button menus over its handles: a position marker
// offers the inference toggles, the deletions its constraints allow and,
// by poles, pole insertion; a translation tool adds "Disable tool", the uv
// tool's section handle the section direction, the xyz tool "Delete". Which
// entries a menu has and which are checked is one table walked in order.
#include <cstring>

#include "handles/dyn_pop_fill.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "hxdialog/ui_special.h"
#include "hxuihelp/ui_dirr.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// The menu's labels, by entry id.
constexpr const char* STSP_UI_popup_labels[18] = {
    "Infer G1",   "Infer G2",   "Infer G3",            "Specify Constraint", "Insert Pole- Next",
    "Insert Pole- Previous", "Disable tool", "Delete G3", "Delete G2", "Delete G1 Magnitude",
    "Delete G1",  "Delete G0",  "Delete Pole",         "Delete Point",       "Delete",
    "Disable tool", "Specify Section Direction", "Disable tool",
};

// The values do three jobs: index into STSP_UI_popup_labels, item id in the menu, and case
// selector in entry_chosen. Inserting or reordering an entry therefore means reordering the labels
// to match; DELETE_G3 is 7 and must stay at the eighth label.
enum Entry : int {
    INFER_G1 = 0, INFER_G2, INFER_G3, SPECIFY, INSERT_NEXT, INSERT_PREVIOUS, DISABLE_TOOL, DELETE_G3, DELETE_G2,
    DELETE_MAGNITUDE, DELETE_G1, DELETE_G0, DELETE_POLE, DELETE_POINT, DELETE_SELECTED, DISABLE_TOOL_SECTION,
    SECTION_DIRECTION, DISABLE_TOOL_ALONE,
    // Its value is 18, one past the last of the 18 labels, so it must not index the label table;
    // fill takes its text from the switch_label buffer.
    SWITCH_DIRECTION,  // labelled by the spline
    // Marks a row without label or action. Being -1, it has to be recognised before any table
    // lookup by entry.
    SEPARATOR = -1,
};

// Compared with the part index of the uv tool alone; the same index reported for the specify tool
// gets the plain tool menu.
constexpr int kSectionPart = 13;
constexpr int kMarkerPart = 0;

// The popup's label buffer: the switch entry's text lives here while the menu shows.
struct PopupModule {
    char switch_label[STSP_UI_name_size] = {};
};

// One buffer serves all menus, so the next menu that has a switch entry overwrites the text of the
// one before.
PopupModule& module() {
    static PopupModule m;
    return m;
}

// What the entries of one menu are decided on.
struct PopupContext {
    STSP_UI_data_t* data;
    tag_t handle;
    // An STSP_UI_cnstr_method_t value; it decides the check marks, not which rows appear.
    int method;
    bool qualifies;         // the position may take inferred or specified constraints
    bool can_infer;
    bool extracted;         // its point was taken from an object: G0 can go
    // Indexed by STSP_UI_cnstr_type_t, 0 to 5, so a further constraint kind needs a larger array.
    // The predicates read G1, G2 and G3, which sit at 1, 3 and 4 because the G1 magnitude takes 2.
    bool possible[6];       // by constraint kind
    // Compared by order as well as equality, so the predicates below depend on how the
    // STSP_EVENT_DELETE_ values are ranked.
    int delete_event;       // the highest deletion it allows
    bool has_magnitude;
    bool previous, next;    // poles may be inserted
    bool has_switch;
    bool tool;              // the menu of a translation tool's position
};

bool by_poles(const PopupContext& c) { return c.data->settings->method == STSP_UI_TYPE_BY_POLES; }
bool infer_g1(const PopupContext& c) { return c.qualifies && c.can_infer && c.possible[STSP_UI_CNSTR_G1]; }
bool infer_g2(const PopupContext& c) { return c.qualifies && c.can_infer && c.possible[STSP_UI_CNSTR_G2]; }
bool infer_g3(const PopupContext& c) { return c.qualifies && c.can_infer && c.possible[STSP_UI_CNSTR_G3]; }
// Needs a current spline, unlike the inference toggles. Where nothing can be inferred the entry is
// still offered; where inference works, G1 or G2 must be possible, so a position with G3 alone
// does not get it.
bool specify(const PopupContext& c) {
    return c.data->manager->get_current_spline() != NULL_TAG && c.qualifies &&
           (!c.can_infer || c.possible[STSP_UI_CNSTR_G1] || c.possible[STSP_UI_CNSTR_G2]);
}
bool always(const PopupContext&) { return true; }
bool switch_entry(const PopupContext& c) { return c.has_switch; }
// This and delete_point are exact opposites, so the point menu holds one of the two, never both.
bool delete_pole(const PopupContext& c) { return by_poles(c); }
bool delete_point(const PopupContext& c) { return !by_poles(c); }
bool delete_g0(const PopupContext& c) { return c.extracted; }
bool delete_g1(const PopupContext& c) { return c.delete_event > STSP_EVENT_DELETE_G0; }
// The magnitude is tested by equality or its own flag, not by order: when the highest deletion is
// G2 or G3, the entry appears only if has_magnitude is set.
bool delete_magnitude(const PopupContext& c) {
    return c.delete_event == STSP_EVENT_DELETE_G1_MAGNITUDE || c.has_magnitude;
}
bool delete_g2(const PopupContext& c) { return c.delete_event > STSP_EVENT_DELETE_G1_MAGNITUDE; }
bool delete_g3(const PopupContext& c) { return c.delete_event == STSP_EVENT_DELETE_G3; }
// Guards the separator above the insertion entries, so it shows only when at least one of them
// follows.
bool insertion(const PopupContext& c) { return by_poles(c) && (c.previous || c.next); }
bool insert_previous(const PopupContext& c) { return by_poles(c) && c.previous; }
bool insert_next(const PopupContext& c) { return by_poles(c) && c.next; }
bool tool(const PopupContext& c) { return c.tool; }

// The levels are cumulative: with method G3 all three toggles are checked, with G2 the first two.
// The range test relies on G1 to G3 being 0 to 2, with none at -1 and specified at 3 outside it.
bool g1_checked(const PopupContext& c) { return c.method >= STSP_UI_METHOD_G1 && c.method <= STSP_UI_METHOD_G3; }
bool g2_checked(const PopupContext& c) { return c.method == STSP_UI_METHOD_G2 || c.method == STSP_UI_METHOD_G3; }
bool g3_checked(const PopupContext& c) { return c.method == STSP_UI_METHOD_G3; }
bool specify_checked(const PopupContext& c) { return c.method == STSP_UI_METHOD_SPECIFIED; }

// One entry of the point menu: a toggle when `checked` is set.
struct PopupRow {
    int entry;
    bool (*present)(const PopupContext&);
    bool (*checked)(const PopupContext&);
};

// Row order is display order. Separators carry a predicate like other rows, so a group's separator
// can vanish together with its entries.
const PopupRow kPointMenu[] = {
    {INFER_G1, infer_g1, g1_checked},
    {INFER_G2, infer_g2, g2_checked},
    {INFER_G3, infer_g3, g3_checked},
    {SEPARATOR, always, nullptr},
    {SPECIFY, specify, specify_checked},
    {SEPARATOR, always, nullptr},
    {SWITCH_DIRECTION, switch_entry, nullptr},
    {SEPARATOR, switch_entry, nullptr},
    {DELETE_POLE, delete_pole, nullptr},
    {DELETE_POINT, delete_point, nullptr},
    {DELETE_G0, delete_g0, nullptr},
    {DELETE_G1, delete_g1, nullptr},
    {DELETE_MAGNITUDE, delete_magnitude, nullptr},
    {DELETE_G2, delete_g2, nullptr},
    {DELETE_G3, delete_g3, nullptr},
    {SEPARATOR, insertion, nullptr},
    {INSERT_PREVIOUS, insert_previous, nullptr},
    {INSERT_NEXT, insert_next, nullptr},
    {SEPARATOR, tool, nullptr},
    {DISABLE_TOOL, tool, nullptr},
};

const PopupRow kSectionMenu[] = {
    {SECTION_DIRECTION, always, nullptr},
    {SEPARATOR, always, nullptr},
    {DISABLE_TOOL_SECTION, always, nullptr},
};
const PopupRow kToolMenu[] = {{DISABLE_TOOL_ALONE, always, nullptr}};
const PopupRow kXyzMenu[] = {{DELETE_SELECTED, always, nullptr}};

// ---- what an entry does ----

// The toggles: each turns its level on, or off to the level below.
int toggled_method(int entry, int method) {
    switch (entry) {
    case INFER_G1: return method >= STSP_UI_METHOD_G1 && method <= STSP_UI_METHOD_G3 ? STSP_UI_METHOD_NONE : STSP_UI_METHOD_G1;
    case INFER_G2: return method == STSP_UI_METHOD_G2 || method == STSP_UI_METHOD_G3 ? STSP_UI_METHOD_G1 : STSP_UI_METHOD_G2;
    case INFER_G3: return method == STSP_UI_METHOD_G3 ? STSP_UI_METHOD_G2 : STSP_UI_METHOD_G3;
    default: return method == STSP_UI_METHOD_SPECIFIED ? STSP_UI_METHOD_NONE : STSP_UI_METHOD_SPECIFIED;
    }
}

struct DeleteRow {
    int entry;
    int event;
};
// Searched by entry before the switch in entry_chosen. The pole and point entries differ in label
// but raise the same event.
constexpr DeleteRow kDeletions[] = {
    {DELETE_G3, STSP_EVENT_DELETE_G3},     {DELETE_G2, STSP_EVENT_DELETE_G2},
    {DELETE_MAGNITUDE, STSP_EVENT_DELETE_G1_MAGNITUDE}, {DELETE_G1, STSP_EVENT_DELETE_G1},
    {DELETE_G0, STSP_EVENT_DELETE_G0},     {DELETE_POLE, STSP_EVENT_DELETE_POSITION},
    {DELETE_POINT, STSP_EVENT_DELETE_POSITION}, {DELETE_SELECTED, STSP_EVENT_DELETE_SELECTED},
};

// The host's direction sub-dialog; a direction it makes becomes the
// section direction of the position.
void specify_section_direction(STSP_UI_data_t* data) {
    UI_DIRR_options_s options{};
    UI_DIRR_init_options(&options);
    int response = 0;
    tag_t direction = NULL_TAG;
    // The begin and end calls must pair up on every path, so the catch block ends the special
    // state before passing the exception on.
    qjUIbeginSpecial();
    try {
        direction = UI_DIRR_construct(&options, -2, &response);
    } catch (...) {
        qjUIendSpecial();
        throw;
    }
    qjUIendSpecial();
    // Both the OK response and a real direction are required; otherwise the section direction
    // stays as it was.
    if (response == UI_DIRR_OK && direction != NULL_TAG) data->manager->AssignSectionalDirection(direction);
}

// The tag argument is ignored. The target is popup_handle, which STSP_UI__popup_cb stored when it
// built the menu, because for a tool part the object under the cursor is not the position to act
// on.
void entry_chosen(int id, tag_t, void* client) {
    auto* data = static_cast<STSP_UI_data_t*>(client);
    Norvik::STSP_manager* manager = data->manager;
    if (manager == nullptr) return;
    const tag_t handle = data->popup_handle;
    for (const DeleteRow& row : kDeletions)
        if (row.entry == id) {
            STSP_UI__delete_constraint(data, row.event, handle, nullptr);
            return;
        }
    switch (id) {
    case INFER_G1:
    case INFER_G2:
    case INFER_G3:
    // The current method is read again at the time of the choice, so the toggle works from the
    // manager's state and not from the check marks drawn earlier.
    case SPECIFY: manager->set_cnstr_method(handle, toggled_method(id, manager->get_cnstr_method(handle))); return;
    case INSERT_NEXT:
    case INSERT_PREVIOUS: {
        // The flag is true for insertion after the handle and false for insertion before it; the
        // result goes on to the client data update.
        const int result = manager->insert_pole(handle, id == INSERT_NEXT);
        STSP_UI__update_client_data_after_event(data, STSP_EVENT_CREATE_POSITION, result);
        return;
    }
    case DISABLE_TOOL:
    case DISABLE_TOOL_SECTION:
    case DISABLE_TOOL_ALONE: manager->blank_tool(handle); return;
    case SECTION_DIRECTION: specify_section_direction(data); return;
    case SWITCH_DIRECTION: manager->SwitchG1DirectionOnSurface(handle); return;
    default: return;
    }
}

// Taking the table by array reference lets N be deduced, so rows can be added to a table without
// keeping a count.
template <std::size_t N>
void fill(DYN_POP_manager_list_s* list, const PopupRow (&rows)[N], const PopupContext& c) {
    for (const PopupRow& row : rows) {
        if (!row.present(c)) continue;
        // A fresh zeroed item for each row keeps settings of one entry from leaking into the next.
        DYN_POP_item_s item{};
        if (row.entry == SEPARATOR) {
            POPUP_init_separator_item(&item);
        } else if (row.checked != nullptr) {
            DYN_POP_fill_item(&item, row.entry, STSP_UI_popup_labels[row.entry],
                              row.checked(c) ? DYN_POP_STATE_CHECKED : DYN_POP_STATE_UNCHECKED, entry_chosen, c.data);
        } else {
            // The action filler takes a pointer to an item pointer, hence this local that points
            // at the item.
            DYN_POP_item_s* at = &item;
            const char* label =
                row.entry == SWITCH_DIRECTION ? module().switch_label : STSP_UI_popup_labels[row.entry];
            DYN_POP_fill_action_item(&at, label, entry_chosen, c.data);
            // The action filler is not given an id, so it is set afterwards; without it
            // entry_chosen could not tell the action entries apart.
            item.id = row.entry;
        }
        DYN_POP_add_item(list, &item, -1);
    }
}

// Gathers the manager's answers once, so the predicates stay simple tests. Zeroing the context
// first means flags the manager leaves unwritten read as false.
PopupContext context_of(STSP_UI_data_t* data, tag_t handle, bool with_tool) {
    Norvik::STSP_manager* m = data->manager;
    PopupContext c{};
    c.data = data;
    c.handle = handle;
    c.tool = with_tool;
    c.method = m->get_cnstr_method(handle);
    // In a through-points spline every position qualifies. By poles, only an end constraint of a
    // non-periodic spline does.
    c.qualifies = data->settings->method == STSP_UI_TYPE_THRU_POINTS || (!m->is_periodic() && m->is_end_constraint(handle));
    c.can_infer = m->can_infer_constraint(handle, &c.extracted);
    m->GetPossibleConstraintMethods(handle, c.possible);
    c.delete_event = m->get_delete_event(handle, &c.has_magnitude);
    m->can_insert_pole(handle, &c.previous, &c.next);
    const char* label = nullptr;
    c.has_switch = m->GetSwitchG1DirPopupLabel(handle, &label) && label != nullptr;
    if (c.has_switch) {
        // strncpy writes no terminator when the label fills the count, so one byte is held back
        // and set to zero; a longer label is cut to the buffer size less one.
        std::strncpy(module().switch_label, label, sizeof module().switch_label - 1);
        module().switch_label[sizeof module().switch_label - 1] = '\0';
    }
    return c;
}

}  // namespace

// Tests run in order: marker, xyz part, then the specify and uv tools. A handle that is none of
// these returns before the list is initialised, leaving the caller's list pointer untouched.
void STSP_UI__popup_cb(QJUI_selection_s*, GIT_popup_event_s* event, void* client, DYN_POP_manager_list_s** list) {
    auto* data = static_cast<STSP_UI_data_t*>(client);
    if (data == nullptr || data->manager == nullptr || event == nullptr) return;
    Norvik::STSP_manager* m = data->manager;
    const tag_t handle = event->object;
    bool marker = false;
    // Part indexes start at -1 because 0 is a valid part, the marker itself.
    int xyz_part = -1, specify_part = -1, uv_part = -1;
    m->get_object_type(handle, &marker, &xyz_part, &specify_part, &uv_part);
    if (!marker && xyz_part < 0 && specify_part < 0 && uv_part < 0) return;
    DYN_POP_init_list(list);
    if (marker) {
        data->popup_handle = handle;
        fill(*list, kPointMenu, context_of(data, handle, false));
        return;
    }
    if (xyz_part >= 0) {
        data->popup_handle = handle;
        // The xyz menu has no conditional rows, so the context serves here mainly to carry the
        // client data for the callback.
        fill(*list, kXyzMenu, context_of(data, handle, false));
        return;
    }
    // A tool part stands for the position the tool is at.
    tag_t xyz = NULL_TAG, uv = NULL_TAG;
    m->get_tool_g0_handles(&xyz, &uv);
    // The specify tool wins if both parts are set, and it shares the xyz tool's position handle.
    // With uv part 13 and no specify part, the uv handle is stored and the section menu follows;
    // part 0 of either tool gives the point menu plus its disable entry; other parts give the lone
    // disable entry.
    data->popup_handle = uv_part >= 0 && specify_part < 0 ? uv : xyz;
    const int part = specify_part >= 0 ? specify_part : uv_part;
    if (part == kMarkerPart)
        fill(*list, kPointMenu, context_of(data, data->popup_handle, true));
    else if (specify_part < 0 && part == kSectionPart)
        fill(*list, kSectionMenu, context_of(data, data->popup_handle, true));
    else
        fill(*list, kToolMenu, context_of(data, data->popup_handle, true));
}
