// Remove Parameters. The user selects solid bodies, curves and points in a
// small item dialog with a class filter (a body brings along every body
// whose parameters go with it); after a warning the curve and point
// features lose their parameters and the bodies their feature history,
// under the undo mark "Remove Parameters". The selection repeats until the
// user leaves; a preselection is removed once, without the dialog.
#include "earlier_release/solids/cm_remove_parms_ui.h"

#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_preselection.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodel/curve_update.h"
#include "hxmodel/remove_parms.h"
#include "hxsketch/sket.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kTitle = "Remove Parameters";
constexpr const char* kSource = "cm_remove_parms_ui.cpp";
constexpr int kSelectionDefaults = 148;
constexpr int kNameGesture = 0x400;
constexpr int kNameSize = 133;
constexpr int kBodySubtype = 0;
// Flattening codes of bodies the host flattened with a warning.
constexpr int kFirstFlattenWarning = 674001, kLastFlattenWarning = 674055;

enum Filter { ANY, BODY, CURVE, POINT };
enum Item { NAME, FILTER, SELECTION, ITEM_COUNT };

// The dialog's selection record: the typed name, the selection with its
// objects, and a scratch array of tags (host blocks).
struct CM_remove_parms_data_t {
    char name[kNameSize];
    QJUI_selection_s selection;
    tag_t* scratch;
};

// What outlives one run: the filter choice, kept after the first use.
struct RemoveParmsModule {
    CM_remove_parms_data_t data{};
    int filter = ANY;
    bool used = false;
};

RemoveParmsModule& module() {
    static RemoveParmsModule m;
    return m;
}

bool is_solid_body(tag_t object) {
    int type = -1, subtype = -1;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
           subtype == kBodySubtype;
}

bool is_curve_type(int type) {
    return type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_CONIC || type == ENTITY_TYPE_SPLINE;
}

// ---- the class filter ------------------------------------------------------

void apply_class_filter(QJUI_selection_s* selection, int filter) {
    static constexpr int kAny[] = {ENTITY_TYPE_SOLID, ENTITY_TYPE_LINE, ENTITY_TYPE_ARC,
                                   ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE, ENTITY_TYPE_POINT};
    static constexpr int kBody[] = {ENTITY_TYPE_SOLID};
    static constexpr int kCurve[] = {ENTITY_TYPE_LINE, ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE};
    static constexpr int kPoint[] = {ENTITY_TYPE_POINT};
    struct Types {
        const int* types;
        int count;
    };
    static constexpr Types kTypes[] = {{kAny, 6}, {kBody, 1}, {kCurve, 4}, {kPoint, 1}};
    static constexpr int kSolids[1][3] = {{ENTITY_TYPE_SOLID, kBodySubtype, 0}};
    const Types& chosen = kTypes[filter >= ANY && filter <= POINT ? filter : ANY];
    SEL_disable_all_types(&selection->type_filter);
    if (filter == ANY || filter == BODY) SEL_enable_filter_triples(selection, 1, kSolids);
    SEL_enable_rm_types(selection, chosen.count, chosen.types);
}

// Members of a sketch cannot be picked.
int refuse_sketch_members(tag_t object, QJUI_selection_s*, void*) {
    return SKET_ask_sketch_of_member(object) == NULL_TAG ? 1 : 0;
}

// ---- bodies that go together -----------------------------------------------

// The bodies whose parameters the host removes together with those of the
// solid bodies among `objects`: one host call for all of them.
std::vector<tag_t> bodies_removed_with(const std::vector<tag_t>& objects) {
    std::vector<tag_t> brefs;
    for (tag_t object : objects)
        if (is_solid_body(object))
            if (tag_t bref = BREF_ask_bref_of_eidbody(object); bref != NULL_TAG) brefs.push_back(bref);
    std::vector<tag_t> bodies;
    if (brefs.empty()) return bodies;
    int count = 0;
    tag_t* found = nullptr;
    const int status = BREF_ask_bodies_to_remove_parms(static_cast<int>(brefs.size()), brefs.data(), &count, &found);
    brevel::ScopeExit free_found([&found] { SM_free(found); });
    if (status != 0) return bodies;
    for (int i = 0; i < count && found != nullptr; ++i)
        if (ES_solid_ask_keldon_tag(found[i]) != NULL_TAG) bodies.push_back(found[i]);  // no kernel body: passed over
    return bodies;
}

std::vector<tag_t> objects_of(SEL_list_p list) {
    std::vector<tag_t> objects;
    for (int i = 0; list != nullptr && i < list->count; ++i) objects.push_back(list->objects[i].object);
    return objects;
}

// The objects the gesture selected or released: the host's list, or the
// one object the pick told of when the gesture hands no list.
std::vector<tag_t> gesture_objects(QJUI_selection_s* selection, tag_t told, bool selected) {
    SEL_list_p list = nullptr;
    const int status = selected ? SEL_ask_selected_objects(selection, &list) : SEL_ask_deselected_objects(selection, &list);
    brevel::ScopeExit free_list([&list] {
        if (list != nullptr) SEL_free_list(list);
    });
    std::vector<tag_t> objects = status == 0 ? objects_of(list) : std::vector<tag_t>{};
    if (objects.empty() && told != NULL_TAG) objects.push_back(told);
    return objects;
}

// The selection's gesture callback. A preselected body lights the bodies
// that would go with it; a selected body brings them into the selection,
// lit; a released one takes them out. The host goes on with its own
// handling whatever happens here.
int selection_gesture(QJUI_selection_s* selection, tag_t object, logical selected, void*) {
    const int gesture = SEL_ask_gesture(selection);
    if (gesture == 13 || gesture == 14) {
        if (is_solid_body(object))
            for (tag_t body : bodies_removed_with({object})) SEL_set_superhilite(body);
        return 1;
    }
    const std::vector<tag_t> bodies = bodies_removed_with(gesture_objects(selection, object, selected));
    std::vector<tag_t> held;
    if (SEL_list_p list = SEL_ask_list(selection)) {
        held = objects_of(list);
        SEL_free_list(list);
    }
    auto is_held = [&held](tag_t body) {
        for (tag_t t : held)
            if (t == body) return true;
        return false;
    };
    for (tag_t body : bodies) {
        if (selected && !is_held(body)) {
            if (SEL_add_to_list(selection, body) == 0) DSS_HILT_highlight_object(body);
        } else if (!selected && is_held(body)) {
            if (SEL_find_and_remove_from_list(selection, body) == 0) DSS_HILT_unhighlight_object(body);
        }
    }
    return 1;
}

// ---- the dialog ------------------------------------------------------------

int name_activated(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    auto* d = static_cast<CM_remove_parms_data_t*>(data);
    if (d->name[0] != '\0') SEL_process_name_selection(&d->selection, d->name, 1);
    return 1;
}

int filter_changed(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    apply_class_filter(&static_cast<CM_remove_parms_data_t*>(data)->selection, module().filter);
    return 1;
}

int run_dialog(RemoveParmsModule& m) {
    CM_remove_parms_data_t& d = m.data;
    GIT_set_gesture_mask(&d.selection, GIT_ask_gesture_mask(&d.selection) | kNameGesture);
    apply_class_filter(&d.selection, m.filter);
    static const char* const kFilters[] = {"Any", "Body", "Curve", "Point"};
    MT_item_s items[ITEM_COUNT];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    mtVaAddItems(MT_TEXT_ITEM, &items[NAME], d.name, kNameSize, "Name",
                 MT_OPTION_MENU_ITEM, &items[FILTER], &m.filter, "Filter", 4, kFilters,
                 MT_SELECTION_ITEM, &items[SELECTION], &d.selection, "", 0);
    mtVaAddExtendedAttributes(-2, 1, &items[NAME], 5, MT_REASON_ACTIVATE, name_activated, &d, 0, 0,
                              1, &items[FILTER], 5, MT_REASON_VALUE_CHANGED, filter_changed, &d, 0, 0, 0);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    const int response = mtDialogExtended("Select objects to remove parameters", kTitle, ITEM_COUNT, items, &attributes);
    mtClearStatusArea();
    return response;
}

// One selection step: the preselection (taken as OK at once, *preselected
// set) or the dialog's answer.
int select_objects(RemoveParmsModule& m, bool* preselected) {
    CM_remove_parms_data_t& d = m.data;
    d.name[0] = '\0';
    SEL_set_defaults(&d.selection, kSelectionDefaults, 0, refuse_sketch_members, selection_gesture, &d);
    apply_class_filter(&d.selection, ANY);  // the preselection is taken whatever the filter says
    const int taken = SEL_inherit_persistent_list(0, 0, &d.selection);
    apply_class_filter(&d.selection, m.filter);
    if (taken == -1) return MT_CANCEL_RESPONSE;
    if (taken > 0) {
        *preselected = true;
        return MT_OK_RESPONSE;
    }
    return run_dialog(m);
}

// ---- the removal -----------------------------------------------------------

bool warned_and_confirmed() {
    static const char* const lines[] = {"This operation removes parameters from all selected objects.",
                                        "Do you want to continue?"};
    MT_BUTTONS_t buttons{{{true, "&Yes"}, {true, "&No"}, {false, nullptr}}};
    return mtWarningDialog(kTitle, lines, 2, false, &buttons) == MT_OK_RESPONSE;
}

// The selected objects sorted: solid bodies, and the features of points
// and curves (none for a curve without feature or of a sketch's developed
// feature); the rest is ignored.
struct Sorted {
    std::vector<tag_t> bodies;
    std::vector<FEATURE_RECORD_p_t> features;
};
Sorted sort_objects(const std::vector<tag_t>& objects) {
    Sorted sorted;
    for (tag_t object : objects) {
        int type = -1, subtype = -1;
        if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0) continue;
        if (type == ENTITY_TYPE_SOLID && subtype == kBodySubtype) {
            sorted.bodies.push_back(object);
        } else if (type == ENTITY_TYPE_POINT || is_curve_type(type)) {
            FEATURE_RECORD_p_t feature = frec_by_eid(object);
            if (feature == nullptr || (is_curve_type(type) && SKET_is_cv_in_skt_developed_feat(object))) continue;
            bool known = false;
            for (FEATURE_RECORD_p_t f : sorted.features) known = known || f == feature;
            if (!known) sorted.features.push_back(feature);
        }
    }
    return sorted;
}

// Removes the parameters; 0 or the first error. Sets *removed when there
// was anything to remove. A flattening warning (674001 to 674055) is a
// failure too: the host flattened with a problem, and what it did is taken
// back rather than reported as removed.
int remove_parameters(const Sorted& sorted, bool* removed) {
    *removed = false;
    int code = 0;
    try {
        if (!sorted.features.empty()) {
            *removed = true;
            std::vector<FEATURE_RECORD_p_t> features = sorted.features;
            code = ECP_remove_parms(static_cast<int>(features.size()), features.data());
        }
        if (!sorted.bodies.empty() && code == 0) {
            *removed = true;
            std::vector<tag_t> kernel;
            for (tag_t body : sorted.bodies) kernel.push_back(ES_solid_ask_keldon_tag(body));
            code = CM__flatten_recipe_of_bodies(static_cast<int>(kernel.size()), kernel.data());
        }
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "Remove Parameters: host error %d", e.askCode());
        code = e.askCode() != 0 ? e.askCode() : ERROR_INTERNAL_CODE;
    }
    return code;
}

// False when the user declined the warning: the command ends.
bool remove_selected(const std::vector<tag_t>& objects) {
    DSS_ATTN_clear_all();
    int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kTitle);
    if (mark == 0) cmfatal(ERROR_INTERNAL_CODE);
    // Whatever leaves before the end, the model goes back to the mark.
    brevel::ScopeExit roll_back([&mark] {
        UNDO_QJ_undo_to_mark(mark, kTitle);
        UNDO_QJ_delete_to_mark(mark, kTitle);
    });
    if (!warned_and_confirmed()) {
        roll_back.release();
        UNDO_QJ_delete_to_mark(mark, kTitle);
        return false;
    }
    bool removed = false;
    const int code = remove_parameters(sort_objects(objects), &removed);
    if (code != 0) {
        if (code >= kFirstFlattenWarning && code <= kLastFlattenWarning)
            ERROR_note(kSource, __LINE__, "Remove Parameters: flattening answered %d", code);
        CMERR_print_error(code);
        roll_back.end();
        return true;
    }
    roll_back.release();
    if (!removed) {
        UNDO_QJ_delete_to_mark(mark, kTitle);
        return true;
    }
    mtStatusAreaImmediate("Parameters have been removed");
    return true;
}

std::vector<tag_t> take_selection(QJUI_selection_s* selection) {
    std::vector<tag_t> objects;
    if (SEL_list_p list = SEL_ask_list(selection)) {
        objects = objects_of(list);
        SEL_free_list(list);
    }
    return objects;
}

// The selection is put out and emptied, however the step ended.
void release_selection(CM_remove_parms_data_t& d) {
    SEL_list_p list = SEL_ask_list(&d.selection);
    brevel::ScopeExit free_list([&list] {
        if (list != nullptr) SEL_free_list(list);
    });
    if (list != nullptr) SEL_unhighlight_list(list);
    SEL_clear_list(&d.selection);
    SM_free(d.scratch);
    d.scratch = nullptr;
}

}  // namespace

void CM_remove_parms_of_objects() {
    RemoveParmsModule& m = module();
    if (!m.used) {
        m.filter = ANY;
        m.used = true;
    }
    for (;;) {
        bool preselected = false;
        brevel::ScopeExit release([&m] { release_selection(m.data); });
        const int response = select_objects(m, &preselected);
        if (response == MT_BACK_RESPONSE || response == MT_CANCEL_RESPONSE) return;
        const std::vector<tag_t> objects = take_selection(&m.data.selection);
        if (!objects.empty() && !remove_selected(objects)) return;
        if (preselected) return;
    }
}

namespace brevel::remove_parms {
int remembered_filter() { return module().filter; }
void forget_settings() {
    module().used = false;
    module().filter = ANY;
}
}  // namespace brevel::remove_parms
