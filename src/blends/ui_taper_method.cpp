// Taper registrations: the edit hook that opens an existing taper in the
// host's "UICOMP_draft" command (or refuses a draft followed by a reblend),
// the inquire hooks and the highlight of a taper's top faces.
#include "analysis/taper_inquire.h"
#include "blends/ui_taper.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_faces.h"
#include "hxmessages/messages.h"

namespace {

// Message code that ERROR_decode turns into the text shown when an edit is refused.
constexpr int kDraftWithReblend = 690031;

}  // namespace

void UI_TAPER_init_method() {
    // All three classes share one edit hook, so a change to it affects edge, face and TAPER_PARMS
    // tapers alike.
    for (Norvik::OM::ClassId cls : {Norvik::DD_taper_edges_body_parmsClassId, Norvik::DD_taper_faces_body_parmsClassId,
                                    Norvik::TAPER_PARMSClassId})
        FMI_set_do_edit_dialog(cls, UI_TAPER__edit_draft_feature);
    FMI_set_inquire(Norvik::DD_taper_body_parmsClassId, UI_TAPER__inquire_body_taper);
    FMI_set_highlight(Norvik::DD_taper_body_parmsClassId, UI_TAPER__highlight_top_faces);
    FMI_set_inquire(Norvik::TAPER_PARMSClassId, UI_TAPER__inquire_taper_faces);
}

// The outcome travels through *response, while the return value is 0 on both paths.
int UI_TAPER__edit_draft_feature(Norvik::FEATURE_RECORD* frec, int* response) {
    // This test must come before UIFW_edit_command, so a refused draft never opens the command;
    // the caller gets -3 instead.
    if (TAPER_frec_of_draft_with_reblend(frec)) {
        const char* lines[] = {ERROR_decode(kDraftWithReblend)};
        mtInformationDialog("Draft", lines, 1, false, nullptr);
        *response = -3;
        return 0;
    }
    *response = UIFW_edit_command("UICOMP_draft", frec, nullptr);
    return 0;
}

int UI_TAPER__highlight_top_faces(Norvik::FEATURE_RECORD* frec, logical on) {
    // Leaves before anything is allocated, for highlighting and unhighlighting alike.
    if (SUP_ask_suppress_frec(frec) || ISET_is_an_initial_master_frec(frec)) return 0;
    int count = 0;
    // Declared outside the try so that both the handler and the normal exit can free the array.
    tag_t* faces = nullptr;
    try {
        FREC_ask_top_faces(frec, &count, &faces);
        for (int i = 0; i < count; ++i) {
            const tag_t face = qxlook(faces[i]);
            // A face that qxlook resolves to NULL_TAG is skipped without ending the loop: with
            // three faces and the second null, the first and third are still processed.
            if (face == NULL_TAG) continue;
            if (on)
                DSS_HILT_highlight_object(face);
            else
                DSS_HILT_unhighlight_object(face);
        }
    } catch (...) {
        // Frees the array before rethrowing, since the exception bypasses the SM_free below.
        SM_free(faces);
        throw;
    }
    SM_free(faces);
    return 0;
}
