// Reads and writes the host's free-form animation preferences.
#include "studio_curves/vellmar_prefs.h"

#include "hxmodel/modl_prefs.h"

bool VELLMAR_prefs_ask_trim_anim() {
    int on = 0;  // the host may write nothing
    JAX_MODL_PREFS_get_enable_trimmed_animation(&on);
    return on != 0;
}

bool VELLMAR_prefs_ask_tri_mesh() {
    int on = 0;
    JAX_MODL_PREFS_get_use_triangular_mesh(&on);
    return on != 0;
}

void VELLMAR_prefs_set_trim_anim(bool on) { JA_MODL_PREFS_set_enable_trimmed_animation(on); }
void VELLMAR_prefs_set_tri_mesh(bool on) { JA_MODL_PREFS_set_use_triangular_mesh(on); }
