// Reading and releasing the crown data of an N-sided surface feature.
#include "sheet_editing/nsidecrown_data.h"

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxeval/evcrv.h"

// Reads the crown record of an N-sided surface feature and takes it apart again. The scope guards
// fire in reverse order: after the evaluable curve go the second curve, the further curves with
// their list, the boundary, the faces, the texts and at last the record holding the pointers.
void nsidecrown_free_data(NCROWN_data_t* data) {
    if (data == nullptr) return;
    // Every piece goes even when one release raises: the record last.
    brevel::ScopeExit free_record([data] { SM_free(data); });
    brevel::ScopeExit free_texts([data] { SM_free(data->tolerance_texts); });
    brevel::ScopeExit free_faces([data] { SM_free(data->faces); });
    brevel::ScopeExit free_boundary([data] { SM_free(data->boundary); });
    brevel::ScopeExit free_further([data] {
        brevel::ScopeExit free_list([data] { SM_free(data->further_curves); });
        for (int i = 0; i < data->n_further_curves; ++i)
            if (data->further_curves != nullptr && data->further_curves[i] != nullptr)
                evcrvf(data->further_curves[i]);
    });
    brevel::ScopeExit free_second([data] {
        if (data->second_curve != nullptr) evcrvf(data->second_curve);
    });
    if (data->evaluable_curve != nullptr) evcrvf(data->evaluable_curve);
}

NsidecrownData nsidecrown_read_data(FEATURE_RECORD_p_t feature, int* error) {
    NCROWN_data_t* data = nullptr;
    int code = 0;
    NSIDECROWN_populate_parm(feature, &data, &code);
    // The code is only passed on; a record that came with an error is still wrapped, and so
    // released.
    if (error != nullptr) *error = code;
    return NsidecrownData(data);
}
