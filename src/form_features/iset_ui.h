// Instance arrays: the array parameter dialog that creating and editing an
// array share, the instance command with its rectangular and circular
// creation flows, and the highlight of the features to copy.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodel/iset.h"

// Kinds of the array parameter dialog; + ISET_KIND_GROUP_OFFSET when the
// features to copy include a feature group or a control feature.
inline constexpr int ISET_DIALOG_RECTANGULAR = 1;
inline constexpr int ISET_DIALOG_CIRCULAR = 2;
inline constexpr int ISET_DIALOG_CIRCULAR_RADIUS = 3;  // with radius and reference point
inline constexpr int ISET_DIALOG_CIRCULAR_POINT = 4;   // with reference point
inline constexpr int ISET_KIND_GROUP_OFFSET = 10;
// Capacity of each value string, terminator included.
inline constexpr int ISET_VALUE_SIZE = 1024;
// Longest "invalid expression" status message.
inline constexpr int ISET_INVALID_MESSAGE_LENGTH = 265;

extern "C" {
// The array parameter dialog. `values` are the kind's value strings followed,
// for kinds 3 and 4, by the three reference-point strings; each holds
// ISET_VALUE_SIZE bytes and is edited in place. *method (the "Method"
// choice: 0 General, 1 Simple, 2 Identical) is written only on OK; *axis is
// the rotation datum axis chosen (0 when none); *response is the dialog's
// answer + 5 (3 OK, 2 Cancel, 1 Back).
BREVEL_API void UI_FEAT_build_iset_menu(Norvik::FEATURE_RECORD* feature, Norvik::UICOMP_iset* component,
                                        char* cue, char* title, int kind, char** values, int* method,
                                        unsigned* axis, int* response);
// Unhighlights every feature of a host list (0: nothing).
BREVEL_API void UI_FEAT_unhilite_features(int list);
// The instance command of the host's instance component.
BREVEL_API int UI_ISET_command(Norvik::UICOMP_iset* component);
}

// The type menu of a new array; answers 1 Back or 2 Cancel.
int UI_FEAT_iset_menu(Norvik::UICOMP_iset* component);
// Asks for a datum axis until one is chosen that `feature` (null: any) may
// reference; answers the selection's response (3 to 5 with *axis set).
int UI_FEAT__select_datum_axis(Norvik::FEATURE_RECORD* feature, tag_t* axis);
// The "invalid expression for %s" status text of the value strings that do
// not evaluate in the work part, or "" when all do.
std::string ISET_invalid_values_message(char* const* values, int count);
