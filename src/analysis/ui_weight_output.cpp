// The weight report's writers: every line of a report goes through the few
// primitives here, which send it to the listing window or into the cells of
// a spreadsheet, where the property block is laid out as a grid of panels
// and each component gets one row of the per-component sheet.
#include "analysis/ui_weight_output.h"

#include <cstdarg>
#include <cstdio>

#include "frame/scope_guards.h"
#include "frame/ui_util_free.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxentity/es_system_attribute.h"
#include "hxmath/wcs_map.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_units.h"
#include "hxpartdoc/part.h"
#include "hxspreadsheet/xs.h"

namespace {

// Sends report lines to one of two targets, chosen by the port on each call. In a spreadsheet the
// primitives write at a shared cursor and move it down, while the panel writers move it back up
// and to the right to set blocks side by side. That works only while the blocks of a grid row have
// equal height. Component rows take just the row from the cursor and use fixed columns. The cursor
// outlives a report, so a sheet must be started before it is filled.
constexpr int kAssertedUnknown = 3;  // the quantity state of a value asserted unknown
// The mass-analysis units code the custom units are converted from.
constexpr int kCustomConversionUnits = 4;

UI_WEIGHT_output_state_t& cursor() { return UI_WEIGHT__output_state(); }

// Port 0 alone means the listing window; a negative port would count as a spreadsheet too.
bool spreadsheet(int port) { return port != 0; }

// Moves the spreadsheet cursor to the next panel of a grid: `up` rows back
// and to `column`. The listing window has no grid.
void next_panel(int port, int up, int column) {
    if (!spreadsheet(port)) return;
    // A five-row panel begun at row 10 leaves the cursor at 15; going up 5 returns it to row 10,
    // now in the next panel's column.
    cursor().row -= up;
    cursor().column = column;
}

// Pads a short panel to the common height. The listing window gets no blank lines from it.
void skip_rows(int port, int rows) {
    if (spreadsheet(port)) cursor().row += rows;
}

// A panel of the property block: a heading and its labelled values D[first...].
struct Panel {
    const char* heading;
    // Labels beyond the count stay null and are not read.
    const char* labels[3];
    // Index in D of the first value; the others follow it directly.
    int first;
    int count;
};

// The inertia blocks, three panels to a row of the grid.
constexpr Panel kInertiaPanels[] = {
    {"Moments of Inertia (Work)", {"Ixxw", "Iyyw", "Izzw"}, 9, 3},
    {"Moments of Inertia (Centroidal)", {"Ixx", "Iyy", "Izz"}, 12, 3},
    {"Moments of Inertia (Spherical)", {" "}, 15, 1},
    {"Products of Inertia (Work)", {"Pyzw", "Pxzw", "Pxyw"}, 16, 3},
    {"Products of Inertia (Centroidal)", {"Pyz", "Pxz", "Pxy"}, 19, 3},
    {"Principal Moments of Inertia", {"Ixxp", "Iyyp", "Izzp"}, 31, 3},
    {"Radii of Gyration (Work)", {"Rgxw", "Rgyw", "Rgzw"}, 34, 3},
    {"Radii of Gyration (Centroidal)", {"Rgx", "Rgy", "Rgz"}, 37, 3},
    {"Radii of Gyration (Spherical)", {" "}, 40, 1},
};
// The first index is the axis and the second its component, in the order the nine values have in
// D.
constexpr const char* kAxisLabels[3][3] = {
    {"Xp(X)", "Xp(Y)", "Xp(Z)"}, {"Yp(X)", "Yp(Y)", "Yp(Z)"}, {"Zp(X)", "Zp(Y)", "Zp(Z)"}};
constexpr int kFirstAxis = 22;
// The moves back up rely on this height, so a panel that grows by a row would make its neighbours
// start too low.
constexpr int kPanelHeight = 5;  // a heading, three values and a separator
constexpr int kPanelWidth = 3;   // label, value and an empty column

// Leaves out the closing separator, which the caller adds as the fifth row.
void write_panel(int port, const Panel& panel, const double* derived) {
    UI_WEIGHT__out_line(port, panel.heading);
    for (int k = 0; k < panel.count; ++k) UI_WEIGHT__out_real(port, panel.labels[k], derived[panel.first + k]);
    // Heading and single value fill two rows; two more bring the panel level with those of three
    // values.
    if (panel.count == 1) skip_rows(port, 2);
}

// The centre of mass as written: as calculated, or mapped to absolute
// coordinates once the flag is cleared.
void written_centre(const double* derived, double centre[3]) {
    // The flag is read at each call, so the property block and the component rows of a report
    // agree on the coordinates.
    if (cursor().centre_in_work_coordinates) {
        for (int k = 0; k < 3; ++k) centre[k] = derived[3 + k];
        return;
    }
    map12(derived + 3, centre);
}

// Has no heading: three quantities, the mass and the separator make up the five rows that the
// centre panel climbs back over.
void write_mass_panel(int port, const MASSPR_props_s& props, const double* derived) {
    struct Quantity {
        int state;
        const char* unknown;
        const char* label;
        double value;
    };
    const Quantity quantities[] = {
        {props.density_state, "Density asserted unknown", "Density", derived[46]},
        {props.area_state, "Area asserted unknown", "Area", derived[0]},
        {props.volume_state, "Volume asserted unknown", "Volume", derived[1]},
    };
    // An unknown quantity takes one line, just as a value does, so the panel height does not
    // depend on the states.
    for (const Quantity& q : quantities) {
        if (q.state == kAssertedUnknown)
            UI_WEIGHT__out_line(port, q.unknown);
        else
            UI_WEIGHT__out_real(port, q.label, q.value);
    }
    UI_WEIGHT__out_real(port, "Mass", derived[2]);
    UI_WEIGHT__out_separator(port, 0);
}

void write_centre_panels(int port, const MASSPR_props_s& props, const double* derived) {
    // Climbs from where the mass panel ended, so this must run directly after write_mass_panel.
    next_panel(port, kPanelHeight, kPanelWidth);
    if (props.centre_state == kAssertedUnknown) {
        UI_WEIGHT__out_line(port, "Center of Mass is asserted to be unknown");
        // The message, three blank rows and the separator below again make five. The first moments
        // are left out along with the centre.
        skip_rows(port, 3);
    } else {
        double centre[3];
        written_centre(derived, centre);
        // The labels follow the same flag as written_centre, so Xcbar marks work coordinates and X
        // bar absolute ones.
        const bool work = cursor().centre_in_work_coordinates;
        UI_WEIGHT__out_line(port, "Center of Mass");
        UI_WEIGHT__out_real(port, work ? "Xcbar" : "X bar", centre[0]);
        UI_WEIGHT__out_real(port, work ? "Ycbar" : "Y bar", centre[1]);
        UI_WEIGHT__out_real(port, work ? "Zcbar" : "Z bar", centre[2]);
        UI_WEIGHT__out_separator(port, 0);
        next_panel(port, kPanelHeight, 2 * kPanelWidth);
        UI_WEIGHT__out_line(port, "First Moments");
        UI_WEIGHT__out_real(port, "Mxc", derived[6]);
        UI_WEIGHT__out_real(port, "Myc", derived[7]);
        UI_WEIGHT__out_real(port, "Mzc", derived[8]);
    }
    // Closes the first moments or the padded message, whichever was written.
    UI_WEIGHT__out_separator(port, 0);
    // Moves to the left edge without going up, which leaves the cursor on the row below the
    // finished panels.
    next_panel(port, 0, 0);
}

void write_inertia_panels(int port, const MASSPR_props_s& props, const double* derived) {
    if (props.inertia_state == kAssertedUnknown) {
        UI_WEIGHT__out_line(port, "Moments and Products of Inertia are asserted to be unknown");
        return;
    }
    int index = 0;
    for (const Panel& panel : kInertiaPanels) {
        // Position in the grid row. The fifth panel has index 4, so its place is 1: up five rows
        // and to column 3. Place 0 does not climb and so begins a new row of panels.
        const int place = index++ % 3;
        next_panel(port, place == 0 ? 0 : kPanelHeight, place * kPanelWidth);
        write_panel(port, panel, derived);
        UI_WEIGHT__out_separator(port, 0);
    }
    next_panel(port, 0, 0);
    // One heading serves all three axes, so the later axes climb three rows instead of five and
    // start level with the first axis's values.
    UI_WEIGHT__out_line(port, "Principal Axes");
    for (int axis = 0; axis < 3; ++axis) {
        if (axis > 0) next_panel(port, 3, axis * kPanelWidth);
        // For axis 1 and k 2 the entry is 22 + 3 + 2 = 27, labelled Yp(Z).
        for (int k = 0; k < 3; ++k) UI_WEIGHT__out_real(port, kAxisLabels[axis][k], derived[kFirstAxis + 3 * axis + k]);
    }
    next_panel(port, 0, 0);
}

// The per-component sheet's headings: (column, text), then the sub-headings.
struct Heading {
    // Counted from 0 at the sheet's edge, independent of the cursor column.
    int column;
    const char* text;
};
// A heading stands over the first column of its group: the centre of mass spans columns 5 to 7, so
// the first moments start at 8. These columns must match those used by
// UI_WEIGHT__write_component_row.
constexpr Heading kComponentHeadings[] = {
    {0, "Component"}, {1, "Density"}, {2, "Area"}, {3, "Volume"}, {4, "Mass"}, {5, "Center of Mass"},
    {8, "First Moments"}, {11, "Moments of Inertia (Work)"}, {14, "Moments of Inertia (Centroidal"},
    {17, "Moments of Inertia (Spherical)"}, {18, "Products of Inertia (Work)"},
    {21, "Products of Inertia (Centroidal)"}, {24, "Principal Moments of Inertia"},
    {27, "Radii of Gyration (Work)"}, {30, "Radii of Gyration (Centroidal)"},
    {33, "Radii of Gyration (Spherical)"}, {34, "Principal Axes"},
};
// Columns 0 to 4, 17 and 33 have none, as each holds a single quantity named by its heading.
constexpr Heading kComponentSubHeadings[] = {
    {5, "Xchar"}, {6, "Ychar"}, {7, "Zchar"}, {8, "Mxc"}, {9, "Myc"}, {10, "Mzc"},
    {11, "Ixxw"}, {12, "Iyyw"}, {13, "Izzw"}, {14, "Ixx"}, {15, "Iyy"}, {16, "Izz"},
    {18, "Pyzw"}, {19, "Pxzw"}, {20, "Pxyw"}, {21, "Pyz"}, {22, "Pxz"}, {23, "Pxy"},
    {24, "Ixxp"}, {25, "Iyyp"}, {26, "Izzp"}, {27, "Rgxw"}, {28, "Rgyw"}, {29, "Rgzw"},
    {30, "Rgx"}, {31, "Rgy"}, {32, "Rgz"}, {34, "Xp(X)"}, {35, "Xp(Y)"}, {36, "Xp(Z)"},
    {37, "Yp(X)"}, {38, "Yp(Y)"}, {39, "Yp(Z)"}, {40, "Zp(X)"}, {41, "Zp(Y)"}, {42, "Zp(Z)"},
};

// The inertia columns of a component row: (first column, first entry of D, count).
struct Columns {
    int column;
    int first;
    int count;
};
// The columns do not follow the order of D: entries 31 to 33 go to columns 24 to 26, while the
// nine axis values, entries 22 to 30, come last in columns 34 to 42.
constexpr Columns kInertiaColumns[] = {
    {11, 9, 3}, {14, 12, 3}, {17, 15, 1}, {18, 16, 3}, {21, 19, 3},
    {24, 31, 3}, {27, 34, 3}, {30, 37, 3}, {33, 40, 1}, {34, 22, 9},
};

}  // namespace

// The state is created on the first call and lasts for the whole run. Callers get a reference, so
// their changes are seen by the writers here.
UI_WEIGHT_output_state_t& UI_WEIGHT__output_state() {
    static UI_WEIGHT_output_state_t state;
    return state;
}

const char* UI_WEIGHT__tr(const char* text) { return nat110(text); }

// The translation itself is the format string, so it must take the same arguments in the same
// order as the key. Text too long for the buffer is cut and still terminated.
void UI_WEIGHT__format(char* buffer, std::size_t size, const char* key, ...) {
    std::va_list args;
    va_start(args, key);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(buffer, size, UI_WEIGHT__tr(key), args);
#pragma GCC diagnostic pop
    va_end(args);
}

// Writes the text as given; a caller that wants it translated passes it through UI_WEIGHT__tr
// first.
void UI_WEIGHT__out_line(int port, const char* text) {
    if (!spreadsheet(port)) {
        base_ListWin_OutputLine(text);
        return;
    }
    XS_set_string(port, cursor().row, cursor().column, text);
    ++cursor().row;
}

// Label and text go into neighbouring cells of one row, so the pair moves the cursor down once.
void UI_WEIGHT__out_pair(int port, const char* label, const char* text) {
    if (!spreadsheet(port)) {
        base_ListWin_OutputString(label, text);
        return;
    }
    XS_set_string(port, cursor().row, cursor().column, label);
    XS_set_string(port, cursor().row, cursor().column + 1, text);
    ++cursor().row;
}

void UI_WEIGHT__out_real(int port, const char* label, double value) {
    if (!spreadsheet(port)) {
        base_ListWin_OutputReal(label, value);
        return;
    }
    XS_set_string(port, cursor().row, cursor().column, label);
    // Stored as a number rather than text, next to its label.
    XS_set_number(port, cursor().row, cursor().column + 1, value);
    ++cursor().row;
}

void UI_WEIGHT__out_separator(int port, int kind) {
    if (!spreadsheet(port)) {
        base_ListWin_OutputSep(kind);
        return;
    }
    // A spreadsheet shows a separator as an empty row, whatever its kind.
    ++cursor().row;
}

void UI_WEIGHT__out_ustring(int port, const Norvik::UString& text) {
    if (!spreadsheet(port)) {
        base_ListWin_AddLine(text.c_str());
        return;
    }
    UI_WEIGHT__out_line(port, text.c_str());
}

// Does nothing for the listing window, where the report simply runs on.
void UI_WEIGHT__start_sheet(int port) {
    if (!spreadsheet(port)) return;
    cursor().row = 1;
    cursor().column = 0;
    // The counter is raised before use: starting from 0, successive calls select sheets 1, 2 and
    // 3. UI_WEIGHT__report sets it back to 0 for each spreadsheet.
    ++cursor().sheet;
    XS_set_sheet_number(port, cursor().sheet, 0);
    const double width = XS_ask_width(port, 0);
    // Adds 15 to the present width of column 0, which holds the component names.
    XS_set_width(port, 0, 0, width + 15, 0);
    const XS_range_s first_row{1, 1, 0, 20};
    XS_set_font(port, 4, &first_row);
}

void UI_WEIGHT__derived_properties(const MASSPR_props_s& props, QF_WEIGHT_units_type_e units,
                                   double derived[MASSPR_DERIVED_COUNT], double extra[MASSPR_DERIVED_EXTRA_COUNT]) {
    if (units != QF_WEIGHT_units_custom) {
        MASSPR_calculate_other_props(&props, units, derived, extra);
        return;
    }
    // Custom units take two steps: the values are worked out in pounds and inches, then converted
    // in place, with the same arrays as source and target.
    MASSPR_calculate_other_props(&props, QF_WEIGHT_units_lbm_in, derived, extra);
    UNITS_convert_mass_properties(kCustomConversionUnits, derived, extra, derived, extra);
}

// The order is fixed, since the centre panels are placed by climbing back from the end of the mass
// panel.
void UI_WEIGHT__write_properties(int port, const MASSPR_props_s* props, const double* derived) {
    write_mass_panel(port, *props, derived);
    write_centre_panels(port, *props, derived);
    write_inertia_panels(port, *props, derived);
}

void UI_WEIGHT__write_component_header(int port) {
    // The component table has no listing form: on port 0 the call is reported and nothing is
    // written.
    if (!spreadsheet(port)) {
        ERROR_assertion_failed(__FILE__, __LINE__, "port > 0");
        return;
    }
    for (const Heading& h : kComponentHeadings)
        XS_set_string(port, cursor().row, h.column, UI_WEIGHT__tr(h.text));
    for (const Heading& h : kComponentSubHeadings)
        XS_set_string(port, cursor().row + 1, h.column, UI_WEIGHT__tr(h.text));
    // Skips both heading rows, leaving the cursor where the first component row goes.
    cursor().row += 2;
}

void UI_WEIGHT__write_component_row(int port, const char* label, const MASSPR_props_s* props, const double* derived) {
    if (!spreadsheet(port)) {
        ERROR_assertion_failed(__FILE__, __LINE__, "port > 0");
        return;
    }
    // All cells of the component share this row, and the cursor moves on only once at the end.
    const int row = cursor().row;
    XS_set_string(port, row, 0, label);
    // The order here is the column order: density in 1, area in 2, volume in 3.
    const struct {
        int state;
        double value;
    } quantities[] = {{props->density_state, derived[46]}, {props->area_state, derived[0]},
                      {props->volume_state, derived[1]}};
    for (int k = 0; k < 3; ++k) {
        if (quantities[k].state == kAssertedUnknown)
            XS_set_string(port, row, 1 + k, UI_WEIGHT__tr("Asserted unknown"));
        else
            XS_set_number(port, row, 1 + k, quantities[k].value);
    }
    XS_set_number(port, row, 4, derived[2]);
    if (props->centre_state == kAssertedUnknown) {
        // The message takes column 5 alone; columns 6 to 10, first moments included, stay empty.
        XS_set_string(port, row, 5, UI_WEIGHT__tr("Center of Mass is asserted to be unknown"));
    } else {
        double centre[3];
        written_centre(derived, centre);
        for (int k = 0; k < 3; ++k) XS_set_number(port, row, 5 + k, centre[k]);
        for (int k = 0; k < 3; ++k) XS_set_number(port, row, 8 + k, derived[6 + k]);
    }
    if (props->inertia_state == kAssertedUnknown) {
        // Columns 12 to 42 stay empty in this case.
        XS_set_string(port, row, 11, UI_WEIGHT__tr("Moments and Products of Inertia are asserted to be unknown"));
    } else {
        for (const Columns& c : kInertiaColumns)
            for (int k = 0; k < c.count; ++k) XS_set_number(port, row, c.column + k, derived[c.first + k]);
    }
    ++cursor().row;
}

// Tries the user's name for the occurrence, then its part name attribute, then a fixed text, so
// the result always has something to show.
Norvik::UString UI_WEIGHT__component_name(tag_t occurrence) {
    const char* user_name = Norvik::OM::UserObjectName::Get(occurrence);
    // An empty user name counts as none.
    if (user_name != nullptr && *user_name != '\0') return Norvik::UString(user_name);
    char* part_name = nullptr;
    // The name is the host's block: released however the name is made.
    brevel::ScopeExit release([&part_name] { UI_UTIL_free_indirect(&part_name); });
    if (ES_get_system_string_attribute(occurrence, "$PART_NAME", &part_name) == 0 && part_name != nullptr)
        return Norvik::UString(part_name);
    return Norvik::UString(UI_WEIGHT__tr("Unknown Component"));
}

// Writes the row of the tag first and then, if asked, its children one level deeper, so a parent
// stands directly above its subtree.
void UI_WEIGHT__write_component_tree(int port, QF_WEIGHT_units_type_e units, tag_t tag, int depth,
                                     bool with_children) {
    Norvik::UString label;
    MASSPR_props_s props{};
    int reason = 0;
    // A tag with no part occurrence gets the work part label and the properties of its part;
    // others get their own name and the properties of the occurrence.
    if (OCC_ask_part_occurrence(tag) != NULL_TAG) {
        const Norvik::UString name = UI_WEIGHT__component_name(tag);
        // The width pads an empty text, four blanks a level: at depth 2 the name starts after 8
        // blanks.
        label.format("%*s%U", depth * 4, "", &name);
        MASSPR_get_props_of_po_simple(tag, PART_ask_part_of_object(tag), &props, &reason);
    } else {
        label = Norvik::UString(UI_WEIGHT__tr("Work Part"));
        MASSPR_get_props_of_part_simple(PART_ask_part_of_object(tag), &props, &reason, true);
    }
    double derived[MASSPR_DERIVED_COUNT] = {};
    double extra[MASSPR_DERIVED_EXTRA_COUNT] = {};
    UI_WEIGHT__derived_properties(props, units, derived, extra);
    UI_WEIGHT__write_component_row(port, label.c_str(), &props, derived);
    if (!with_children) return;
    tag_t* children = nullptr;
    // Each level of the recursion owns its child array and holds it until the subtrees below are
    // written.
    brevel::ScopeExit release([&children] { UI_UTIL_free_indirect(&children); });
    const int count = OCC_ask_children_of_part_occ(tag, &children);
    for (int i = 0; i < count && children != nullptr; ++i)
        UI_WEIGHT__write_component_tree(port, units, children[i], depth + 1, true);
}
