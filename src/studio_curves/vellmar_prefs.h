// The free-form preferences the studio tools and the modeling preferences
// share: trimmed animation during drags and the triangular preview mesh.
#pragma once

bool VELLMAR_prefs_ask_trim_anim();
bool VELLMAR_prefs_ask_tri_mesh();
void VELLMAR_prefs_set_trim_anim(bool on);
void VELLMAR_prefs_set_tri_mesh(bool on);
