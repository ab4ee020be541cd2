// The law extension dialog's calls into the parts not yet in the library:
// each answers FMI_ERR_NO_METHOD; creating and editing the feature also show
// it, so an OK or Apply the library cannot carry out is never taken for done.
#include "surfaces_from_curves/ui_ext_services.h"

#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"

namespace {

int no_method(UI_EXT_data_t*) { return FMI_ERR_NO_METHOD; }
int no_method_shown(UI_EXT_data_t*) {
    CMERR_print_error(FMI_ERR_NO_METHOD);
    return FMI_ERR_NO_METHOD;
}
int no_method_validate(UI_EXT_data_t*, int, int) { return FMI_ERR_NO_METHOD; }
int no_method_law(UI_EXT_data_t*, int) {
    CMERR_print_error(FMI_ERR_NO_METHOD);
    return FMI_ERR_NO_METHOD;
}
int no_method_activation(int, UI_EXT_data_t*) { return FMI_ERR_NO_METHOD; }

constexpr UI_EXT_services_t no_method_table{
    no_method,          no_method_validate, no_method_shown, no_method_shown,
    no_method_law,      no_method_activation, no_method,     no_method,
    no_method,          no_method,            no_method,     no_method,
};

}  // namespace

UI_EXT_services_t& UI_EXT__services() {
    static UI_EXT_services_t table = no_method_table;
    return table;
}

const UI_EXT_services_t& UI_EXT__no_method_services() { return no_method_table; }
