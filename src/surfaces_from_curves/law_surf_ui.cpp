// The law surface dialog's entries, the page loop and what every page
// shares: the state kept between commands, the options of the point and
// direction steps, the run of a page and the apply's populate.
#include "surfaces_from_curves/law_surf_ui.h"

#include <cstdio>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxcore/error.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxgeom/smart_object.h"
#include "hxmath/toler.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxprefs/pman.h"
#include "surfaces_from_curves/law_surf_parts.h"

namespace law_surf {

// Runs the law surface command from its entries down to the pages. Each entry prepares the
// caller's record and the state shared here, then hands over to the page loop, which goes on until
// a page returns something other than 0. The helpers below the state serve the pages: they read
// selections out of the step dialog, free the host's arrays, and give plain values back. The state
// is one static object, so the remembered point and direction methods outlast a command, while the
// editing flag and the normal's sense are set again by each entry.
Memory& memory() {
    static Memory m;
    return m;
}

// Null when no application data is attached to the dialog, so a caller has to test the result
// before using the record.
LAW_SURF_s* record_of(UI_STEPS_data_p steps) {
    void* link = UI_STEPS_ask_appl_data(steps);
    return link != nullptr ? &EngineLink::record(link) : nullptr;
}

const char* const* filter_menu(bool collector) {
    // The two tables differ only in their first entry, so an index means the same filter in both.
    // They are static because the caller keeps a pointer into them after the return.
    static const char* const any[kFilterMenuSize] = {"Any",    "Point",       "Curve",      "Edge",  "Face",
                                                     "Sketch", "##032String", "Sheet Body", "Vector"};
    static const char* const by_collector[kFilterMenuSize] = {"Collector", "Point",       "Curve",      "Edge",  "Face",
                                                              "Sketch",    "##032String", "Sheet Body", "Vector"};
    return collector ? by_collector : any;
}

void read_confirm_setting() {
    Memory& m = memory();
    // The flag is set before the preference is asked, so a failed lookup is not repeated. Only a
    // value of exactly 1 turns confirmation on; any other value leaves the setting as it was.
    if (m.confirm_read) return;
    m.confirm_read = true;
    int value = 0;
    if (PMAN_ask_int("Solids_Confirm_upon_Apply", &value) == 0 && value == 1) m.confirm_upon_apply = true;
}

UI_POINT_options_s point_options() {
    UI_POINT_options_s options;
    UI_POINT_init_options(&options);
    // Set after the initialisation, so that the defaults cannot replace the remembered method.
    options.method = memory().point_method;
    return options;
}

UI_DIRR_options_s direction_options() {
    UI_DIRR_options_s options;
    UI_DIRR_init_options(&options);
    options.method = memory().direction_method;
    return options;
}

MT_item_s* page_items(UI_STEPS_data_p steps, int needed) {
    MT_item_s* items = nullptr;
    int count = 0;
    // A dialog with fewer items than needed counts as a failure, so after a non-null answer
    // indices 0 to needed - 1 can be used.
    if (UI_STEPS_ask_items(steps, &items, &count) != 0 || count < needed) return nullptr;
    return items;
}

tag_t step_object(UI_STEPS_data_p steps, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    if (UI_STEPS_ask_selected_array(steps, step, &objects, &count) != 0) return NULL_TAG;
    // The tag is copied out before the array is freed. An empty step and a failed enquiry both
    // give NULL_TAG.
    const tag_t first = count > 0 ? objects[0] : NULL_TAG;
    SM_free(objects);
    return first;
}

int step_count(UI_STEPS_data_p steps, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    // A failed enquiry reads as an empty step; the caller cannot tell the two apart.
    if (UI_STEPS_ask_selected_array(steps, step, &objects, &count) != 0) return 0;
    SM_free(objects);
    return count;
}

std::vector<tag_t> region_curves(const LAW_SURF_s* record, int string) {
    int count = 0;
    tag_t* curves = nullptr;
    if (CMP_RT_ask_rm_entities(&record->region, string, &count, &curves) != 0) return {};
    // Copied so that the host's array can be freed here and the caller has nothing to release.
    std::vector<tag_t> out(curves, curves + count);
    SM_free(curves);
    return out;
}

void delete_preview_label() { DSS_TEMP_delete_by_label({0, -1}, kPreviewLabel, true); }

int run_page(UI_STEPS_data_p steps, const char* help_context, const std::function<void()>& handed_over) {
    brevel::HelpContext help(help_context);
    // Called under the page's help context and before the dialog runs; an empty function is
    // allowed and skipped.
    if (handed_over) handed_over();
    const int result = UI_STEPS_run_application(steps);
    // Only Cancel and Back remove the preview here. After any other result it is still displayed,
    // and the page that gets the result has to deal with it.
    if (result == UI_STEPS_CANCEL || result == UI_STEPS_BACK) delete_preview_label();
    return result;
}

int populate(LAW_SURF_s* record) {
    const int code = LAW_SURF_populate_parms(record);
    // Reported, not thrown: the engine shows the code's message and keeps
    // the dialog, where an exception would end it.
    if (code != 0) ERROR_note(__FILE__, __LINE__, "populate parms failed \n");
    return code;
}

void hide_smart_object(tag_t object) {
    // A null tag or an object that is not a smart object is left alone, so callers need not check
    // first.
    if (object == NULL_TAG || !SO_is_so(object)) return;
    SO_set_visibility_option(object, 0);
    ds0316(object);
}

bool evaluate_height(const char* text, double* value) {
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value) == 0;
}

namespace {

// The pages, by the record's page member, until one gives a result.
int run_pages(LAW_SURF_s* record) {
    int result = 0;
    // The page member is read afresh on each turn: a page that returns 0 after setting it to
    // LAW_SURF_BY_SURFACE is followed by the surface page, and one that returns 0 without changing
    // it runs again. Any value other than the two named cases runs the expansion page.
    while (result == 0) {
        switch (record->page) {
            case LAW_SURF_BY_FUNCTION: result = run_by_function_page(record); break;
            case LAW_SURF_BY_SURFACE: result = run_by_surface_page(record); break;
            default: result = run_expansion_page(record); break;
        }
    }
    return result;
}

void set_creation_defaults(LAW_SURF_s* record) {
    // The page member is not set here, so the caller's value decides which page opens first.
    record->frec = nullptr;
    record->created = 1;
    record->region.n_strings = 1;
    // Points into the record itself, so a bytewise copy of the record would still refer to the
    // strings of the original. The count, strings and tolerances are in place before CMP_RT_init
    // receives the region.
    record->region.strings = record->region_strings;
    record->region.distance_tolerance = TOLER_ask_distance_tol();
    record->region.angle_tolerance = TOLER_ask_angular_tol();
    CMP_RT_init(&record->region);
    record->point = record->direction = record->stretch_direction = NULL_TAG;
    // The text and the number below hold the same height and have to be changed together.
    std::snprintf(record->height_text, sizeof record->height_text, "%s", "1.0");
    record->height = 1.0;
    record->shape_control = 0.5;
    record->transition = LAW_SURF_CURVE_1;
    record->facet_display = 0;
    record->enable_preview = 0;
    record->height_law = nullptr;
    record->base_copy = record->control_copy = record->base = record->control = NULL_TAG;
    record->drag_geometry = nullptr;
    record->control_is_temporary = 0;
    record->version = LAW_SURF_VERSION;
    record->reverse_normal = 0;
}

}  // namespace
}  // namespace law_surf

using namespace law_surf;

int LAW_SURF_dialog(LAW_SURF_s* record) {
    set_creation_defaults(record);
    memory().editing = false;
    memory().reverse_normal = 0;
    return run_pages(record);
}

int LAW_SURF_edit_dialog(LAW_SURF_s* record) {
    memory().editing = true;
    // Editing takes the sense from the record, where creation starts from 0. Apart from the
    // preview switch nothing in the record is reset, so the caller must have filled it in
    // beforehand.
    memory().reverse_normal = record->reverse_normal;
    record->enable_preview = 0;
    return run_pages(record);
}
