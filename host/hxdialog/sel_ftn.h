// The modelling application's classic selection prompts, with or without a
// menu of entries beside the pick. Each takes a title record ("Title*Cue")
// and answers in *response: 5 for a pick (the object, left highlighted, in
// *selected, and where it was picked in pick_point when asked), 6 + k for
// menu entry k (from 0), else 1 Back, 2 Cancel or 3 OK. A pick is asked of
// the classic selection mask and pick filter (hxdialog/gt.h) and of the
// prompt's own type where it has one. The option words are the host's and
// journaled as given. Each returns 0, or 1 for a null response.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/gt.h"

int sel_ftn_select_with_menu(C_MSG_PTR title, C_MSG_PTR entries, int* response, tag_t* selected);
// The same with the host's selection option word (journaled as given).
int sel_ftn_select_with_menu(C_MSG_PTR title, C_MSG_PTR entries, int options, int* response, tag_t* selected);
int sel_ftn_select_with_menu_x(C_MSG_PTR title, C_MSG_PTR entries, int options, int* response, tag_t* selected,
                               double pick_point[3]);
int sel_ftn_select_no_menu_x(C_MSG_PTR title, int options, int* response, tag_t* selected, double pick_point[3]);
// One object of the host type and subtype (-1: any subtype); `second` is a
// second message record (null for none), `scope`, `mode` and `detail` the
// host's selection words.
int sel_ftn_select_single_face(C_MSG_PTR title, C_MSG_PTR second, int scope, int mode, int type, int subtype,
                               int detail, int* response, tag_t* face);
// One body of the host type (70: a solid or sheet body, not a face or edge of it).
int sel_ftn_select_single_body(C_MSG_PTR title, int type, int options, int* response, tag_t* body);
