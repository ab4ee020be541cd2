// Editing extracted and linked geometry: the edit hooks of the features
// that copy geometry from another feature or part. Most hand the edit to a
// block command of the host; an extracted or linked curve that a knowledge
// rule instantiated keeps a dialog of its own (ui_extract_curve_edit.h).
#pragma once

#include <span>

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

// Bind the edit hooks of the extract classes (curves, points, route ports,
// strings, datums, facets) and of the extracted bodies and faces. Called
// once by the start-up registration hub.
BREVEL_API void UI_EXTRACT_init_methods();
BREVEL_API void UI_EXTRBDY_init_methods();

// The edit of a linked sketch: starts the host's linked-sketch command and
// leaves its answer in *result. Returns 0.
BREVEL_API int UI_EXTRACT_sketch_edit(Norvik::FEATURE_RECORD* frec, int* result);

namespace brevel::linked_geometry {

// One row of the registration table: the class, its edit hook (none: no
// edit registration) and whether the host may edit it (-1: not set).
struct ExtractRegistration {
    const Norvik::OM::ClassId* parms_class;
    int (*edit_hook)(Norvik::FEATURE_RECORD* frec, int* result);
    int can_be_edited;
};

// The table of UI_EXTRACT_init_methods and of UI_EXTRBDY_init_methods, in
// registration order.
std::span<const ExtractRegistration> extract_registrations();
std::span<const ExtractRegistration> extracted_body_registrations();

// Starts host command `command` for the feature and leaves its answer in
// *result, as every launcher of this module does. Returns 0.
int launch_edit_command(const char* command, Norvik::FEATURE_RECORD* frec, int* result);

}  // namespace brevel::linked_geometry
