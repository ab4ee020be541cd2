// The working data of a skin edit taken over from the host's mesh-surface
// feature builder, which holds the edit's state: after every change made on
// the builder the edit's own profiles, tolerances and parameter words are
// copied back from it.
#include <algorithm>
#include <cstring>

#include "hxcore/sm.h"
#include "hxfeature/cmerr.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeature/cmp_profile_edit.h"
#include "surfaces_from_curves/skin_edit.h"

void SKIN_sync_profile_with_feature_builder(unsigned builder, int slot, CMP_profile_s* profile) {
    if (profile == nullptr) return;
    CMP_profile_s* copy = nullptr;
    if (JAX_MESH_SURFACE_BUILDER_get_profile(builder, slot, &copy) != 0 || copy == nullptr) return;
    CMP_free_cmp_profile(profile);
    CMP_create_cmp_profile(profile);
    CMP_copy_cmp_profile_1(copy, profile);
    CMP_free_cmp_profile(copy);
    JAX_MESH_PROFILE_STRING_dispose(copy);
}

void SKIN_sync_data_with_feature_builder(unsigned builder, double tolerances[3], char* const texts[3],
                                         int parameters[10], CMP_profile_s profiles[5]) {
    for (int slot = 0; profiles && slot < JA_MESH_SURFACE_BUILDER_SLOTS; ++slot)
        SKIN_sync_profile_with_feature_builder(builder, slot, &profiles[slot]);
    double* values = nullptr;
    if (JA_MESH_SURFACE_BUILDER_get_tolerances(builder, 3, &values) == 0 && values && tolerances)
        std::copy(values, values + 3, tolerances);
    SM_free(values);
    SKIN_PARAMETERS_s* words = nullptr;
    if (JA_MESH_SURFACE_BUILDER_get_parameters_data(builder, &words) == 0 && words && parameters)
        std::copy(words->words, words->words + 10, parameters);
    SM_free(words);
    char** strings = nullptr;
    if (JA_MESH_SURFACE_BUILDER_get_tolerance_string(builder, 3, &strings) == 0 && strings && texts)
        for (int i = 0; i < 3; ++i)
            if (texts[i] && strings[i]) {
                // The caller's buffers hold an expression text each.
                std::strncpy(texts[i], strings[i], SKIN_TEXT_SIZE - 1);
                texts[i][SKIN_TEXT_SIZE - 1] = '\0';
            }
    SM_free(strings);
}

bool SKIN_use_current_builder(SKIN_on_builder* target, int* response) {
    target->on = true;
    target->builder = SKIN_get_feature_builder();
    if (target->builder != 0) return true;
    cmerr(JA_BUILDER_ERR_NO_BUILDER);
    *response = 2;
    return false;
}
