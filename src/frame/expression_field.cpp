/*
 * Asks the host for the expression field's component type and, when that is zero, raises an
 * internal error at the caller's position.
 */
#include "frame/expression_field.h"

#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"

namespace brevel {

bool expression_field_available(const char* source, int line) {
    if (MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT) != 0) return true;
    ERROR_internal(source, line, "The host has no expression field component %s", MT_EXPRESSION_FIELD_COMPONENT);
    return false;
}

}  // namespace brevel
