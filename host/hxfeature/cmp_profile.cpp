#include "hxfeature/cmp_profile.h"

#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

bool is_curve(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr) return false;
    switch (e->type) {
    case ENTITY_TYPE_LINE:
    case ENTITY_TYPE_ARC:
    case ENTITY_TYPE_CONIC:
    case ENTITY_TYPE_SPLINE:
        return true;
    default:
        return false;
    }
}

// The user's picks and answer. Picked curves accept the selection (3);
// Back, Cancel or OK answer as they are. Every pick must be a curve.
int select(const std::string& title, tag_t* selection, int* response) {
    if (selection) *selection = NULL_TAG;
    hx::journal().add_event("menu", std::vector<std::string>{title});
    const std::string waiting = "profile selection \"" + title + "\" waits for curves or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    int code = 0;
    std::vector<tag_t> curves;
    if (auto* s = dynamic_cast<hx::SelectAction*>(action.get()); s && !s->deselect) {
        for (tag_t object : s->objects)
            if (!is_curve(object)) {
                if (response) *response = 3;
                return CMP_ERR_NOT_A_CURVE;
            }
        curves = s->objects;
        code = 3;
    } else if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && a->code >= 1 && a->code <= 3) {
        code = a->code;
    } else {
        hx::user().refuse(*action, waiting);
    }
    if (response) *response = code;
    if (code == 3 && !curves.empty() && selection) {
        KI_crlist(KI_LIST_TYPE_ENTITIES, selection);
        for (tag_t c : curves) {
            KI_ptinli(*selection, c);
            gt311(c);
        }
    }
    return 0;
}

}  // namespace

int CMP_select_profiles_dialog(C_MSG_PTR title, const double tolerances[2], tag_t* selection, int* response) {
    hx::HostCall call(__func__, title, tolerances, selection, response);
    if (call.programmed()) return call.result<int>();
    return select(hx::classic::title_text(title), selection, response);
}

int CMP_select_profiles(int mode, int submode, C_MSG_PTR title, const double tolerances[2], tag_t* selection,
                        int* response) {
    hx::HostCall call(__func__, mode, submode, title, tolerances, selection, response);
    if (call.programmed()) return call.result<int>();
    return select(hx::classic::title_text(title), selection, response);
}

int CMP_set_cm_from_cmp(tag_t selection, CM_profile** profile) {
    hx::HostCall call(__func__, selection, profile);
    if (call.programmed()) return call.result<int>();
    int count = 0;
    if (profile == nullptr) return CMP_ERR_BAD_SELECTION;
    if (int status = KI_colist(selection, &count); status != 0) return status;
    auto* p = static_cast<CM_profile*>(SM_alloc(sizeof(CM_profile)));
    p->n_curves = count;
    p->curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(count > 0 ? count : 1)));
    for (int i = 0; i < count; ++i) KI_gtinli(selection, i + 1, &p->curves[i]);
    *profile = p;
    return 0;
}

int CMP_unselect_profiles(tag_t selection) {
    hx::HostCall call(__func__, selection);
    if (call.programmed()) return call.result<int>();
    int count = 0;
    if (int status = KI_colist(selection, &count); status != 0) return status;
    for (int i = 1; i <= count; ++i) {
        tag_t c = NULL_TAG;
        KI_gtinli(selection, i, &c);
        gt310(c);
    }
    return KI_delist(selection);
}

void CMP_delete_profile(CM_profile* profile) {
    hx::HostCall call(__func__, profile);
    if (profile == nullptr) return;
    SM_free(profile->curves);
    SM_free(profile);
}
