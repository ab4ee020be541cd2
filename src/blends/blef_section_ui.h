// Face Blend Sectioning: the small dialog in which the user says how a face
// blend made by "Create Sections" is cut into sections. Its values are kept
// for the whole process; each opening starts from the last.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

struct DLG_cb_data_s;
struct QJUI_value_cb_s;

// The sectioning options, kept for the process (host allocator, made on the
// first use and never freed).
struct BLEF_section_options_t {
    int auto_sections;    // 1: the number of sections is found by the host
    int section_count;
    int output_type;      // 0 "Curve", 1 "Surface - if possible", 2 "Both"
    int plane_control;    // 0 "No control", 1 "Auto-flatten the Spine", 2 "Define a Plane Vector", 3 "Isoparam of 1st Face Set"
    double orientation[3];
    logical double_arc;   // bound to a toggle, which writes an int
};

// The plane control output is raised by this for a double-arc blend.
inline constexpr int BLEF_SECTION_DOUBLE_ARC = 10;
// The plane control that asks for an orientation vector.
inline constexpr int BLEF_SECTION_PLANE_VECTOR = 2;

// Runs the dialog on the kept options and copies them to the outputs,
// whatever the answer (the dialog edits them in place). The answer: -2 OK,
// -3 Cancel (also a cancelled orientation vector), -4 Back.
BREVEL_API int BLEF_create_section_dialog(int* auto_sections, int* section_count, int* output_type,
                                          int* plane_control, double orientation[3]);
// Builds and runs the dialog on `options`; its answer.
BREVEL_API int BLEF__section_dialog(BLEF_section_options_t* options);
// "Auto" changed: "Number of Sections" is sensitive exactly when it is off.
BREVEL_API int BLEF__section_auto_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
// "Section Plane Control" changed: "Define a Plane Vector" leaves the
// dialog (answer 6) to ask for the vector.
BREVEL_API int BLEF__section_plane_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
