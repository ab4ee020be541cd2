// Whether a later feature has modified a face in a way the toolbox must not
// edit under it: an offset, a taper or a body scale newer than the face's
// own feature.
#include <cstdio>

#include "frame/scope_guards.h"
#include "hxcore/om_class.h"
#include "hxcore/sm.h"
#include "hxfeature/face_history.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/hole_edit.h"
#include "hxmodelcore/taper.h"
#include "sheet_editing/editf_face_toolbox.h"

namespace {

bool is_modifying_class(Norvik::FEATURE_PARMS* parms) {
    if (parms == nullptr) return false;
    const Norvik::OM::ClassId cls = parms->ClassId();
    return OM_IsSubClass(cls, Norvik::OFFSET_PARMSClassId) || OM_IsSubClass(cls, Norvik::TAPER_PARMSClassId) ||
           OM_IsSubClass(cls, Norvik::DD_scale_body_parmsClassId);
}

}  // namespace

bool ui_editf_face_modified_later(FEATURE_RECORD_p_t frec, tag_t face, char name[EDITF_FEATURE_NAME_SIZE]) {
    name[0] = '\0';
    if (frec == nullptr || face == NULL_TAG) return false;
    const int stamp = FREC_ask_time_stamp(frec);
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    const int status = CM_ask_frecs_of_face(face, &count, &frecs);
    brevel::ScopeExit free_frecs([&frecs] { SM_free(frecs); });
    if (status != 0) return false;
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        if (!FREC_search_greater_time_stamp(FREC_ask_feature_tag(frecs[i]), stamp)) continue;
        if (!is_modifying_class(FREC_ask_parms_of_frec(frecs[i]))) continue;
        char* proper = get_proper_feature_name(frecs[i]);
        std::snprintf(name, EDITF_FEATURE_NAME_SIZE, "%s", proper ? proper : "");
        SM_free(proper);
        found = true;
    }
    return found;
}
