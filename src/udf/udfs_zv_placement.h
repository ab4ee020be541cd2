// Rule-language placement: the entry the host's rule-language component
// "UICOMP_udf_zv" calls back, and the steps it runs.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"
#include "hxmodel/udfs_definition.h"

// The component of the running rule-language placement.
Norvik::UICOMP_udf_zv* UDFS_zv_ask_component();

// Places the entry `name` of `library` ("application" in any case, with an
// application name: of that application's list) through rules: the
// placement dialog's OK or Apply writes the placement rule text into
// *rule_text (a host string the caller frees; null until then), and
// *loaded_part receives the definition part once its features were walked.
// The dialog's result (-2 OK, -3 Cancel, -4 Back); -2 after a lookup, load
// or units failure; -4 when the part holds no definition of that name.
extern "C" {
BREVEL_API int UDFS_bui_create_inst_frec_zv_uifw(Norvik::UICOMP_udf_zv* component, char* name, char* library,
                                                 char* application, char** rule_text, tag_t* loaded_part);
}
// Stores the placement request and runs the placement.
int UDFS_zv_store_and_run(bool show_definition, tag_t definition_part, const char* view_title,
                          const char* view_subtitle, Norvik::FEATURE_RECORD* definition, const char* preview_file,
                          const char* web_page, int deform, double* matrix, int undo_mark, bool* created,
                          tag_t component, char** rule_text);
// Runs the rule-language placement dialog on the stored request.
int UDFS_zv_run_placement(char** rule_text);
