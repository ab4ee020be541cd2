// The instance-parameters edit of an existing array and the classic tool
// selection of trim and split, as the form-feature commands reach them.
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

// The classic tool selection of trim and split: `mode` non-zero leaves out
// the datum-plane option, `kind` 1 is a split, `targets` a host list of the
// target kernel bodies whose faces cannot be the tool. Writes the tool
// sheet (0: none), a host tool list (kind 10001; 0: none) the caller
// deletes, the side flag and the response: 1 Back, 2 Cancel, 5 a tool
// picked. Host errors pass through.
BREVEL_API void define_solid_amputation(int mode, int kind, int targets, int* tool, int* tool_list, int* side,
                                        int* response);
