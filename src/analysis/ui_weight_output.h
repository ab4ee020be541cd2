// The writers of the weight report: a line, a labelled text or real, a
// separator, into the listing window (port 0) or into the next cells of a
// spreadsheet (any other port, from XS_start_application); the property
// block and the per-component sheet.
#pragma once

#include <cstddef>

#include "hxcore/types.h"
#include "hxcore/ustring.h"
#include "hxentity/masspr.h"

// The spreadsheet cursor and sheet counter, and whether centres are
// written as calculated (in work coordinates) or mapped to absolute ones.
struct UI_WEIGHT_output_state_t {
    int row = 1;
    int column = 0;
    int sheet = 0;
    bool centre_in_work_coordinates = true;
    bool first_report = true;  // the environment is read before the first report only
};
UI_WEIGHT_output_state_t& UI_WEIGHT__output_state();

// A text of the report as the user's language shows it.
const char* UI_WEIGHT__tr(const char* text);
// Formats the translation of `key` into the buffer (cut to its size).
void UI_WEIGHT__format(char* buffer, std::size_t size, const char* key, ...);

void UI_WEIGHT__out_line(int port, const char* text);
void UI_WEIGHT__out_pair(int port, const char* label, const char* text);
void UI_WEIGHT__out_real(int port, const char* label, double value);
void UI_WEIGHT__out_separator(int port, int kind);
void UI_WEIGHT__out_ustring(int port, const Norvik::UString& text);
void UI_WEIGHT__start_sheet(int port);

// The derived properties D of a record in the report's units (D and E as
// MASSPR_calculate_other_props fills them; custom units by conversion).
void UI_WEIGHT__derived_properties(const MASSPR_props_s& props, QF_WEIGHT_units_type_e units,
                                   double derived[MASSPR_DERIVED_COUNT], double extra[MASSPR_DERIVED_EXTRA_COUNT]);

void UI_WEIGHT__write_properties(int port, const MASSPR_props_s* props, const double* derived);
void UI_WEIGHT__write_component_header(int port);
void UI_WEIGHT__write_component_tree(int port, QF_WEIGHT_units_type_e units, tag_t tag, int depth,
                                     bool with_children);
void UI_WEIGHT__write_component_row(int port, const char* label, const MASSPR_props_s* props, const double* derived);
Norvik::UString UI_WEIGHT__component_name(tag_t occurrence);
