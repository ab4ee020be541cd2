// Instance sets: the highlight of linear and circular feature arrays. A set
// on a sheet body shows through the feature it links to; any other set is
// highlighted as a plain feature.
#include "curves/iset_ui.h"

#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_display.h"
#include "hxmodel/iset.h"
#include "hxmodel/modl_query.h"

namespace {

struct IsetModule {
    bool registered = false;
};

IsetModule& module() {
    static IsetModule m;
    return m;
}

}  // namespace

int ISET_highlight_cb(Norvik::FEATURE_RECORD* frec, logical highlight) {
    if (SUP_is_feature_suppressed(frec)) return 0;
    const tag_t target = FREC_ask_top_target_of_frec(frec);
    if (!JQ_ENTITY_is(target)) return 0;
    int body_type = 0;
    if (KI_enbyty(target, &body_type) == 0 && body_type == JQ_BODY_TYPE_SHEET)
        return FMI_invoke_highlight(ISET_ask_master_feature(frec), highlight);
    return FMI_invoke_highlight_as_class(frec, Norvik::FEATURE_PARMSClassId, highlight);
}

void ISET_init_ui_method() {
    if (module().registered) return;
    module().registered = true;
    FMI_set_highlight(Norvik::LINEAR_ISET_PARMSClassId, &ISET_highlight_cb);
    FMI_set_highlight(Norvik::CIRCULAR_ISET_PARMSClassId, &ISET_highlight_cb);
}
