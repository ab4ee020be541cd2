// The placement rule text a rule-language component receives instead of a
// placed feature: a brace list of the expression values, the references
// with their pick points, the target layer and the mapped objects. The text
// grows as needed, and an element that would break the brace structure (an
// unquoted brace or comma, an open quote) is refused, never spliced in.
#pragma once

#include <string>
#include <vector>

struct UDFS_zv_expression_value {
    std::string name;
    std::string value;
};

struct UDFS_zv_reference_text {
    std::string rule;            // the target's rule text
    bool has_pick_point = false;
    double point[3] = {};
    bool reversed = false;       // the pick point's direction is reversed
    bool none = false;           // no object: written "{ }" (the edit's journal)
};

struct UDFS_zv_mapping_pair {
    std::string source;  // rule texts of the two objects
    std::string target;
};

// Whether the text can stand as one element of a brace list: no brace or
// comma outside a double-quoted literal, every literal closed (a backslash
// escapes the next character inside it).
bool UDFS_zv_is_list_element(const std::string& text);
// The text as a rule string literal: in double quotes, with quotes and
// backslashes escaped.
std::string UDFS_zv_string_literal(const std::string& text);

// "{{source,target},...}", "{}" for no pair. False (text untouched) when an
// object's rule text is no list element.
bool UDFS_zv_write_mapping_text(const std::vector<UDFS_zv_mapping_pair>& pairs, std::string* text);
// The whole placement text; the layer -1 and -2 (Original, Work) are
// written as 0. False (text untouched) when a name or value is no list
// element.
bool UDFS_zv_write_placement_text(const std::vector<UDFS_zv_expression_value>& expressions,
                                  const std::vector<UDFS_zv_reference_text>& references, int layer,
                                  const std::string& mapping_text, std::string* text);
