// The law extension dialog's table of its inputs, apply, laws and preview,
// and the table of entries that answer FMI_ERR_NO_METHOD (creating and
// editing also show it), which tests use to take a part away.
#include "surfaces_from_curves/ui_ext_services.h"

#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "surfaces_from_curves/ui_ext_parts.h"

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

int manage_deactivation(UI_EXT_data_t* data) { return UI_EXT__manage_gls_deactivation(data); }

constexpr UI_EXT_services_t library_table{
    UI_EXT__load_feature,           UI_EXT__validate_entities,      UI_EXT__create_feature,
    UI_EXT__edit_feature,           UI_EXT__general_law_dialog,     UI_EXT__manage_gls_activation,
    manage_deactivation,            UI_EXT__cache_start_law_values, UI_EXT__delete_laws,
    UI_EXT__begin_animation,        UI_EXT__do_animation,           UI_EXT__end_animation,
};

}  // namespace

UI_EXT_services_t& UI_EXT__services() {
    static UI_EXT_services_t table = library_table;
    return table;
}

const UI_EXT_services_t& UI_EXT__no_method_services() { return no_method_table; }
