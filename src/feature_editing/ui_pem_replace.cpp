// The reparenting entry of linked and copied features: the Replacement
// Assistant, then the update log of what it reparented.
#include "feature_editing/ui_pem_replace.h"

#include "hxfeature/fmi.h"
#include "hxpartdoc/update.h"

namespace {

constexpr int kRefused = -4;

bool one_object_and_one_parent(int n_objs, const tag_t* objs, int n_new_parents, const tag_t* new_parents) {
    return n_objs == 1 && n_new_parents == 1 && objs != nullptr && new_parents != nullptr && objs[0] != NULL_TAG &&
           new_parents[0] != NULL_TAG;
}

}  // namespace

int UI_PEM_replace_object(int n_objs_being_reparented, const tag_t* objs_being_reparented, int n_new_parents,
                          const tag_t* new_parents) {
    // The assistant matches one feature to one new parent; without them
    // there is nothing to reparent and nothing may change.
    if (!one_object_and_one_parent(n_objs_being_reparented, objs_being_reparented, n_new_parents, new_parents))
        return kRefused;
    if (UI_PEM_dialog == nullptr) return FMI_ERR_NO_METHOD;
    const int response = UI_PEM_dialog(n_objs_being_reparented, objs_being_reparented, n_new_parents, new_parents);
    for (int k = 0; k < n_objs_being_reparented; ++k) UPDATE_log_entity_changed(objs_being_reparented[k]);
    return response;
}
