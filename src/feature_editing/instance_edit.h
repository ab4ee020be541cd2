// The instance-parameters edit of an existing array and the classic tool
// selection of trim and split (edit_trim_tool_selection.cpp), as the
// form-feature commands and the trim edit reach them.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodel/iset.h"

// Edits the parameters of an instance array: a rectangular or circular
// array in the array dialog (UI_FEAT_build_iset_menu), any other in the
// classic parameter dialog. *response the dialog's answer (3 OK), *error 0
// or the expression error the classic dialog reported.
BREVEL_API void instance_dialog(Norvik::FEATURE_RECORD* feature, Norvik::UICOMP_iset* component, int* response,
                                int* error);

// The classic tool selection of trim and split. `no_datum_option` leaves
// "Define Datum Plane" out of the options; a non-zero `split` asks with the
// split prompt and shows no direction arrows nor the direction step;
// `excluded_bodies` is a host list of kernel bodies whose faces cannot be
// the tool (0: none). Writes the sheet made from a defined surface (0:
// none), a host tool list (kind 10001, unhighlighted; 0: none) the caller
// deletes or stores, 1 in `reversed` when the user reversed the default
// direction, and the response: 5 a completed trim choice (and in split mode
// a plane, datum plane or sheet), 3 OK with picked faces in split mode,
// 2 Cancel, 1 Back. Host errors pass through after the selection let go of
// what it made.
BREVEL_API void define_solid_amputation(bool no_datum_option, int split, int excluded_bodies, int* new_sheet,
                                        int* tool_list, int* reversed, int* response);
