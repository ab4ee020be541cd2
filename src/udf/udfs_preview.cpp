// Preview pictures of user-defined features: thumbnail size, drawing a
// decoded picture into a dialog's drawing area, and writing the graphics
// window as a preview file.
#include "udf/udfs_preview.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/ui_vised_angle.h"
#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdisplay/dss_view_scale.h"
#include "hxgraphics/window_sys.h"
#include "hxpartdisplay/cgme.h"

namespace {

// Sizes, draws and exports the preview pictures of user defined features. For drawing, a dialog
// sets the icon size, makes a context on its window and loads the picture, which is scaled to that
// size and drawn as polylines, arcs and texts. The icon size is one value shared by all dialogs
// and starts at 0, so it has to be set before a picture is loaded. Export is a separate path: it
// first settles the file's path, then writes the graphics window there, and returns an error code
// or lets the exception through.
constexpr double kScreenFraction = 0.14836795252225518;
constexpr double kIconAspect = 0.9174311926605504;
// Picture widths and heights below this, negative ones included, are taken as 1.0 before they are
// divided by.
constexpr double kTiny = 1e-10;
constexpr int kPictureFileType = CFI_TYPE_PICTURE;
constexpr int kLibraryFileCode = 1035000;
constexpr int kFirstFileError = 1020001, kLastFileError = 1020188;
constexpr int kFirstExportCode = 3555000, kLastExportCode = 3555999;

// The icon size, each kept minus 1.
struct IconSize {
    int width = 0;
    int height = 0;
};

IconSize& icon_size() {
    static IconSize size;
    return size;
}

WINDOW_SYS_screen_dimensions_s main_screen() {
    // Zeroed first: lengths that stay 0 become a ratio of 1.0 in fitting_scale instead of a
    // division by zero.
    WINDOW_SYS_screen_dimensions_s screen{};
    WINDOW_SYS_ask_screen_dimensions(1, &screen);
    return screen;
}

// The scale that fits a W x H picture into the icon size on this screen.
double fitting_scale(double width, double height) {
    const WINDOW_SYS_screen_dimensions_s screen = main_screen();
    const double across = screen.width > 0 ? screen.pixel_width / screen.width : 1.0;
    const double down = screen.height > 0 ? screen.pixel_height / screen.height : 1.0;
    const IconSize size = icon_size();
    // Fits the width first and falls back to the height if the result is too tall. With both
    // ratios 4, an icon size of 199 x 99 and a 100 x 100 picture, the first scale is 0.4975; its
    // height of 199 exceeds 99, so the scale becomes 0.2475. Width and height must not be 0.
    double scale = size.width / down / width;
    if (scale * across * height > size.height) scale = size.height / across / height;
    return scale;
}

void draw_polylines(const VISED_cgm_t& picture) {
    for (const VISED_cgm_polyline_s* line = picture.polylines; line != nullptr; line = line->next) {
        // Each polyline has its own begin and end, so its last point is not joined to the next
        // line.
        AW2D_begin_line();
        for (const VISED_cgm_point_s* point = line->points; point != nullptr; point = point->next) {
            const double position[3] = {point->x, point->y, 0.0};
            AW2D_pos_real_3d(position);
        }
        AW2D_end_line();
    }
}

void draw_arcs(const VISED_cgm_t& picture) {
    for (const VISED_cgm_arc_s* arc = picture.arcs; arc != nullptr; arc = arc->next) {
        // The picture stores an arc's ends as offsets from the centre, while the drawing call
        // takes angles.
        double start = 0, end = 0;
        brevel::vised::arc_angles(arc->centre_x, arc->centre_y, arc->start_dx, arc->start_dy, arc->end_dx, arc->end_dy,
                                  &start, &end);
        const double centre[3] = {arc->centre_x, arc->centre_y, 0.0};
        AW2D_circular_arc(centre, &arc->radius, &start, &end, 0);
    }
}

// Texts without a height of their own take 1 % of the picture's width plus
// height; the running height is the last non-zero height met so far.
void draw_texts(const VISED_cgm_t& picture, double width, double height) {
    const double default_height = 0.01 * (width + height);
    double running = default_height;
    for (const VISED_cgm_text_s* text = picture.texts; text != nullptr; text = text->next) {
        // Empty texts are skipped before their height is read, so they do not change the running
        // height.
        if (text->text == nullptr || text->text[0] == '\0') continue;
        // With a width of 200 and a height of 100 the default is 3. Heights of 0, 5, 0 are then
        // passed as 3, 5, 3, with running heights of 3, 5, 5.
        if (text->height != 0) running = text->height;
        const double position[3] = {text->x, text->y, 0.0};
        AW2D_text(text->text, position, text->height != 0 ? text->height : default_height, running);
    }
}

bool in_range(int code, int first, int last) { return code >= first && code <= last; }

// Turns file errors into small negative numbers: 1020001 becomes -1 and 1020188 becomes -188.
// Other codes, 0 included, pass unchanged.
int file_error(int code) { return in_range(code, kFirstFileError, kLastFileError) ? 1020000 - code : code; }

// The picture file's path: the name itself when it names a directory, else
// its simple name in the expanded directory.
int cgm_output_path(const char* file, const char* directory, char* path) {
    char file_directory[CFI_MAX_SPEC + 1] = {};
    char base[CFI_MAX_SPEC + 1] = {};
    int error = CFI_split_filespec(file, file_directory, base);
    if (error != 0) return file_error(error);
    if (file_directory[0] != '\0') {
        std::snprintf(path, CFI_MAX_SPEC + 1, "%s", file);
        return 0;
    }
    char* simple = nullptr;
    error = CFI_get_simple_name(file, kPictureFileType, &simple);
    // Stands before the error check, so the name is freed on every return below.
    struct Freed {
        char* block;
        ~Freed() { SM_free(block); }
    } freed{simple};
    if (error != 0) return file_error(error);
    char expanded[ENV_MAX_EXPANDED + 1] = {};
    error = ENV_expand_name(directory ? directory : "", expanded);
    // This code is returned as it is; only the CFI calls go through file_error.
    if (error != 0) return error;
    return file_error(CFI_merge_filespec(expanded, simple, kPictureFileType, path));
}

}  // namespace

void UDFS_ask_draw_size(int* width, int* height) {
    const WINDOW_SYS_screen_dimensions_s screen = main_screen();
    // Fractions are cut off: a pixel_width of 1920 gives 284.
    int w = static_cast<int>(screen.pixel_width * kScreenFraction);
    int h = static_cast<int>(screen.pixel_height * kScreenFraction);
    int largest = 0;
    // The default counts only if it could be read and is below the screen's share. The height then
    // follows from the width, not from the screen: 100 gives 100 x 91.
    if (cdUIgetDefault("Solids_UdfLibraryIconSize", cdUI_INT, cdUI_ANY_UNITS, &largest) != CDUI_NOT_READ && largest < w) {
        w = largest;
        h = static_cast<int>(largest * kIconAspect);
    }
    if (width) *width = w;
    if (height) *height = h;
}

// A size of 200 x 184 is kept as 199 x 183. UDFS_ask_icon_size returns the kept values, so setting
// them again would shrink the size by one more.
void UDFS_ui_set_icon_size(int width, int height) { icon_size() = {width - 1, height - 1}; }

void UDFS_ask_icon_size(int* width, int* height) {
    if (width) *width = icon_size().width;
    if (height) *height = icon_size().height;
}

AW2D__context_s* UDFS_create_aw2d_woindow(void* window) {
    AW2D_context_attributes_s attributes{};
    attributes.mask = 8142;
    // Only a starting scale; UDFS_load_cgm_to_image sets the fitted one for each picture.
    attributes.scale = 1.0;
    attributes.line_width = 1;
    attributes.line_style = 2;
    attributes.color_index = 7;
    attributes.text_font = 2;
    attributes.text_h_align = 1;
    attributes.text_v_align = 1;
    return AW2D_create_context(window, &attributes);
}

void UDFS_load_cgm_to_image(VISED_cgm_t* picture, AW2D__context_s* context) {
    if (context == nullptr) return;
    // Start and stop enclose all drawing, and the stop is also reached when there is no picture.
    AW2D_start(context);
    if (picture != nullptr) {
        const double width = picture->width < kTiny ? 1.0 : picture->width;
        const double height = picture->height < kTiny ? 1.0 : picture->height;
        AW2D_context_attributes_s attributes{};
        attributes.mask = AW2D_ATTR_SCALE;
        attributes.scale = fitting_scale(width, height);
        AW2D_set_context_attributes(context, &attributes);
        // Cleared so that no value of the first call is carried into the second.
        attributes = {};
        attributes.mask = 4294;
        attributes.origin = picture->origin;
        attributes.height = picture->height;
        attributes.mapping = -1;
        attributes.orientation = 0;
        attributes.clip = 1;
        AW2D_set_context_attributes(context, &attributes);
        AW2D_set_line_type(1);
        draw_polylines(*picture);
        draw_arcs(*picture);
        draw_texts(*picture, width, height);
    }
    AW2D_stop(context);
}

int UDFS_create_cgm_file(const char* file, const char* directory) {
    if (file == nullptr || file[0] == '\0') {
        ERROR_lprintf("+++ CGM file name cannot be of zero length.\n");
        return 0;
    }
    char path[CFI_MAX_SPEC + 1] = {};
    // A path that cannot be built is the answer: nothing is exported to a
    // half-built name.
    if (const int error = cgm_output_path(file, directory, path); error != 0) return error;
    try {
        const double scale = DSS_get_view_scale(base_Display_GetSeqNum());
        CGM_options_s options{};
        // The defaults have to come first, or they would overwrite the options set below.
        CGME_ask_default_options(&options);
        options.color_mode = 1;
        options.background = 0;
        options.line_mode = 1;
        options.text_mode = 0;
        options.scale = scale;
        options.fit_to_page = 0;
        options.header = 1;
        CGME_export_cgm(5, 0, &options, true, path);
    } catch (const Norvik::Error::Exception& error) {
        ERROR_lprintf("CGM Export:  Error has occurred, code = %d\n", error.askCode());
        // Only codes of the export's own range become a return value. Any other host error is
        // thrown on, so a caller has to expect both.
        if (in_range(error.askCode(), kFirstExportCode, kLastExportCode)) return error.askCode();
        throw;
    }
    return 0;
}

void UDFS_decode_error(int code, char* text, int size) {
    // With code 0 the text is left untouched, so the caller has to set it beforehand. Longer texts
    // are cut to size, with the terminating zero included.
    if (code == 0 || text == nullptr || size <= 0) return;
    const char* decoded = ERROR_decode(code);
    if (decoded == nullptr) decoded = "";
    if (code == kLibraryFileCode)
        std::snprintf(text, static_cast<std::size_t>(size), "Solids_UdfLibraryFile - %s", decoded);
    else
        std::snprintf(text, static_cast<std::size_t>(size), "%s", decoded);
}
