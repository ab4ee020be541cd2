// Highlights of point features (their points, in one batch) and of
// controlling features (the features they control, each as a controlled one).
#include "frame/feature_hooks_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/highlight.h"
#include "hxfeature/face_history.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/feature_parms_queries.h"

namespace {

int point_highlight(Norvik::FEATURE_RECORD* frec, logical highlight) {
    tag_t* points = nullptr;
    const int count = POINTS_ask_points(FREC_ask_parms_of_frec(frec), &points);
    brevel::ScopeExit free_points([&] { SM_free(points); });
    gt30b(count);
    // The batch is closed also when a point's highlight throws, so the
    // display is not left waiting for the rest of the batch.
    brevel::ScopeExit close_batch([] { gt30e(); });
    for (int i = 0; i < count; ++i) highlight ? gt311(points[i]) : gt310(points[i]);
    return 0;
}

int cf_highlight(Norvik::FEATURE_RECORD* frec, logical highlight) {
    int count = 0;
    FEATURE_RECORD_p_t* controlled = nullptr;
    CF_ask_top_controlled_frecs(frec, &count, &controlled);
    brevel::ScopeExit free_list([&] { SM_free(controlled); });
    for (int i = 0; i < count; ++i) FMI_invoke_highlight_as_class(controlled[i], Norvik::CFS_parmsClassId, highlight);
    return 0;
}

}  // namespace

void POINT_init_ui_method() { FMI_set_highlight(Norvik::POINTS_PARMSClassId, &point_highlight); }
void CF_init_ui_method() { FMI_set_highlight(Norvik::CF_parmsClassId, &cf_highlight); }
