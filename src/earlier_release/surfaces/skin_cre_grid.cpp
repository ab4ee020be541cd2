// The temporary grid a new ruled surface shows its faces with for a moment:
// the Ruled Surface dialog and the ruled menu share it.
#include "brevel_release.h"

#include "earlier_release/surfaces/skin_cre_menu.h"
#include "frame/scope_guards.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec_display.h"

int SKIN_show_temporary_grid(FEATURE_RECORD_p_t feature, int u, int v) {
    if (feature == nullptr) return 0;
    tag_t list = NULL_TAG;
    if (KI_crlist(KI_LIST_TYPE_ENTITIES, &list) != 0) return 0;
    brevel::ScopeExit delete_list([list] { KI_delist(list); });
    ui_get_feature_faces(feature, list);
    int saved_u = 0, saved_v = 0;
    QX_ask_default_face_grid_counts(&saved_u, &saved_v);
    brevel::ScopeExit restore([saved_u, saved_v] { QX_set_default_face_grid_counts(saved_u, saved_v); });
    int n = 0;
    KI_colist(list, &n);
    const DSS_TEMP_view_spec_s view{0, -3};
    int shown = 0;
    for (int i = 1; i <= n; ++i) {
        // The feature's faces come as kernel faces; the type and the grid
        // counts are the host face's.
        tag_t kernel_face = NULL_TAG;
        int type = 0;
        if (KI_gtinli(list, i, &kernel_face) != 0) continue;
        const tag_t face = qxlook(kernel_face);
        if (face == NULL_TAG || QX_face_ask_type(face, &type) != 0 || type != JQ_SURF_BSURF) continue;
        QX_set_default_face_grid_counts(u, v);
        ES_write_def_grid_counts(face);
        DSS_TEMP_display_keldon(&view, kernel_face, DISPLAY_ask_pre_sel_color(), 1, 0);
        ++shown;
        QX_set_default_face_grid_counts(saved_u, saved_v);
        ES_write_def_grid_counts(face);
    }
    delete_list.end();
    restore.end();
    return shown;
}
