// Combined Projection: a curve from two curve strings, each projected along
// its own vector. Features of the newer version are edited by the host's
// own command; older ones in the library's four-step classic dialog, which
// the earlier release also creates them with.
#pragma once

#include "brevel_release.h"

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/cproj_cmb.h"
#include "hxsteps/ui_steps.h"

// The dialog's record, reached from the engine's string UI record.
struct CPROJ_CMB_UI_data_t {
    CPROJ_CMB_data_s* data;
    int first_method;  // brevel::curves::cproj_cmb::VectorMethod of item 10
    double first_stored[3];
    int second_method;  // of item 11
    double second_stored[3];
    int arrow_label;  // the temporary arrow's display label, 0 when none
};

namespace brevel::curves::cproj_cmb {

enum VectorMethod {
    kNormalToPlane, kSpecifiedVector, kSpecifyNewVector, kXcAxis, kYcAxis, kZcAxis, kSelectedDatumAxis
};
enum Step { kFirstString, kSecondString, kFirstVector, kSecondVector };
enum Item {
    kFrameBegin = 7, kFirstLabel, kSecondLabel, kFirstVectorItem, kSecondVectorItem, kFrameEnd, kCurveFitItem,
    kMaxDegreeItem, kMaxSegmentsItem, kEditItemCount, kSeparator = kEditItemCount, kAssociativeItem, kInputItem,
    kCreateItemCount
};

// The OK check: true when apply may run; else the failing step (the item
// is always -1) and the message.
bool validate(UI_STEPS_data_p engine, int* step, int* item, const char** message);
// The apply: 0 or an error code (671270 / 671271 for a string that is not
// planar under "Normal to Plane of Curves").
int apply(UI_STEPS_data_p engine);
CPROJ_CMB_UI_data_t& dialog_of(UI_STEPS_data_p engine);

}  // namespace brevel::curves::cproj_cmb

extern "C" BREVEL_API void CPROJ_CMB_init_ui_method();
#ifdef BREVEL_EARLIER_RELEASE
// The earlier release's menu entry: creates combined projections in the
// classic dialog, starting from the choices of the last run.
extern "C" BREVEL_API void CPROJ_CMB_create_ui();
#endif
// The classic dialog on the record: edit mode when it names a feature.
// *status is the engine's result plus 5 (1 Back, 2 Cancel, 3 OK); returns it.
int CPROJ_CMB_UI_dialog(CPROJ_CMB_data_s* data, int* status);
// The edit hook: the host command for the newer version, else the classic
// dialog; the feature is logged for update unless the dialog was cancelled.
int CPROJ_CMB_UI_edit_hook(Norvik::FEATURE_RECORD* frec, int* status);
