// "Select Hole Shape Pattern": the part and hole the pattern is for, the
// chosen pattern's picture and name, and two thumbnail lists of recommended
// and other patterns. Choosing a thumbnail shows its picture (or the
// record's fallback picture when the file is missing) and stores the choice
// in the caller's record.
#include "frame/shape_pattern_ui.h"

#include <cstring>

#include "hxcore/cfi.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "frame/scope_guards.h"
#include "hxdialog/mt.h"

namespace {

// The open dialog, for the thumbnail callbacks, which get only their list.
struct ShapePatternModule {
    DLG_cb_data_s* dialog = nullptr;
};
ShapePatternModule shape_pattern_module;

constexpr int kItemCount = 19;
enum Item : int {
    kPicture = 7,
    kSelectedName = 9,
    kRecommendedList = 12,
    kOtherList = 15,
};
constexpr const char* kInitialPatternName = "TH01";
constexpr int kPictureSize = 110;         // the selected pattern's picture, square
constexpr int kThumbnailListWidth = 350;
constexpr int kRecommendedImageKind = 0;
constexpr int kOtherImageKind = 2;

// One of the record's two pattern lists.
struct PatternList {
    int count;
    char** names;
    char** thumbnails;
    char** files;
};

PatternList recommended(const MODL_shape_pattern_data_t& d) {
    return {d.recommended_count, d.recommended_names, d.recommended_thumbnails, d.recommended_files};
}
PatternList others(const MODL_shape_pattern_data_t& d) {
    return {d.other_count, d.other_names, d.other_thumbnails, d.other_files};
}

const char* entry(char** array, int count, int index) {
    return array != nullptr && index >= 0 && index < count ? array[index] : nullptr;
}

bool file_missing(const char* file) { return file == nullptr || CFI_ask_file_exist(file) != 0; }

// Replaces a string the record owns with a copy of `text`.
void store_copy(char*& field, const char* text) {
    char* copy = SM_string_copy(text);
    SM_free(field);
    field = copy;
}

void show_text(int item, const char* text) {
    QJUI_value_cb_s value{};
    value.text = text ? text : "";
    mtSetItemValue(shape_pattern_module.dialog, item, &value);
}

void show_picture(const MODL_shape_pattern_data_t& d, const char* file, bool missing) {
    show_text(kPicture, missing ? d.fallback_file : file);
}

// Stores the chosen pattern of `list` in the record and shows its name.
void select_pattern(MODL_shape_pattern_data_t& d, const PatternList& list, int index, bool from_recommended) {
    const char* name = entry(list.names, list.count, index);
    mtChangeItemLabel(shape_pattern_module.dialog, kSelectedName, name ? name : "");
    store_copy(d.selected_name, name);
    store_copy(d.selected_file, entry(list.files, list.count, index));
    d.selected_index = index;
    d.from_recommended = from_recommended ? 1 : 0;
}

// The record behind a thumbnail, after the host's argument checks; null
// when the list holds no such item or the index lies outside the record.
MODL_shape_pattern_data_t* chosen_record(MT_thumbnail_list_t list, int group, int item, int (*count)(const MODL_shape_pattern_data_t&)) {
    if (list == nullptr) ERROR_assertion_failed(__FILE__, __LINE__, "list != NULL");
    if (group < 0 || item < 0) ERROR_assertion_failed(__FILE__, __LINE__, "group_index >= 0 && item_index >= 0");
    const MT_thumbnail_item_s* thumbnail = MT_ask_item_by_index(list, group, item);
    if (thumbnail == nullptr || thumbnail->client_data == nullptr) return nullptr;
    auto* d = static_cast<MODL_shape_pattern_data_t*>(thumbnail->client_data);
    return item < count(*d) ? d : nullptr;
}

void on_recommended_chosen(MT_thumbnail_list_t list, int group, int item) {
    MODL_shape_pattern_data_t* d =
        chosen_record(list, group, item, [](const MODL_shape_pattern_data_t& r) { return int(r.recommended_count); });
    if (d == nullptr) return;
    const PatternList patterns = recommended(*d);
    const char* file = entry(patterns.files, patterns.count, item);
    show_picture(*d, file, file_missing(file));
    select_pattern(*d, patterns, item, true);
}

// The other list decides by the thumbnail image: without one the fallback
// picture shows, whatever the pattern's picture file.
void on_other_chosen(MT_thumbnail_list_t list, int group, int item) {
    MODL_shape_pattern_data_t* d =
        chosen_record(list, group, item, [](const MODL_shape_pattern_data_t& r) { return int(r.other_count); });
    if (d == nullptr) return;
    const PatternList patterns = others(*d);
    show_picture(*d, entry(patterns.files, patterns.count, item),
                 file_missing(entry(patterns.thumbnails, patterns.count, item)));
    select_pattern(*d, patterns, item, false);
}

void set_list_attributes(DLG_cb_data_s* dialog, int item, MT_thumbnail_select_cb_t callback) {
    MT_thumbnail_list_attributes_s attributes;
    MT_init_thumbnail_list_attributes(&attributes, "THUMBNAIL_LIST", "THUMBNAIL_LIST_ITEM");
    attributes.selection_callback = callback;
    attributes.view_type = 0;
    attributes.descriptions_as_tooltips = true;
    MT_set_thumbnail_list_attributes(MT_ask_thumbnail_list(dialog, item), &attributes);
}

void fill_list(DLG_cb_data_s* dialog, int item, const PatternList& patterns, int image_kind,
               MODL_shape_pattern_data_t* d) {
    MT_thumbnail_list_t list = MT_ask_thumbnail_list(dialog, item);
    MT_clear_thumbnail_list(list);
    if (patterns.count < 1) return;
    logical was_updating = true;
    MT_set_thumbnail_list_update(list, false, &was_updating);
    const int group = MT_insert_thumbnail_group(list, "Thumbnail Group");
    for (int i = 0; i < patterns.count; ++i) {
        const char* name = entry(patterns.names, patterns.count, i);
        const char* thumbnail = entry(patterns.thumbnails, patterns.count, i);
        MT_thumbnail_item_s row{};
        row.label = name;
        row.description = name;
        row.client_data = d;
        // The list keeps the image; the host owns the copy from then on.
        if (patterns.thumbnails != nullptr) row.image = thumbnail ? SM_string_copy_persistent(thumbnail) : nullptr;
        row.image_kind = image_kind;
        MT_insert_thumbnail_item(list, group, &row);
    }
    MT_set_thumbnail_list_update(list, was_updating, nullptr);
}

int on_open(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    shape_pattern_module.dialog = dialog;
    set_list_attributes(dialog, kRecommendedList, on_recommended_chosen);
    set_list_attributes(dialog, kOtherList, on_other_chosen);
    auto* d = static_cast<MODL_shape_pattern_data_t*>(client_data);
    if (d == nullptr) return 1;

    fill_list(dialog, kRecommendedList, recommended(*d), kRecommendedImageKind, d);
    fill_list(dialog, kOtherList, others(*d), kOtherImageKind, d);
    if (d->recommended_count > 0) select_pattern(*d, recommended(*d), 0, true);
    else if (d->other_count > 0) select_pattern(*d, others(*d), 0, false);
    show_picture(*d, d->selected_file, file_missing(d->selected_file));
    return 1;
}

}  // namespace

void MODL_shape_pattern_init_client_data(MODL_shape_pattern_data_t* data) {
    if (data == nullptr) return;
    std::memset(data, 0, sizeof *data);
    data->from_recommended = 1;
}

void MODL_shape_pattern_free_client_data(MODL_shape_pattern_data_t* data) {
    if (data == nullptr) return;
    SM_free(data->part_name);
    SM_free(data->hole_name);
    SM_free(data->selected_name);
    SM_free(data->selected_file);
    for (const PatternList& list : {recommended(*data), others(*data)}) {
        for (int i = 0; i < list.count; ++i) {
            SM_free(const_cast<char*>(entry(list.thumbnails, list.count, i)));
            SM_free(const_cast<char*>(entry(list.files, list.count, i)));
            SM_free(const_cast<char*>(entry(list.names, list.count, i)));
        }
        SM_free(list.thumbnails);
        SM_free(list.files);
        SM_free(list.names);
    }
    SM_free(data->fallback_file);
    // A second free of the same record finds nothing left to free.
    std::memset(data, 0, sizeof *data);
}

int MODL_shape_pattern_create_dialog(MODL_shape_pattern_data_t* data) {
    const char* part_name = data && data->part_name ? data->part_name : "";
    const char* hole_name = data && data->hole_name ? data->hole_name : "";
    int buttons[4] = {1, 0, 1, 1};  // OK, no Apply, Back, Cancel
    MT_item_s items[kItemCount];
    // clang-format off
    mtVaAddItems(
        MT_TITLED_GROUP_BEGIN_ITEM, &items[0], "Initial Information",
        MT_LABEL_ITEM, &items[1], "Part Name:",
        MT_LABEL_ITEM, &items[2], part_name,
        MT_LABEL_ITEM, &items[3], "Hole Name:",
        MT_LABEL_ITEM, &items[4], hole_name,
        MT_TITLED_GROUP_END_ITEM, &items[5],
        MT_TITLED_GROUP_BEGIN_ITEM, &items[6], "Shape Pattern",
        MT_PICTURE_ITEM, &items[7], "",
        MT_LABEL_ITEM, &items[8], "Selected Pattern:",
        MT_LABEL_ITEM, &items[9], kInitialPatternName,
        MT_TITLED_GROUP_END_ITEM, &items[10],
        MT_TITLED_GROUP_BEGIN_ITEM, &items[11], "Recommended Shape Patterns",
        MT_THUMBNAIL_LIST_ITEM, &items[12], static_cast<int*>(nullptr), "", 0, static_cast<const char* const*>(nullptr),
        MT_TITLED_GROUP_END_ITEM, &items[13],
        MT_TITLED_GROUP_BEGIN_ITEM, &items[14], "Other Shape Patterns",
        MT_THUMBNAIL_LIST_ITEM, &items[15], static_cast<int*>(nullptr), "", 0, static_cast<const char* const*>(nullptr),
        MT_TITLED_GROUP_END_ITEM, &items[16],
        MT_NAV_BUTTONS_ITEM, &items[17], buttons,
        MT_OPEN_CB_ITEM, &items[18], static_cast<MT_callback_t>(on_open), static_cast<void*>(data),
        0);
    // clang-format on
    mtVaAddExtendedAttributes(-2, 1, &items[7], MT_ATTR_WIDTH, kPictureSize, MT_ATTR_HEIGHT, kPictureSize, 0,
                              1, &items[12], MT_ATTR_WIDTH, kThumbnailListWidth, 0,
                              1, &items[15], MT_ATTR_WIDTH, kThumbnailListWidth, 0, 0);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    brevel::ScopeExit forget_dialog([] { shape_pattern_module.dialog = nullptr; });  // the handle dies with the dialog
    return mtDialogExtended("Select hole shape pattern", "Select Hole Shape Pattern", kItemCount, items, &attributes);
}
