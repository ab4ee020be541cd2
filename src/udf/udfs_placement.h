// Placement of a user-defined feature: the entries that place a library or
// palette entry and deform a deformable component, the request they hand
// to the host's block component "UICOMP_udf", the entry the component
// calls back to gather the definition and run the placement dialog, and
// the automated-test record of a placement.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/om_tag_set.h"
#include "hxfeature/frec.h"
#include "hxmodel/udfs_definition.h"

// What a placement entry asks the block component to place; one static
// instance, kept until the next placement.
struct UDFS_placement_request {
    bool show_definition = false;  // show the definition part while references are mapped
    tag_t definition_part = NULL_TAG;
    const char* view_title = nullptr;
    const char* view_subtitle = nullptr;
    Norvik::FEATURE_RECORD* definition = nullptr;
    const char* preview_file = nullptr;
    const char* web_page = nullptr;
    int deform = 0;                // 1 for a deformation
    double* matrix = nullptr;      // placement matrix of a deformation
    int undo_mark = 0;
    bool* created = nullptr;       // set by the dialog when a feature was made
    tag_t component = NULL_TAG;    // the component to deform
};

// Texts of the placement's undo marks.
inline constexpr const char UDFS_CREATE_MARK[] = "Create User Defined Feature";
inline constexpr const char UDFS_DEFORM_MARK[] = "Create Deformation";

// The request as stored, and the block component of the running placement.
const UDFS_placement_request& UDFS_ask_placement_request();
Norvik::UICOMP_udf* UDFS_ask_placement_component();
// The process-map flag the mapping step hands on; every entry clears it.
bool* UDFS_ask_process_map_flag();

extern "C" {
// Places the definition feature `name` of `part_file`. The dialog's result
// (-2 placed, -3 cancelled, -4 backed out), -2 after a load, units or data
// failure, -4 when no definition of that name was found.
BREVEL_API int UDFS_create_inst_frec(const char* name, const char* part_file, const char* preview_file,
                                     const char* web_page);
BREVEL_API void UDFS_inst_info_dialog(const char* title, int code);
}

// Loads a definition part as placement does: the load settings of
// placement, the undo mark "Create User Defined Feature" in *mark, the
// inter-part link warnings off while it loads when asked; then its units
// and its modeling data checked. 0 when it can be placed from; otherwise
// the failure is reported and the placement's result (-2) answered, with
// *units_differ for parts of other units. *loaded is the part loaded, if any.
int UDFS_inst_load_definition_part(const char* part_file, bool link_warnings_off, int* mark, tag_t* loaded,
                                   bool* units_differ);
// The first named definition feature of the part called `name`, ignoring case.
Norvik::FEATURE_RECORD* UDFS_inst_find_definition(tag_t part, const char* name);

// Deforms `component` with the deformable-part definition.
BREVEL_API int UDFS_create_flex_inst_frec(tag_t definition_feature, tag_t component, const char* preview_file,
                                          const char* web_page, double matrix[], bool important_mark);
// Stores the request, runs "UICOMP_udf" and answers its result.
int UDFS_inst_start_command(bool show_definition, tag_t definition_part, const char* view_title,
                            const char* view_subtitle, Norvik::FEATURE_RECORD* definition, const char* preview_file,
                            const char* web_page, int deform, double* matrix, int undo_mark, bool* created,
                            tag_t component);
void UDFS_inst_store_request(bool show_definition, tag_t definition_part, const char* view_title,
                             const char* view_subtitle, Norvik::FEATURE_RECORD* definition, const char* preview_file,
                             const char* web_page, int deform, double* matrix, int undo_mark, bool* created,
                             tag_t component);

extern "C" {
// The entry "UICOMP_udf" calls back.
BREVEL_API int UDFS_bui_create_inst_frec_uifw(Norvik::UICOMP_udf* component);
}

// The CREATE_UDF record of a placement, to the system log.
BREVEL_API void UDFS_write_create_udf_record(Norvik::FEATURE_RECORD* definition, const char* preview_file,
                                             Norvik::OM_tag_map* reference_map, UDFS_exp_data_t* expressions);
// The same, only when the checking level is above zero and the automated
// test records are asked for ("AT_write_auto_test").
BREVEL_API void UDFS_write_create_udf_record_if_asked(Norvik::FEATURE_RECORD* definition, const char* preview_file,
                                                      Norvik::OM_tag_map* reference_map,
                                                      UDFS_exp_data_t* expressions);

// Opens the web page of a library entry in the host's browser, only when it
// is an http or https address: an entry's page is data of the library, and
// any other text (a file, a command) is never opened. True when opened.
BREVEL_API bool UDFS_open_entry_web_page(const char* address);

// The placement dialogs (udfs_placement_dialog.cpp, udfs_module_placement.cpp):
// the ordinary one, and the one of deformations and modules.
int UDFS_placement_dialog(bool show_definition, tag_t definition_part, const char* view_title,
                          const char* view_subtitle, Norvik::FEATURE_RECORD* definition,
                          Norvik::FEATURE_RECORD** features, int feature_count, Norvik::FSET_exp** expressions,
                          int expression_count, tag_t* reference_tags, char** reference_names, int reference_count,
                          const char* preview_file, const char* web_page, bool* created);
int UDFS_deform_module_placement_dialog(Norvik::FEATURE_RECORD* definition, Norvik::FEATURE_RECORD** features,
                                        int feature_count, Norvik::FSET_exp** expressions, int expression_count,
                                        tag_t* reference_tags, char** reference_names, int reference_count,
                                        const char* preview_file, const char* web_page, int deform, double* matrix,
                                        int undo_mark, bool* created, tag_t component);
