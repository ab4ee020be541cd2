#include "hxmodel/modifysrf.h"

int MODIFYSRF_replace_face(tag_t face, BSURF_DATA* surface, int* status) {
    // Succeeds unless the test programs a status (out 2) or a result.
    if (status) *status = 0;
    hx::HostCall call(__func__, face, surface, status);
    return call.result<int>(status ? *status : 0);
}

int ABC_edit_point_ui(FEATURE_RECORD_p_t frec, int* status, int* result) {
    return hx::recorded<int>(__func__, frec, status, result);
}
