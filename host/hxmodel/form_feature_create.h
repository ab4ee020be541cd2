// The host's create functions of the groove and slot form features, as the
// classic groove and slot menus call them with the texts the user typed.
#pragma once

// (three dimension texts, out: the new feature's status)
using GROOVE_create_fn_t = int (*)(char* text1, char* text2, char* text3, int* status);
// (four dimension texts, out: the new feature's status)
using SLOT_create_fn_t = int (*)(char* text1, char* text2, char* text3, char* text4, int* status);

int ui_create_rect_groove(char* text1, char* text2, char* text3, int* status);
int ui_create_ball_groove(char* text1, char* text2, char* text3, int* status);
int ui_create_u_groove(char* text1, char* text2, char* text3, int* status);

int ui_create_rect_slot(char* text1, char* text2, char* text3, char* text4, int* status);
int ui_create_ball_slot(char* text1, char* text2, char* text3, char* text4, int* status);
int ui_create_u_slot(char* text1, char* text2, char* text3, char* text4, int* status);
int ui_create_t_slot(char* text1, char* text2, char* text3, char* text4, int* status);
int ui_create_dove_tail_slot(char* text1, char* text2, char* text3, char* text4, int* status);
