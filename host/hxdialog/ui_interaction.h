// Interactions a menubar action runs in: a special interaction while a
// command is active (with the display's special function), else an
// exception interaction. Begin and end are paired (recorded).
#pragma once

int UI_begin_special_interaction();
int UI_end_special_interaction();
int UI_begin_exception_interaction();
int UI_end_exception_interaction();
int DSS_ATTN_enter_special_function();
int DSS_ATTN_exit_special_function();
