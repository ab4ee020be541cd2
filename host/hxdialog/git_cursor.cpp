/*
 * Forwards both setters' arguments to hx::recorded under their own names, returning its answer.
 */
#include "hxdialog/git_cursor.h"

#include "standin/host_call.h"

int GIT_set_cursor(QJUI_selection_s* selection, int cursor) { return hx::recorded<int>(HX_CALL_SITE(__func__), selection, cursor); }
int GIT_enable_drag_crayon(int on) { return hx::recorded<int>(HX_CALL_SITE(__func__), on); }
