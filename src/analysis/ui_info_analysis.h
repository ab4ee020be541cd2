// The Analysis menu: the host's menubar calls one button callback for every
// entry and hands it the entry's code through the button's client data.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mb.h"

// Starts the analysis of the entry whose code `client_data` points to (an
// int): the face analysis, the spline and B-surface information, a host
// analysis command, or the classic analyses for every other code. Runs it to
// its end; the command's own response is dropped.
extern "C" BREVEL_API void bcb_Info_Analysis(int button, void* client_data, MB_callback_info_t* info);
