// The brace-list writer of the placement rule text.
#include "udf/udfs_zv_rule_text.h"

#include <cstdio>

namespace {

// printf's %.2f of any number, however long.
std::string pick_point_text(const char* flags, const double point[3]) {
    // The first call only measures, so no number is cut off by a fixed buffer. The extra byte
    // takes the terminator that the second call writes, and pop_back drops it again. A negative
    // length, from a failed conversion, ends as an empty text.
    const int length = std::snprintf(nullptr, 0, "%s, point(%.2f,%.2f,%.2f) ", flags, point[0], point[1], point[2]);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%s, point(%.2f,%.2f,%.2f) ", flags, point[0], point[1], point[2]);
    text.pop_back();
    return text;
}

}  // namespace

bool UDFS_zv_is_list_element(const std::string& text) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\') {
                // A backslash takes the next character with it, so an escaped quote does not close
                // the literal. A backslash at the very end leaves the literal open, and the text
                // is refused.
                if (++i == text.size()) return false;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '{' || c == '}' || c == ',') {
            // Parentheses give no shelter: f(a,b) is refused for its comma, while "a,b" in quotes
            // passes. An empty text passes too.
            return false;
        }
    }
    return !quoted;
}

std::string UDFS_zv_string_literal(const std::string& text) {
    std::string literal = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') literal += '\\';
        literal += c;
    }
    return literal + "\"";
}

bool UDFS_zv_write_mapping_text(const std::vector<UDFS_zv_mapping_pair>& pairs, std::string* text) {
    // Built aside and assigned only after the last pair passed, which keeps *text untouched on a
    // refusal.
    std::string written = "{";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (!UDFS_zv_is_list_element(pairs[i].source) || !UDFS_zv_is_list_element(pairs[i].target)) return false;
        if (i > 0) written += ",";
        written += "{" + pairs[i].source + "," + pairs[i].target + "}";
    }
    *text = written + "}";
    return true;
}

bool UDFS_zv_write_placement_text(const std::vector<UDFS_zv_expression_value>& expressions,
                                  const std::vector<UDFS_zv_reference_text>& references, int layer,
                                  const std::string& mapping_text, std::string* text) {
    // One expression p1 of value 5, no reference, layer 3 and the mapping "{}" give "{ { {p1, 5}
    // }, {  },3,{} }".
    std::string written = "{ { ";
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        const UDFS_zv_expression_value& e = expressions[i];
        if (!UDFS_zv_is_list_element(e.name) || !UDFS_zv_is_list_element(e.value)) return false;
        if (i > 0) written += ",";
        written += "{" + e.name + ", " + e.value + "} ";
    }
    written += " }, { ";
    for (std::size_t i = 0; i < references.size(); ++i) {
        const UDFS_zv_reference_text& r = references[i];
        if (i > 0) written += ",";
        if (r.none) {
            written += "{ }";
            continue;
        }
        if (!UDFS_zv_is_list_element(r.rule)) return false;
        if (!r.has_pick_point) {
            written += r.rule;
            continue;
        }
        // The pick point is added after the element check because its commas are structure. Rule R
        // with the point 1, 2, 3 gives "{R,PICK_POINT, point(1.00,2.00,3.00) }".
        written += "{" + r.rule + pick_point_text(r.reversed ? ",REVERSE_DIRECTION,PICK_POINT" : ",PICK_POINT", r.point) +
                   "}";
    }
    written += " },";
    written += std::to_string(layer == -1 || layer == -2 ? 0 : layer);
    // The mapping goes in unchecked, since its own braces would fail the element check; it must
    // arrive as a complete list, as UDFS_zv_write_mapping_text writes it.
    written += "," + mapping_text + " }";
    *text = written;
    return true;
}
