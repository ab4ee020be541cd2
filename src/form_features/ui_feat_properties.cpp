// The General page of the object-properties dialog: the user renames a
// feature or discards its own name, names, renames or unnames the object a
// feature made (an occurrence override in an assembly, or the prototype's
// name with "Apply to Work Part"), places the object's name, and lists
// information about it. Every naming action runs under an undo mark of its
// own, dropped again when it changed nothing.
#include "form_features/ui_feat_properties.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "form_features/ui_util_store_item_value.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "hxcore/text.h"
#include "hxcore/user_name.h"
#include "hxdialog/mt.h"
#include "hxdialog/obj_properties.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/ja_nxobject.h"
#include "hxmessages/app.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxsketchui/sketchui.h"
#include "hxuihelp/ui_point.h"
#include "hxundo/ja_session.h"

namespace {

// Room of a name field: the host's temporary names hold 133 characters.
constexpr int kNameSize = 134;
constexpr const char* kCombinedPage = "properties_general_combined";
constexpr const char* kFeaturePage = "properties_general_feature";

// The page record, one per page, from the host allocator.
struct GeneralPage {
    char shown_object_name[kNameSize];  // the object-name field
    TEXT_p_t object_name;               // the object's current name, null for none
    char feature_name[kNameSize];       // the feature-name field
    UI_OBJ_page_data_s* page_data;
    tag_t object;                       // NULL_TAG on a page for a feature alone
    tag_t feature;
    logical combined;
    logical occurrence_override;
    // Bound to "Apply to Work Part" through the shared item-value store.
    int apply_to_work_part;
    logical is_sketch;
    logical location_set;
    double location[3];
    UI_POINT_options_s point_options;
    int point_mode;
};

enum Row {
    kPageStart,
    kSpacer,
    kNameLabel,
    kInheritIcon,
    kInheritedLabel,
    kOverrideLabel,
    kObjectName,
    kDelete,
    kLocation,
    kApplyToWorkPart,
    kObjectSeparator,
    kFeatureLabel,
    kFeatureName,
    kDiscard,
    kFeatureSeparator,
    kInformation,
    kPageEnd,
    kRowCount
};

// When a row is shown at the start.
enum class Shown { always, combined, plain_object, inherited, overridden, not_sketch, occurrence };

struct RowSpec {
    int kind;
    const char* text;
    const char* bitmap;
    Shown shown;
    MT_callback_t callback;
    int reason;
};

int assign_object_name_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int delete_object_name_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int specify_location_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int rename_feature_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int discard_name_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int information_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);

constexpr int kActivated = MT_REASON_ACTIVATE;
constexpr int kChanged = MT_REASON_VALUE_CHANGED;

const RowSpec kRows[kRowCount] = {
    {MT_PAGE_BEGIN_ITEM, "General", nullptr, Shown::always, nullptr, 0},
    {MT_LABEL_ITEM, " ", nullptr, Shown::combined, nullptr, 0},
    {MT_LABEL_ITEM, "Name", nullptr, Shown::plain_object, nullptr, 0},
    {MT_LABEL_ITEM, "", "inherit_from_partfile_sc", Shown::inherited, nullptr, 0},
    {MT_LABEL_ITEM, "Name", nullptr, Shown::inherited, nullptr, 0},
    {MT_LABEL_ITEM, "Name (Occurrence Override)", nullptr, Shown::overridden, nullptr, 0},
    {MT_TEXT_ITEM, "", nullptr, Shown::combined, assign_object_name_cb, kActivated},
    {MT_BUTTON_ITEM, "Delete", "delete.bmp", Shown::not_sketch, delete_object_name_cb, kActivated},
    {MT_BUTTON_ITEM, "Specify name location", "topointdialog", Shown::not_sketch, specify_location_cb, kActivated},
    {MT_TOGGLE_ITEM, "Apply to Work Part", nullptr, Shown::occurrence, UI_UTIL_store_item_value, kChanged},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, Shown::combined, nullptr, 0},
    {MT_LABEL_ITEM, "Feature Name", nullptr, Shown::always, nullptr, 0},
    {MT_TEXT_ITEM, "", nullptr, Shown::always, rename_feature_cb, kActivated},
    {MT_BUTTON_ITEM, "Discard Name", "delete.bmp", Shown::always, discard_name_cb, kActivated},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, Shown::always, nullptr, 0},
    {MT_BUTTON_ITEM, "Information", "information.bmp", Shown::always, information_cb, kActivated},
    {MT_PAGE_END_ITEM, nullptr, nullptr, Shown::always, nullptr, 0},
};

// The dialog positions of the rows, from the caller's running index: one
// page exists at a time.
struct PageItems {
    int index[kRowCount] = {};
};
PageItems g_items;

int item(Row row) { return g_items.index[row]; }

GeneralPage& page_of(void* record) { return *static_cast<GeneralPage*>(record); }

logical is_occurrence(const GeneralPage& p) { return p.object != NULL_TAG && OCC_is_occurrence(p.object); }

std::string object_name(const GeneralPage& p) { return p.object_name ? TEXT_ask_string(p.object_name) : ""; }

bool same_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void copy_name(char (&field)[kNameSize], const char* name) {
    std::strncpy(field, name ? name : "", kNameSize - 1);
    field[kNameSize - 1] = '\0';
}

bool row_shown(const GeneralPage& p, Shown shown) {
    const bool occurrence = is_occurrence(p);
    switch (shown) {
    case Shown::always: return true;
    case Shown::combined: return p.combined;
    case Shown::plain_object: return p.combined && !occurrence;
    case Shown::inherited: return p.combined && occurrence && !p.occurrence_override;
    case Shown::overridden: return p.combined && occurrence && p.occurrence_override;
    case Shown::not_sketch: return p.combined && !p.is_sketch;
    case Shown::occurrence: return p.combined && occurrence;
    }
    return false;
}

bool delete_sensitive(const GeneralPage& p) {
    return p.object_name != nullptr && (!is_occurrence(p) || p.occurrence_override);
}

// --- names ---------------------------------------------------------------

// A text the host allocated, taken over and freed at once, so no later
// host error can leave it behind.
std::string take_host_text(char* text) {
    std::string taken = text ? text : "";
    SM_free(text);
    return taken;
}

void load_feature_name(GeneralPage& p) {
    copy_name(p.feature_name, take_host_text(FREC_ask_displayed_name(FREC_ask_frec_of_tag(p.feature))).c_str());
}

void load_object_name(GeneralPage& p) {
    if (p.object == NULL_TAG) return;
    TEXT_free(p.object_name);
    p.object_name = nullptr;
    const char* name = Norvik::OM::UserObjectName::Get(p.object);
    if (name && *name) p.object_name = TEXT_create_string(name);
    p.occurrence_override = is_occurrence(p) && rm503(p.object, RM_RECORD_TYPE_NAME);
}

void load_names(GeneralPage& p) {
    load_feature_name(p);
    load_object_name(p);
}

std::string field_text(DLG_cb_data_s* dialog, Row row, const char* bound) {
    QJUI_value_cb_s value{};
    if (mtAskItemValue(dialog, item(row), &value) == 0 && value.text) return value.text;
    return bound;
}

void show_field(DLG_cb_data_s* dialog, Row row, const std::string& text) {
    QJUI_value_cb_s value{};
    value.text = text.c_str();
    mtSetItemValue(dialog, item(row), &value);
}

// The name labels of the object's row as its occurrence state asks.
void reset_label_visibility(DLG_cb_data_s* dialog, const GeneralPage& p) {
    if (!p.combined || !is_occurrence(p)) return;
    mtChangeItemVisibility(dialog, item(kOverrideLabel), p.occurrence_override);
    mtChangeItemVisibility(dialog, item(kInheritedLabel), !p.occurrence_override);
    mtChangeItemVisibility(dialog, item(kInheritIcon), !p.occurrence_override);
}

void show_information(const char* title, const char* const* lines, int count) {
    mtInformationDialog(nat110(title), lines, count, false, nullptr);
}

// An undo mark of one naming action. The selected object is unhighlighted
// while the mark is set, so the mark does not take its highlight back.
// Whatever error leaves the action takes its changes and the mark back.
class NamingMark {
public:
    NamingMark(tag_t object, const char* name) : name_(name) {
        if (object != NULL_TAG) ES_set_highlit(object, false);
        JA_SESSION_set_undo_mark(0, name, &mark_);
        try {
            if (object != NULL_TAG) ES_set_highlit(object, true);
        } catch (...) {
            // The destructor of an unfinished constructor does not run.
            take_back();
            throw;
        }
    }
    NamingMark(const NamingMark&) = delete;
    NamingMark& operator=(const NamingMark&) = delete;
    ~NamingMark() noexcept(false) { take_back(); }
    // The action changed the model: the mark stays for the user's Undo.
    void keep() { end_.cancel(); }
    // Nothing changed: the mark goes, under the name given. A delete the
    // host refuses leaves the mark to the take-back when the scope ends.
    void drop(const char* name) {
        if (mark_ == 0 || JA_SESSION_delete_undo_mark(mark_, name) == 0) end_.cancel();
    }
    void settle(bool changed, const char* name) { changed ? keep() : drop(name); }

private:
    void take_back() {
        end_.run([this] {
            if (mark_ == 0) return;
            brevel::end_all([this] { JA_SESSION_undo_to_mark(mark_, name_); },
                            [this] { JA_SESSION_delete_undo_mark(mark_, name_); });
        });
    }

    const char* name_;
    int mark_ = 0;
    brevel::GuardEnd end_;
};

// Runs one naming action under its mark; a mark of an action that changed
// nothing is deleted under `drop_name`.
template <typename Action>
bool under_mark(GeneralPage& p, const char* name, const char* drop_name, Action action) {
    NamingMark mark(p.object, name);
    const bool changed = action();
    mark.settle(changed, drop_name);
    return changed;
}

// --- the feature's name --------------------------------------------------

// Renames the feature to the typed name when it differs from the shown one.
bool rename_feature(DLG_cb_data_s* dialog, GeneralPage& p) {
    const std::string typed = field_text(dialog, kFeatureName, p.feature_name);
    copy_name(p.feature_name, typed.c_str());
    // An empty field renames nothing: a feature's own name goes only with
    // "Discard Name", never because a name could not be read.
    if (typed.empty()) return false;
    if (!FREC_name_changed(FREC_ask_frec_of_tag(p.feature), typed.c_str())) return false;
    if (JA_NXOBJECT_set_name(p.feature, typed.c_str()) != 0) {
        const char* lines[] = {nat110("The feature name entered was not valid.")};
        show_information("New Name", lines, 1);
        return false;
    }
    return true;
}

int rename_feature_cb(DLG_cb_data_s* dialog, void* record, QJUI_value_cb_s*) {
    GeneralPage& p = page_of(record);
    if (under_mark(p, "Assign Name", "Assign Name", [&] { return rename_feature(dialog, p); }))
        mtChangeItemSensitivity(dialog, item(kDiscard), true);
    return 0;
}

int discard_name_cb(DLG_cb_data_s* dialog, void* record, QJUI_value_cb_s*) {
    GeneralPage& p = page_of(record);
    NamingMark mark(p.object, "Discard Name");
    const int error = JA_NXOBJECT_set_name(p.feature, nullptr);
    mark.keep();
    if (error != 0) {
        const char* lines[] = {ERROR_decode(error)};
        show_information("Discard Name", lines, 1);
        return 0;
    }
    copy_name(p.feature_name, take_host_text(FREC_ask_default_name(FREC_ask_frec_of_tag(p.feature))).c_str());
    show_field(dialog, kFeatureName, p.feature_name);
    mtChangeItemSensitivity(dialog, item(kDiscard), false);
    return 0;
}

// --- the object's name ---------------------------------------------------

// After the object's name changed: the row shows the name as it is now.
void refresh_object_row(DLG_cb_data_s* dialog, GeneralPage& p) {
    load_names(p);
    copy_name(p.shown_object_name, object_name(p).c_str());
    show_field(dialog, kObjectName, p.shown_object_name);
    mtChangeItemSensitivity(dialog, item(kDelete), delete_sensitive(p));
    if (is_occurrence(p)) {
        mtChangeItemSensitivity(dialog, item(kApplyToWorkPart), p.occurrence_override);
        p.apply_to_work_part = !p.occurrence_override;
        QJUI_value_cb_s value{};
        value.integer = p.apply_to_work_part;
        mtSetItemValue(dialog, item(kApplyToWorkPart), &value);
    }
    reset_label_visibility(dialog, p);
}

// Removes the object's name; true when it is gone or another shows now.
bool delete_object_name(DLG_cb_data_s* dialog, GeneralPage& p) {
    if (p.object_name == nullptr) return false;
    const std::string before = object_name(p);
    const int error = JA_NXOBJECT_set_name(p.object, nullptr);
    if (error == JA_NXOBJECT_ERR_NOT_AT_ASSEMBLY) {
        const char* lines[] = {nat110("The selected object's name is defined on the part \nand can not be deleted at "
                                      "the assembly level."),
                               "", nat110("To delete the name, change displayed part to the \ndesired component and "
                                          "then delete the object name."),
                               "", nat110("Note that component names cannot be deleted.")};
        show_information("Deleting Names in Assemblies", lines, 5);
        return false;
    }
    if (error != 0) {
        const char* lines[] = {nat110("The object name entered was not valid."), ERROR_decode(error)};
        show_information("New Name", lines, 2);
        return false;
    }
    load_names(p);
    const bool deleted = p.object_name == nullptr || !same_ignoring_case(before, object_name(p));
    if (deleted) refresh_object_row(dialog, p);
    return deleted;
}

int delete_object_name_cb(DLG_cb_data_s* dialog, void* record, QJUI_value_cb_s*) {
    GeneralPage& p = page_of(record);
    under_mark(p, "Delete Name", "Assign Name", [&] { return delete_object_name(dialog, p); });
    return 0;
}

void show_sketch_rename_error(int error, const std::string& name) {
    const std::string format = nat110(error == JA_NXOBJECT_ERR_SKETCH_NAME_IN_USE
                                          ? "A sketch already exists with this name %U"
                                          : "%U is not a valid name for a sketch");
    std::string line = format;
    line.replace(line.find("%U"), 2, name);
    const char* lines[] = {line.c_str()};
    mtErrorDialog(nat110("Failed To Rename Sketch"), lines, 1, false, nullptr);
}

bool rename_sketch(GeneralPage& p, const std::string& typed) {
    const int error = JA_NXOBJECT_set_name(p.object, typed.c_str());
    if (error != 0) {
        show_sketch_rename_error(error, typed);
        return false;
    }
    UI_SKETCH_update_sketch_name(p.object);
    if (SKET_UI_is_sketch_dialog_active())
        SKET_UI_regen_sketch_dialog(1);
    else if (SKET_UI_is_list_dialog_active())
        SKET_regen_list_dialog();
    load_names(p);
    return true;
}

// Names the object, or its prototype with "Apply to Work Part" (an override
// of the occurrence is deleted first).
bool name_object(GeneralPage& p, const std::string& typed) {
    tag_t target = p.object;
    if (is_occurrence(p) && p.apply_to_work_part == 1) {
        if (p.occurrence_override) JA_NXOBJECT_set_name(p.object, nullptr);
        target = OCC_ask_prototype_of_occ(p.object);
    }
    const int error = JA_NXOBJECT_set_name(target, typed.c_str());
    if (error == 0) return true;
    const char* lines[] = {nat110("The object name entered was not valid."), ERROR_decode(error)};
    show_information("New Name", lines, 2);
    return false;
}

void place_name(GeneralPage& p) {
    double absolute[3];
    CONTEXT_adjust_point(4, p.location, 3, absolute);
    JA_DISPLAYABLE_OBJECT_set_name_location(p.object, absolute);
}

// The typed object name applied; true when something changed.
bool assign_object_name(DLG_cb_data_s* dialog, GeneralPage& p) {
    const std::string typed = field_text(dialog, kObjectName, p.shown_object_name);
    const std::string current = object_name(p);
    bool applied = false;
    if (typed.empty()) {
        if (p.is_sketch) {
            show_field(dialog, kObjectName, current);
            mtStatusArea(nat110("Sketch name cannot be deleted"));
            return false;
        }
        if (p.object_name != nullptr) return delete_object_name(dialog, p);
    } else if (!same_ignoring_case(typed, current)) {
        if (p.is_sketch) {
            if (!rename_sketch(p, typed)) return false;
            copy_name(p.shown_object_name, typed.c_str());
            mtChangeItemSensitivity(dialog, item(kDelete), delete_sensitive(p));
            return true;
        }
        applied = name_object(p, typed);
    }
    if (p.location_set) {
        place_name(p);
        applied = true;
    }
    if (!applied) return false;
    load_names(p);
    reset_label_visibility(dialog, p);
    copy_name(p.shown_object_name, typed.c_str());
    show_field(dialog, kObjectName, p.shown_object_name);
    mtChangeItemSensitivity(dialog, item(kDelete), delete_sensitive(p));
    return true;
}

int assign_object_name_cb(DLG_cb_data_s* dialog, void* record, QJUI_value_cb_s*) {
    GeneralPage& p = page_of(record);
    under_mark(p, "Assign Name", "Assign Name", [&] { return assign_object_name(dialog, p); });
    return 0;
}

// --- location and information --------------------------------------------

int specify_location_cb(DLG_cb_data_s*, void* record, QJUI_value_cb_s*) {
    GeneralPage& p = page_of(record);
    brevel::SelectionScope scope(3);
    tag_t point = NULL_TAG;
    const int answer = UI_POINT_construct(nat110("Specify location for object name"), &p.point_options, &point);
    if (answer == UI_POINT_MORE && point != NULL_TAG) {
        if (ES_ask_coordinates_of_point(point, p.location) == 0) p.location_set = true;
        if (point != p.object) UPDATE_log_entity_to_delete(point);
    }
    scope.end();
    return 0;
}

int information_cb(DLG_cb_data_s*, void* record, QJUI_value_cb_s*) {
    GeneralPage& p = page_of(record);
    if (!Application_IsViewerAvailable(Application_GetCurrent())) {
        UI_PART_SIL_display_viewer_blocked_error();
        return 0;
    }
    auto* listed = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    if (listed == nullptr) return 0;
    brevel::ScopeExit release([listed] { SM_free(listed); });
    listed[0] = p.object != NULL_TAG ? p.object : p.feature;
    bui_Object_ListInfo_odb(1, listed);
    return 0;
}

// --- the page's own callbacks --------------------------------------------

logical apply_page(DLG_cb_data_s* dialog, void* record) {
    GeneralPage& p = page_of(record);
    bool changed = under_mark(p, "Assign Name", "Assign Name", [&] { return rename_feature(dialog, p); });
    if (changed) mtChangeItemSensitivity(dialog, item(kDiscard), true);
    if (p.combined && under_mark(p, "Assign Name", "Assign Name", [&] { return assign_object_name(dialog, p); }))
        changed = true;
    return changed;
}

// "Discard Name" is available while the feature has a name of its own.
void update_page(DLG_cb_data_s* dialog, void* record) {
    GeneralPage& p = page_of(record);
    FEATURE_RECORD_p_t frec = FREC_ask_frec_of_tag(p.feature);
    const std::string displayed = take_host_text(FREC_ask_displayed_name(frec));
    const std::string default_name = take_host_text(FREC_ask_default_name(frec));
    mtChangeItemSensitivity(dialog, item(kDiscard), !displayed.empty() && !default_name.empty() && displayed != default_name);
}

void free_page(void* record) {
    if (record == nullptr) return;
    TEXT_free(page_of(record).object_name);
    SM_free(record);
}

// --- building the page ---------------------------------------------------

// What the page shows: the object and its feature when the page's object
// (or its prototype) lies in the work part and has a dual, else the feature.
void find_object_and_feature(GeneralPage& p, tag_t page_object) {
    tag_t dual = NULL_TAG;
    const tag_t in_part = OCC_is_occurrence(page_object) ? OCC_ask_prototype_of_occ(page_object) : page_object;
    p.combined = MODL_map_object_to_dual_object(page_object, &dual) && dual != NULL_TAG &&
                 PART_ask_part_of_object(in_part) == CONTEXT_ask_work_part();
    if (!p.combined) {
        p.object = NULL_TAG;
        p.feature = page_object;
        return;
    }
    if (RM_ask_entity_type(page_object) == ENTITY_TYPE_FEATURE) {
        p.feature = page_object;
        const bool sketch_occurrence = OCC_is_occurrence(dual) && RM_ask_entity_type(dual) == ENTITY_TYPE_SKETCH;
        p.object = sketch_occurrence ? OCC_ask_prototype_of_occ(dual) : dual;
    } else {
        p.feature = dual;
        const bool sketch_occurrence =
            OCC_is_occurrence(page_object) && RM_ask_entity_type(page_object) == ENTITY_TYPE_SKETCH;
        p.object = sketch_occurrence ? OCC_ask_prototype_of_occ(page_object) : page_object;
    }
}

void prepare_point_options(GeneralPage& p) {
    UI_POINT_init_options(&p.point_options);
    p.point_options.associative = 0;
    p.point_options.repeat = 1;
    p.point_mode = 1;
    p.point_options.method = p.point_mode;
}

void add_row(MT_item_s* items, int index, Row row, GeneralPage& p) {
    const RowSpec& shape = kRows[row];
    MT_item_s* it = &items[index];
    switch (shape.kind) {
    case MT_PAGE_BEGIN_ITEM:
    case MT_LABEL_ITEM: mtVaAddItems(shape.kind, it, nat110(shape.text), 0); break;
    case MT_TEXT_ITEM:
        if (row == kObjectName)
            mtVaAddItems(shape.kind, it, p.shown_object_name, kNameSize, shape.text, 0);
        else
            mtVaAddItems(shape.kind, it, p.feature_name, kNameSize, shape.text, 0);
        break;
    case MT_BUTTON_ITEM: mtVaAddItems(shape.kind, it, nat110(shape.text), shape.bitmap, 0); break;
    case MT_TOGGLE_ITEM: mtVaAddItems(shape.kind, it, &p.apply_to_work_part, nat110(shape.text), 0); break;
    default: mtVaAddItems(shape.kind, it, 0); break;
    }
    if (shape.kind == MT_LABEL_ITEM && shape.bitmap) it->bitmap = shape.bitmap;
    // The store writes the toggle into the page's own int; every other row
    // hears the page record.
    void* client = shape.callback == UI_UTIL_store_item_value ? static_cast<void*>(&p.apply_to_work_part)
                                                             : static_cast<void*>(&p);
    if (shape.callback) mtVaAddExtendedAttributes(-2, 1, it, 5, shape.reason, shape.callback, client, 0, 0, 0);
    it->hidden = !row_shown(p, shape.shown);
    g_items.index[row] = index;
}

}  // namespace

extern "C" void UI_FEAT_add_general_properties(MT_item_s* items, int* item_index, UI_OBJ_page_data_s* page) {
    if (items == nullptr || item_index == nullptr || page == nullptr || page->page_kind != UI_OBJ_PAGE_GENERAL) return;
    auto* p = static_cast<GeneralPage*>(SM_alloc(sizeof(GeneralPage)));
    if (p == nullptr) return;
    std::memset(p, 0, sizeof(GeneralPage));
    p->page_data = page;
    page->page_record = p;
    page->apply = apply_page;
    page->update = update_page;
    page->free = free_page;

    find_object_and_feature(*p, page->object);
    page->page_name = SM_string_copy(p->combined ? kCombinedPage : kFeaturePage);
    if (p->combined) {
        p->is_sketch = RM_ask_entity_type(p->object) == ENTITY_TYPE_SKETCH;
        prepare_point_options(*p);
    }
    load_names(*p);
    p->apply_to_work_part = !p->occurrence_override;
    copy_name(p->shown_object_name, object_name(*p).c_str());

    for (int row = 0; row < kRowCount; ++row) add_row(items, *item_index + row, static_cast<Row>(row), *p);
    items[item(kDelete)].insensitive = !delete_sensitive(*p);
    items[item(kDiscard)].insensitive = true;
    *item_index += kRowCount;
}
