// Face Analysis reflection images: the image catalogue and its tiles, the
// user-specified image, and the line, thickness, orientation and movement
// settings with the limits they impose on each other. The dialog works on a
// cache of the record's reflection settings; Apply stores it.
#include "analysis/ui_faceanl_refl.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/ui_faceanl_guards.h"
#include "frame/item_values.h"
#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/bui.h"
#include "hxgraphics/aw2d.h"
#include "hxgraphics/window_sys.h"
#include "hximage/tif.h"
#include "hxmessages/messages.h"

namespace {

constexpr const char* kImageDirVariable = "QJOV_REFL_IMAGE_DIR";
constexpr const char* kDirUndefined = "The QJOV_REFL_IMAGE_DIR environment variable needs to be defined.";
constexpr int kImageCount = 15;
// A line-count option is an exponent: option n stands for 1 << n lines, so options 0 to 8 give 1
// to 256.
constexpr int kMaxLinesOption = 8;  // "256"
// These values serve both as the numbers kept in the reflection settings and as option positions
// inside the dialog items, so the dialog's option order has to match them.
enum { kHorizontal = 0, kVertical = 1, kBoth = 2 };
enum { kThin = 0, kNormal = 1, kThick = 2 };
enum { kMoveHorizontal = 0, kMoveVertical = 1, kRotate = 2 };

// The position in the catalogue is the image kind kept in the record: 0 to 2 are line images, 3 to
// 14 scenes. Inserting an entry in the middle would change the meaning of stored kinds and break
// the range tests on 3 and 14.
struct CatalogueImage {
    const char* name;
    const char* thumbnail;
    const char* full_size;  // null for the line images
};

constexpr CatalogueImage kCatalogue[kImageCount] = {
    {"Black Lines", "refl_thumb_black_lines.tif", nullptr},
    {"Black and White Lines", "refl_thumb_bw_lines.tif", nullptr},
    {"Colored Lines", "refl_thumb_colored_lines.tif", nullptr},
    {"Simulated Horizon", "refl_thumb_sim_horizon.tif", "refl_sim_horizon.tif"},
    {"Photo Horizon", "refl_thumb_photo_horizon.tif", "refl_photo_horizon.tif"},
    {"Spherical Room", "refl_thumb_sphere_room.tif", "refl_sphere_room.tif"},
    {"Spherical Light Tubes Room", "refl_thumb_scene_1.tif", "refl_scene_1.tif"},
    {"Daytime Horizon", "refl_thumb_scene_2.tif", "refl_scene_2.tif"},
    {"Magenta Sunset", "refl_thumb_scene_3.tif", "refl_scene_3.tif"},
    {"Spherical Horizon", "refl_thumb_scene_4.tif", "refl_scene_4.tif"},
    {"Cylindrical Room", "refl_thumb_scene_5.tif", "refl_scene_5.tif"},
    {"Monochrome Horizon", "refl_thumb_scene_6.tif", "refl_scene_6.tif"},
    {"Smooth Gray Scale", "refl_thumb_scene_7.tif", "refl_scene_7.tif"},
    {"Sharp Gray Scale", "refl_thumb_scene_8.tif", "refl_scene_8.tif"},
    {"Spherical Tubes", "refl_thumb_scene_9.tif", "refl_scene_9.tif"},
};

// Image file types the user image may have besides a TIFF (36).
constexpr int kTiffType = 36;
constexpr int kOtherImageTypes[] = {53, 147, 162};

// The movement slider's limits by movement type.
struct MoveLimits {
    double low, high;
};
// Indexed by movement type, so the rows must stay in the order of kMoveHorizontal, kMoveVertical
// and kRotate.
constexpr MoveLimits kMoveLimits[3] = {{-128, 128}, {-128, 128}, {-90, 90}};

// The context stays null until the first expose of the tile creates it. The path is empty when
// folder and file name together did not fit.
struct Tile {
    AW2D__context_s* context = nullptr;
    char path[FA_THUMBNAIL_PATH_SIZE] = {};
};

// An item id becomes an image kind by subtracting base. This needs consecutive ids for the tiles
// of a group, and base has to follow the category on show. The outline has five points because the
// last repeats the first to close the square.
struct Tiles {
    Tile tiles[kImageCount];
    int base = FA_ITEM_FIRST_LINE_TILE;
    double outline[5][3] = {};
};
Tiles& tiles() {
    static Tiles t;
    return t;
}

UI_FA__refl_cache_t& cache() { return UI_FACEANL__refl_cache(); }
// Asks the cache and not the record, so the limits follow a choice that has not been applied yet.
bool black_lines() { return cache().image_kind == 0; }

void warn(const char* title, std::initializer_list<const char*> lines) {
    mtWarningDialog(title, lines.begin(), static_cast<int>(lines.size()), false, nullptr);
}

// Copies `text` into `out` of `size` bytes; false (nothing copied) when it does not fit.
bool copy_fitting(char* out, std::size_t size, const char* text) {
    const std::size_t length = std::strlen(text);
    if (length >= size) return false;
    // One byte more than the length takes the terminator along; the test above leaves room for it.
    std::memcpy(out, text, length + 1);
    return true;
}

// The folder followed by the file name into `out`; false when it does not fit.
bool join_image_path(char* out, std::size_t size, const char* folder, const char* file) {
    // No separator is put between the two parts, so the folder value has to end with its own.
    // snprintf returns the length the full text needs, so a result of size or more means the path
    // was cut; it is then emptied so that no cut path gets used.
    const int written = std::snprintf(out, size, "%s%s", folder, file);
    if (written >= 0 && static_cast<std::size_t>(written) < size) return true;
    out[0] = '\0';
    return false;
}

void sensitive(DLG_cb_data_s* dialog, std::initializer_list<int> items, bool on) {
    for (int item : items) mtChangeItemSensitivity(dialog, item, on);
}

// ---- Limits ----------------------------------------------------------------------

void line_count_limit(DLG_cb_data_s* dialog) {
    int* r = cache().reflection;
    const bool no_256 = black_lines() && (r[FA_REFL_THICKNESS] == kNormal || r[FA_REFL_THICKNESS] == kThick ||
                                          (r[FA_REFL_THICKNESS] == kThin && r[FA_REFL_ORIENTATION] == kBoth));
    mtChangeSensWithinItem(dialog, FA_ITEM_LINE_COUNT, kMaxLinesOption, !no_256);
    if (no_256 && r[FA_REFL_LINES] == 256) {
        r[FA_REFL_LINES] = 128;
        brevel::show_item_integer(dialog, FA_ITEM_LINE_COUNT, kMaxLinesOption - 1);
    }
}

// Lines in both directions are open to black lines below 256 alone; for other images the option is
// greyed out here, but the value is left as it is. Black lines at 256 that run both ways are set
// to horizontal.
void orientation_limit(DLG_cb_data_s* dialog) {
    int* r = cache().reflection;
    const bool both = black_lines() && r[FA_REFL_LINES] < 256;
    mtChangeSensWithinItem(dialog, FA_ITEM_LINE_ORIENTATION, kBoth, both);
    if (black_lines() && r[FA_REFL_LINES] == 256 && r[FA_REFL_ORIENTATION] == kBoth) {
        r[FA_REFL_ORIENTATION] = kHorizontal;
        brevel::show_item_integer(dialog, FA_ITEM_LINE_ORIENTATION, kHorizontal);
    }
}

// The counterpart of line_count_limit: here the count stands and the thickness gives way. Black
// lines at 256 lose the normal and thick options, and a cached thick becomes thin.
void thickness_limit(DLG_cb_data_s* dialog) {
    int* r = cache().reflection;
    const bool thin_only = black_lines() && r[FA_REFL_LINES] == 256;
    mtChangeSensWithinItem(dialog, FA_ITEM_LINE_THICKNESS, kNormal, !thin_only);
    mtChangeSensWithinItem(dialog, FA_ITEM_LINE_THICKNESS, kThick, !thin_only);
    if (thin_only && r[FA_REFL_THICKNESS] != kThin) {
        r[FA_REFL_THICKNESS] = kThin;
        brevel::show_item_integer(dialog, FA_ITEM_LINE_THICKNESS, kThin);
    }
}

// Horizontal lines cannot move horizontally, vertical lines not vertically.
void movement_limits(DLG_cb_data_s* dialog) {
    UI_FA__state_t& state = *UI_FACEANL__ask_faces_data();
    // Unlike the other limits, this one works on the record itself, so it goes by the stored
    // orientation and not by an unapplied one in the cache.
    SRFANL_data_s& r = state.host;
    if (r.kind != FA_KIND_REFLECTION || r.image_kind < 0 || r.image_kind > 2) return;
    const int orientation = r.reflection[FA_REFL_ORIENTATION];
    int* type = &r.reflection[FA_REFL_MOVE_TYPE];
    // Lines in both directions give -1, which matches no movement type, so nothing is barred and
    // the function ends before changing a value.
    const int barred = orientation == kHorizontal ? kMoveHorizontal : orientation == kVertical ? kMoveVertical : -1;
    mtChangeSensWithinItem(dialog, FA_ITEM_MOVE_TYPE, kMoveHorizontal, barred != kMoveHorizontal);
    mtChangeSensWithinItem(dialog, FA_ITEM_MOVE_TYPE, kMoveVertical, barred != kMoveVertical);
    mtChangeSensWithinItem(dialog, FA_ITEM_MOVE_TYPE, kRotate, true);
    if (barred < 0 || *type != barred) return;
    *type = barred == kMoveHorizontal ? kMoveVertical : kMoveHorizontal;
    // The cache has to follow the record here, or the next store would put the barred type back.
    // For example, horizontal lines with movement type 0 end up with type 1 in both places.
    cache().reflection[FA_REFL_MOVE_TYPE] = *type;
    brevel::show_item_integer(dialog, FA_ITEM_MOVE_TYPE, *type);
    if (UI_FACEANL__reflection_items_shown()) {
        brevel::show_item_real(dialog, FA_ITEM_MOVE_AMOUNT, 0.0);
        // The amount belonged to the old direction, so it restarts at zero in the record, the
        // cache and the slider together.
        r.reflection[FA_REFL_MOVE_AMOUNT] = cache().reflection[FA_REFL_MOVE_AMOUNT] = 0;
    }
    SRFANL_write_rec(&r);
}

// Turns items on but does not turn them off; when the record is not of the reflection kind, their
// state stays as it was.
void slider_sensitivities(DLG_cb_data_s* dialog) {
    if (UI_FACEANL__ask_faces_data()->host.kind != FA_KIND_REFLECTION) return;
    if (UI_FACEANL__reflection_items_shown())
        sensitive(dialog, {FA_ITEM_REFLECTIVITY_LABEL, FA_ITEM_REFLECTIVITY}, true);
    if (UI_FACEANL__reflection_items_shown()) sensitive(dialog, {FA_ITEM_MOVE_TYPE, FA_ITEM_MOVE_AMOUNT}, true);
}

// ---- Labels, files and tiles -----------------------------------------------------

// The "Current Image" label shown now (host allocator); the next label or
// the end of the run frees it.
char*& shown_label() {
    static char* label = nullptr;
    return label;
}

// The name comes from the catalogue if the kind is in it, otherwise from the user image's simple
// name, otherwise the label says unknown. Each branch makes a fresh allocation, because the label
// is later released with SM_free.
void update_current_image_label(DLG_cb_data_s* dialog) {
    char*& shown = shown_label();
    const int kind = cache().image_kind;
    char* label = nullptr;
    if (const char* name = UI_FACEANL__image_name(kind); name != nullptr) {
        label = SM_sprintf(nat110("Current Image: %s"), name);
    } else if (cache().user_image[0] != '\0') {
        char* simple = nullptr;
        if (CFI_get_simple_name(cache().user_image, 0, &simple) != 0 || simple == nullptr)
            label = SM_string_copy("Current Image: invalid name");
        else
            label = SM_sprintf(nat110("Current Image: %s"), simple);
        if (simple != nullptr) SM_free(simple);
    } else {
        label = SM_string_copy("Current Image: unknown");
    }
    // Without a new label the old one stays both on the item and in shown_label, so the two still
    // agree.
    if (label == nullptr) return;
    mtChangeItemLabel(dialog, FA_ITEM_CURRENT_IMAGE, label);
    // The old text is released only after the item has been given the new one, so the item is not
    // left with a freed label.
    if (shown != nullptr) SM_free(shown);
    shown = label;
}

// The full-size file of a scene opens.
bool full_size_file_present(int kind) {
    const char* folder = ENV_translate_variable(kImageDirVariable);
    if (folder == nullptr) {
        warn("File Error", {kDirUndefined});
        return false;
    }
    char path[FA_IMAGE_PATH_SIZE];
    if (!join_image_path(path, sizeof path, folder, kCatalogue[kind].full_size)) {
        warn("File Error", {"Unable to find or open the image file name", folder});
        return false;
    }
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        warn("File Error", {"Unable to find or open the image file name", path});
        return false;
    }
    std::fclose(file);
    return true;
}

// Fills in the thumbnail paths that expose_draw_box reads later. Context pointers are reset
// without being deleted, so contexts from an earlier opening must have gone through
// UI_FACEANL__delete_tile_contexts first. With the folder undefined, the table is left untouched.
void build_tile_table() {
    const char* folder = ENV_translate_variable(kImageDirVariable);
    if (folder == nullptr) {
        warn("Undefined Variable", {kDirUndefined});
        return;
    }
    bool all_fit = true;
    for (int kind = 0; kind < kImageCount; ++kind) {
        Tile& tile = tiles().tiles[kind];
        // The join stands left of && on purpose: the other way round, one path that does not fit
        // would stop the remaining paths from being built.
        all_fit = join_image_path(tile.path, sizeof tile.path, folder, kCatalogue[kind].thumbnail) && all_fit;
        tile.context = nullptr;
    }
    if (!all_fit) warn("File Error", {"Unable to find or open the image file name", folder});
}

// The tile must already have a context; both callers check this. With outlined false nothing is
// drawn between start and stop, which is how activate_draw_box takes the outline off the former
// tile.
void draw_tile(const Tile& tile, bool outlined) {
    AW2D_start(tile.context);
    if (outlined) {
        AW2D_begin_line();
        for (const double* point : tiles().outline) AW2D_pos_real_3d(point);
        AW2D_end_line();
    }
    AW2D_stop(tile.context);
}

void compute_outline() {
    WINDOW_SYS_screen_dimensions_s screen{};
    WINDOW_SYS_ask_screen_dimensions(1, &screen);
    // Screen size divided by pixel count gives the length of one pixel. A width of 400 over 1600
    // pixels gives 0.25, so the corner at pixel 44 lies at 11. A pixel count of zero gives scale 0
    // instead of a division by zero.
    const double sx = screen.pixel_width > 0 ? screen.width / screen.pixel_width : 0.0;
    const double sy = screen.pixel_height > 0 ? screen.height / screen.pixel_height : 0.0;
    constexpr int corners[5][2] = {{3, 3}, {44, 3}, {44, 44}, {3, 44}, {3, 3}};
    for (int i = 0; i < 5; ++i) {
        tiles().outline[i][0] = corners[i][0] * sx;
        tiles().outline[i][1] = corners[i][1] * sy;
        tiles().outline[i][2] = 0.0;
    }
}

bool tiff_opens(const char* name) {
    TIFF* image = TIFFOpen(name, "r");
    if (image == nullptr) return false;
    TIFFClose(image);
    return true;
}

}  // namespace

// ---- Catalogue and cache ---------------------------------------------------------------

UI_FA__refl_cache_t& UI_FACEANL__refl_cache() {
    static UI_FA__refl_cache_t c;
    return c;
}

const char* UI_FACEANL__image_name(int kind) {
    return kind >= 0 && kind < kImageCount ? kCatalogue[kind].name : nullptr;
}

// Category 0 is lines, 1 scenes and 2 the user image. A kind outside these ranges falls into
// category 0.
int UI_FACEANL__image_category(int kind) {
    if (kind == FA_USER_IMAGE_KIND) return 2;
    return kind >= 3 && kind <= 14 ? 1 : 0;
}

// Overwrites the cache with the record's settings, so unapplied edits are lost.
void UI_FACEANL__load_refl_cache(const UI_FA__state_t* state) {
    UI_FA__refl_cache_t& c = cache();
    c.image_kind = state->host.image_kind;
    std::memcpy(c.reflection, state->host.reflection, sizeof c.reflection);
    // The record's field (260 bytes, terminated) always fits the cache.
    copy_fitting(c.user_image, sizeof c.user_image, state->host.user_image);
    // The user image has no tile of its own, so tile 0 stands in and the selection remains a valid
    // index.
    c.selected_tile = c.image_kind == FA_USER_IMAGE_KIND ? 0 : c.image_kind;
}

int UI_FACEANL__store_refl_cache(UI_FA__state_t* state) {
    const UI_FA__refl_cache_t& c = cache();
    SRFANL_data_s& r = state->host;
    char name[SRFANL_IMAGE_NAME_SIZE];
    // The name is tested before the record is touched, so one that is too long leaves the whole
    // record as it was. On success the result is that of SRFANL_write_rec.
    if (!copy_fitting(name, sizeof name, c.user_image)) {
        warn("File Error", {"The reflection image file name is too long", c.user_image});
        return SRFANL_ERR_BAD_RECORD;
    }
    r.image_kind = c.image_kind;
    std::memcpy(r.reflection, c.reflection, sizeof r.reflection);
    std::memcpy(r.user_image, name, sizeof name);
    return SRFANL_write_rec(&r);
}

// Accepts a name when its file type can be determined and is either a TIFF that opens or one of
// the other listed types. With quiet set the result is the same, but no warning appears.
bool UI_FACEANL__check_user_image(bool quiet) {
    const char* name = cache().user_image;
    if (name[0] == '\0') {
        if (!quiet) warn("File Error", {"The reflection image file has not been set"});
        return false;
    }
    char* simple = nullptr;
    // Releases the simple name on each of the returns below, and after the warnings that still
    // print it.
    brevel::ScopeExit free_simple([&simple] {
        if (simple != nullptr) SM_free(simple);
    });
    int type = 0;
    const bool named = CFI_get_simple_name(name, 0, &simple) == 0 && simple != nullptr;
    // The check goes by the full name: the simple name alone would be looked
    // for in the working folder.
    if (named && CFI_get_file_type(name, &type) == 0) {
        if (type == kTiffType && tiff_opens(name)) return true;
        // These types pass on the file type alone; only a TIFF is opened as a test. A TIFF that
        // does not open skips the type warning and ends in the general one below.
        for (int other : kOtherImageTypes)
            if (type == other) return true;
        if (type != kTiffType) {
            if (!quiet) warn("File Error", {"Unexpected file type", simple});
            return false;
        }
    }
    // The simple name may be null when the lookup failed, so the full name takes its place in the
    // message.
    if (!quiet) warn("File Error", {"Unable to find or process image file.", named ? simple : name});
    return false;
}

// Clears the name but not the image kind, so with the user image still chosen the label changes to
// unknown.
void UI_FACEANL__clear_user_image(DLG_cb_data_s* dialog) {
    cache().user_image[0] = '\0';
    update_current_image_label(dialog);
}

void UI_FACEANL__apply_refl_limits(DLG_cb_data_s* dialog) {
    movement_limits(dialog);
    slider_sensitivities(dialog);
}

void UI_FACEANL__delete_tile_contexts() {
    for (Tile& tile : tiles().tiles) {
        // The tile forgets its context before the deletion, so a second call finds null and does
        // nothing, and a later expose creates a new one.
        AW2D__context_s* context = tile.context;
        tile.context = nullptr;
        if (context != nullptr) AW2D_delete_context(context);
    }
}

// ---- Opening a Reflection dialog -----------------------------------------------------------

void UI_FACEANL__setup_refl_items(DLG_cb_data_s* dialog) {
    UI_FA__refl_cache_t& c = cache();
    UI_FA__module_t& m = UI_FACEANL__module();
    const SRFANL_data_s& r = UI_FACEANL__ask_faces_data()->host;
    if (!c.set_up) {
        // Starting choices per category: Black Lines, Simulated Horizon and the user image. They
        // are set once, so later openings keep what was last picked in the categories that setup
        // does not overwrite.
        c.last_image[0] = 0, c.last_image[1] = 3, c.last_image[2] = FA_USER_IMAGE_KIND;
        compute_outline();
        c.set_up = true;
    }
    if (std::strcmp(c.user_image, r.user_image) != 0) copy_fitting(c.user_image, sizeof c.user_image, r.user_image);

    // Turns the stored count back into its option: 64 lines give 6. A count that is not a power of
    // two up to 256, such as 100, keeps option 5, which is 32 lines.
    int option = 5;
    for (int i = 0; i <= kMaxLinesOption; ++i)
        if ((1 << i) == r.reflection[FA_REFL_LINES]) option = i;
    brevel::show_item_integer(dialog, FA_ITEM_LINE_COUNT, option);

    if (DSS_DVC_is_texture_mapping()) {
        line_count_limit(dialog);
        slider_sensitivities(dialog);
        orientation_limit(dialog);
        thickness_limit(dialog);
        movement_limits(dialog);
    } else {
        mtChangeItemSensitivity(dialog, FA_ITEM_MOVE_TYPE, false);
    }
    const int kind = r.image_kind;
    sensitive(dialog, {FA_ITEM_LINE_COUNT, FA_ITEM_LINE_ORIENTATION}, kind >= 0 && kind <= 2);
    mtChangeItemSensitivity(dialog, FA_ITEM_LINE_THICKNESS, kind == 0);

    update_current_image_label(dialog);
    // As though the image were chosen anew after Black Lines.
    c.image_kind = 0;
    // The previous kind is now 0, so a scene whose file cannot be opened falls back to Black
    // Lines. For that reason the category below is taken from the cached kind and not from the
    // record's.
    UI_FACEANL__edit_refl_image_type(kind, dialog);

    c.category = UI_FACEANL__image_category(c.image_kind);
    c.last_image[c.category] = c.image_kind;
    brevel::show_item_integer(dialog, FA_ITEM_IMAGE_CATEGORY, c.category);

    // The paths must be in place before the category call makes the tiles visible, because
    // exposing a tile reads its thumbnail from them.
    build_tile_table();
    UI_FACEANL__set_refl_image_category(dialog, c.category, true);

    m.image_size_option = m.previous_image_size_option = DSS_SRF_ask_refl_reduce_image_flag();
    brevel::show_item_integer(dialog, FA_ITEM_IMAGE_SIZE, m.image_size_option);
}

// ---- Item callbacks ------------------------------------------------------------------------

void UI_FACEANL__set_refl_image_category(DLG_cb_data_s* dialog, int category, bool initial) {
    UI_FA__refl_cache_t& c = cache();
    const int candidate = category >= 0 && category <= 2 ? c.last_image[category] : c.last_image[0];
    c.category = category;
    if (category == 0) tiles().base = FA_ITEM_FIRST_LINE_TILE;
    // The first scene is kind 3, so base lies three below its item: the first scene tile minus
    // base gives 3, the next one 4.
    if (category == 1) tiles().base = FA_ITEM_FIRST_SCENE_TILE - 3;
    const bool lines = category != 1 && category != 2;
    mtChangeItemVisibility(dialog, FA_ITEM_LINE_GROUP, lines);
    mtChangeItemVisibility(dialog, FA_ITEM_LINE_TILES, lines);
    mtChangeItemVisibility(dialog, FA_ITEM_SCENE_GROUP, category == 1);
    mtChangeItemVisibility(dialog, FA_ITEM_SCENE_TILES, category == 1);
    mtChangeItemVisibility(dialog, FA_ITEM_USER_GROUP, category == 2);
    // The reflectivity items are shared by the categories, so they are attached anew below
    // whichever group is visible.
    const int under = category == 1 ? FA_ITEM_SCENE_GROUP : category == 2 ? FA_ITEM_USER_GROUP : FA_ITEM_LINE_GROUP;
    MT_set_attachments(dialog, FA_ITEM_REFLECTIVITY_LABEL, 0, under);
    MT_set_attachments(dialog, FA_ITEM_REFLECTIVITY, 0, under);
    if (candidate == FA_USER_IMAGE_KIND) {
        // While the dialog is opening, the stored user image is taken as it is; the file box comes
        // up only when the user switches to this category.
        if (initial) return;
        UI_FACEANL__user_image();
        UI_FACEANL__edit_refl_image_type(FA_USER_IMAGE_KIND, dialog);
        return;
    }
    // Base plus kind makes the item id that activate_draw_box turns back into the same kind, so
    // base must have been set above.
    UI_FACEANL__activate_draw_box(dialog, tiles().base + candidate);
}

// Moves the outline from the former tile to the new one and makes its image current. An item that
// does not map to a kind from 0 to 14 is ignored.
void UI_FACEANL__activate_draw_box(DLG_cb_data_s* dialog, int item) {
    UI_FA__refl_cache_t& c = cache();
    const int kind = item - tiles().base;
    if (kind < 0 || kind >= kImageCount) return;
    if (c.selected_tile >= 0 && c.selected_tile < kImageCount) {
        const Tile& before = tiles().tiles[c.selected_tile];
        if (before.context != nullptr) draw_tile(before, false);
    }
    c.selected_tile = kind;
    // A tile that has not been exposed yet has no context to draw in; expose_draw_box outlines it
    // later because selected_tile is already set.
    if (tiles().tiles[kind].context != nullptr) draw_tile(tiles().tiles[kind], true);
    UI_FACEANL__edit_refl_image_type(kind, dialog);
    if (c.category >= 0 && c.category <= 2) c.last_image[c.category] = kind;
}

// Creates the tile's context on its first expose and reuses it afterwards, so the thumbnail is
// read once.
void UI_FACEANL__expose_draw_box(DLG_cb_data_s* dialog, int item) {
    const int kind = item - tiles().base;
    if (kind < 0 || kind >= kImageCount) return;
    Tile& tile = tiles().tiles[kind];
    if (tile.context == nullptr) {
        int width = 0, height = 0;
        unsigned char* pixels = TIF_qj_read_image_buffer(tile.path, &width, &height);
        // The tile stays without a context, so its next expose tries to read the file again.
        if (pixels == nullptr) return;
        brevel::ScopeExit free_pixels([pixels] { SM_free(pixels); });
        AW2D_context_attributes_s attributes{};
        attributes.mask = 24968;
        attributes.scale = 1.0;
        attributes.line_width = 1;
        attributes.line_style = 1;
        attributes.color[0] = 1.0;
        attributes.image_flag = true;
        attributes.image_width = width;
        attributes.image_height = height;
        attributes.image_pixels = pixels;
        tile.context = AW2D_create_context(MT_ask_widget_id(dialog, item), &attributes);
        free_pixels.end();
        if (tile.context == nullptr) return;
    }
    draw_tile(tile, kind == cache().selected_tile);
}

// Changes the cache only; the record gets the new kind when the cache is stored. The user image
// matches none of the branches, so for it just the kind, the limits and the label are updated.
void UI_FACEANL__edit_refl_image_type(int kind, DLG_cb_data_s* dialog) {
    UI_FA__refl_cache_t& c = cache();
    const int previous = c.image_kind;
    c.image_kind = kind;
    if (kind == 0) {
        sensitive(dialog, {FA_ITEM_LINE_COUNT, FA_ITEM_LINE_ORIENTATION, FA_ITEM_LINE_THICKNESS}, true);
    } else if (kind == 1 || kind == 2) {
        // Kinds 1 and 2 cannot run both ways, so a setting left over from Black Lines becomes
        // horizontal.
        if (c.reflection[FA_REFL_ORIENTATION] == kBoth) {
            c.reflection[FA_REFL_ORIENTATION] = kHorizontal;
            brevel::show_item_integer(dialog, FA_ITEM_LINE_ORIENTATION, kHorizontal);
        }
        sensitive(dialog, {FA_ITEM_LINE_COUNT, FA_ITEM_LINE_ORIENTATION}, true);
        mtChangeItemSensitivity(dialog, FA_ITEM_LINE_THICKNESS, false);
    } else if (kind >= 3 && kind <= 14) {
        if (!full_size_file_present(kind)) c.image_kind = previous;
    }
    // The line count goes first and so is the one to give way: returning to Black Lines with 256
    // thick lines gives 128 thick lines. With thickness_limit first, the result would be 256 thin
    // ones.
    line_count_limit(dialog);
    thickness_limit(dialog);
    orientation_limit(dialog);
    update_current_image_label(dialog);
}

// The count just picked stands and the other settings adapt: choosing 256 for thick black lines in
// both directions makes them thin and horizontal. Calling line_count_limit first would undo the
// choice and go back to 128.
void UI_FACEANL__edit_num_refl_lines(int option, DLG_cb_data_s* dialog) {
    if (option < 0 || option > kMaxLinesOption) return;
    cache().reflection[FA_REFL_LINES] = 1 << option;
    thickness_limit(dialog);
    orientation_limit(dialog);
}

// The reverse of editing the count: the orientation stands, so 256 thin black lines set to run
// both ways drop to 128.
void UI_FACEANL__edit_refl_line_orient(int value, DLG_cb_data_s* dialog) {
    cache().reflection[FA_REFL_ORIENTATION] = value;
    line_count_limit(dialog);
}

void UI_FACEANL__edit_refl_line_thick(int value, DLG_cb_data_s* dialog) {
    cache().reflection[FA_REFL_THICKNESS] = value;
    line_count_limit(dialog);
}

namespace {

// Writes one reflection int at once and redraws the faces the dialog holds:
// the run's selection, which the dialog's selection item is bound to (read
// in place, not copied object by object for every slider event).
void write_and_redisplay(int field, int value) {
    UI_FA__module_t& m = UI_FACEANL__module();
    cache().reflection[field] = value;
    // The value goes into the record as well as the cache, so a later store of the cache does not
    // bring the old value back.
    UI_FACEANL__change_record([&](UI_FA__state_t& s) { s.host.reflection[field] = value; });
    if (UI_FA__data_ui_t* record = UI_FACEANL__open_record(); record != nullptr)
        UI_FACEANL__redisplay_faces(&m.analysed, &record->selection);
}

}  // namespace

void UI_FACEANL__edit_reflectivity(double value, DLG_cb_data_s* dialog) {
    (void)dialog;
    // The cast drops the fraction, so a slider value of 49.9 is stored as 49.
    write_and_redisplay(FA_REFL_REFLECTIVITY, static_cast<int>(value));
    UI_FACEANL__module().reflectivity_edited = true;
}

void UI_FACEANL__move_refl_image(double value, DLG_cb_data_s* dialog) {
    (void)dialog;
    write_and_redisplay(FA_REFL_MOVE_AMOUNT, static_cast<int>(value));
    UI_FACEANL__module().movement_edited = true;
}

// The types have different ranges, so an amount does not carry over: 120 is valid for horizontal
// movement but beyond the limit of 90 for rotation. Record, cache and slider therefore all restart
// at zero along with the new limits.
void UI_FACEANL__edit_refl_move_type(int type, DLG_cb_data_s* dialog) {
    if (type < 0 || type > 2) return;
    UI_FACEANL__change_record([type](UI_FA__state_t& s) {
        s.host.reflection[FA_REFL_MOVE_TYPE] = type;
        s.host.reflection[FA_REFL_MOVE_AMOUNT] = 0;
    });
    cache().reflection[FA_REFL_MOVE_TYPE] = type;
    cache().reflection[FA_REFL_MOVE_AMOUNT] = 0;
    mtChangeScaleValueAndLimits(dialog, FA_ITEM_MOVE_AMOUNT, 0.0, kMoveLimits[type].low, kMoveLimits[type].high);
    mtSetFocusToItem(dialog, FA_ITEM_MOVE_AMOUNT);
}

// Moves the current option into the previous one first; swapping the two assignments would leave
// both equal to the new option.
void UI_FACEANL__edit_refl_image_size(int option) {
    UI_FA__module_t& m = UI_FACEANL__module();
    m.previous_image_size_option = m.image_size_option;
    m.image_size_option = option;
}

// Asks until a name passes the check or the user leaves the box without OK. There is no return
// value, so a caller has to look at the cache, which keeps the last name entered even if it failed
// the check.
void UI_FACEANL__user_image() {
    UI_FA__refl_cache_t& c = cache();
    ERROR_lprintf("initial file name [%s]\n", c.user_image);
    char buffer[FA_IMAGE_PATH_SIZE] = {};
    // A cached name longer than the file box holds is not handed on cut.
    if (!copy_fitting(buffer, sizeof buffer, c.user_image))
        warn("File Error", {"The reflection image file name is too long", c.user_image});
    for (;;) {
        if (BUI_create_filebox(104, "Enter name for image file", "Reflection Image File", buffer, 0, nullptr) !=
            MT_OK_RESPONSE)
            return;
        copy_fitting(c.user_image, sizeof c.user_image, buffer);
        if (UI_FACEANL__check_user_image(false)) return;
    }
}

// ---- What the settings side calls ----------------------------------------------------------

namespace brevel::faceanl {

int load_refl_cache(const UI_FA__state_t& state) {
    UI_FACEANL__load_refl_cache(&state);
    return 0;
}

// The only one of these wrappers that passes on an error code; the others returning int give 0
// because the calls they make report nothing.
int store_refl_cache(UI_FA__state_t& state) { return UI_FACEANL__store_refl_cache(&state); }

int apply_refl_limits(DLG_cb_data_s* dialog) {
    UI_FACEANL__apply_refl_limits(dialog);
    return 0;
}

// Releases what the dialog holds between events, the tile contexts and the label text. Both
// pointers are reset, so a second call has nothing left to free.
int end_refl_run() {
    UI_FACEANL__delete_tile_contexts();
    char* label = shown_label();
    shown_label() = nullptr;
    if (label != nullptr) SM_free(label);
    return 0;
}

bool user_image_chosen() { return cache().image_kind == FA_USER_IMAGE_KIND; }

// A name that fails is also removed from the cache and the label updated, so asking again fails
// until a new name is set.
bool user_image_passes(DLG_cb_data_s* dialog, bool quiet) {
    if (UI_FACEANL__check_user_image(quiet)) return true;
    UI_FACEANL__clear_user_image(dialog);
    return false;
}

}  // namespace brevel::faceanl
