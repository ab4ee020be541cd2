// The module toolkit: stored reference prompts, the filters their codes
// imply, the prefix/suffix rules, the running suffix and the message table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/text.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfcm_util.h"

namespace {

// A host text owned by the test.
struct Text {
    // A null string gives a null text, so a nullptr in a case table reaches the tested function as
    // an absent prefix or suffix, not as an empty one. Each Text frees its own pointer when it
    // goes out of scope, so keep it a local and pass on only its text member.
    explicit Text(const char* s) : text(s ? TEXT_create_string(s) : nullptr) {}
    ~Text() { TEXT_free(text); }
    TEXT_s* text;
};

// Null is written as "<null>" so that an absent text and an empty one stay apart in the
// expectations: "Hole~~~~7" must give the name "", while plain "Hole" must give no name at all.
std::string string_of(const TEXT_s* text) { return text ? TEXT_ask_string(text) : "<null>"; }

class UdfcmUtilTest : public HostTest {};

TEST_F(UdfcmUtilTest, StoredPromptsDecodeIntoPromptNameAndCode) {
    struct Case {
        const char* stored;
        const char* prompt;
        const char* name;
        int code;
    } cases[] = {
        {"Hole~~FACE1~~4", "Hole", "FACE1", 4},
        {"~~FACE1~~4", "~~FACE1", "FACE1", 4},  // the leading separator stays with the prompt
        {"Hole", "Hole", "<null>", -1},
        {"Hole~~", "Hole~~", "<null>", -1},     // a separator at the very end is part of the prompt
        {"Hole~~FACE1", "Hole", "FACE1", -1},   // no code
        {"Hole~~FACE1~~", "Hole", "FACE1", -1},
        {"Hole~~~~7", "Hole", "", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The decoder takes a writable char*, so each case works on its own std::string copy and
        // not on the literal.
        std::string stored = c.stored;
        TEXT_s* prompt = nullptr;
        TEXT_s* name = nullptr;
        int code = -1;
        UDFCM__UTIL_decode_prompt(stored.data(), &prompt, &name, &code);
        EXPECT_EQ(string_of(prompt), c.prompt);
        EXPECT_EQ(string_of(name), c.name);
        EXPECT_EQ(code, c.code);
        TEXT_free(prompt);
        TEXT_free(name);
    }
}

// A name that is not null on entry holds back both name and code: the stored FACE1 and 4 are
// dropped for KEPT and 9, while the prompt is replaced all the same. A caller that wants all three
// parts must pass the name in as null.
TEST_F(UdfcmUtilTest, ANameAlreadySetKeepsItsNameAndCode) {
    std::string stored = "Hole~~FACE1~~4";
    TEXT_s* prompt = TEXT_create_string("old");
    TEXT_s* name = TEXT_create_string("KEPT");
    int code = 9;
    UDFCM__UTIL_decode_prompt(stored.data(), &prompt, &name, &code);
    EXPECT_EQ(string_of(prompt), "Hole");
    EXPECT_EQ(string_of(name), "KEPT");
    EXPECT_EQ(code, 9);
    TEXT_free(prompt);
    TEXT_free(name);
}

TEST_F(UdfcmUtilTest, EncodedPromptsNeverExceedTheirBuffer) {
    FixturePart part("prompts");
    // The object's type decides the code at the end of the encoded string. Type 2 with subtype 0
    // has selection code 8, the same pair that EntityTypesGiveTheirSelectionCode checks, hence
    // "~~8" below.
    const tag_t point = hx::entity::create_object(part.tag(), 2, 0);
    struct Case {
        const char* prompt;
        int length;
        const char* expected;
    } cases[] = {
        {"Hole", UDFCM_PROMPT_BUFFER, "Hole~~FACE1~~8"},
        {"Hole", 12, "Hole~~FACE1"},  // the code does not fit and is left off
        {"Hole", 7, "Hole~~"},        // nor does the name
        {"Hole", 5, "Hole"},          // the prompt is cut to length - 1
        {"Holes", 5, "Hole"},
    };
    // Length counts the terminator, and a part goes in whole or not at all, save the prompt
    // itself. "Hole~~FACE1" is 11 characters and just fits 12, "Hole~~" is 6 and fits 7, and at
    // length 5 "Holes" loses its last letter.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prompt) + " in " + std::to_string(c.length));
        Text prompt(c.prompt);
        Text name("FACE1");
        char* encoded = nullptr;
        UDFCM__UTIL_encode_prompt(point, prompt.text, name.text, c.length, &encoded);
        ASSERT_NE(encoded, nullptr);
        EXPECT_STREQ(encoded, c.expected);
        // The block has the full length asked for, even where the string in it is shorter: at
        // UDFCM_PROMPT_BUFFER the text takes only 14 characters and its terminator.
        EXPECT_EQ(SM_length(encoded), static_cast<std::size_t>(c.length));
        SM_free(encoded);
    }
    Text prompt("Hole");
    char* encoded = nullptr;
    // Length 1 would leave room for the terminator alone, so no string is made and the pointer
    // stays null; there is nothing to free.
    UDFCM__UTIL_encode_prompt(point, prompt.text, nullptr, 1, &encoded);
    EXPECT_EQ(encoded, nullptr);
}

TEST_F(UdfcmUtilTest, CodesGiveTheirFilterTriples) {
    using Triples = std::vector<std::vector<int>>;
    const Triples curves{{3, -1, 0}, {5, -1, 0}, {6, -1, 0}, {9, -1, 0}};
    // The full list is the filters of codes 2 to 8 laid end to end, code 2 already holding the
    // curves of code 1. That is why {70, 0, 0} stands twice, once for code 5 and once for code 6.
    // The comparison is by position, so the order counts too. Code 0 and the unknown code 42 both
    // get this list.
    const Triples all{{3, -1, 0},  {5, -1, 0},  {6, -1, 0},   {9, -1, 0},   {134, -1, 0}, {70, -1, 1},
                      {70, -1, 20}, {70, 0, 0},  {70, 0, 0},   {196, -1, 0}, {197, -1, 0}, {2, 0, -1}};
    Triples sketch = curves;
    sketch.push_back({134, -1, 0});
    struct Case {
        int code;
        Triples triples;
    } cases[] = {
        {0, all},          {1, curves},   {2, sketch},   {3, {{70, -1, 1}}},
        {4, {{70, -1, 20}}}, {5, {{70, 0, 0}}}, {6, {{70, 0, 0}}}, {7, {{196, -1, 0}, {197, -1, 0}}},
        {8, {{2, 0, -1}}}, {42, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SEL_filter_triple_s* triples = nullptr;
        // The start values match no expected answer, so an output left unwritten shows up: a count
        // of -1 yields an empty list, and a mode of 0 is not 3.
        int count = -1;
        int mode = 0;
        UDFCM__UTIL_ask_triple_for_opt(c.code, &triples, &count, &mode);
        Triples got;
        for (int i = 0; i < count; ++i) got.push_back({triples[i].type, triples[i].subtype, triples[i].detail});
        EXPECT_EQ(got, c.triples);
        EXPECT_EQ(mode, 3);
        SM_free(triples);
    }
}

TEST_F(UdfcmUtilTest, EntityTypesGiveTheirSelectionCode) {
    // Each row is type, subtype and expected code. Type 70 is the one type listed with several
    // subtypes, and there the subtype decides: 3, 2 and 0 give codes 3, 4 and 5. The codes are
    // those of the filter test above, but not every row mirrors it: 186 gives code 6, whose filter
    // asks for type 70. Type 205 gives 0, the code for the full list.
    const int cases[][3] = {{3, 0, 1}, {9, 0, 1},   {134, 0, 2}, {70, 3, 3},  {70, 2, 4}, {70, 0, 5},
                            {186, 0, 6}, {196, 0, 7}, {197, 0, 7}, {2, 0, 8}, {205, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(UDFCM__UTIL_code_of_entity(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
}

TEST_F(UdfcmUtilTest, PartNamesPassThePrefixAndSuffixRule) {
    struct Case {
        const char* name;
        const char* prefix;
        const char* suffix;
        int valid;
    } cases[] = {
        {"PRE_bracket_SUF", "PRE", "_SUF", 1},
        {"PRE_bracket", "PRE", nullptr, 1},
        {"PRE_SUF_bracket", "PRE", "_SUF", 0},  // the suffix in the middle
        {"XPRE_bracket_SUF", "PRE", "_SUF", 0},
        {"PRE", "PRE", "PRE", 0},               // a suffix as long as the name
        {"PRE_bracket_SUF", "", "_SUF", 0},     // no prefix
        {"", "PRE", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text prefix(c.prefix);
        Text suffix(c.suffix);
        Text name(c.name);
        // The first argument says where the name is read from: 0 takes the C string, 1 the host
        // text. The other one is passed as null each time, and both ways must give the same
        // verdict.
        EXPECT_EQ(UDFCM__UTIL_is_prefix_suffix_valid(0, nullptr, c.name, prefix.text, suffix.text), c.valid);
        EXPECT_EQ(UDFCM__UTIL_is_prefix_suffix_valid(1, name.text, nullptr, prefix.text, suffix.text), c.valid);
    }
    Text prefix("PRE");
    // "PRE_x" has the prefix and needs no suffix, so it is the selector 2 that makes this call
    // answer 0.
    EXPECT_EQ(UDFCM__UTIL_is_prefix_suffix_valid(2, nullptr, "PRE_x", prefix.text, nullptr), 0);
}

TEST_F(UdfcmUtilTest, CharactersAndFileNamePartsAreChecked) {
    struct Case {
        const char* text;
        bool blanks;
        const char* extra;
        bool valid;
    } cases[] = {
        {"abc_1", false, "_", true}, {"abc 1", false, "_", false}, {"abc 1", true, "", true},
        {"a-b", false, "_", false},  {"", false, nullptr, true},
    };
    // Letters and digits pass by themselves, blanks only with the flag, and other characters only
    // when the extra string lists them: "a-b" fails because "_" is the only extra. An empty text
    // passes even with a null extra string.
    for (const Case& c : cases) EXPECT_EQ(UDFCM__UTIL_check_str_validity(c.text, c.blanks, c.extra), c.valid) << c.text;
    EXPECT_FALSE(UDFCM__UTIL_check_str_validity(nullptr, true, nullptr));

    // Either slash, and two dots in a row anywhere in the text, make it unfit, since they have a
    // meaning in a path. An empty part is fit, so an absent prefix or suffix can be checked the
    // same way.
    const std::pair<const char*, bool> parts[] = {{"NEW", true},       {"", true},       {"a/b", false},
                                                  {"..", false},       {"x..y", false},  {"a\\b", false},
                                                  {"_01", true}};
    for (const auto& [text, fit] : parts) EXPECT_EQ(UDFCM__UTIL_is_file_name_part(text), fit) << text;
}

// The running suffix after `set`, then after one increment.
struct SuffixCase {
    const char* start;
    // An empty string here means that no suffix is left after the increment.
    const char* next;
    bool information;
};

TEST_F(UdfcmUtilTest, TheRunningSuffixCountsUp) {
    // The number keeps its width, so "_019" becomes "_020". A carry out of the digits takes the
    // place of the character before them: "_99" becomes "100", still three characters. "9" has no
    // such place, so the suffix is cleared with a message. "_x" ends in no digit and is cleared
    // without one.
    const SuffixCase cases[] = {
        {"_09", "_10", false}, {"_019", "_020", false}, {"_5", "_6", false},
        {"9", "", true},       {"_99", "100", false},   {"_x", "", false},
    };
    for (const SuffixCase& c : cases) {
        SCOPED_TRACE(c.start);
        Text start(c.start);
        UDFCM__UTIL_set_ModuleSuffix_info(start.text);
        // The journal keeps its entries from case to case, so only the difference across this one
        // increment is compared.
        const std::size_t before = journal().count("mtStatusArea");
        UDFCM__UTIL_increment_ModuleSuffix();
        TEXT_s* suffix = nullptr;
        UDFCM__UTIL_ask_ModuleSuffix_info(&suffix);
        EXPECT_EQ(string_of(suffix), c.next[0] ? c.next : "<null>");
        TEXT_free(suffix);
        EXPECT_EQ(journal().count("mtStatusArea") - before, c.information ? 1u : 0u);
        if (c.information) { EXPECT_EQ(hx::messages::status_text(), "Information: Suffix cannot be incremented."); }
    }
}

TEST_F(UdfcmUtilTest, AnOverlongSuffixIsCutToItsBuffer) {
    // The text is 302 characters long, far over what is taken, so no part of it becomes the
    // running suffix.
    const std::string long_suffix = "_" + std::string(300, '0') + "7";
    Text start(long_suffix.c_str());
    UDFCM__UTIL_set_ModuleSuffix_info(start.text);
    TEXT_s* suffix = nullptr;
    UDFCM__UTIL_ask_ModuleSuffix_info(&suffix);
    EXPECT_EQ(suffix, nullptr);
    TEXT_free(suffix);
    // With nothing taken, neither counting up nor restoring may bring a suffix into being.
    UDFCM__UTIL_increment_ModuleSuffix();
    UDFCM__UTIL_restore_ModuleSuffix_info();
    UDFCM__UTIL_ask_ModuleSuffix_info(&suffix);
    EXPECT_EQ(suffix, nullptr);
}

// A suffix is taken only whole (the saved suffix keeps 135 characters), and
// counted up only while the new one fits its 132: cut, either would lose the
// number at its end.
TEST_F(UdfcmUtilTest, ALongSuffixIsTakenAndCountedOnlyWhole) {
    struct Case {
        std::size_t length;
        bool taken;
        bool counted;
    };
    const Case cases[] = {
        {131, true, true},   {132, true, true},   {133, true, false},
        {134, true, false},  {135, true, false},  {136, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Three characters are set aside for "_07", so the whole is exactly c.length long.
        // Counting up turns 7 into 8 without a carry, which keeps the length the same and leaves
        // the limit as the only reason to refuse.
        const std::string typed = std::string(c.length - 3, 'x') + "_07";
        Text start(typed.c_str());
        UDFCM__UTIL_set_ModuleSuffix_info(start.text);
        TEXT_s* suffix = nullptr;
        UDFCM__UTIL_ask_ModuleSuffix_info(&suffix);
        EXPECT_EQ(string_of(suffix), c.taken ? typed : "<null>");
        TEXT_free(suffix);
        // The pointer was just freed; it is set to null so that a query that finds no suffix
        // cannot leave the old address to be read below.
        suffix = nullptr;
        const std::size_t before = journal().count("mtStatusArea");
        UDFCM__UTIL_increment_ModuleSuffix();
        UDFCM__UTIL_ask_ModuleSuffix_info(&suffix);
        const std::string next = typed.substr(0, typed.size() - 1) + "8";
        EXPECT_EQ(string_of(suffix), c.counted ? next : "<null>");
        TEXT_free(suffix);
        suffix = nullptr;
        // A message belongs only to a suffix that was there and could not be counted. At 133
        // characters it is cleared with one message; at 136 there was none to count, so the status
        // area stays silent.
        const bool refused_count = c.taken && !c.counted;
        EXPECT_EQ(journal().count("mtStatusArea") - before, refused_count ? 1u : 0u);
        if (!c.taken) continue;
        // The saved suffix gives the typed one back whole.
        UDFCM__UTIL_restore_ModuleSuffix_info();
        UDFCM__UTIL_ask_ModuleSuffix_info(&suffix);
        EXPECT_EQ(string_of(suffix), typed);
        TEXT_free(suffix);
    }
}

TEST_F(UdfcmUtilTest, UpdatingCountsOnlyForTheRememberedModule) {
    // The toolkit keeps the address of this local, not just its value:
    // UDFCM__UTIL_set_ModulePartTag further down writes NULL_TAG through it.
    tag_t module_part = 4711;
    char part_name[] = "mods/PRE_bracket_01.prt";
    char module_name[] = "BRACKET";
    UDFCM__UTIL_update_ModulePartTag_ptr(&module_part, part_name, module_name);
    Text start("_01");
    UDFCM__UTIL_set_ModuleSuffix_info(start.text);

    char other_name[] = "OTHER";
    UDFCM__UTIL_update_ModuleSuffix_info(part_name, other_name);
    TEXT_s* suffix = nullptr;
    UDFCM__UTIL_ask_ModuleSuffix_info(&suffix);
    EXPECT_EQ(suffix, nullptr) << "another module clears the suffix";
    // Clearing touches only the running suffix. The saved "_01" is brought back first, so that the
    // update for the remembered module has a number to count up to "_02".
    UDFCM__UTIL_restore_ModuleSuffix_info();
    UDFCM__UTIL_update_ModuleSuffix_info(part_name, module_name);
    UDFCM__UTIL_ask_ModuleSuffix_info(&suffix);
    EXPECT_EQ(string_of(suffix), "_02");
    // Counting up leaves the saved suffix alone too, so a second restore gives "_01" again and not
    // "_02".
    UDFCM__UTIL_restore_ModuleSuffix_info();
    UDFCM__UTIL_ask_ModuleSuffix_info(&suffix);
    EXPECT_EQ(string_of(suffix), "_01");
    TEXT_free(suffix);

    char* name = UDFCM__UTIL_ask_ModulePartName();
    EXPECT_STREQ(name, part_name);
    SM_free(name);
    EXPECT_FALSE(UDFCM__UTIL_is_ModulePartTag_NULL_TAG());
    UDFCM__UTIL_set_ModulePartTag(NULL_TAG);
    EXPECT_EQ(module_part, NULL_TAG);
    EXPECT_TRUE(UDFCM__UTIL_is_ModulePartTag_NULL_TAG());
    // The remembered address is dropped before module_part goes out of scope; otherwise a later
    // call could write to a dead local.
    UDFCM__UTIL_update_ModulePartTag_ptr(nullptr, nullptr, nullptr);
}

TEST_F(UdfcmUtilTest, MessageActionsReachTheirPlace) {
    // The first two arguments pick the message by row and index, the third says where it goes.
    // Here action 1 writes to the status area and action 2 to the prompt area.
    UDFCM__UTIL_my_msgs(2, 11, 1, 0, nullptr, nullptr);
    EXPECT_EQ(hx::messages::status_text(), "Information: Suffix cannot be incremented.");
    UDFCM__UTIL_my_msgs(3, 6, 2, 0, nullptr, nullptr);
    EXPECT_EQ(hx::messages::prompt_text(), "Enter a New Reference Prompt.");

    char* variable = SM_string_copy("old");
    // Action 0 replaces a string variable, so it is given the address of the char* itself, cast to
    // char*. Passing the string would have its characters taken for a pointer.
    UDFCM__UTIL_my_msgs(5, 0, 0, 0, reinterpret_cast<char*>(&variable), nullptr);
    EXPECT_STREQ(variable, "No library found.");
    UDFCM__UTIL_my_msgs(4, 0, 0, 0, reinterpret_cast<char*>(&variable), nullptr);
    EXPECT_EQ(variable, nullptr) << "the empty entry gives no string";

    TEXT_s* slot = TEXT_create_string("old");
    // Action 3 copies the message out. With the fourth argument 1 it fills the text slot, with 0
    // the character buffer, as in the calls below.
    UDFCM__UTIL_my_msgs(1, 2, 3, 1, nullptr, &slot);
    EXPECT_EQ(string_of(slot), "Module's Name : ");
    TEXT_free(slot);

    char buffer[133] = "untouched";
    UDFCM__UTIL_my_msgs(2, 99, 3, 0, buffer, nullptr);
    EXPECT_STREQ(buffer, "untouched") << "an index outside its row copies nothing";
    // Row 7 and action 9 only have to return without harm; the copy after them shows that the
    // table still answers as before.
    UDFCM__UTIL_my_msgs(7, 0, 1, 0, nullptr, nullptr);
    UDFCM__UTIL_my_msgs(0, 0, 9, 0, nullptr, nullptr);
    UDFCM__UTIL_my_msgs(2, 2, 3, 0, buffer, nullptr);
    EXPECT_STREQ(buffer, "Prefix: ");

    char part[] = "PRE_%s_bracket";
    UDFCM__UTIL_my_msgs(6, 1, 4, 0, part, nullptr);
    ASSERT_FALSE(hx::system_log().empty());
    EXPECT_EQ(hx::system_log().back(), "Part Name: PRE_%s_bracket\n") << "the user's text is not a format";

    // Each of the four calls below opens a dialog that waits for the user, so four answers are
    // queued beforehand, one apiece.
    hx::user().answer(1).answer(1).answer(1).answer(1);
    UDFCM__UTIL_my_msgs(5, 12, 6, 0, nullptr, nullptr);
    UDFCM__UTIL_my_msgs(2, 12, 5, 0, nullptr, nullptr);
    char error[] = "Module part tag is NULL TAG.";
    // Index 99 picks no table entry here; the text passed in is what the error dialog shows.
    UDFCM__UTIL_my_msgs(0, 99, 7, 0, error, nullptr);
    UDFCM__UTIL_my_msgs(4, 1, 8, 0, nullptr, nullptr);
    const auto shown = journal().named("message");
    // This must be an ASSERT, because the lines below index the four entries directly.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[0].has_leading_fields({"information", "Message", "Unable to Rename Module part files."}))
        << shown[0].text();
    EXPECT_TRUE(shown[1].has_leading_fields(
        {"information", "Information", "Renaming information specifies an existing part name."}))
        << shown[1].text();
    EXPECT_TRUE(shown[2].has_leading_fields({"error", "Error", "Module part tag is NULL TAG."})) << shown[2].text();
    EXPECT_TRUE(shown[3].has_leading_fields(
        {"warning", "Warning", "Modified parts in session. Any modifications will be lost after storing module parts."}))
        << shown[3].text();
}

TEST_F(UdfcmUtilTest, StateRemembersEditDataAndFlags) {
    // Each call stores its argument and answers the value held before. The second call therefore
    // gives back 3 and also leaves the state at 0 again.
    EXPECT_EQ(UDFCM_UTIL_ask_edit_response(3), 0);
    EXPECT_EQ(UDFCM_UTIL_ask_edit_response(0), 3);
    // While this flag is set, updates of the module part and of the suffix are both ignored: the
    // tag 12 is not remembered, and "_1" never becomes the running suffix.
    UDFCM__UTIL_set_ModuleCopyUsed(true);
    tag_t part = 12;
    char name[] = "frozen.prt";
    UDFCM__UTIL_update_ModulePartTag_ptr(&part, name, name);
    EXPECT_TRUE(UDFCM__UTIL_is_ModulePartTag_NULL_TAG()) << "frozen while module copy is used";
    Text suffix("_1");
    UDFCM__UTIL_set_ModuleSuffix_info(suffix.text);
    TEXT_s* running = nullptr;
    UDFCM__UTIL_ask_ModuleSuffix_info(&running);
    EXPECT_EQ(running, nullptr);
    UDFCM__UTIL_set_ModuleCopyUsed(false);
    EXPECT_TRUE(UDFCM__UTIL_ask_undo_ok(true, true));
    EXPECT_TRUE(UDFCM__UTIL_ask_undo_ok(false, false));
}

TEST_F(UdfcmUtilTest, ObjectsAreHighlightedInOneSeriesAndOrderedByTheirFeatures) {
    FixturePart part("objects");
    const tag_t body = part.solid(2);
    const tag_t first = part.feature(Norvik::BLOCK_PARMSClassId, "FIRST", {body});
    const tag_t point = hx::entity::create_point(part.tag(), {0, 0, 0});
    const tag_t second = part.feature(Norvik::BLOCK_PARMSClassId, "SECOND", {});
    // The array mixes a plain entity and a feature on purpose. The point goes through
    // DSS_HILT_highlight_object and the feature through FMI_invoke_highlight, and both must fall
    // inside one series of changes. With two objects there is no single entity to answer, hence
    // NULL_TAG.
    tag_t both[] = {point, first};
    EXPECT_EQ(UDFCM__UTIL_highlight_objects(both, 2, 1), NULL_TAG);
    EXPECT_TRUE(DSS_HILT_is_highlighted(point));
    EXPECT_TRUE(journal().has_subsequence(
        {"DSS_ATTR_begin_series_of_changes", "DSS_HILT_highlight_object", "FMI_invoke_highlight",
         "DSS_ATTR_end_series_of_changes"}));
    UDFCM__UTIL_unhighlight_objects(both, 2, 1);
    EXPECT_FALSE(DSS_HILT_is_highlighted(point));
    tag_t one[] = {point};
    EXPECT_EQ(UDFCM__UTIL_highlight_objects(one, 1, 0), point) << "one object answers its entity";
    UDFCM__UTIL_unhighlight_objects(one, 1, 0);

    // The features are handed over against their order of creation, so an array left unsorted
    // fails both checks.
    tag_t features[] = {second, first};
    UDFCM__UTIL_sort_tags(features, 2);
    EXPECT_EQ(features[0], first);
    EXPECT_EQ(features[1], second);
}

}  // namespace
