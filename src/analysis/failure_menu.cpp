// Failure Data: one row per entity of the last kernel failure, named as the
// user knows it; rows chosen in the list and objects picked in the graphics
// window highlight each other; "Analysis" writes the failure's text and
// the minimum radii of the chosen faces to the listing window and marks
// where they lie.
#include "analysis/failure_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "analysis/ui_highlight.h"
#include "frame/host_exceptions.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/user_name.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_query.h"
#include "hxentity/info_analysis.h"
#include "hxentity/ki_ray.h"
#include "hxentity/topology.h"
#include "hxfeature/cm_error_feature.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/modl_units.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"

namespace {

constexpr const char* kSource = "failure_menu";
constexpr int kVertexClass = 5001, kFaceClass = 5004;
constexpr int kSolidBody = 5601, kSheetBody = 5602;
// The actions mark_row takes: add an object to the highlighted ones, remove it from them, or drop
// them all.
constexpr int kAdding = 1, kRemoving = 3, kClearing = -1;
// Tolerance for radii: it decides whether a radius counts as zero and whether two radii count as
// the same minimum.
constexpr double kZero = 1e-10;
// The values are both the index into the dialog's item array and the item number the list calls
// take, so the order here fixes the order in the dialog.
enum Item { kListItem, kAnalysisItem, kSelectionItem, kCloseItem, kItemCount };

struct FailureText {
    int code;
    int state;  // for code 0 only; other codes hold for any state
    const char* text;
};

constexpr FailureText kFailureTexts[] = {
    {0, 17002, "Surface failed to offset or face could not be deleted"},
    {0, 17003, "Failed to find new geometry for vertex"},
    {0, 17004, "Failed to find new geometry for edge"},
    {0, 17009, "Edge should have disappeared"},
    {0, 17014, "Face failed checks"},
    {0, 17015, "Pair of faces where face-face inconsistency found"},
    {0, 17017, "Failed to find side surface"},
    {0, 17018, "Failed to find side curve"},
    {13, 0, "Boolean resulted in more than one body"},
    {39, 0, "Non-default/default offset too small"},
    {511, 0, "Face is in both pierced and faces"},
    {519, 0, "Not enough items in list"},
    {523, 0, "List of faces and dists not same length"},
    {914, 0, "Could not duplicate body, body is not a solid body"},
    {939, 0, "Body is not sheet"},
    {1032, 0, "Offset face / Pierced face is not in supplied body"},
    {1043, 0, "Proposed edge tolerance is too small"},
    {1058, 0, "Boolean failed"},
    {1069, 0, "Failed to hollow body"},
    {1072, 0, "Total thickness zero"},
    {1075, 0, "Thickening failure"},
};

// Looks the pair up in the table and never returns null. Code 0 needs a matching state, so 0 with
// 17014 gives "Face failed checks", while 13 gives its text with any state. Code 0 with state 0
// means no failure and gives an empty text; a pair without a row gives the undefined message.
const char* failure_text(int code, int state) {
    if (code == 0 && state == 0) return "";
    for (const FailureText& row : kFailureTexts)
        if (row.code == code && (code != 0 || row.state == state)) return row.text;
    return "Undefined error message";
}

// The dialog's record: the failure as the host recorded it, its rows, and
// the objects the dialog keeps highlighted.
struct UI_FAILURE_data_t {
    int failure_code = 0;
    int state = 0;
    int entity_count = 0;
    tag_t* entities = nullptr;  // kernel tags, a host block
    // Either 0 or equal to entity_count: row i stands for entities[i] and row_tags[i], which lets
    // the callbacks go from a list row to both.
    int row_count = 0;
    tag_t* row_tags = nullptr;  // host tag per row, 0 for none; a host block
    int listing_open = 0;
    QJUI_selection_s selection{};
    // Null until mark_row lights the first object; clear_highlighted frees it and sets it back to
    // null.
    SEL_list_p highlighted = nullptr;  // the objects the dialog lit
};

// The callbacks get no user data, so they all reach the dialog's state through this one static
// record. It outlives each run, which is why UI_FAILURE_menu resets it.
UI_FAILURE_data_t& failure_data() {
    static UI_FAILURE_data_t data;
    return data;
}

// Pointers and counts are reset together: with row_count at 0, first_row_of finds nothing and
// mark_row ignores a row instead of reading a released block.
void free_failure(UI_FAILURE_data_t& d) {
    SM_free(d.entities);
    SM_free(d.row_tags);
    d.entities = nullptr;
    d.row_tags = nullptr;
    d.entity_count = d.row_count = 0;
}

// A failed query gives 0, which matches neither the vertex nor the face class.
int kernel_class(tag_t entity) {
    int c = 0;
    return JQ_ENTITY_ask_class(entity, &c) == 0 ? c : 0;
}

// Factor from kernel lengths to lengths of the root part; it stays 1.0 if the call sets nothing.
double kernel_to_part_scale() {
    double to_part = 1.0, to_kernel = 1.0;
    PART_ask_keld_scale_factors(CONTEXT_ask_root_part(), &to_part, &to_kernel);
    return to_part;
}

// Builds the label of a zero-based row and stores the host object behind it. A vertex in row 3 is
// "v3" and keeps NULL_TAG, so it is marked by a point rather than highlighted. An entity with a
// host object shows its user name, or else "f" for a face and "e" for other classes with its
// sub-file id. An entity without a host object in row 5 is "t5".
std::string row_label(int row, tag_t entity, tag_t* row_tag) {
    char label[64];
    *row_tag = NULL_TAG;
    const int entity_class = kernel_class(entity);
    const tag_t object = entity_class == kVertexClass ? NULL_TAG : qxlook(entity);
    if (entity_class == kVertexClass) {
        std::snprintf(label, sizeof label, "v%d", row);
    } else if (object != NULL_TAG) {
        *row_tag = object;
        const char* name = Norvik::OM::UserObjectName::Get(object);
        if (name != nullptr && name[0] != '\0') return name;
        std::snprintf(label, sizeof label, entity_class == kFaceClass ? "f%d" : "e%d",
                      TAG_ask_sub_file_id_of_tag(object));
    } else {
        std::snprintf(label, sizeof label, "t%d", row);
    }
    return label;
}

void clear_highlighted(UI_FAILURE_data_t& d) {
    if (d.highlighted == nullptr) return;
    SEL_list_p list = d.highlighted;
    // The record lets go of the list before the highlights are taken off, so the record never
    // points at a list about to be freed, and the guard frees it even if the next call throws.
    d.highlighted = nullptr;
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    UI_unhighlight_selection_list(list);
}

bool highlighted(const UI_FAILURE_data_t& d, tag_t object) {
    if (d.highlighted == nullptr) return false;
    for (int i = 0; i < d.highlighted->count; ++i)
        if (d.highlighted->objects[i].object == object) return true;
    return false;
}

// Returns the lowest row when several rows share an object, and -1 when there is none. Rows
// without a host object hold NULL_TAG, so a search for NULL_TAG would match the first of them.
int first_row_of(const UI_FAILURE_data_t& d, tag_t object) {
    for (int row = 0; row < d.row_count; ++row)
        if (d.row_tags[row] == object) return row;
    return -1;
}

// Draws a marker at the vertex, with its kernel coordinates turned into part lengths first.
// Nothing is entered in the highlighted list, so clear_highlighted does not take the marker off.
// If either query fails, nothing is drawn.
void show_vertex(tag_t entity) {
    tag_t point = NULL_TAG;
    double at[3] = {0.0, 0.0, 0.0};
    if (JQ_VERTEX_ask_point(entity, &point) != 0 || KI_outpoi(point, at) != 0) return;
    const double scale = kernel_to_part_scale();
    for (double& c : at) c *= scale;
    DSS_TEMP_display_markers(0, 3, 0, 3, 1, at);
}

// Applies one action to one row and keeps the highlighted list in step with what is lit. With sync
// set, the list box is changed to match, as a pick in the graphics window needs; a call that comes
// from the list box itself passes false, since its selection is already right.
void mark_row(DLG_cb_data_s* dialog, int action, bool sync, int row) {
    UI_FAILURE_data_t& d = failure_data();
    if (action == kClearing) {
        clear_highlighted(d);
        return;
    }
    if (row < 0 || row >= d.row_count) return;
    const tag_t object = d.row_tags[row];
    if (object == NULL_TAG) {
        if (row < d.entity_count && kernel_class(d.entities[row]) == kVertexClass) show_vertex(d.entities[row]);
        return;
    }
    SEL_selected_object_s record;
    SEL_initialize_selected_object(&record, object, 0, 0);
    // The record was set up with type and subtype 0; the object's display type is filled in before
    // the record is used for highlighting or stored.
    MOD_UI_ask_disp_entity_type(object, &record.type, &record.subtype);
    if (action == kRemoving) {
        // An object this dialog did not light is left alone, so a highlight from elsewhere is not
        // taken off.
        if (highlighted(d, object)) {
            SEL_find_and_remove_from_list(d.highlighted, object);
            SEL_unhighlight_single(&record);
        }
    } else if (!highlighted(d, object)) {
        // The list is made on the first highlight. If that fails, nothing is lit.
        if (d.highlighted == nullptr && SEL_initialize_selection_list(&d.highlighted) != 0) return;
        // Lit only once the list holds it, so that the end takes it off again.
        if (SEL_add_to_list(d.highlighted, &record) != 0) return;
        SEL_highlight_single(&record);
    }
    if (!sync || dialog == nullptr) return;
    // When several rows share the object, the first of them is the one changed in the list box.
    const int listed = first_row_of(d, object);
    if (listed < 0) return;
    if (action == kRemoving)
        mtDeselectFromListItem(dialog, kListItem, listed);
    else
        mtSelectFromListItem(dialog, kListItem, listed);
}

// The chosen rows, in row order.
std::vector<int> chosen_rows(DLG_cb_data_s* dialog) {
    MT_list_query_s query{};
    std::vector<int> rows;
    // A failed query counts as no rows chosen. The rows are copied out so that the query can be
    // freed before returning.
    if (mtQueryList(dialog, kListItem, &query) != 0) return rows;
    rows.assign(query.selected, query.selected + query.selected_count);
    mtFreeListQuery(&query);
    return rows;
}

// Minimum radii, one category for radii above zero (solids use only this)
// and one for the others (sheets).
struct RadiusCategory {
    // Unbounded at first: a body whose smallest radius is large still has one.
    double minimum = std::numeric_limits<double>::infinity();
    std::vector<std::array<double, 3>> points;
    // Belongs to the first point and is used for the coneheads at all points of the category.
    double direction[3] = {0.0, 0.0, 0.0};
    int marker, font;
    const char* where;
};

// Enters one radius into a category. With a minimum of 5, a radius of 5.1 is ignored, 4.9 becomes
// the new minimum and discards the earlier points, and one within 1e-10 of 5 adds its point as
// another place of the same minimum. Points are stored in part lengths, but the minimum stays in
// kernel lengths until it is reported.
void update_category(RadiusCategory& c, bool negate, double radius, const double point[3], const double uv[2],
                     tag_t face, double scale) {
    if (radius >= c.minimum + kZero) return;
    if (radius < c.minimum - kZero) {
        c.minimum = radius;
        c.points.clear();
    }
    c.points.push_back({point[0] * scale, point[1] * scale, point[2] * scale});
    // The normal is evaluated for the first point alone. A new minimum has just emptied the
    // points, so it also gets a new direction.
    if (c.points.size() != 1) return;
    double at[3] = {0.0, 0.0, 0.0}, normal[3] = {0.0, 0.0, 0.0};
    qxeval(face, uv[0], uv[1], at, normal);
    for (int k = 0; k < 3; ++k) c.direction[k] = negate ? -normal[k] : normal[k];
}

// Whether the body of a face whose radii could not be had fails the
// kernel's check: then the face is left out and the report says so.
bool body_is_invalid(tag_t face) {
    int faults = 0;
    // A check that itself fails counts as not invalid, so the caller passes the original exception
    // on instead of leaving out the face.
    return KI_chcken(es7010_occ(ES_solid_ask_body(face)), &faults) == 0 && faults > 0;
}

void add_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void add_line(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    listUIaddLine(line);
}

void report_category(const RadiusCategory& c, double scale, double units) {
    if (c.points.empty()) return;
    // The minimum is still in kernel lengths and is scaled here; the points were scaled when they
    // were stored, so show_category uses them as they are.
    base_ListWin_RealUnits("Minimum radius value ", scale * c.minimum, units);
    char line[133];
    if (c.points.size() == 1)
        std::snprintf(line, sizeof line, "%s %s", "was found at 1 point ", c.where);
    else
        std::snprintf(line, sizeof line, "%s %d %s %s", "was found at", static_cast<int>(c.points.size()), "points",
                      c.where);
    listUIaddLine(line);
}

void show_category(const RadiusCategory& c) {
    for (const auto& p : c.points) {
        DSS_TEMP_display_markers(-2, c.marker, 0, 4, 1, p.data());
        DSS_TEMP_display_coneheads(-2, 0, c.font, 2, 0.6, 1.0, 0.075, 4, 1, p.data(), c.direction);
    }
}

}  // namespace

void UI_FAILURE_ask_message(int failure_code, int state, char* message, std::size_t size) {
    if (message == nullptr || size == 0) return;
    // The text is cut to fit and ends with a null character for any size above 0.
    std::snprintf(message, size, "%s", failure_text(failure_code, state));
}

// The report of the chosen entities: the failure's code, state and text,
// then the minimum radii of the chosen faces.
void UI_FAILURE_analyse_entities(int count, const tag_t* entities, int failure_code, int state) {
    UI_FAILURE_data_t& d = failure_data();
    // The listing is opened and closed around each report: a device left
    // open after the dialog kept the host's listing window from others.
    BASE_LISTWIN_open_device();
    d.listing_open = 1;
    // The guard also closes the device when an exception from a radius query leaves this function.
    brevel::ScopeExit close_listing([&d] {
        d.listing_open = 0;
        BASE_LISTWIN_close_device();
    });
    listUIaddLine(" ");
    add_line("Error data: ifail = %d , state = %d", failure_code, state);
    listUIaddLine(" ");
    listUIaddLine(failure_text(failure_code, state));
    listUIaddLine(" ");
    const double scale = kernel_to_part_scale();
    const double units = MODL_ui_get_units_convert(1);

    // Index 0 takes the radii of solids and the positive radii of sheets, index 1 the remaining
    // radii of sheets.
    RadiusCategory categories[2] = {{}, {}};
    categories[0].marker = 3;
    categories[0].font = 1;
    categories[0].where = "located at coneheads with solid font";
    categories[1].marker = 4;
    categories[1].font = 5;
    categories[1].where = "located at coneheads with dotted font";
    bool faces_seen = false, solid_seen = false, sheet_seen = false, stopped = false, invalid = false;
    int found = 0;
    for (int i = 0; i < count && !stopped; ++i) {
        if (kernel_class(entities[i]) != kFaceClass) continue;
        // Set before the host lookup: chosen faces without a host object still lead to "No minimum
        // radius found.", while a choice of edges and vertices ends the report after the failure's
        // text.
        faces_seen = true;
        const tag_t face = qxlook(entities[i]);
        if (face == NULL_TAG) continue;
        int radii_count = 0;
        double radii[2] = {0.0, 0.0}, points[6] = {0, 0, 0, 0, 0, 0}, uv[4] = {0, 0, 0, 0};
        try {
            QX_face_ask_min_radii(face, &radii_count, radii, points, uv);
        } catch (const Norvik::Error::Exception& e) {
            ERROR_note(kSource, __LINE__, "error %d asking the minimum radii: %s", e.askCode(), e.what());
            // An exception is swallowed only when the kernel's check finds faults in the body; in
            // other cases it goes on to the caller.
            if (!body_is_invalid(face)) throw;
            invalid = true;
            continue;
        }
        // A face without radii is passed over before its body type is looked at, so it cannot
        // cause the mixed sheet and solid stop below.
        if (radii_count <= 0) continue;
        int body_type = 0;
        QX_body_ask_type(ES_solid_ask_body(face), &body_type);
        if ((body_type == kSolidBody && sheet_seen) || (body_type == kSheetBody && solid_seen)) {
            listUIaddLine("All faces must belong to either sheets or solids for valid analysis");
            // Ends the loop. Minima found so far are not reported, because the test after the loop
            // treats a stop like an empty result.
            stopped = true;
            continue;
        }
        if (body_type == kSolidBody) {
            solid_seen = true;
            found = 1;
            const bool positive = QX_face_ask_normdir(face) == 1;
            int candidate = -1;
            for (int k = 0; k < radii_count && k < 2 && candidate < 0; ++k) {
                // For a solid, the sign of a radius has to agree with the face's normal direction.
                // With direction 1 and radii -2 and 3, the first is passed over and the second is
                // taken, its point starting at points + 3 and its parameters at uv + 2.
                const bool on_side = positive ? radii[k] > kZero : radii[k] < -kZero;
                if (on_side && std::fabs(radii[k]) < categories[0].minimum + kZero) candidate = k;
            }
            if (candidate < 0)
                found = categories[0].points.empty() ? 0 : 1;
            else
                update_category(categories[0], false, std::fabs(radii[candidate]), points + 3 * candidate,
                                uv + 2 * candidate, face, scale);
        } else if (body_type == kSheetBody) {
            sheet_seen = true;
            found = std::max(found, radii_count);
            for (int k = 0; k < radii_count && k < 2; ++k) {
                // Both signs count for a sheet. Radii 4 and -2.5 go to categories 0 and 1 as 4 and
                // 2.5, the second with its direction reversed. A radius of zero falls into
                // category 1.
                const int which = radii[k] > kZero ? 0 : 1;
                update_category(categories[which], which == 1, std::fabs(radii[k]), points + 3 * k, uv + 2 * k, face,
                                scale);
            }
        }
    }
    if (!faces_seen) return;
    if (found == 0 || stopped) {
        listUIaddLine("No minimum radius found.");
    } else {
        for (const RadiusCategory& c : categories) report_category(c, scale, units);
        for (const RadiusCategory& c : categories) show_category(c);
    }
    // Written whether or not a minimum was found, since faces of invalid bodies were left out of
    // the result.
    if (invalid) {
        listUIaddLine("NOTE: One or more input objects are invalid");
        listUIaddLine("Run Examine Geometry Consistency test to detect invalid objects");
    }
}

extern "C" {

// Fills the list box with the last kernel failure. Blocks of an earlier load are released first,
// because the query below overwrites the pointers to them.
int UI_FAILURE_load_list(void* descriptor, MT_list_loader_t fill, void*) {
    UI_FAILURE_data_t& d = failure_data();
    const int colour = MODL_lookup_legacy_color(3);
    free_failure(d);
    if (CMERR_ask_keld_failure_reason(&d.failure_code, &d.state, &d.entity_count, &d.entities) != 0 ||
        d.entities == nullptr)
        d.entity_count = 0;
    // Without a failure code or state, or without entities, the list stays empty and no error
    // feature is displayed.
    if ((d.failure_code != 0 || d.state != 0) && d.entity_count > 0) {
        d.row_tags = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(d.entity_count) * sizeof(tag_t)));
        // If the block cannot be had, row_count stays 0 and the other callbacks find no rows.
        if (d.row_tags != nullptr) {
            d.row_count = d.entity_count;
            std::vector<std::string> labels;
            // Making a label also sets the row's tag, so the whole tag table is complete before
            // the first row is handed to the dialog.
            for (int row = 0; row < d.row_count; ++row) labels.push_back(row_label(row, d.entities[row], &d.row_tags[row]));
            for (const std::string& label : labels) fill(descriptor, label.c_str());
        }
        DSS_REFRSH_refresh_display();
        CM::display_error_feature(nullptr, true, colour);
    }
    mtStatusArea("");
    return 1;
}

int UI_FAILURE_list_select_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    DSS_REFRSH_refresh_display();
    const std::vector<int> rows = chosen_rows(dialog);
    // The highlights are rebuilt from the full selection instead of compared with the old one:
    // going from rows 1 and 2 to rows 1 and 4 unlights both and then lights 1 and 4.
    clear_highlighted(failure_data());
    for (int row : rows) mark_row(dialog, kAdding, false, row);
    return 0;
}

int UI_FAILURE_pick_cb(QJUI_selection_s* selection, tag_t object, logical selected, void*) {
    DSS_REFRSH_refresh_display();
    const int row = first_row_of(failure_data(), object);
    // Passes sync so that the list box follows the pick. An object that belongs to no row changes
    // nothing.
    if (row >= 0) mark_row(mtAskDialogOfSelection(selection), selected ? kAdding : kRemoving, true, row);
    return 0;
}

// Picks that add can only take the failure's own objects.
int UI_FAILURE_filter_cb(tag_t object, QJUI_selection_s*, void*) {
    // Vertices and entities without a host object have no tag in the rows, so they can be chosen
    // through the list box but not by a pick.
    return first_row_of(failure_data(), object) >= 0 ? 1 : 0;
}

int UI_FAILURE_close_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    // The release guard in UI_FAILURE_menu clears again later; by then the list is null and that
    // call returns at once.
    clear_highlighted(failure_data());
    return 0;
}

int UI_FAILURE_analysis_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    UI_FAILURE_data_t& d = failure_data();
    // Nothing was loaded, so there is nothing to report on.
    if (d.entities == nullptr || d.row_count == 0) return 0;
    DSS_REFRSH_refresh_display();
    std::vector<tag_t> chosen;
    // The row number is also the index of the kernel entity. The report works on kernel entities,
    // not on host tags, so rows without a host object can be passed too.
    for (int row : chosen_rows(dialog))
        if (row >= 0 && row < d.entity_count) chosen.push_back(d.entities[row]);
    if (!chosen.empty())
        UI_FAILURE_analyse_entities(static_cast<int>(chosen.size()), chosen.data(), d.failure_code, d.state);
    return 0;
}

}  // extern "C"

int UI_FAILURE_menu() {
    UI_FAILURE_data_t& d = failure_data();
    // The record still holds the values of an earlier run. Its blocks were released by the guard
    // at the end of that run, so the pointers are simply reset.
    d.entities = nullptr;
    d.row_tags = nullptr;
    d.entity_count = d.row_count = 0;
    d.listing_open = 0;
    d.highlighted = nullptr;
    static constexpr int kTriples[][3] = {{70, 0, 1}, {70, 0, 20}};
    SEL_set_defaults(&d.selection, 132, 0, nullptr, &UI_FAILURE_pick_cb, nullptr);
    SEL_set_filter_proc(&d.selection, &UI_FAILURE_filter_cb, nullptr);
    SEL_enable_filter_triples(&d.selection, 2, kTriples);

    MT_item_s items[kItemCount];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    MT_item_s& list = items[kListItem];
    list.kind = MT_MULTI_LIST_ITEM;
    mtVaAddExtendedAttributes(-2, 1, &list, MT_ATTR_WIDTH, 10, MT_ATTR_HEIGHT, 1, 0, 0);
    // Both list events lead to the same callback, which rebuilds the highlights from the whole
    // selection and so gives the same result if it runs twice.
    brevel::add_item_callback(list, MT_REASON_VALUE_CHANGED, &UI_FAILURE_list_select_cb, nullptr);
    brevel::add_item_callback(list, MT_REASON_LIST_SELECTION, &UI_FAILURE_list_select_cb, nullptr);
    MT_add_list_procs(&list, &UI_FAILURE_load_list, nullptr);
    items[kAnalysisItem].kind = MT_BUTTON_ITEM;
    items[kAnalysisItem].label = "Analysis";
    brevel::add_item_callback(items[kAnalysisItem], MT_REASON_ACTIVATE, &UI_FAILURE_analysis_cb, nullptr);
    items[kSelectionItem].kind = MT_SELECTION_ITEM;
    // The selection lives in the static record, so the pointer stays valid for the whole run.
    items[kSelectionItem].value = &d.selection;
    items[kCloseItem].kind = MT_CLOSE_CB_ITEM;
    items[kCloseItem].callback = &UI_FAILURE_close_cb;

    // What the dialog loaded and lit goes with it, however it ends.
    brevel::ScopeExit release([&d] {
        brevel::end_all([&d] { clear_highlighted(d); }, [&d] { free_failure(d); });
    });
    return mtDialog("Choose item in list box for failure result", "Failure Data", kItemCount, items);
}
