// The Edit Freeform feature: creating it for an edited surface (offering a
// new body when the face cannot take the surface) and editing it again.
#include <cstring>
#include <utility>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/face_sheet.h"
#include "hxmodel/modifysrf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "sheet_editing/editff_command.h"

namespace {

constexpr const char* create_mark = "Edit Freeform Create Frec";
// The host's code of a feature that cannot be edited again.
constexpr int cannot_edit = 670077;

// The record of one creation attempt. It borrows the tolerance texts and
// owns the surface once it was handed in; the texts are cleared before the
// record goes.
struct CreationRecord {
    MODIFYSRF_data_t* data = nullptr;
    ~CreationRecord() { release(); }
    void release() {
        if (data == nullptr) return;
        data->texts = nullptr;
        MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &data);
    }
};

bool user_wants_new_body() {
    mtPromptArea("Confirm Operation");
    static const char* const lines[] = {"Unable to replace the original face.", "Do you want to create a new body?"};
    static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
    return mtInformationDialog("Edit Freeform", lines, 2, false, &yes_no) == -2;
}

}  // namespace

void editff_create_frec(int new_body, int option, tag_t kernel_face, BSURF_DATA* bsurf, Norvik::FEATURE_RECORD** frec,
                        int* error) {
    *frec = nullptr;
    *error = 0;
    // The surface is handed over: freed here until a record owns it, on
    // every way out (an error answered or thrown).
    brevel::ScopeExit free_surface([&bsurf] {
        if (bsurf != nullptr) ev4350(std::exchange(bsurf, nullptr));
    });
    MODIFYSRF_text_pair_t texts{};
    EXP_format_value(srfc1.distance_tolerance, texts[0]);
    EXP_format_value(srfc1.angle_tolerance, texts[1]);
    for (;;) {
        CreationRecord record;
        if (int code = MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &record.data); code != 0) {
            *error = code;
            return;
        }
        MODIFYSRF_data_t& data = *record.data;
        data.surface = std::exchange(bsurf, nullptr);
        data.type = MODIFYSRF_TYPE_EDIT_FREEFORM;
        data.edit_option = option;
        data.create_as_new = new_body;
        data.reserved = 0;
        data.texts = &texts;
        data.face = kernel_face;
        JQ_FACE_ask_body(kernel_face, &data.body);

        const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, create_mark);
        MODIFYSRF_create_frec(&data, frec, error);
        if (*error != 0 && !new_body && user_wants_new_body()) {
            UNDO_QJ_undo_to_mark(mark, create_mark);
            UNDO_QJ_delete_mark(mark, create_mark);
            bsurf = std::exchange(data.surface, nullptr);  // the retry hands it in again
            new_body = 1;
            *error = 0;
            continue;
        }
        UNDO_QJ_delete_mark(mark, create_mark);
        return;
    }
}

int MODIFYSRF_2_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    MODIFYSRF_data_t* data = nullptr;
    int error = 0;
    // The record goes back from the moment the host hands it over, until
    // `finish` below takes it.
    brevel::ScopeExit free_record([&] { MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &data); });
    MODIFYSRF_populate_parm(frec, 1, &data, &error);
    const tag_t face = error == 0 && data != nullptr ? qxlook(data->face) : NULL_TAG;
    if (face == NULL_TAG) {
        MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &data);
        *response = -4;
        static const char* const line[] = {"Could not edit surface"};
        mtMessage(MT_MESSAGE_ERROR, line, 1);
        return cannot_edit;
    }
    free_record.release();
    tag_t temp_body = NULL_TAG, sheet_face = NULL_TAG;
    // Every way out gives back the temporary body, the animation, the record
    // and the original face, each even when another fails.
    brevel::ScopeExit finish([&] {
        brevel::end_all(
            [&] {
                if (temp_body != NULL_TAG) CM_update_add_unattached_body_to_delete(temp_body);
            },
            [&] { ANIMBB_notify_end_animation(face); },
            [&] { MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &data); },
            [] { set_editff_original_face(NULL_TAG); });
    });
    editff_set_fit_version(data->version);
    const int mode = editff_feature_extraction_mode();
    set_editff_original_face(face);
    int changed = 0;
    const int result =
        editff_edit_face(data->face, face, data->edit_option, &temp_body, &sheet_face, &changed, 1, nullptr, nullptr);
    if (result == EDITFF_PASS_CANCEL)
        *response = -3;
    else if (result == EDITFF_PASS_BACK && (error != 0 || !changed))
        *response = -4;
    else
        *response = -2;
    if (*response == -2 && sheet_face != NULL_TAG && error == 0) {
        BSURF_DATA* surface = bs_full_rec_face(ES_solid_ask_keldon_tag(sheet_face), mode, data->surface_tolerance, &error);
        if (error == 0) {
            ev4350(data->surface);
            data->surface = surface;
            MODIFYSRF_set_parms(frec, data, 1, &error);
            if (error == 0) UPDATE_log_object_to_update(frec->Tag());
        }
    }
    finish.end();
    return error;
}
