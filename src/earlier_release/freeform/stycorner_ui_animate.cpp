// Styled Corner's construction update: the host rebuilds what the change
// flags name, a failure is reported with its message and the boundary
// constraints are checked once a drag has ended. The preview sheet, its
// construction curves and the trimmed blends come with the preview display.
#include "earlier_release/freeform/stycorner_ui.h"
#include "hxmodelgeom/stycorner_geometry.h"

int STYCORNER_UI_update(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    if (c == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    if (const int code = STYCORNER_update_geometry(c); code != 0) {
        STYCORNER_UI_raise_message(code, QJUI_MESSAGE_BOX_INFORMATION);
        return code;
    }
    data->topology_changed = c->topology_changed;
    data->corner_state = c->n_sides;
    STYCORNER_UI_raise_warning(c, QJUI_MESSAGE_BOX_INFORMATION);
    return 0;
}

void STYCORNER_UI_end_animation(STYCORNER_UI_data_t* data) { data->preview_hidden = false; }

void STYCORNER_UI_delete_animation(STYCORNER_UI_data_t* data) {
    STYCORNER_UI_end_animation(data);
    data->preview_face = data->preview_body = data->preview_animation = NULL_TAG;
    for (tag_t& body : data->trimmed_blends) body = NULL_TAG;
    data->edge_pair_count = 0;
}
