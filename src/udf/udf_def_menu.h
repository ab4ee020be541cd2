// The classic definition menu of a user-defined feature and the parameter
// dialog of a placed one, both on the host's classic message menus.
#pragma once

#include "hxfeature/frec.h"

// The classic definition menu; *response 1 or 2 when the definition was
// abandoned, else it is to be filed (4).
void UDF_def_menu(int* response);
// The input-parameter step of the classic menu: the host's parameters are
// read, asked slot by slot and written back.
void udf_def_input_parms(int* response);
