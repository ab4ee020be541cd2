// The least form of the instance-parameters edit: it answers that no
// method serves it.
#include "feature_editing/instance_edit.h"

#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"

void instance_dialog(Norvik::FEATURE_RECORD*, Norvik::UICOMP_iset*, int* response, int* error) {
    CMERR_print_error(FMI_ERR_NO_METHOD);
    if (response) *response = FMI_ERR_NO_METHOD;
    if (error) *error = FMI_ERR_NO_METHOD;
}
