#include "hxmodel/datum.h"

int UI_DATUM_CONSTR_edit_datum_plane(FEATURE_RECORD_p_t frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }
logical DATUM_is_frec_a_dplane(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical DATUM_is_frec_a_daxis(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
int DATUM_plane_edit_menu(FEATURE_RECORD_p_t frec, int option) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec, option); }
int DATUM_axis_edit_menu(FEATURE_RECORD_p_t frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }
int DATUM_convert_to_fixed_datum(FEATURE_RECORD_p_t frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }
logical DATUM_CONSTR_use_new_datum() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
logical DATUM_CSYS_is_linked(Norvik::FEATURE_PARMS* parms) { return hx::recorded<logical>(HX_CALL_SITE(__func__), parms); }
int UI_DATUM_CSYS_construct_on_demand(int mode, logical flag, FEATURE_RECORD_p_t frec, int* result) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, flag, frec, result);
}
