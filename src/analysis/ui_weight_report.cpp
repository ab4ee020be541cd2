// The weight report: the result of a weight calculation written to the
// listing window or to a spreadsheet of three sheets (overall data, one row
// per component, warnings), with the title, the arrangement, the warnings
// the calculation raised and, on request, the error ranges.
#include <cstdio>
#include <functional>

#include "analysis/ui_weight.h"
#include "analysis/ui_weight_list.h"
#include "analysis/ui_weight_output.h"
#include "frame/scope_guards.h"
#include "frame/ui_util_free.h"
#include "hxassemblyref/confg.h"
#include "hxassemblyref/occ.h"
#include "hxcore/clock.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxmessages/listing.h"
#include "hxmodel/modl_units.h"
#include "hxpartdoc/context_work_part.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxspreadsheet/xs.h"

namespace {

// What the warnings of a calculation are sorted into.
enum Warning {
    // The values index the flags in WarningsFound. The order of the report comes from the two
    // tables below, not from here.
    not_loaded,
    no_solids_loaded,
    less_accurate_cache,
    part_without_reference_set,
    component_without_reference_set,
    part_without_component_set,
    component_without_component_set,
    part_below_minimum,
    component_below_minimum,
    part_over_maximum,
    component_over_maximum,
    asserted_part,
    asserted_component,
    incomplete_structure,
    // Must stay last, since it gives the size of the flag array.
    warning_count
};

// The warning of an exception entry; -1 for a reason the report does not know.
int warning_of(int reason, bool about_part) {
    // Missing sets, breached limits and asserted data have separate warnings for parts and
    // components. An entry above its maximum becomes part_over_maximum with the part flag set and
    // component_over_maximum without it. The other reasons ignore the flag.
    switch (reason) {
        case MASSPR_EXCEPTION_NOT_LOADED: return not_loaded;
        case MASSPR_EXCEPTION_NO_SOLIDS_LOADED: return no_solids_loaded;
        case MASSPR_EXCEPTION_LESS_ACCURATE: return less_accurate_cache;
        case MASSPR_EXCEPTION_NO_REFERENCE_SET:
            return about_part ? part_without_reference_set : component_without_reference_set;
        case MASSPR_EXCEPTION_NO_COMPONENT_SET:
            return about_part ? part_without_component_set : component_without_component_set;
        case MASSPR_EXCEPTION_BELOW_MINIMUM: return about_part ? part_below_minimum : component_below_minimum;
        case MASSPR_EXCEPTION_ABOVE_MAXIMUM: return about_part ? part_over_maximum : component_over_maximum;
        case MASSPR_EXCEPTION_ASSERTED: return about_part ? asserted_part : asserted_component;
        case MASSPR_EXCEPTION_INCOMPLETE_STRUCTURE: return incomplete_structure;
        default: return -1;
    }
}

struct WarningsFound {
    // All flags start false, so a calculation without exceptions applies to no row or group.
    bool set[warning_count] = {};
};

// The summary: the lines of the warnings found, in this order; a row of
// one warning names it twice.
struct SummaryRow {
    // Either warning is enough for the row, so a missing reference set gives one summary text
    // whether a part or a component lacks it.
    Warning warnings[2];
    // The second line is null when the row has just one; write_summary skips it.
    const char* lines[2];
    bool applies(const WarningsFound& found) const { return found.set[warnings[0]] || found.set[warnings[1]]; }
};
// The two asserted warnings have no row here, so they show up in the details alone.
const SummaryRow kSummary[] = {
    {{not_loaded, not_loaded},
     {"WARNING: some components were not loaded and had no suitable cached data,",
      "         and hence could not contribute to the calculation"}},
    {{no_solids_loaded, no_solids_loaded},
     {"WARNING: some components did not have necessary solids loaded and had no suitable cached data,",
      "         and hence could not contribute to the calculation"}},
    {{less_accurate_cache, less_accurate_cache},
     {"WARNING: some components were not sufficiently loaded and only had less accurate cached data",
      "         and hence the less accurate data had to be used"}},
    {{part_without_reference_set, component_without_reference_set},
     {"WARNING: some parts did not have their expected reference set:",
      "         all their solids contributed to the calculation"}},
    {{part_without_component_set, component_without_component_set},
     {"WARNING: some parts did not have their expected component set:",
      "         all their child components contributed to the calculation"}},
    {{part_over_maximum, part_over_maximum}, {"WARNING: some parts breach their maximum weight limits"}},
    {{part_below_minimum, part_below_minimum}, {"WARNING: some parts breach their minimum weight limits"}},
    {{component_over_maximum, component_over_maximum}, {"WARNING: some components breach their maximum weight limits"}},
    {{component_below_minimum, component_below_minimum}, {"WARNING: some components breach their minimum weight limits"}},
    {{incomplete_structure, incomplete_structure}, {"WARNING: some parts do not have complete assembly structures"}},
};

// The details: one group per warning, in this order.
struct DetailGroup {
    Warning warning;
    const char* headings[2];
};
// Each warning but the final count needs a group here; without one it would be flagged and its
// entries would not be listed. Parts and components are kept apart, unlike in some summary rows.
const DetailGroup kDetails[] = {
    {not_loaded,
     {"The following components were not loaded and had no suitable cached data",
      "  and hence could not contribute to the calculation:"}},
    {no_solids_loaded,
     {"The following components did not have necessary solids loaded and had no suitable cached data",
      "  and hence could not contribute to the calculation:"}},
    {less_accurate_cache,
     {"The following components were not sufficiently loaded and only had less accurate cached data",
      "  and hence the less accurate data had to be used for them:"}},
    {part_without_reference_set, {"The following parts did not have their expected reference set:"}},
    {component_without_reference_set, {"The following components did not have their expected reference set:"}},
    {part_without_component_set, {"The following parts did not have their expected component set:"}},
    {component_without_component_set, {"The following components did not have their expected component set:"}},
    {part_below_minimum, {"The following parts were below their minimum weight limit:"}},
    {component_below_minimum, {"The following components were below their minimum weight limit:"}},
    {part_over_maximum, {"The following parts were over their maximum weight limit:"}},
    {component_over_maximum, {"The following components were over their maximum weight limit:"}},
    {asserted_part, {"The following parts have asserted weight properties:"}},
    {asserted_component, {"The following components have asserted weight properties:"}},
    {incomplete_structure,
     {"The following parts have incomplete assembly structures,",
      "  components not represented in the structure will not contribute to the calculation:"}},
};

// Sorting and listing both classify through this function, so an entry is listed under the same
// warning it raised.
int entry_warning(const QF_WEIGHT_exceptions_s& e, int i) { return warning_of(e.reasons[i], e.part_flags[i] != 0); }

WarningsFound sort_warnings(const QF_WEIGHT_exceptions_s& exceptions) {
    WarningsFound found;
    for (int i = 0; i < exceptions.count; ++i) {
        const int w = entry_warning(exceptions, i);
        // An unknown reason is reported and must not reach the array, where -1 would be out of
        // range. In the details it matches no group.
        if (w < 0)
            ERROR_internal(__FILE__, __LINE__, "Unknown value %d found for exception reason\n", exceptions.reasons[i]);
        else
            found.set[w] = true;
    }
    return found;
}

// A host text that lives for the scope.
struct HostText {
    // Open to callers so that host calls can fill it through its address, as list_title does.
    char* text = nullptr;
    HostText() = default;
    // Takes over the block, so the caller must not release it as well.
    explicit HostText(char* t) : text(t) {}
    // A copy would release the same block a second time.
    HostText(const HostText&) = delete;
    HostText& operator=(const HostText&) = delete;
    ~HostText() { UI_UTIL_free_indirect(&text); }
    // Gives an empty text for null, so the result can go straight into a %s.
    const char* shown() const { return text ? text : ""; }
};

// The cache-state lines; false when the report has no data to show.
bool write_state(int port, const MASSPR_props_s& props) {
    switch (props.cache_state) {
        // Both states end the report after this line: write_report_body returns on false.
        case MASSPR_cache_none:
        case MASSPR_cache_removed:
            UI_WEIGHT__out_line(port, "Weight data not available");
            return false;
        case MASSPR_cache_calculated:
            UI_WEIGHT__out_line(port, "Weight data was calculated");
            UI_WEIGHT__out_real(port, "Accuracy used", props.accuracy);
            return true;
        // Inherited data is presented as asserted.
        case MASSPR_cache_asserted:
        case MASSPR_cache_inherited:
            UI_WEIGHT__out_line(port, "Weight data was asserted");
            return true;
        default:
            ERROR_internal(__FILE__, __LINE__, "Invalid cache state %d given for listing window\n",
                           static_cast<int>(props.cache_state));
            // After an unknown state has been reported, the report goes on as if there were data.
            return true;
    }
}

void write_summary(int port, const WarningsFound& found) {
    // Remembers whether a row applied, so the pointer to the details and its separator do not
    // appear alone. With nothing but asserted data the summary stays empty although the details
    // have entries.
    bool written = false;
    for (const SummaryRow& row : kSummary) {
        if (!row.applies(found)) continue;
        for (const char* line : row.lines)
            if (line != nullptr) UI_WEIGHT__out_line(port, line);
        written = true;
    }
    if (!written) return;
    UI_WEIGHT__out_line(port, UI_WEIGHT__tr(port != 0 ? "See warning sheet for details" : "See end of listing for details"));
    UI_WEIGHT__out_separator(port, 0);
}

void write_error_ranges(int port, const MASSPR_props_s& props, QF_WEIGHT_units_type_e units) {
    const bool custom = units == QF_WEIGHT_units_custom;
    MASSPR_props_s copy = props;
    // Custom units are reached through pounds and inches, with the factors below applied on top.
    MASSPR_convert_units(&props, custom ? QF_WEIGHT_units_lbm_in : units, &copy);
    // With other units the factors stay 1 and leave the converted errors as they are.
    double l = 1.0, m = 1.0;
    if (custom) {
        // The call hands out the unit labels along with the factors; they are not shown, just
        // released at the end of the block.
        HostText length_label, mass_label;
        UNITS_convert_system_unit(4, &l, &length_label.text, &m, &mass_label.text);
    }
    UI_WEIGHT__out_separator(port, 0);
    UI_WEIGHT__out_line(port, "Estimated Error Ranges (in same units)");
    // Each error is scaled by the dimensions of its quantity: area by l twice, volume three times,
    // inertia by m and l twice. With l = 2 and m = 3, an inertia error of 1 becomes 12.
    UI_WEIGHT__out_real(port, "Area", copy.area_error * l * l);
    UI_WEIGHT__out_real(port, "Volume", copy.volume_error * l * l * l);
    UI_WEIGHT__out_real(port, "Mass", copy.mass_error * m);
    UI_WEIGHT__out_real(port, "Center of Mass", copy.centre_error * l);
    UI_WEIGHT__out_real(port, "Inertia Values", copy.inertia_error * m * l * l);
}

// The part flag matters: an asserted component does not count here.
bool has_asserted_part(const QF_WEIGHT_exceptions_s& exceptions) {
    for (int i = 0; i < exceptions.count; ++i)
        if (exceptions.reasons[i] == MASSPR_EXCEPTION_ASSERTED && exceptions.part_flags[i]) return true;
    return false;
}

void write_component_sheet(int port, int count, const tag_t* occurrences, const QF_WEIGHT_exceptions_s& exceptions,
                           QF_WEIGHT_units_type_e units) {
    UI_WEIGHT__start_sheet(port);
    UI_WEIGHT__out_line(port, UI_WEIGHT__tr("Per Component Contributions"));
    UI_WEIGHT__write_component_header(port);
    // Given occurrences get one row each, without their children and without indentation.
    if (count > 0) {
        for (int i = 0; i < count; ++i) UI_WEIGHT__write_component_tree(port, units, occurrences[i], 0, false);
        return;
    }
    // With no occurrences given, the whole assembly is written from the root occurrence of the
    // work part.
    const tag_t root = OCC_ask_root_of_occ_part(PART_ask_occ_part_of_part(CONTEXT_ask_work_part()));
    // If the calculation met an asserted part, or there is no root, the sheet keeps its headings
    // and has no rows.
    if (root != NULL_TAG && !has_asserted_part(exceptions)) UI_WEIGHT__write_component_tree(port, units, root, 0, true);
}

void write_exception_entry(int port, const QF_WEIGHT_exceptions_s& exceptions, int index) {
    // A longer line is cut to this size by snprintf and still terminated.
    char line[1028];
    const char* part = exceptions.part_names[index] ? exceptions.part_names[index] : "";
    const char* component = exceptions.component_names[index] ? exceptions.component_names[index] : "";
    // A part entry shows the part name alone. A component entry shows both names, or says that the
    // component name is missing and gives just the part.
    if (exceptions.part_flags[index])
        std::snprintf(line, sizeof line, "%s %s", UI_WEIGHT__tr("Part"), part);
    else if (*component != '\0')
        std::snprintf(line, sizeof line, "%s %s (%s %s)", UI_WEIGHT__tr("Component"), component, UI_WEIGHT__tr("part"),
                      part);
    else
        std::snprintf(line, sizeof line, "%s %s", UI_WEIGHT__tr("Component name not available, part"), part);
    UI_WEIGHT__out_line(port, line);
    // The number of positions is worth a line only from two upwards.
    if (exceptions.position_counts[index] < 2) return;
    const HostText positions(SM_sprintf("  %s %d %s", UI_WEIGHT__tr("##01at"), exceptions.position_counts[index],
                                        UI_WEIGHT__tr("positions in the assembly")));
    UI_WEIGHT__out_line(port, positions.shown());
}

void write_details(int port, const QF_WEIGHT_exceptions_s& exceptions, const WarningsFound& found) {
    for (const DetailGroup& group : kDetails) {
        if (!found.set[group.warning]) continue;
        UI_WEIGHT__out_separator(port, 0);
        for (const char* heading : group.headings)
            if (heading != nullptr) UI_WEIGHT__out_line(port, heading);
        // The full list is scanned once per flagged group, which keeps the entries of a group in
        // the order the calculation gave them.
        for (int i = 0; i < exceptions.count; ++i)
            if (entry_warning(exceptions, i) == group.warning) write_exception_entry(port, exceptions, i);
    }
}

void write_report_body(int port, int count, const tag_t* occurrences, const MASSPR_props_s& props,
                       const QF_WEIGHT_exceptions_s& exceptions, QF_WEIGHT_units_type_e units,
                       bool give_error_information) {
    UI_WEIGHT_output_state_t& state = UI_WEIGHT__output_state();
    // The variable is read once in the run, before the first report, and its presence is enough
    // whatever its value. Setting it later has no effect, as the flag stays in the shared state.
    if (state.first_report) {
        if (ENV_translate_variable("QJOV_WEIGHT_ABS_CENTER_OF_MASS") != nullptr) state.centre_in_work_coordinates = false;
        state.first_report = false;
    }
    // Without data the report ends here: no values, no component rows and no warnings.
    if (!write_state(port, props)) return;
    double derived[MASSPR_DERIVED_COUNT] = {};
    double extra[MASSPR_DERIVED_EXTRA_COUNT] = {};
    UI_WEIGHT__derived_properties(props, units, derived, extra);
    UI_WEIGHT__out_separator(port, 0);
    // Sorted once, for both the summary up here and the details at the end.
    const WarningsFound found = sort_warnings(exceptions);
    write_summary(port, found);
    UI_WEIGHT__write_properties(port, &props, derived);
    UI_WEIGHT__out_separator(port, 0);
    if (give_error_information) write_error_ranges(port, props, units);
    // Must come before the warnings, because each sheet started takes the next number: this one is
    // 2 and the warnings are 3.
    if (port != 0) write_component_sheet(port, count, occurrences, exceptions, units);
    // On port 0 this does nothing, and the warnings follow in the same listing.
    UI_WEIGHT__start_sheet(port);
    UI_WEIGHT__out_line(port, UI_WEIGHT__tr("Warnings Generated by the Weight Calculation:"));
    write_details(port, exceptions, found);
    UI_WEIGHT__out_separator(port, 1);
}

// The work part's display name and the date and time of the report.
void list_title(int port) {
    const tag_t part = CONTEXT_ask_user_work_part();
    HostText name;
    PART_name_for_display(PART_ask_filename_of_part(part), 1, &name.text);
    date_s now{};
    CLOCK_local_decoded_time(&now);
    if (port != 0) {
        // The month counts from 0, so January, stored as 0, is printed as 1.
        const HostText title(SM_sprintf("%s : %s : %2d--%2d--%4d %2d:%02d", UI_WEIGHT__tr("Weight Report"), name.shown(),
                                        now.month + 1, now.day, now.year, now.hour, now.minute));
        // The text serves twice, as the spreadsheet's title and as the first line of the sheet.
        XS_set_title(port, title.shown());
        UI_WEIGHT__out_line(port, title.shown());
        return;
    }
    const HostText stamp(SM_sprintf("%s : %2d--%2d--%4d %2d:%02d", name.shown(), now.month + 1, now.day, now.year,
                                    now.hour, now.minute));
    UI_WEIGHT__out_pair(port, "Work Part", stamp.shown());
}

void list_arrangement(int port) {
    const tag_t arrangement =
        CONFG_ask_active_configuration(PART_ask_occ_part_of_part(CONTEXT_ask_user_work_part()));
    // The name is released at the end of the scope, and a null one is shown as empty.
    const HostText name(CONFG_ask_configuration_name(arrangement));
    if (port != 0) {
        const HostText line(SM_sprintf("%s : %s", UI_WEIGHT__tr("Arrangement"), name.shown()));
        UI_WEIGHT__out_line(port, line.shown());
        return;
    }
    UI_WEIGHT__out_pair(port, UI_WEIGHT__tr("Arrangement"), name.shown());
}

void write_contribution(int port, int count) {
    const bool sheet = port != 0;
    // A count of 0 means the report covers the work part itself.
    if (count == 0) {
        UI_WEIGHT__out_line(port, UI_WEIGHT__tr("Work part properties:"));
        return;
    }
    if (count == 1) {
        // The listing text ends in "as follows:" because list_components prints the names after
        // it; in a spreadsheet they have a sheet of their own.
        UI_WEIGHT__out_line(port, UI_WEIGHT__tr(sheet ? "1 component contributed to the weight properties"
                                                      : "1 component contributed to the weight properties, as follows:"));
        return;
    }
    const HostText line(SM_sprintf("%d %s", count,
                                   UI_WEIGHT__tr(sheet ? "components contributed to the weight properties"
                                                       : "components contributed to the weight properties, as follows:")));
    UI_WEIGHT__out_line(port, line.shown());
}

void list_components(int port, int count, const tag_t* occurrences) {
    for (int i = 0; i < count; ++i) {
        const Norvik::UString name = UI_WEIGHT__component_name(occurrences[i]);
        HostText part;
        // The part name is found through the occurrence's prototype and the file of that part.
        PART_name_for_display(PART_ask_filename_of_tag(OCC_ask_prototype_of_occ(occurrences[i])), 1, &part.text);
        Norvik::UString line;
        // %U takes the address of the string, unlike the plain texts passed for %s.
        line.format("  %s %U, %s %s", UI_WEIGHT__tr("Component"), &name, UI_WEIGHT__tr("part"), part.shown());
        UI_WEIGHT__out_ustring(port, line);
    }
}

// Stands in for a missing exception list. Its count of 0 keeps the loops from touching the null
// arrays.
const QF_WEIGHT_exceptions_s kNoExceptions{0, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Opens the target, writes the title, arrangement, units and contributors, then hands over to
// write_report_body, and closes the target last.
void UI_WEIGHT__report(const MASSPR_props_s* props, const QF_WEIGHT_exceptions_s* exceptions,
                       QF_WEIGHT_units_type_e units, int count, const tag_t* occurrences, bool give_error_information,
                       bool use_spreadsheet) {
    UI_WEIGHT_output_state_t& cursor = UI_WEIGHT__output_state();
    int port = 0;
    if (use_spreadsheet) {
        // If this gives port 0, the report goes to the listing window instead.
        port = XS_start_application("", 0);
        cursor.row = 1;
        cursor.column = 0;
        // Back to 0 so that the first sheet started below is number 1 again, even after an earlier
        // report.
        cursor.sheet = 0;
    }
    // Whatever way the report ends, its target is closed: no sheet is left
    // half-written open, no listing device open.
    brevel::LaterGuard<brevel::ScopeExit<std::function<void()>>> close;
    if (port != 0) {
        // Registered before the sheets are set up, so an error during that also ends the
        // application.
        close.emplace([port] { XS_end_application(port); });
        // Two sheets are added to the first, which gives the three named below. Their order must
        // match the order in which the report starts them.
        XS_insert_sheets(port, 1, 2);
        XS_set_sheet_name(port, 1, UI_WEIGHT__tr("Overall Weight Data"));
        XS_set_sheet_name(port, 2, UI_WEIGHT__tr("Per Component Data"));
        XS_set_sheet_name(port, 3, UI_WEIGHT__tr("Warnings"));
        UI_WEIGHT__start_sheet(port);
    } else if (BASE_LISTWIN_open_device() == 0) {
        // The closing is registered only when the opening returned 0.
        close.emplace([] { BASE_LISTWIN_close_device(); });
    }
    list_title(port);
    list_arrangement(port);
    const char* units_label = MODL_ui_make_units_label(3);
    UI_WEIGHT__out_line(port, units_label ? units_label : "");
    UI_WEIGHT__out_separator(port, 0);
    write_contribution(port, count);
    // Only the listing names the components here; the spreadsheet has a row for each.
    if (port == 0) list_components(port, count, occurrences);
    UI_WEIGHT__out_separator(port, 0);
    write_report_body(port, count, occurrences, *props, exceptions ? *exceptions : kNoExceptions, units,
                      give_error_information);
    if (port != 0) XS_dispatcher(port);
    close.end();
}

void UI_WEIGHT_list_properties(const MASSPR_props_s* props, const QF_WEIGHT_exceptions_s* exceptions,
                               QF_WEIGHT_units_type_e units, bool give_error_information) {
    if (props == nullptr) return;
    // Port 0 rules out the component sheet, so the null occurrence array is not read. No title is
    // written either.
    write_report_body(0, 0, nullptr, *props, exceptions ? *exceptions : kNoExceptions, units, give_error_information);
}

// Writes on port 0, so the listing window must already be open, as it is in
// UI_WEIGHT__list_limits.
void UI_WEIGHT__list_part_date() { list_title(0); }
