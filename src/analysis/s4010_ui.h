// Deviation checking: how far a curve, edge or face deviates from another
// at sample points. The user picks the check type, the objects and the
// check parameters in the classic menus; the host samples them into a
// scratch file, and the report shows the deviations and lists them.
#pragma once

#include "frame/brevel_export.h"

// The whole command; *response (output only, may be null) is 2 when it ends.
BREVEL_API void s4010_ui(int* response);

// The object and parameter screens. On entry a non-zero *response starts
// at the check-type menu, 0 at the parameters with the objects kept; on
// return 1 means ready to compute, 2 ended. *report_option is the option
// the parameters' alternative answer toggles.
void s4011_ui(int* response, int* report_option);

// The report loop over the check points of the result file: *response 0
// after Back, 2 after Cancel.
void s4010_report(int* response, int* report_option);

// The Report dialog: the distance and angle thresholds (texts read as
// expressions) and the report option. Answers the dialog's response plus 5
// (OK 3, Cancel 2, Back 1).
int s4010_ask_report_options(double thresholds[2], int* report_option);
