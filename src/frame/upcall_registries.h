// Up-call registries: records of function pointers that higher host
// libraries hand the library at start-up (assembly component preview and
// reference matrix, mating conditions), and the forwarders through which the
// library calls them back. The first record registered stays in force.
#pragma once

#include "frame/brevel_export.h"
#include "hxpartdoc/mating.h"

struct PVT_view_info_s;  // the host's preview view record

using BREVEL_REG_preview_component_fn_t = void (*)(bool show, unsigned part, unsigned component, unsigned view,
                                                   double matrix[4][4], unsigned* preview, bool flag,
                                                   PVT_view_info_s** view_info, const char* name,
                                                   const char* reference_set, char* message);
using BREVEL_REG_include_ref_matrix_fn_t = void (*)(unsigned part, unsigned component, char* message,
                                                    unsigned* reference, double matrix[4][4]);
using BREVEL_REG_remove_preview_fn_t = void (*)(PVT_view_info_s* view_info);

struct BREVEL_REG_data_s {
    BREVEL_REG_preview_component_fn_t assy_preview_component;
    BREVEL_REG_include_ref_matrix_fn_t assy_include_ref_matrix;
    BREVEL_REG_remove_preview_fn_t assy_remove_preview;
};

// The mating record (CMODINT_REG_data_s) is the assembly layer's, which
// hands it over.

extern "C" {
// Keep the record unless one is kept already (a later one is ignored).
BREVEL_API void BREVEL_REG_register(const BREVEL_REG_data_s* data);
BREVEL_API void CMODINT_REG_register(const CMODINT_REG_data_s* data);
}

// Forwarders: call the registered function with the arguments unchanged.
// Called before anything was registered they do nothing (the mating
// condition answers 0), after raising the "initialized" assertion when the
// host's checking level is above zero.
BREVEL_API void BREVEL_REG_assy_preview_component(bool show, unsigned part, unsigned component, unsigned view,
                                                  double matrix[4][4], unsigned* preview, bool flag,
                                                  PVT_view_info_s** view_info, const char* name,
                                                  const char* reference_set, char* message);
BREVEL_API void BREVEL_REG_assy_include_ref_matrix(unsigned part, unsigned component, char* message,
                                                   unsigned* reference, double matrix[4][4]);
BREVEL_API void BREVEL_REG_assy_remove_preview(PVT_view_info_s* view_info);
BREVEL_API int CMODINT_REG_create_mating_condition(unsigned component, PVT_view_info_s* view_info);
