// Curve on surface, the creation run: the menu entry that opens the curve-on-
// surface dialog on no feature. The user picks a face, draws curves on it
// and edits their points; each return to Select Surface makes the curves
// drawn so far a feature under an undo mark of its own, and OK makes the
// last one.
#include "brevel_release.h"

#ifdef BREVEL_EARLIER_RELEASE

#include "curves/cos_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxdialog/mt.h"
#include "hxmodel/xfm_object.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxundo/undo.h"

namespace {
constexpr int kAfterUndo = 3, kAnyMark = -2, kAnyVisibility = 2;
}  // namespace

int COS_UI_init_schema() {
    return Norvik::COS_listClassId != 0 && Norvik::COS_undo_dataClassId != 0 ? 0 : OM_ERR_UNKNOWN_CLASS;
}

void COS_info_dialog() {
    COS_dlg_data_s dlg{};
    int callback_id = 0;
    UNDO_QJ_register_misc_cb(kAfterUndo, kAnyMark, kAnyVisibility, &COS_misc_undo_cb, &dlg, &callback_id);
    brevel::ScopeExit unregister([&] { UNDO_QJ_unregister_misc_cb(callback_id); });
    dlg.edit_mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Curve on Surface");
    COS_creation_run_s run;
    dlg.creation_run = &run;
    brevel::ScopeExit show_finished([&run, &dlg] {
        if (dlg.edit_mark) run.finished_marks.push_back(dlg.edit_mark);  // the last feature's, when it was made
        brevel::end_each(run.finished_marks,
                         [](int mark) { UNDO_QJ_set_mark_visibility(mark, "Curve on Surface", UNDO_QJ_visible); });
    });
    QJUI_selection_s selection{};
    try {
        for (int status : {BC_init_schema(), BCA_init_schema(), COS_UI_init_schema()})
            if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "curve-on-surface schemas not initialised");
        dlg.settings = &COS_settings();
        dlg.mode = COS_MODE_SELECT_SURFACE;
        dlg.editing = 0;
        dlg.selection = &selection;
        COS_init_feature(&dlg);
        int code = 0;
        COS_run_dialog(&dlg, &code);
        if (dlg.lists) COS_close_feature(&dlg);
        if (!run.failed && (code == MT_OK_RESPONSE || code == MT_CANCEL_RESPONSE)) show_finished.release();
    } catch (...) {
        // The feature being made goes back to its mark; those made before stay.
        try {
            if (dlg.lists) COS_close_feature(&dlg);
            if (dlg.edit_mark) {
                UNDO_QJ_undo_to_mark(dlg.edit_mark, "Curve on Surface");
                UNDO_QJ_delete_mark(dlg.edit_mark, "Curve on Surface");
                dlg.edit_mark = 0;
            }
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        throw;
    }
}

#endif
