// Identifiers of the host components that can stand as items of an item
// dialog (`MT_ask_component_type` answers their item kinds).
#pragma once

// An expression field: a value typed as an expression.
inline constexpr const char* MT_EXPRESSION_FIELD_COMPONENT = "{88D5BDB4-AE12-4c78-899F-126CE128F256}";
// An expression text shown with its formula.
inline constexpr const char* MT_EXPRESSION_TEXT_COMPONENT = "{B5EB9B15-859C-4491-BD79-FCA9E3B9F748}";
