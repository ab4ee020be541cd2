// The single-face dialog context and the surface-analysis dialog that shape
// dialogs keep open on the face they reshape; each begin pairs with its end.
#pragma once

#include "hxcore/types.h"

int DDAO_UI_int_begin_single(tag_t face);
int DDAO_UI_int_end_single();
int msao_ui_begin_dlg(tag_t face);
int msao_ui_end_dlg();
