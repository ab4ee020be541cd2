// New definitions of linked and extracted objects, kept per object in the
// part model; the recorded checks of a reassociation's new source.
#include "hxmodel/extract_definitions.h"

#include <initializer_list>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxgeom/smart_object.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using hx::extract_definitions::Definition;

// Built on first use, so the registrar below and callers in other files reach a constructed table
// whatever order the statics start in.
hx::model::LoggedTable<Definition>& definitions() {
    static hx::model::LoggedTable<Definition> table;
    return table;
}

// Empties the table when the host state is reset, so definitions do not carry over to objects that
// later get the same tags.
const hx::StateRegistrar reset_definitions{"extract definitions", [] { definitions().clear(); }};

bool valid_option(int update_option) {
    return update_option == SO_update_within_modeling || update_option == SO_update_after_parent_body;
}

// Shared end of the set-definition calls. The object is checked before the option, so a null
// object with a bad option answers EXTRACT_ERR_NO_OBJECT. Source and transformation are not
// checked, since NULL_TAG is a meaningful value for both.
int store(tag_t object, int update_option, tag_t source, tag_t xform, bool takes_option) {
    if (object == NULL_TAG) return EXTRACT_ERR_NO_OBJECT;
    if (takes_option && !valid_option(update_option)) return EXTRACT_ERR_BAD_OPTION;
    // One table serves all kinds of object, keyed by tag, and a second definition replaces the
    // first as a whole. A call that takes no option stores 0, which valid_option would refuse, so
    // 0 marks such an entry.
    definitions().put(object, {takes_option ? update_option : 0, source, xform}, "extract definition");
    return 0;
}

}  // namespace

int DATUM_CSYS_set_definition(tag_t csys, tag_t source, tag_t xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), csys, source, xform);
    if (call.programmed()) return call.result<int>();
    // The final false makes store skip the option check. Passing true here would turn each call
    // into EXTRACT_ERR_BAD_OPTION, because 0 is not a valid option.
    return store(csys, 0, source, xform, false);
}

int DPLANE_extract_set_definition(tag_t datum, int update_option, tag_t source, tag_t xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), datum, update_option, source, xform);
    // A programmed answer returns before store, even when it is 0, so definition_of keeps
    // reporting what was there before. The other set-definition calls here work the same way.
    if (call.programmed()) return call.result<int>();
    return store(datum, update_option, source, xform, true);
}

int DAXIS_extract_set_definition(tag_t datum, int update_option, tag_t source, tag_t xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), datum, update_option, source, xform);
    if (call.programmed()) return call.result<int>();
    return store(datum, update_option, source, xform, true);
}

int SKET_extract_set_definition(tag_t sketch, int update_option, tag_t source, tag_t xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, update_option, source, xform);
    if (call.programmed()) return call.result<int>();
    return store(sketch, update_option, source, xform, true);
}

int POINT_extract_set_definition(tag_t point, int update_option, tag_t source, tag_t xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, update_option, source, xform);
    if (call.programmed()) return call.result<int>();
    return store(point, update_option, source, xform, true);
}

int EXTRACT_string_set_definition(FEATURE_RECORD_p_t feature, int update_option, tag_t source, tag_t xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, update_option, source, xform);
    if (call.programmed()) return call.result<int>();
    // The string is stored under its feature's tag. A null feature becomes NULL_TAG, which store
    // turns into EXTRACT_ERR_NO_OBJECT, so no separate check is needed.
    return store(feature != nullptr ? feature->Tag() : NULL_TAG, update_option, source, xform, true);
}

int ROUTE_port_extract_set_definition(tag_t port, tag_t source, tag_t xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), port, source, xform);
    if (call.programmed()) return call.result<int>();
    return store(port, 0, source, xform, false);
}

int DATUM_CSYS_set_display_scale_factor(tag_t csys, double factor) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), csys, factor);
}

logical EXTRACT_ask_has_ip_ref(FEATURE_RECORD_p_t feature) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), feature);
}

int EXTRACT_string_ask_update_order(FEATURE_RECORD_p_t feature, int* order) {
    // Cleared ahead of the recorded call, so the caller does not read an unset order whatever code
    // comes back.
    if (order != nullptr) *order = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, order);
}

int UI_PUBELM_check_tag_published_ref_set_violation(tag_t object, logical report) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), object, report);
}

int UI_PUBELM_check_set_published_ref_set_violation(Norvik::OM::Set* objects, logical report) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), objects, report);
}

logical ROUTE_port_has_stock(tag_t port) { return hx::recorded<logical>(HX_CALL_SITE(__func__), port); }
logical ROUTE_port_is_fabrication_stock_port(tag_t port) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), port);
}
logical ROUTE_port_is_terminal_port(tag_t port) { return hx::recorded<logical>(HX_CALL_SITE(__func__), port); }
logical ROUTE_port_is_multiport(tag_t port) { return hx::recorded<logical>(HX_CALL_SITE(__func__), port); }

namespace hx::extract_definitions {

// Hands out a copy, so the caller holds no pointer into a table that later edits or undo may
// change. A null `definition` is allowed and makes this a plain test for an entry.
bool definition_of(tag_t object, Definition* definition) {
    const Definition* found = definitions().find(object);
    if (found == nullptr) return false;
    if (definition != nullptr) *definition = *found;
    return true;
}

// Picks the attribute by the class of the feature's parameters and writes the object's tag into
// it. False also comes back when OM_set_tag refuses the value, not just when no attribute fits.
bool set_made_object(tag_t feature, tag_t object) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    if (parms == nullptr) return false;
    // The first attribute whose class matches decides, with subclasses counted: an extracted datum
    // plane or axis is served by the datum attribute of their common parent. An attribute whose
    // class id is still 0 is skipped, since its class has not been registered.
    for (const Norvik::OM::AttributeId* att : {&ATT_point__EXTRACT, &ATT_datum__DATUM, &ATT_sketch__SKETCH_FEATURES,
                                               &ATT_port__ROUTE})
        if (att->classId != 0 && OM_IsSubClass(parms->askClassId(), static_cast<Norvik::OM::ClassId>(att->classId)))
            return OM_set_tag(parms, *att, object) == 0;
    return false;
}

}  // namespace hx::extract_definitions
