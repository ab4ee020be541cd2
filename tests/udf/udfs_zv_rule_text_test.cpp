// The placement rule text: the worked text exactly, its brace structure as
// a small parser reads it back, and elements that would break it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "udf/udfs_zv_entry.h"
#include "udf/udfs_zv_rule_text.h"

namespace {

// A brace list read back: a node is a list of nodes or a leaf text (spaces
// around elements dropped; quoted literals kept whole).
struct Node {
    // Quotes and backslashes of a literal stay in the leaf, so a test can compare it directly with
    // the value that was written.
    std::string leaf;
    std::vector<Node> items;
    bool list = false;
};

// Text of spaces alone gives "", because substr from npos would throw. In "  a b " the first kept
// index is 2 and the last is 4, so "a b" comes back with its inner space.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Parses from text[at]; false for a text that is no brace list.
bool parse(const std::string& text, std::size_t& at, Node& node) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && text[at] == '{') {
        node.list = true;
        ++at;
        // Leaves at the closing brace, at the end of the text or at a bad item. An item that
        // consumes nothing is an empty leaf and fails, so the loop cannot stand still.
        for (;;) {
            while (at < text.size() && text[at] == ' ') ++at;
            if (at >= text.size()) return false;
            // The brace is consumed here, so the caller goes on behind the nested list.
            if (text[at] == '}') return ++at, true;
            Node item;
            if (!parse(text, at, item)) return false;
            node.items.push_back(item);
            while (at < text.size() && text[at] == ' ') ++at;
            // The comma is optional to this reader, so it proves the nesting but not the
            // punctuation; the worked text compared character by character covers that.
            if (at < text.size() && text[at] == ',') ++at;
        }
    }
    std::string leaf;
    bool quoted = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        // Outside quotes a comma or brace ends the leaf. Parentheses have no meaning here, so
        // point(1.00,2.00,3.00) is read as three leaves, the first being "point(1.00".
        if (!quoted && (c == '{' || c == '}' || c == ',')) break;
        // Inside quotes the backslash is kept and the character after it is appended below without
        // being looked at, so \" does not close the literal.
        if (c == '\\' && quoted && at + 1 < text.size()) leaf += text[at++];
        else if (c == '"') quoted = !quoted;
        leaf += text[at];
    }
    node.leaf = trimmed(leaf);
    // A quote left open has swallowed the rest of the text, braces included, and an empty leaf is
    // a missing element, as in "{,a}". Either one fails the whole parse.
    return !quoted && !node.leaf.empty();
}

// Spaces may follow the root, but a leftover such as a second '}' means the braces do not balance.
bool parse_all(const std::string& text, Node& root) {
    std::size_t at = 0;
    return parse(text, at, root) && trimmed(text.substr(at)).empty();
}

// r1 has no pick point and is written bare; r2 has one and becomes a braced list.
std::vector<UDFS_zv_reference_text> worked_references() {
    UDFS_zv_reference_text picked{"r2", true, {1, 2, 3}, false};
    return {{"r1"}, picked};
}

TEST(ZvRuleText, WorkedPlacementTextExactlyAndItsStructure) {
    std::string mapping;
    ASSERT_TRUE(UDFS_zv_write_mapping_text({{"a", "b"}}, &mapping));
    std::string text;
    ASSERT_TRUE(UDFS_zv_write_placement_text({{"len", "10"}, {"wid", "5"}}, worked_references(), 0, mapping, &text));
    EXPECT_EQ(text, "{ { {len, 10} ,{wid, 5}  }, { r1,{r2,PICK_POINT, point(1.00,2.00,3.00) } },0,{{a,b}} }");
    Node root;
    ASSERT_TRUE(parse_all(text, root)) << text;
    ASSERT_EQ(root.items.size(), 4u);
    ASSERT_EQ(root.items[0].items.size(), 2u);
    EXPECT_EQ(root.items[0].items[1].items[1].leaf, "5");
    ASSERT_EQ(root.items[1].items.size(), 2u);
    EXPECT_EQ(root.items[1].items[0].leaf, "r1");
    EXPECT_EQ(root.items[1].items[1].items[2].leaf, "point(1.00");
    EXPECT_EQ(root.items[2].leaf, "0");
    EXPECT_EQ(root.items[3].items[0].items[1].leaf, "b");
}

TEST(ZvRuleText, EmptyPartsLayerCodesAndReversedPick) {
    std::string mapping, text;
    ASSERT_TRUE(UDFS_zv_write_mapping_text({}, &mapping));
    EXPECT_EQ(mapping, "{}");
    // Both negative layers come out as 0, while 12 is written as it is. One string serves all the
    // passes, so comparing the whole text also shows that a call replaces what was there.
    for (const auto& [layer, written] : std::vector<std::pair<int, std::string>>{{-1, "0"}, {-2, "0"}, {12, "12"}}) {
        ASSERT_TRUE(UDFS_zv_write_placement_text({}, {}, layer, mapping, &text));
        EXPECT_EQ(text, "{ {  }, {  }," + written + ",{} }");
    }
    UDFS_zv_reference_text reversed{"r", true, {0, 0, 0}, true};
    ASSERT_TRUE(UDFS_zv_write_placement_text({}, {reversed}, 0, mapping, &text));
    EXPECT_NE(text.find("{r,REVERSE_DIRECTION,PICK_POINT, point(0.00,0.00,0.00) }"), std::string::npos) << text;
}

// A text longer than any fixed buffer, with points of any size.
TEST(ZvRuleText, LongTextsGrow) {
    std::vector<UDFS_zv_expression_value> expressions(200, {"parameter_name", "1234567890.5"});
    // With two decimals 1e300 takes 301 digits before the point. The reference still reads back as
    // five leaves: the object, PICK_POINT and the three pieces of the point.
    UDFS_zv_reference_text far{"HostPointer(7)", true, {1e300, -1e300, 0}, false};
    std::string text;
    ASSERT_TRUE(UDFS_zv_write_placement_text(expressions, {far}, 3, "{}", &text));
    EXPECT_GT(text.size(), 2048u);
    Node root;
    ASSERT_TRUE(parse_all(text, root));
    EXPECT_EQ(root.items[0].items.size(), 200u);
    EXPECT_EQ(root.items[1].items[0].items.size(), 5u);
}

// A value with a brace or quote goes in only as a closed literal, which
// reads back whole; anything else is refused and leaves the text as it was.
TEST(ZvRuleText, ValuesThatWouldBreakTheBracesAreRefusedLiteralsRoundTrip) {
    struct Case {
        std::string value;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{"10", true},
                                           {UDFS_zv_string_literal("a}b"), true},
                                           {UDFS_zv_string_literal("say \"hi\" \\ there"), true},
                                           {UDFS_zv_string_literal("x,{y}"), true},
                                           {"a}b", false},
                                           {"1,2", false},
                                           {"\"open", false},
                                           {"{x}", false}}) {
        std::string text = "before";
        EXPECT_EQ(UDFS_zv_write_placement_text({{"v", c.value}}, {}, 0, "{}", &text), c.accepted) << c.value;
        if (!c.accepted) {
            EXPECT_EQ(text, "before");
            continue;
        }
        Node root;
        ASSERT_TRUE(parse_all(text, root)) << text;
        EXPECT_EQ(root.items[0].items[0].items[1].leaf, c.value);
    }
    // Names are held to the same rule as values. Both refused calls get the same string, so
    // "before" at the end shows that neither wrote to it.
    std::string mapping = "before";
    EXPECT_FALSE(UDFS_zv_write_mapping_text({{"a}", "b"}}, &mapping));
    EXPECT_FALSE(UDFS_zv_write_placement_text({{"na,me", "1"}}, {}, 0, "{}", &mapping));
    EXPECT_EQ(mapping, "before");
}

TEST(ZvEntry, AnEntryIsFoundByItsNameOrItsFolderIgnoringCase) {
    // "holes" must pass over "Holesaw", which merely starts with it, and find index 1 by the
    // folder before the slash. "hole" is a prefix of two entries and matches neither.
    char other[] = "Holesaw", counterbore[] = "Holes/Counterbore", slot[] = "SLOT";
    char* names[] = {other, counterbore, slot};
    struct Case {
        const char* name;
        int found;
    };
    for (const Case& c : std::vector<Case>{{"holes", 1}, {"HOLESAW", 0}, {"slot", 2}, {"hole", -1}, {"", -1}})
        EXPECT_EQ(UDFS_zv_find_entry(c.name, names, 3), c.found) << c.name;
}

}  // namespace
