// Writing the Bridge dialog's data into an existing bridge feature: faces
// and edges as references, edge flags, continuity, side strings, type, the
// two values as expressions and the wall magnitudes; then the feature is
// marked for update.
#include <vector>

#include "hxcore/om_object.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxmodel/divide.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/feat_dialogs.h"
#include "hxuihelp/exp_ui.h"
#include "surfaces_from_curves/bridgesrf_ui.h"

namespace {

using Parms = Norvik::BRIDGESRF_feature_parms;

Parms* parms_of(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::BRIDGESRF_feature_parmsClassId)) return nullptr;
    return static_cast<Parms*>(parms);
}

// The walls in the feature's order: the two primary faces, then the side faces.
std::vector<const BRIDGESRF_wall_s*> walls_of(const BRIDGESRF_data_s* d) {
    std::vector<const BRIDGESRF_wall_s*> walls{&d->primary[0], &d->primary[1]};
    for (const BRIDGESRF_wall_s& side : d->side)
        if (side.face != NULL_TAG && static_cast<int>(walls.size()) < Parms::max_faces) walls.push_back(&side);
    return walls;
}

struct References {
    std::vector<tag_t> faces, edges;
};

// Every face and edge reference the feature will keep, or the code of the
// first that cannot be had. Nothing is changed before all are known.
int resolve_references(const std::vector<const BRIDGESRF_wall_s*>& walls, References* refs) {
    for (const BRIDGESRF_wall_s* wall : walls) {
        const tag_t fref = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(wall->face));
        if (fref == NULL_TAG) return BRIDGESRF_ERR_FACE_REF;
        refs->faces.push_back(fref);
    }
    for (const BRIDGESRF_wall_s* wall : walls) {
        const tag_t eref =
            wall->edge != NULL_TAG ? EREF_ask_eref_of_edge(ES_solid_ask_keldon_tag(wall->edge)) : wall->eref;
        if (eref == NULL_TAG) return BRIDGESRF_ERR_EDGE_REF;
        refs->edges.push_back(eref);
    }
    return 0;
}

void clear_old_walls(Parms* p, FEATURE_RECORD_p_t frec) {
    for (int i = 0; i < p->face_count && i < Parms::max_faces; ++i) {
        p->fref[i] = NULL_TAG;
        if (i < p->n_eref && p->eref[i] != NULL_TAG) CMP_delete_snapshot(p->eref[i], frec);
        p->eref[i] = NULL_TAG;
        p->e_index[i] = 0;
        p->continuity[i] = 0;
    }
}

// Unlinks and deletes the feature's side strings; which of the two went.
void drop_old_strings(Parms* p, FEATURE_RECORD_p_t frec, bool deleted[2]) {
    CM_profile** slots[2] = {&p->cmp1, &p->cmp2};
    for (int s = 0; s < 2; ++s) {
        deleted[s] = *slots[s] != nullptr;
        if (!deleted[s]) continue;
        CM_profile* old = *slots[s];
        CMP_fix_up_links(CMP_UNLINK, frec, old);
        *slots[s] = nullptr;
        CMP_delete_profile(1, frec, old);
    }
}


}  // namespace

int BRIDGESRF_UI_update_feature(BRIDGESRF_UI_data_t* ui) {
    BRIDGESRF_data_s* d = ui->data;
    if (d->frec == nullptr) {
        BRIDGESRF_set_data_from_frec(ui->feature, d);
        d->frec = ui->feature;
        d->mode = BRIDGESRF_MODE_EDIT;
    }
    FEATURE_RECORD_p_t frec = d->frec;
    Parms* p = parms_of(frec);
    if (p == nullptr) return BRIDGESRF_ERR_FACE_REF;

    const std::vector<const BRIDGESRF_wall_s*> walls = walls_of(d);
    References refs;
    if (const int code = resolve_references(walls, &refs); code != 0) return code;

    Norvik::OM::OM__log(p);
    clear_old_walls(p, frec);
    bool deleted[2] = {false, false};
    drop_old_strings(p, frec, deleted);
    brevel::bridgesrf::store_side_strings(ui);
    BRIDGESRF_set_type(d);

    const int faces = static_cast<int>(walls.size());
    p->bridge_type = d->type;
    p->face_count = faces;
    p->n_fref = p->n_eref = p->n_e_index = p->n_continuity = faces;
    for (int i = 0; i < faces; ++i) {
        p->fref[i] = refs.faces[static_cast<std::size_t>(i)];
        p->eref[i] = refs.edges[static_cast<std::size_t>(i)];
        p->e_index[i] = walls[static_cast<std::size_t>(i)]->edge_direction;
        p->continuity[i] = walls[static_cast<std::size_t>(i)]->continuity;
    }
    p->cmp1 = d->side_strings[0];
    p->cmp2 = d->side_strings[1];
    for (int s = 0; s < 2; ++s)
        if (CM_profile* kept = s == 0 ? p->cmp1 : p->cmp2) CMP_fix_up_links(deleted[s] ? CMP_RELINK : CMP_LINK, frec, kept);

    int result = 0;
    const tag_t part = CONTEXT_ask_work_part();
    for (int v = 0; v < 2; ++v) {
        char text[64] = {};
        EXP_format_value(d->values[v], text);
        result = EXP_UI_edit_exp(part, p->expressions[v], text);
    }
    p->magnitudes[0] = d->magnitudes[0];
    p->magnitudes[1] = d->magnitudes[1];
    DSS_REFRSH_refresh_display();
    MODL_unhighlight_frec(frec);
    DIM_FEAT_delete_all();
    DSS_clear_attention_display();
    UPDATE_log_object_to_update(FREC_ask_feature_tag(frec));
    return result;
}
