// The host's face-collector dialog of the section-string commands: the user
// picks faces for a new collector, or changes the faces of the collector
// given, and answers OK, Back or Cancel.
#pragma once

#include "hxcore/types.h"
#include "hxsteps/sc_collector.h"

// Answers the dialog's result (-2 OK, -3 Cancel, -4 Back). On OK with
// faces picked, *collector holds them: a new face collector of the work
// part (the settings' tolerances kept with it) when *collector was
// NULL_TAG, else the collector given with one face rule per picked face.
// OK without picks leaves *collector as it was. The picked faces stay
// highlighted; the caller unhighlights them. A pick that is no face is
// refused (the dialog waits on).
int CMP_select_face_collector_dialog(const char* title, const char* cue, UI_SC_data_s* settings, tag_t* collector);
