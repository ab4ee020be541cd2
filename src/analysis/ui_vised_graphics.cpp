// The visual editor's picture: the graphics window exported as a picture
// file and decoded onto a sheet, drawn into the dialog's drawing area fitted
// to it, and its texts kept as places that a click picks a chart entry by.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analysis/ui_vised.h"
#include "analysis/ui_vised_angle.h"
#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxgraphics/aw2d.h"
#include "hxgraphics/window_sys.h"
#include "hxmessages/messages.h"
#include "hxpartdisplay/cgme.h"
#include "hxpartdoc/exp.h"

namespace {

constexpr const char* kSource = "ui_vised_graphics";
constexpr const char* kUtilSource = "ui_vised_util";
// Only export errors within this range, both ends included, are handled by import_image: code
// 3555012 ends in an error box, while 3556000 is thrown on to the caller.
constexpr int kFirstExportCode = 3555000, kLastExportCode = 3555999;
// The type goes both to fm1860, when the name is made, and to CFI_delete_file, so the two uses
// must stay the same for the delete to match the file.
constexpr int kPictureFileType = 94;
constexpr int kAttributeSet = 4302;

// Fills a counted text: the length is stored and no terminator is written, so a reader must use
// length, as picture_file does. Text longer than the field is cut without notice.
void fixed_text(FM_fixed_text_s* to, const char* text) {
    const std::size_t n = std::min(std::strlen(text), sizeof to->text);
    to->length = static_cast<int>(n);
    std::memcpy(to->text, text, n);
}

void export_error_box() {
    mtClearStatusArea();
    const char* lines[1] = {"Error exporting CGM."};
    mtErrorDialog("Error", lines, 1, false, nullptr);
}

// The picture file of sheet `number` in the temporary folder; false (and an
// error box) when there is no folder or no name can be made in it.
bool picture_file(int number, char* file) {
    const char* folder = ENV_translate_variable("QJOV_TMP_DIR");
    if (folder == nullptr || folder[0] == '\0') {
        const char* lines[2] = {"Error exporting CGM.", "QJOV_TMP_DIR names no folder for the picture file."};
        mtErrorDialog("Error", lines, 2, false, nullptr);
        return false;
    }
    char name[64];
    // The name depends on the sheet number alone, so sheet 3 gives UI_VISED_cgmfile_3 on each
    // import. That is why a file of the same name may already be there.
    std::snprintf(name, sizeof name, "UI_VISED_cgmfile_%d", number);
    FSPEC folder_spec{}, file_spec{};
    FNAME name_spec{};
    fixed_text(&folder_spec, folder);
    fixed_text(&name_spec, name);
    const int type = kPictureFileType;
    int status = 0;
    fm1860(&folder_spec, &type, &name_spec, &file_spec, &status);
    if (status != 0) {
        export_error_box();
        return false;
    }
    // The result is a counted text, so the terminator is added by hand. The caller's buffer must
    // hold the whole specification and one character more, which import_image provides with
    // CFI_MAX_SPEC + 1.
    std::memcpy(file, file_spec.text, static_cast<std::size_t>(file_spec.length));
    file[file_spec.length] = '\0';
    return true;
}

}  // namespace

// The drawing area is sized from the screen, with fractions cut off: 1366 by 768 pixels give 819
// by 307. fit_picture and pick_entry work from these numbers, so they must match the real widget.
void UI_VISED__area_size() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    WINDOW_SYS_screen_dimensions_s dims{};
    WINDOW_SYS_ask_screen_dimensions(1, &dims);
    e.area_width = static_cast<int>(0.6 * dims.pixel_width);
    e.area_height = static_cast<int>(0.4 * dims.pixel_height);
}

// Offers buttons 0 and 2 with null labels and hands back the dialog's answer unchanged.
// import_image takes -3 as a refusal, and import_image_cb goes on only with -2.
int UI_VISED__confirm_replace() {
    const char* lines[1] = {"The current image and expressions will be replaced"};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, nullptr};
    buttons.button[2] = {true, nullptr};
    return mtInformationDialog("Confirmation", lines, 1, false, &buttons);
}

// Exports the graphics window to a temporary file, decodes that file onto the sheet and deletes
// it. A result of -3 means there was no file name, the user refused or the decoding failed;
// otherwise the result is -2 or the answer of the confirmation.
int UI_VISED__import_image(VISED_sheet_s* sheet, int number) {
    int result = -2;
    char file[CFI_MAX_SPEC + 1] = {};
    if (!picture_file(number, file)) return -3;
    mtClearStatusArea();
    // The question comes before the export and the decoding, so a refusal leaves the sheet's
    // picture as it was.
    if (sheet->image_flag) {
        result = UI_VISED__confirm_replace();
        if (result == -3) return -3;
    }
    CGM_options_s options{};
    CGME_ask_default_options(&options);
    options.color_mode = 1;
    options.background = 0;
    options.line_mode = 1;
    options.text_mode = 0;
    options.scale = 1.0;
    options.fit_to_page = 1;
    options.header = 1;
    // A file left by an earlier import would keep the export from writing.
    if (CFI_ask_file_exist(file) == 0) CFI_delete_file(file, kPictureFileType);
    try {
        CGME_export_cgm(5, 0, &options, true, file);
    } catch (Norvik::Error::Exception& e) {
        // The location is added before the code is tested, so an error thrown on from here carries
        // it too.
        e.addLocation(kUtilSource, __LINE__);
        ERROR_lprintf("CGM Export:  Error has occurred, code = %d\n", e.askCode());
        if (e.askCode() < kFirstExportCode || e.askCode() > kLastExportCode) throw;
        export_error_box();
        return result;
    }
    const int status = VISED_decode_cgm(sheet, file);
    // The file goes before the status is looked at, so a failed decoding leaves none behind
    // either.
    CFI_delete_file(file, kPictureFileType);
    mtClearStatusArea();
    if (status != 0) {
        const char* lines[1] = {"Error exporting CGM."};
        mtErrorDialog("Error", lines, 1, false, nullptr);
        return -3;
    }
    return result;
}

void UI_VISED__get_drawing_info(void** widget, int* width, int* height) {
    const UI_VISED_editor_s& e = UI_VISED__editor();
    *widget = e.area_widget;
    *width = e.area_width;
    *height = e.area_height;
}

// Fits the whole picture into the area by its tighter side. It stores in scale the picture units
// per pixel, which pick_entry needs to turn a click into picture coordinates, and returns the zoom
// for the context. Without a picture, or with a size of zero or less, the zoom is 1.0 and scale
// keeps its old value.
double UI_VISED__fit_picture(UI_VISED__sheet_s* sheet, int width, int height) {
    const VISED_cgm_t* picture = sheet->sheet->picture;
    WINDOW_SYS_screen_dimensions_s dims{};
    WINDOW_SYS_ask_screen_dimensions(1, &dims);
    double zoom = 1.0;
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0 || width <= 0 || height <= 0) return zoom;
    // The taller shape is bound by height, the wider by width. A 400 by 200 picture in a 600 by
    // 400 area has ratio 0.5 against 0.67, so width decides and scale is 400 / 600 = 0.67.
    if (picture->height / picture->width > static_cast<double>(height) / width) {
        sheet->scale = picture->height / height;
        if (dims.height > 0) zoom = height / (dims.pixel_height / dims.height * picture->height);
    } else {
        sheet->scale = picture->width / width;
        // Zoom compares the area with the picture's natural size on screen. With 1920 pixels over
        // a screen width of 480, one unit takes 4 pixels, so a picture 400 wide needs 1600 and an
        // area of 600 gives 600 / 1600 = 0.375.
        if (dims.width > 0) zoom = width / (dims.pixel_width / dims.width * picture->width);
    }
    return zoom;
}

// Prepares the one context that the sheets share for this sheet's picture. The picture must exist,
// since its origin and height are read without a test; make_image checks that before calling.
void UI_VISED__set_context(UI_VISED__sheet_s* sheet) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    void* widget = nullptr;
    int width = 0, height = 0;
    UI_VISED__get_drawing_info(&widget, &width, &height);
    if (widget == nullptr) {
        ERROR_internal(kSource, __LINE__, "Invalid drawing area id\n");
        return;
    }
    const double zoom = UI_VISED__fit_picture(sheet, width, height);
    AW2D_context_attributes_s attributes{};
    attributes.mask = kAttributeSet;
    attributes.origin = sheet->sheet->picture->origin;
    attributes.height = sheet->sheet->picture->height;
    attributes.zoom = zoom;
    attributes.mapping = -1;
    attributes.orientation = 1;
    attributes.clip = 1;
    if (e.context == nullptr) e.context = AW2D_create_context(widget, &attributes);
    // A context that already exists still holds the attributes of the sheet shown before, so they
    // are set on each call and not only at creation.
    AW2D_set_context_attributes(e.context, &attributes);
    sheet->context_flag = true;
}

void UI_VISED__arc_angles(const VISED_cgm_arc_s& arc, double* start, double* end) {
    brevel::vised::arc_angles(arc.centre_x, arc.centre_y, arc.start_dx, arc.start_dy, arc.end_dx, arc.end_dy, start,
                              end);
}

// Draws the picture's lines, arcs and texts between one start and one stop. The context is set up
// only while drawn_flag is 0, so whoever changes the picture or shows another sheet must clear
// that flag first, as reset_sheet_display does.
void UI_VISED__make_image(UI_VISED__sheet_s* sheet) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    const VISED_cgm_t* picture = sheet->sheet->picture;
    if (picture == nullptr) return;
    if (!sheet->sheet->drawn_flag) UI_VISED__set_context(sheet);
    if (e.context == nullptr) return;
    AW2D_start(e.context);
    for (const VISED_cgm_polyline_s* line = picture->polylines; line != nullptr; line = line->next) {
        AW2D_begin_line();
        for (const VISED_cgm_point_s* point = line->points; point != nullptr; point = point->next) {
            const double position[3] = {point->x, point->y, 0.0};
            AW2D_pos_real_3d(position);
        }
        AW2D_end_line();
    }
    for (const VISED_cgm_arc_s* arc = picture->arcs; arc != nullptr; arc = arc->next) {
        double start = 0, end = 0;
        UI_VISED__arc_angles(*arc, &start, &end);
        const double centre[3] = {arc->centre_x, arc->centre_y, 0.0};
        AW2D_circular_arc(centre, &arc->radius, &start, &end, 0);
    }
    // Texts stored with height 0 get one hundredth of width plus height: a 300 by 200 picture
    // gives 5. running keeps the last height that was not zero.
    const double default_size = (picture->width + picture->height) * 0.01;
    double running = default_size;
    for (const VISED_cgm_text_s* text = picture->texts; text != nullptr; text = text->next) {
        if (text->text == nullptr || text->text[0] == '\0') continue;
        const double position[3] = {text->x, text->y, 0.0};
        if (text->height == 0) {
            AW2D_text(text->text, position, default_size, running);
        } else {
            running = text->height;
            AW2D_text(text->text, position, text->height, text->height);
        }
    }
    AW2D_stop(e.context);
    sheet->sheet->drawn_flag = 1;
    // The locations come last and are built only if the sheet has none, so repeated expose events
    // do not build them again.
    UI_VISED__make_dim_locs(sheet);
}

void UI_VISED__free_dim_locs(UI_VISED__sheet_s* sheet) {
    for (UI_VISED__dim_loc_s* loc = sheet->dim_locs; loc != nullptr;) {
        UI_VISED__dim_loc_s* next = loc->next;
        SM_free(loc);
        loc = next;
    }
    sheet->dim_locs = nullptr;
}

// Keeps one location for each text that is not empty, in picture order, and then ties them to the
// chart. A location borrows the picture's string and does not copy it, so the string must outlive
// the location or be replaced in both, as rename_picture_text does.
void UI_VISED__make_dim_locs(UI_VISED__sheet_s* sheet) {
    if (sheet->dim_locs != nullptr || sheet->sheet->picture == nullptr) return;
    UI_VISED__dim_loc_s** tail = &sheet->dim_locs;
    for (const VISED_cgm_text_s* text = sheet->sheet->picture->texts; text != nullptr; text = text->next) {
        if (text->text == nullptr || text->text[0] == '\0') continue;
        auto* loc = static_cast<UI_VISED__dim_loc_s*>(UI_VISED__alloc(sizeof(UI_VISED__dim_loc_s)));
        *loc = UI_VISED__dim_loc_s{text->text, -1, text->x, text->y, nullptr};
        *tail = loc;
        // The tail points at the link to fill next, so the first location needs no special case.
        tail = &loc->next;
    }
    UI_VISED__save_dim_locs(sheet);
}

// Sets each location's index to the chart entry whose variable name equals its text; -1 marks a
// text that no entry names, which pick_entry passes over.
void UI_VISED__save_dim_locs(UI_VISED__sheet_s* sheet) {
    const VISED_sheet_s* data = sheet->sheet;
    if (sheet->dim_locs == nullptr || data->chart_count == 0) return;
    for (UI_VISED__dim_loc_s* loc = sheet->dim_locs; loc != nullptr; loc = loc->next) loc->index = -1;
    for (int i = 0; i < data->chart_count; ++i) {
        if (data->chart_expressions[i] == NULL_TAG) continue;
        char* name = EXP_ask_var_name_of_exp(data->chart_expressions[i]);
        if (name == nullptr) continue;
        for (UI_VISED__dim_loc_s* loc = sheet->dim_locs; loc != nullptr; loc = loc->next)
            if (std::strcmp(loc->text, name) == 0) {
                loc->index = i;
                // An entry marks only the first location with its name, and a later entry of the
                // same name overwrites the index there.
                break;
            }
        SM_free(name);
    }
}

int UI_VISED__pick_entry(const UI_VISED__sheet_s* sheet, int x, int y) {
    const UI_VISED_editor_s& e = UI_VISED__editor();
    const double px = x * sheet->scale;
    // Window rows count down from the top while the picture counts up, so y is turned over. With
    // scale 0.5 and an area 400 high, a click at (100, 100) becomes (50, 150).
    const double py = (e.area_height - y) * sheet->scale;
    // The reach is the area's extent, in picture units as the click is.
    double best = (e.area_width + e.area_height) * sheet->scale;
    int chosen = -1;
    for (const UI_VISED__dim_loc_s* loc = sheet->dim_locs; loc != nullptr; loc = loc->next) {
        if (loc->index == -1) continue;
        // Distance is the sum of the horizontal and vertical gaps. Only a smaller one replaces the
        // best, so of two equally near texts the earlier in the list wins.
        const double d = std::fabs(px - loc->x) + std::fabs(py - loc->y);
        if (d < best) {
            best = d;
            chosen = loc->index;
        }
    }
    return chosen;
}

void UI_VISED__rename_picture_text(UI_VISED__sheet_s* sheet, const char* new_name, const char* old_name) {
    VISED_sheet_s* data = sheet->sheet;
    UI_VISED__dim_loc_s* loc = sheet->dim_locs;
    while (loc != nullptr && loc->index != data->selected_entry) loc = loc->next;
    if (loc == nullptr || data->picture == nullptr) return;
    for (VISED_cgm_text_s* text = data->picture->texts; text != nullptr; text = text->next) {
        if (text->text == nullptr || std::strcmp(text->text, old_name) != 0) continue;
        char* copy = SM_string_copy(new_name);
        if (copy == nullptr) return;
        // Every location of the old string follows it to the new one.
        for (UI_VISED__dim_loc_s* l = sheet->dim_locs; l != nullptr; l = l->next)
            if (l->text == text->text) l->text = copy;
        // The old string may be freed only after the locations that borrowed it point to the copy,
        // because the pointer comparison above finds them by its address.
        SM_free(text->text);
        text->text = copy;
        loc->text = copy;
        UI_VISED__make_image(sheet);
        return;
    }
}

// Runs a drawing pass with nothing between start and stop, the two calls make_image puts its own
// output between.
void UI_VISED__clear_image() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (e.context == nullptr) return;
    AW2D_start(e.context);
    AW2D_stop(e.context);
}

void UI_VISED__delete_context() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (e.context == nullptr) return;
    AW2D__context_s* context = e.context;
    // The shared pointer is cleared before the delete call, so code that reads the editor during
    // that call does not find the dying context.
    e.context = nullptr;
    AW2D_delete_context(context);
}

int UI_VISED__import_image_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__sheet_s* current = e.list != nullptr ? e.list->current : nullptr;
    if (current == nullptr) return 1;
    UI_VISED__reset_to_empty(current);
    if (UI_VISED__import_image(current->sheet, e.list->current_number) != -2) return 1;
    VISED_sheet_s* sheet = current->sheet;
    sheet->image_flag = 0;
    // With the flag at 0 the next make_image fits the context to the new picture. The old chart
    // and locations go too, since both were derived from the picture that was replaced.
    sheet->drawn_flag = 0;
    UI_VISED__release_chart(sheet);
    UI_VISED__free_dim_locs(current);
    UI_VISED__show_sheet(dialog);
    e.sheets_changed = true;
    return 1;
}

int UI_VISED__pick_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__sheet_s* current = e.list != nullptr ? e.list->current : nullptr;
    if (current == nullptr || current->dim_locs == nullptr || value == nullptr) return 1;
    const int index = UI_VISED__pick_entry(current, value->pointer_x, value->pointer_y);
    // The index is -1 when no chart entry is within reach; the current selection then stays as it
    // is.
    if (index < 0) return 1;
    UI_VISED__reset_to_empty(current);
    mtSelectFromListItem(dialog, 23, index, true);
    UI_VISED__select_chart_entry(dialog, index);
    return 1;
}

int UI_VISED__expose_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__sheet_s* current = e.list != nullptr ? e.list->current : nullptr;
    if (current != nullptr && current->sheet->picture != nullptr) UI_VISED__make_image(current);
    return 1;
}
