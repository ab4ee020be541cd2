// Deleting a form-feature dialog's temporary preview body.
#include "sheet_editing/ui_feat_temp_body.h"

#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxpartdoc/update.h"
#include "hxsteps/feat_dialogs.h"

void UI_FEAT_delete_temp_body(tag_t* kernel_body, tag_t* body, bool delete_dimensions) {
    if (kernel_body == nullptr || body == nullptr) return;
    if (*kernel_body != NULL_TAG) {
        if (delete_dimensions) DIM_FEAT_delete_all();
        // The displayed body goes through the update, which takes its kernel
        // body with it; a kernel body without a display is deleted directly.
        if (JQ_ENTITY_is(*kernel_body) && *body != NULL_TAG) {
            UPDATE_log_entity_to_delete(*body);
            UPDATE_do_delete_no_update();
        }
        if (JQ_ENTITY_is(*kernel_body)) KI_delent(*kernel_body);
    }
    *kernel_body = NULL_TAG;
    *body = NULL_TAG;
}
