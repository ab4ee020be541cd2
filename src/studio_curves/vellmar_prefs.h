// The free-form preferences the studio tools, the free-form toolbar and the
// modeling preferences share: trimmed animation during drags, the triangular
// preview mesh and the preview resolution shown in the toolbar's combo.
#pragma once

#include "frame/brevel_export.h"

struct MB_callback_info_t;

bool VELLMAR_prefs_ask_trim_anim();
bool VELLMAR_prefs_ask_tri_mesh();
void VELLMAR_prefs_set_trim_anim(bool on);
void VELLMAR_prefs_set_tri_mesh(bool on);
// Selects the entry of the current preview resolution in the registered combo.
void VELLMAR_prefs_update_preview_combo();
// Shows or hides the skeleton grid of the current product.
void vellmar_update_grid_pref_toolbar(int on);

extern "C" {
// The toolbar's preview-resolution combo: declared at start-up, registered
// and unregistered with the toolbar.
BREVEL_API void VELLMAR_init_preview_resolution_combo();
BREVEL_API void VELLMAR_register_preview_resolution_combo();
BREVEL_API void VELLMAR_unregister_preview_resolution_combo();
// The menubar toggles and the object-display action.
BREVEL_API int VELLMAR_prefs_trim_anim(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API int VELLMAR_prefs_tri_mesh(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API int VELLMAR_prefs_asso_ff(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API int VELLMAR_prefs_show_grid(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API int VELLMAR_prefs_obj_disp(int button, void* client_data, MB_callback_info_t* info);
// Sets the toggles from the preferences when the application starts.
BREVEL_API void VELLMAR_prefs_init_internal();
}
