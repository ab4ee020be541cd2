// The model checker engine of the stand-in: its mark point, steps and
// hooks, the configuration file written and read back or refused, the
// results in each sort order, its memory after a host error, bad input, and
// its session lines.
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxpartdoc/part.h"
#include "hxvalidation/vdac_engine.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "support/session_file.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Every value of a configuration that a file keeps, as one text.
std::string cfg_values(const VDAC_cfg_s& cfg) {
    // The tests below take two configurations as equal when these texts are equal. A field missing
    // here could be lost in a write, read or copy without any of them noticing.
    std::string out = "flags " + std::to_string(cfg.flags) + " size " + std::to_string(cfg.file_size) + "\n";
    for (int c = 0; c < 4; ++c) {
        const hx::checker::ClassTable* table = hx::checker::class_table(c);
        // The integer flag decides which member of the value is read. Both branches convert to
        // double, so one format serves both, and 17 significant digits keep any two different
        // doubles apart in the text.
        auto add = [&](const VDAC_item_s* item) {
            char text[80];
            std::snprintf(text, sizeof text, " %u:%.17g", item->flags,
                          (item->flags & VDAC_ITEM_INTEGER) ? item->value.integer : item->value.real);
            out += text;
        };
        out += "class " + std::to_string(c);
        for (int k = 0; k < table->item_count; ++k) add(hx::checker::block_item(&cfg, c, k));
        for (int k = 0; k < table->param_count; ++k) add(hx::checker::block_param(&cfg, c, k));
        for (unsigned word : cfg.sel_criteria[c].words) out += " " + std::to_string(word);
        out += "\n";
    }
    out += "switches " + std::to_string(cfg.curve_criteria.edge_curve_check) + std::to_string(cfg.curve_criteria.segment_check) +
           std::to_string(cfg.face_criteria.segment_check) + std::to_string(cfg.solid_criteria.apply_brep_checks) + "\n";
    // The four line lists are printed in a fixed order, and each starts with its own word, so a
    // line that lands in the wrong list changes the text.
    for (const VDAC_sm_line_list_s* list :
         {&cfg.drawing_criteria.valid_fonts, &cfg.header_lines_1, &cfg.header_lines_2, &cfg.header_lines_3}) {
        out += "lines";
        for (const VDAC_sm_line_s* line = list->first; line; line = line->next) out += " [" + std::string(line->text) + "]";
        out += "\n";
    }
    for (const char* text : {cfg.cad_system, cfg.header_caption_3, cfg.last_change, cfg.node, cfg.operating_system,
                             cfg.header_caption_2, cfg.header_caption_1, cfg.user})
        out += std::string("text [") + text + "]\n";
    return out;
}

class CheckerEngineTest : public HostTest {
protected:
    // ASSERT_ macros work only in functions returning void, so a failed start is reported here and
    // the callers assert on the null pointer themselves. Only one run can be live, so a test must
    // delete the data before it starts another.
    UI_VDAC_options_s* start() {
        UI_VDAC_options_s* options = nullptr;
        EXPECT_EQ(VDAC_module_set_defaults(part_.tag(), nullptr, nullptr, nullptr, true, &options), 0);
        return options;
    }
    // Sets the state and does the step; the success flag.
    static bool step(int state) {
        // Both calls are expected to answer 0 even when the check fails: the outcome of a step is
        // in the flag, not in the status. The flag starts as false, so a true must come from the
        // step.
        bool success = false;
        EXPECT_EQ(VDAC_module_set_state(static_cast<VDAC_state_items_e_t>(state)), 0);
        EXPECT_EQ(VDAC_module_do_step(&success), 0);
        return success;
    }
    // This also runs after a test has stopped at a failed assertion, so no run stays live for the
    // base class to find. Deleting again after a test has already done so is allowed.
    void TearDown() override {
        VDAC_module_delete_data(0);
        HostTest::TearDown();
    }
    FixturePart part_{"checked"};
};

TEST_F(CheckerEngineTest, UndoToTheMarkPointTakesBackWhatCameAfterTheLatestStart) {
    // The order is Before, start, First, start, Second. Undo removes Second alone; if the first
    // mark point were still in force, First would go as well.
    const tag_t before = part_.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Before");
    ASSERT_EQ(VDAC_module_init_data(), 0);
    const tag_t first = part_.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "First");
    ASSERT_EQ(VDAC_module_init_data(), 0);  // a second start sets a new mark point
    const tag_t second = part_.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Second");
    EXPECT_EQ(VDAC_module_undo_to_markpoint(0), 0);
    EXPECT_TRUE(RM_is_object(before));
    EXPECT_TRUE(RM_is_object(first));
    EXPECT_FALSE(RM_is_object(second));
    // The mark point is spent: a status passes through, none gives the code.
    EXPECT_EQ(VDAC_module_undo_to_markpoint(7), 7);
    EXPECT_EQ(VDAC_module_undo_to_markpoint(0), VDAC_ERR_NO_MARK);
}

// `unprogrammed` means that the engine is told nothing before the step. `error_text` is compared
// only for steps that fail, so in the passing rows it has no effect.
struct StepCase {
    const char* name;
    enum { unprogrammed, pass, fail } program;
    const char* failure_text;
    bool success;
    const char* error_text;
};

TEST_F(CheckerEngineTest, StepsAnswerAsProgrammedAndTheErrorTextFollows) {
    const StepCase cases[] = {
        {"unprogrammed", StepCase::unprogrammed, "", true, "The check step could not be completed"},
        {"pass", StepCase::pass, "", true, "The check step could not be completed"},
        {"fail with text", StepCase::fail, "Face set is empty", false, "Face set is empty"},
        {"fail without text", StepCase::fail, "", false, "The check step could not be completed"},
    };
    ASSERT_NE(start(), nullptr);
    // The unprogrammed row has to stay first, so that no program from another row can be in force
    // when it runs.
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.program != StepCase::unprogrammed)
            hx::checker::program_step(VDAC_state_check, c.program == StepCase::pass, c.failure_text);
        EXPECT_EQ(step(VDAC_state_check), c.success);
        if (!c.success) { EXPECT_STREQ(VDAC_ask_error_text(VDAC_ERR_STEP_FAILED), c.error_text); }
    }
    // Four rows give four entries: failed steps are recorded like passed ones, and 10 is the
    // number of the check state.
    EXPECT_EQ(hx::checker::states_run(), (std::vector<int>{10, 10, 10, 10}));
    EXPECT_STREQ(VDAC_ask_error_text(VDAC_ERR_BAD_CLASS), "The check class is not one of curves, faces, solids and drawings");
    EXPECT_STREQ(VDAC_ask_error_text(42), "Unknown checker error");
    // The call compares with the code it was last asked about: 42 is new, 42 again is not, and 43
    // is new once more.
    EXPECT_TRUE(VDAC_has_failure_changed(42));
    EXPECT_FALSE(VDAC_has_failure_changed(42));
    EXPECT_TRUE(VDAC_has_failure_changed(43));
}

TEST_F(CheckerEngineTest, DebugSwitchesAreKept) {
    VDAC_module_debug_s debug{};
    debug.switches[0] = 1;
    debug.switches[16] = 1;
    VDAC_set_debug(&debug);
    VDAC_module_debug_s read{};
    VDAC_ask_debug(&read);
    // The whole array is compared, so the switches left at zero must come back as zero too.
    EXPECT_EQ(std::vector<int>(read.switches, read.switches + VDAC_DEBUG_SWITCHES),
              std::vector<int>(debug.switches, debug.switches + VDAC_DEBUG_SWITCHES));
}

// The hooks are plain functions without a context argument, so they can only record into a
// variable at namespace scope. It outlives a single test, which is why the test clears it before
// use.
std::vector<std::string> hook_calls;
void status_hook(const char* text) { hook_calls.push_back(std::string("status ") + text); }
void conehead_hook(Norvik::Math::Point3* p, const Norvik::Math::Vector3* d) {
    char text[120];
    std::snprintf(text, sizeof text, "conehead %g %g %g %g %g %g", p->x, p->y, p->z, d->x, d->y, d->z);
    hook_calls.push_back(text);
}
// Only the x of each point is recorded, cut to a whole number, which is enough to show that the
// points arrive complete and in order.
void markers_hook(QF_VDAC_point_s* points, VDAC_tdm_e_t kind, int count) {
    std::string text = "markers " + std::to_string(kind) + " " + std::to_string(count);
    for (int k = 0; k < count; ++k) text += " " + std::to_string(static_cast<int>(points[k].x));
    hook_calls.push_back(text);
}

TEST_F(CheckerEngineTest, AStepCallsTheScriptedHooksInOrder) {
    hook_calls.clear();
    // The hooks are registered before the run starts, and the scripted calls are queued after it.
    // The step then plays the queue through whichever hooks are registered.
    VDAC_register_set_status_area(status_hook);
    VDAC_register_display_conehead(conehead_hook);
    VDAC_register_display_markers(markers_hook);
    ASSERT_NE(start(), nullptr);
    using hx::checker::HookCall;
    HookCall status{};
    status.kind = HookCall::status;
    status.text = "Checking faces";
    hx::checker::script_hook(status);
    HookCall cone{};
    cone.kind = HookCall::conehead;
    // The members not set stay zero from the braces above, so the point is 1 0 0 and the direction
    // 0 0 1, as the expected text shows.
    cone.point[0] = 1, cone.direction[2] = 1;
    hx::checker::script_hook(cone);
    HookCall marks{};
    marks.kind = HookCall::markers;
    marks.marker_kind = 4;
    // Two points of kind 4 with x 5 and 6 are recorded as "markers 4 2 5 6": the kind, the count,
    // then each x.
    marks.points = {{5, 0, 0}, {6, 0, 0}};
    hx::checker::script_hook(marks);
    EXPECT_TRUE(step(VDAC_state_check));
    EXPECT_THAT(hook_calls, ElementsAre("status Checking faces", "conehead 1 0 0 0 0 1", "markers 4 2 5 6"));
    hook_calls.clear();
    EXPECT_TRUE(step(VDAC_state_check));  // the script was for one step
    EXPECT_THAT(hook_calls, IsEmpty());
    // Null pointers take the hooks off again, so a step in a later test does not call the
    // functions registered here.
    VDAC_register_set_status_area(nullptr);
    VDAC_register_display_conehead(nullptr);
    VDAC_register_display_markers(nullptr);
}

// Changes a value in every block, the switches, lines, texts and filters.
void edit_everything(VDAC_cfg_s* cfg) {
    // At least some of these values must differ from the defaults. Otherwise the round trip would
    // prove nothing, and its test asserts that difference after copying the defaults back.
    cfg->flags = 0x12f;
    cfg->file_size = 4096;
    cfg->curve_criteria.items[0].value.integer = 7;
    // The flags are added with |= because the word also holds the integer flag, which decides how
    // the value is read. A plain assignment would lose it.
    cfg->curve_criteria.items[4].flags |= VDAC_ITEM_ACTIVE | VDAC_ITEM_FULL_LOG;
    // A real with many digits shows whether the file keeps full precision, since the comparison
    // uses 17 digits.
    cfg->curve_criteria.param_3.value.real = 0.000123456789;
    cfg->curve_criteria.segment_check = 0;
    cfg->face_criteria.items[35].value.real = 0.25;
    cfg->face_criteria.param_5.value.integer = 77;
    cfg->face_criteria.items[10].flags |= VDAC_ITEM_NO_EMBED;
    cfg->solid_criteria.items[1].value.integer = 3;
    cfg->solid_criteria.apply_brep_checks = 0;
    cfg->drawing_criteria.items[2].value.real = 3.5;
    int length = 0;
    VDAC_sm_add_line(&cfg->drawing_criteria.valid_fonts, "slant", &length);
    // A backslash and a line feed inside the text must survive a file that is itself made of
    // lines.
    VDAC_sm_add_line(&cfg->header_lines_2, "Release \\ check\n", &length);
    VDAC_sm_add_line(&cfg->header_lines_2, "second line\n", &length);
    std::strcpy(cfg->user, "designer one");
    std::strcpy(cfg->header_caption_1, "Project");
    // 0x5 sets bits 0 and 2 of a word far into the filter, so a file that kept only the first
    // words would be noticed.
    cfg->sel_criteria[3].words[32] = 0x5u;
}

TEST_F(CheckerEngineTest, AConfigurationWrittenAndReadBackKeepsEveryValue) {
    UI_VDAC_options_s* options = start();
    ASSERT_NE(options, nullptr);
    edit_everything(&options->cfg);
    // The text is taken before the file is written. Anything the writing itself changed in the
    // configuration, such as the last change, would therefore show up as a difference after
    // reading.
    const std::string written = cfg_values(options->cfg);
    std::strcpy(options->config_file, "checks/quality.cfg");
    ASSERT_EQ(VDAC_cfg_write_file(options), 0);
    // The source comes first: the defaults are copied over the edited values, so the read step has
    // to bring every edit back from the file.
    ASSERT_EQ(VDAC_cfg_copy(&options->default_cfg, &options->cfg), 0);
    ASSERT_NE(cfg_values(options->cfg), written);
    // The step takes the file name from `config_file`, the same field the write used.
    EXPECT_TRUE(step(VDAC_state_read_config));
    EXPECT_EQ(cfg_values(options->cfg), written);
    EXPECT_EQ(cfg_values(options->saved_cfg), written);  // as last loaded
}

TEST_F(CheckerEngineTest, ABrokenConfigurationFileIsRefusedAndChangesNothing) {
    UI_VDAC_options_s* options = start();
    ASSERT_NE(options, nullptr);
    std::strcpy(options->config_file, "good.cfg");
    edit_everything(&options->cfg);
    ASSERT_EQ(VDAC_cfg_write_file(options), 0);
    std::string path;
    ASSERT_EQ(hx::files::resolve("good.cfg", &path), 0);
    std::vector<std::string> good;
    ASSERT_TRUE(hx::files::read_lines(path, &good));
    ASSERT_EQ(VDAC_cfg_copy(&options->default_cfg, &options->cfg), 0);

    // Keeping the first half of the lines leaves a file that is well formed up to the cut but has
    // no closing line.
    std::vector<std::string> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<std::string> unknown_item = good;
    // The extra line goes in before the last one, so the file still closes as the good one does
    // and the added line is its only flaw. Class 1 has an item 35, which edit_everything sets, but
    // no item 36.
    unknown_item.insert(unknown_item.end() - 1, "item 1 36 1 0.5");
    std::vector<std::string> wrong_kind = good;
    // Item 0 of class 0 holds an integer, so 2.5 is of the wrong kind although the item itself
    // exists.
    wrong_kind.insert(wrong_kind.end() - 1, "item 0 0 9 2.5");
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* message;
    } cases[] = {
        {"truncated", truncated, "ends early"},
        {"unknown item", unknown_item, "unknown item 1 36"},
        {"value of the wrong kind", wrong_kind, "wrong value kind"},
        {"missing", {}, "Cannot read"},
    };
    // The good lines in these files differ from the defaults now in force. A reader that applied
    // lines as it went would change one of the two texts before it met the bad line.
    const std::string cfg_before = cfg_values(options->cfg), saved_before = cfg_values(options->saved_cfg);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".cfg";
        std::string file;
        ASSERT_EQ(hx::files::resolve(name.c_str(), &file), 0);
        // The row without lines writes no file, which is what makes it the missing one.
        if (!c.lines.empty()) { ASSERT_TRUE(hx::files::write_lines(file, c.lines)); }
        std::strcpy(options->config_file, name.c_str());
        EXPECT_FALSE(step(VDAC_state_read_config));
        EXPECT_THAT(options->message, HasSubstr(c.message));
        EXPECT_EQ(cfg_values(options->cfg), cfg_before);
        EXPECT_EQ(cfg_values(options->saved_cfg), saved_before);
    }
}

TEST_F(CheckerEngineTest, ViolationsComeBackInEachSortKindsOrder) {
    UI_VDAC_options_s* options = start();
    ASSERT_NE(options, nullptr);
    const struct {
        tag_t object;
        double value;
    } seeded[] = {{10, 0.5}, {11, 2.0}, {10, 3.0}, {12, 1.0}};
    // All four violations belong to class 1, criterion 2, so asking for the class below gives one
    // entry. Object 10 appears twice, which is what separates the "all" sort kinds from the
    // "first" ones.
    for (const auto& s : seeded) {
        hx::checker::ViolationSpec spec{1, 2, s.object, true, s.value, {}};
        ASSERT_EQ(hx::checker::add_violation(spec), 0);
    }
    const VDAC_ce_item_info_s* infos[60];
    ASSERT_EQ(VDAC_ce_ask_class_item_infos(1, 60, infos), 1);
    EXPECT_STREQ(VDAC_ce_ask_item_names(infos[0])->vda, "F3");
    // By value means largest first. The "first" kinds keep one violation for each object, the
    // earliest added rather than the largest: object 10 stays with 0.5 and loses 3.0, so sorting
    // by value leaves 2.0, 1.0, 0.5.
    const struct {
        VDAC_el_sort_e_t sort;
        std::vector<double> values;
    } cases[] = {
        {VDAC_el_sort_all_by_value, {3.0, 2.0, 1.0, 0.5}},
        {VDAC_el_sort_all_original, {0.5, 2.0, 3.0, 1.0}},
        {VDAC_el_sort_first_by_value, {2.0, 1.0, 0.5}},
        {VDAC_el_sort_first_original, {0.5, 2.0, 1.0}},
    };
    VDAC_ceo_item_list_lh_s list;
    VDAC_ceo_init_ceo_item_list(options->cfg.sm_head, &list);
    // The same list is passed for every sort kind, so each call must replace what the call before
    // left in it. Entries left over would show up in the values read below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        EXPECT_EQ(VDAC_ce_ask_criterion_errors(infos[0], c.sort, &list), static_cast<int>(c.values.size()));
        std::vector<double> values;
        for (const VDAC_ce_item_list_s* entry = list.first; entry; entry = entry->next) {
            VDAC_ce_item_s item;
            ASSERT_TRUE(VDAC_ce_ask_item(entry, &item));
            values.push_back(item.value_1.real);
        }
        EXPECT_EQ(values, c.values);
    }
    EXPECT_EQ(VDAC_ce_ask_criterion_errors(infos[0], static_cast<VDAC_el_sort_e_t>(1), &list), 0);

    // Failed objects: errors of object 10, and neighbours only where there are some.
    hx::checker::add_neighbour(11, 20);
    int most_errors = 0, most_neighbours = 0;
    // The counts are the largest for any single object, not totals: object 10 has two of the four
    // violations, and object 11 has the one neighbour.
    VDAC_ce_ask_fo_counts(&most_errors, &most_neighbours);
    EXPECT_EQ(most_errors, 2);
    EXPECT_EQ(most_neighbours, 1);
    int errors = 0;
    for (const VDAC_fo_ce_s* node = VDAC_ce_ask_fo_cckey_errors(10); node; node = node->next) ++errors;
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(VDAC_ce_ask_fo_neighbors(10), nullptr);
    EXPECT_EQ(VDAC_ce_ask_fo_cckey_errors(99), nullptr);
    const VDAC_fo_neighbors_s* neighbours = VDAC_ce_ask_fo_neighbors(11);
    ASSERT_NE(neighbours, nullptr);
    EXPECT_EQ(neighbours->tag, 20u);
    EXPECT_EQ(neighbours->next, nullptr);
}

TEST_F(CheckerEngineTest, AGeometrySetTakesTheSortedSelectionWhenItDiffers) {
    ASSERT_NE(start(), nullptr);
    VDAC_sel_class_head_s* solids = VDAC_module_ask_working_set_ptr(2);
    ASSERT_NE(solids, nullptr);
    // Sorting is part of selecting, because the comparison with the set goes by position: 20, 30,
    // 10 matches the set 10, 20, 30 only once it is sorted.
    auto select = [&](std::vector<tag_t> tags) {
        for (tag_t tag : tags) ASSERT_EQ(VDAC_sel_add_object(tag, 0, 0, nullptr, solids->scratch), 0);
        ASSERT_EQ(VDAC_sel_sort_class_objects(solids->scratch), 0);
    };
    // Reads the set by index until the call answers something other than 0, so the end of the set
    // is found without using its count.
    auto set_tags = [&] {
        std::vector<tag_t> tags;
        tag_t tag = 0;
        for (int k = 0; VDAC_sel_ask_object(solids, k, &tag) == 0; ++k) tags.push_back(tag);
        return tags;
    };
    select({30, 10, 20});
    EXPECT_FALSE(VDAC_sel_ask_lists_identical(solids->scratch, &solids->set));
    // Moving hands over the whole selection and leaves the scratch list empty for the next one. It
    // replaces the set instead of adding to it, as the second move shows: 10 is gone and 11 is in.
    EXPECT_EQ(VDAC_sel_move_objects(solids->scratch, solids), 3u);
    EXPECT_EQ(solids->scratch->count, 0);
    EXPECT_EQ(set_tags(), (std::vector<tag_t>{10, 20, 30}));
    select({20, 30, 10});
    EXPECT_TRUE(VDAC_sel_ask_lists_identical(solids->scratch, &solids->set));
    // An identical selection is not moved, so its members have to be deleted here. Otherwise the
    // next selection would be added to them.
    VDAC_sm_delete_list_members(solids->scratch);
    select({20, 30, 11});
    EXPECT_FALSE(VDAC_sel_ask_lists_identical(solids->scratch, &solids->set));
    EXPECT_EQ(VDAC_sel_move_objects(solids->scratch, solids), 3u);
    EXPECT_EQ(set_tags(), (std::vector<tag_t>{11, 20, 30}));
    EXPECT_TRUE(step(VDAC_state_remove_solids));
    EXPECT_EQ(solids->set.count, 0);
}

TEST_F(CheckerEngineTest, ComplyErrorsLoadWholeOrNotAtAll) {
    UI_VDAC_options_s* options = start();
    ASSERT_NE(options, nullptr);
    // This result is there before any load, so the test can tell a refused load, which keeps it,
    // from a good one, which replaces it.
    hx::checker::add_violation({0, 3, 50, true, 1.0, {}});
    std::string path;
    ASSERT_EQ(hx::files::resolve("bad.ceo", &path), 0);
    // The second line is valid and the third names a criterion that does not exist. A loader that
    // stored violations as it read would already have taken object 60 when it stopped. Lines are
    // counted from 1, with the header as the first.
    ASSERT_TRUE(hx::files::write_lines(path, {"checker-comply-errors 1", "violation 1 2 60 value 0.5", "violation 1 99 61", "end"}));
    EXPECT_FALSE(VDAC_ceo_load_file("bad.ceo", options));
    EXPECT_THAT(options->message, HasSubstr("line 3"));
    EXPECT_FALSE(VDAC_ceo_load_file("missing.ceo", options));
    const VDAC_ce_item_info_s* infos[60];
    ASSERT_EQ(VDAC_ce_ask_class_item_infos(0, 60, infos), 1);  // the results stayed
    EXPECT_EQ(options->comply_file[0], '\0');

    ASSERT_EQ(hx::files::resolve("good.ceo", &path), 0);
    // The six numbers after the value are two points, 1 2 3 and 4 5 6, so the last coordinate of
    // the second point is 6.
    ASSERT_TRUE(hx::files::write_lines(path, {"checker-comply-errors 1", "violation 1 2 60 value 0.5 1 2 3 4 5 6",
                                              "neighbour 60 61", "end"}));
    EXPECT_TRUE(VDAC_ceo_load_file("good.ceo", options));
    EXPECT_STREQ(options->comply_file, "good.ceo");
    // A good load replaces the results of every class, so the violation added to class 0 at the
    // start is gone.
    EXPECT_EQ(VDAC_ce_ask_class_item_infos(0, 60, infos), 0);
    ASSERT_EQ(VDAC_ce_ask_class_item_infos(1, 60, infos), 1);
    VDAC_ceo_item_list_lh_s list;
    VDAC_ceo_init_ceo_item_list(options->cfg.sm_head, &list);
    ASSERT_EQ(VDAC_ce_ask_criterion_errors(infos[0], VDAC_el_sort_all_original, &list), 1);
    VDAC_ce_item_s item;
    ASSERT_TRUE(VDAC_ce_ask_item(list.first, &item));
    EXPECT_EQ(item.object_1, 60u);
    // The mask looks at two flags together: the one for two points must be set and the one for a
    // missing value must be clear.
    EXPECT_EQ(item.flags & (VDAC_CE_TWO_POINTS | VDAC_CE_NO_VALUE), VDAC_CE_TWO_POINTS);
    EXPECT_EQ(item.point_2[2], 6.0);
    ASSERT_NE(VDAC_ce_ask_fo_neighbors(60), nullptr);

    // A check of the faces logs the violation; the curves are not checked.
    options->cfg.flags = 0x2;
    EXPECT_TRUE(step(VDAC_state_check));
    ASSERT_EQ(options->result_lines_body.count, 1);
    EXPECT_STREQ(options->result_lines_body.first->text, "F3      Face Tangency object 60\n");
    EXPECT_STREQ(options->result_lines_last.first->text, "1 violation(s)\n");
}

TEST_F(CheckerEngineTest, AHostErrorInTheMiddleLeavesNoEngineBlockLive) {
    // The count is taken before the first start, so it can be compared directly with the one after
    // the run has been deleted.
    const long before = hx::checker::live_blocks();
    ASSERT_EQ(VDAC_module_init_data(), 0);
    UI_VDAC_options_s* options = start();
    ASSERT_NE(options, nullptr);
    hx::checker::add_violation({0, 1, 30, true, 1.0, {}});
    // The calls from here to the move fill the different places where the engine keeps memory:
    // both buffers, the list of failed objects and a working set. The deletion after the error has
    // to find them all.
    ASSERT_NE(VDAC_module_ask_reusable_buffer(64), nullptr);
    ASSERT_NE(VDAC_module_ask_reusable_buffer(16), nullptr);  // never shrunk
    ASSERT_NE(VDAC_ceo_ask_buffer(128, options->cfg.sm_head), nullptr);
    ASSERT_NE(VDAC_ce_ask_fo_cckey_errors(30), nullptr);
    VDAC_sel_class_head_s* faces = VDAC_module_ask_working_set_ptr(1);
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(VDAC_sel_add_object(40, 1, 2, nullptr, faces->scratch), 0);
    EXPECT_EQ(VDAC_sel_move_objects(faces->scratch, faces), 1u);
    // Only the do-step call throws. Setting the state inside `step` still works, and the exception
    // then leaves `step` before it can return.
    hx::program_next("VDAC_module_do_step").throws(640001);
    try {
        step(VDAC_state_check);
        ADD_FAILURE() << "the step did not throw";
    } catch (const Norvik::Error::Exception& e) {
        VDAC_report_new_error(e.askCode());
        // Deleting the data and undoing both hand back the code they are given, so a caller can
        // pass its error through the clean-up without losing it.
        EXPECT_EQ(VDAC_module_delete_data(e.askCode()), 640001);
        EXPECT_EQ(VDAC_module_undo_to_markpoint(e.askCode()), 640001);
    }
    EXPECT_EQ(hx::checker::live_blocks(), before);
}

// Every allocation of a whole run refused in turn: each run ends with no
// block of the engine live, and a configuration read either whole or not.
TEST_F(CheckerEngineTest, ARefusedAllocationAnywhereLeavesNothingBehind) {
    UI_VDAC_options_s* options = start();
    ASSERT_NE(options, nullptr);
    edit_everything(&options->cfg);
    std::strcpy(options->config_file, "run.cfg");
    ASSERT_EQ(VDAC_cfg_write_file(options), 0);
    // This is the text a complete read has to produce. The run is deleted right after it, because
    // the loop starts its own.
    const std::string in_file = cfg_values(options->cfg);
    ASSERT_EQ(VDAC_module_delete_data(0), 0);
    hx::checker::add_violation({1, 2, 70, true, 1.0, {}});
    hx::checker::add_neighbour(70, 71);
    // The violation and the neighbour are added before this count, so any blocks they hold belong
    // to the base value and are not taken for leftovers of a run.
    const long before = hx::checker::live_blocks();
    int refused_starts = 0, refused_reads = 0;
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        // Each pass refuses a later allocation: small numbers hit the start, larger ones the read
        // or the calls after it.
        hx::fail_nth_allocation(n);
        UI_VDAC_options_s* run = nullptr;
        if (VDAC_module_set_defaults(part_.tag(), "run.cfg", nullptr, nullptr, true, &run) == 0) {
            const std::string defaults = cfg_values(run->cfg);
            bool success = false;
            VDAC_module_set_state(VDAC_state_read_config);
            VDAC_module_do_step(&success);
            const std::string now = cfg_values(run->cfg);
            // Either the file was read whole, or the step failed and the defaults are untouched. A
            // configuration read in part matches neither text.
            EXPECT_TRUE(now == in_file || (!success && now == defaults));
            refused_reads += !success;
            VDAC_ceo_item_list_lh_s list;
            VDAC_ceo_init_ceo_item_list(run->cfg.sm_head, &list);
            const VDAC_ce_item_info_s* info = nullptr;
            // The criterion is asked for only when an entry came back, as `info` is still null
            // after a refused call.
            if (VDAC_ce_ask_class_item_infos(1, 1, &info) == 1) VDAC_ce_ask_criterion_errors(info, VDAC_el_sort_all_by_value, &list);
            // The results of these calls are not checked, because any of them may be the one
            // refused. They are here to spend allocations in many places, and the block count at
            // the end of the pass is the judge.
            VDAC_ce_ask_fo_cckey_errors(70);
            VDAC_ce_ask_fo_neighbors(70);
            VDAC_module_ask_reusable_buffer(256);
            // A refused allocation can leave no root to work with, so the font list is copied only
            // when there is one.
            if (VDAC_dr_root_s* root = VDAC_module_ask_dr_root()) {
                VDAC_sm_line_list_s fonts;
                VDAC_sm_init_line_list(VDAC_sm_get_sm_head_ptr(root), &fonts);
                int length = 0;
                VDAC_sm_add_line(&fonts, VDAC_dr_ask_font_list(root)->first->text, &length);
            }
            if (VDAC_sel_class_head_s* faces = VDAC_module_ask_working_set_ptr(1)) {
                VDAC_sel_add_object(80, 0, 0, nullptr, faces->scratch);
                VDAC_sel_move_objects(faces->scratch, faces);
            }
            VDAC_ceo_delete_thread_objects(run->cfg.sm_head);
            VDAC_module_set_state(VDAC_state_check);
            VDAC_module_do_step(&success);
        } else {
            ++refused_starts;
        }
        // The deletion must answer 0 after a refused start as well, when the run was never
        // completed.
        EXPECT_EQ(VDAC_module_delete_data(0), 0);
        // With a large n the run may end before its n-th allocation, and the fault would still be
        // armed. It is taken back so that it cannot strike outside the pass.
        hx::disarm_faults();
        EXPECT_EQ(hx::checker::live_blocks(), before);
    }
    // These counts show that the loop really refused something in both phases. If neither was hit,
    // the checks above would pass without having tested anything.
    EXPECT_GT(refused_starts, 0);
    EXPECT_GT(refused_reads, 0);
}

TEST_F(CheckerEngineTest, ARunLeftLiveFailsTheBalance) {
    ASSERT_NE(start(), nullptr);
    // The balance is asked for by hand while the run is live, then again after deletion. The
    // second check looks only for the engine's own message, so other entries would not disturb it.
    EXPECT_THAT(hx::check_balance(), testing::Contains(HasSubstr("of the checker engine still live")));
    VDAC_module_delete_data(0);
    EXPECT_THAT(hx::check_balance(), testing::Not(testing::Contains(HasSubstr("checker engine"))));
}

TEST_F(CheckerEngineTest, BadInputAnswersACodeAndWritesNothing) {
    EXPECT_EQ(VDAC_module_set_defaults(part_.tag(), nullptr, nullptr, nullptr, true, nullptr), VDAC_ERR_NULL_ARGUMENT);
    EXPECT_FALSE(VDAC_cfg_validate(nullptr));
    EXPECT_EQ(VDAC_cfg_write_file(nullptr), VDAC_ERR_NULL_ARGUMENT);
    EXPECT_EQ(VDAC_module_ask_working_set_ptr(0), nullptr);  // no run
    UI_VDAC_options_s* options = start();
    ASSERT_NE(options, nullptr);
    const std::string before = cfg_values(options->cfg);
    EXPECT_EQ(VDAC_module_ask_working_set_ptr(4), nullptr);
    EXPECT_EQ(VDAC_module_ask_working_set_ptr(-1), nullptr);
    EXPECT_EQ(VDAC_cfg_ask_criterion_ptr(&options->cfg, 4, 0), nullptr);
    // Class 2 has ten criteria, 0 to 9, so 10 is the first index refused and 9 the last accepted.
    EXPECT_EQ(VDAC_cfg_ask_criterion_ptr(&options->cfg, 2, 10), nullptr);
    EXPECT_NE(VDAC_cfg_ask_criterion_ptr(&options->cfg, 2, 9), nullptr);
    EXPECT_EQ(hx::checker::seed_item(0, 0, 2.5, nullptr), VDAC_ERR_BAD_VALUE);  // an integer item
    EXPECT_EQ(hx::checker::seed_item(3, 4, 1, nullptr), VDAC_ERR_BAD_INDEX);
    EXPECT_EQ(hx::checker::seed_item(5, 0, 1, nullptr), VDAC_ERR_BAD_CLASS);
    EXPECT_EQ(hx::checker::add_violation({0, 12, 5, false, 0, {}}), VDAC_ERR_BAD_INDEX);
    EXPECT_EQ(VDAC_cfg_copy(nullptr, &options->cfg), VDAC_ERR_NULL_ARGUMENT);
    // One comparison covers the refused calls since `before` was taken: none may have changed a
    // value of the live run.
    EXPECT_EQ(cfg_values(options->cfg), before);
    tag_t object = 0;
    VDAC_sel_class_head_s* curves = VDAC_module_ask_working_set_ptr(0);
    ASSERT_NE(curves, nullptr);
    // The working set of a new run is empty, so even index 0 is out of range, and `object` keeps
    // its 0.
    EXPECT_EQ(VDAC_sel_ask_object(curves, 0, &object), VDAC_ERR_BAD_INDEX);
    EXPECT_EQ(object, 0u);
    // The refused start clears the pointer it was given although the first run is still live. That
    // is why the run is fetched again through current_options below.
    EXPECT_EQ(VDAC_module_set_defaults(part_.tag(), nullptr, nullptr, nullptr, true, &options), VDAC_ERR_BAD_VALUE);
    EXPECT_EQ(options, nullptr);  // one run at a time
    // A value out of range fails the validation with the engine's reason.
    UI_VDAC_options_s* live = hx::checker::current_options();
    live->cfg.face_criteria.items[5].value.real = -1;
    EXPECT_FALSE(VDAC_cfg_validate(live));
    EXPECT_THAT(live->message, HasSubstr("Value of Tiny Surface out of range"));
    // The value is still -1. The programmed answer for item 5 of class 1 takes the place of the
    // range check, so the same configuration now passes.
    hx::checker::program_range(1, 5, false, true);  // the item's range answer as programmed
    EXPECT_TRUE(VDAC_cfg_validate(live));
}

class CheckerSessionTest : public HostTest {
protected:
    // Parses the text as a session file and runs it. Expectations that do not hold come back as
    // messages in the order of their lines, so an empty result means that all held.
    std::vector<std::string> replay(const std::string& text) {
        hx::session::Replay r;
        hx::session::run(r, hx::session::parse_file(write_session_file(text)));
        return r.failures;
    }
    // Only reads the file and runs nothing. A text that is accepted gives an empty string, which
    // contains none of the expected messages, so the test fails for it.
    static std::string read_refusal(const std::string& text) {
        try {
            hx::session::parse_file(write_session_file(text));
        } catch (const hx::session::SessionError& e) {
            return e.what();
        }
        return "";
    }
    void TearDown() override {
        VDAC_module_delete_data(0);
        HostTest::TearDown();
    }
};

TEST_F(CheckerSessionTest, LinesSeedTheEngineAndExpectationsReadIt) {
    FixturePart part("checked");
    // The session runs before the checker is started, so the item, the step and the violation have
    // to wait in the engine until a run picks them up. The item line gives class, item, value,
    // minimum and maximum.
    EXPECT_THAT(replay("checker-item 1 9 250 1 500\n"
                       "checker-step 5 fail \"No faces\"\n"
                       "checker-violation 1 2 7 value 0.5 1 2 3\n"),
                IsEmpty());
    UI_VDAC_options_s* options = nullptr;
    ASSERT_EQ(VDAC_module_set_defaults(part.tag(), nullptr, nullptr, nullptr, true, &options), 0);
    EXPECT_EQ(options->cfg.face_criteria.items[9].value.integer, 250);
    EXPECT_EQ(options->cfg.face_criteria.items[9].max_int, 500);
    // Starts as true so that the false expected below can only come from the scripted failure of
    // state 5.
    bool success = true;
    VDAC_module_set_state(VDAC_state_prepare_check);
    VDAC_module_do_step(&success);
    EXPECT_FALSE(success);
    EXPECT_STREQ(VDAC_ask_error_text(VDAC_ERR_STEP_FAILED), "No faces");
    EXPECT_THAT(replay("expect checker-item 1 9 250\nexpect checker-state 5\n"), IsEmpty());
    // Each line fails for its own reason: the seeded value is 250, not 251, and only state 5 has
    // run, not 5 and then 10.
    EXPECT_THAT(replay("expect checker-item 1 9 251\nexpect checker-state 5 10\n"),
                ElementsAre(HasSubstr("the value is 250"), HasSubstr("states run: 5")));
    const VDAC_ce_item_info_s* info = nullptr;
    ASSERT_EQ(VDAC_ce_ask_class_item_infos(1, 1, &info), 1);
    EXPECT_EQ(info->criterion, 2);
}

TEST_F(CheckerSessionTest, BadWordsAreRefusedWhenTheFileIsRead) {
    // Each row breaks one rule and names part of the message for it. Items know the classes 0 to 3
    // and violations 0 to 4, so class 4 is refused outright in an item line, while in a violation
    // line it gets as far as its criterion. In "checker-item 0 1 0.5 2 1" the minimum 2 lies above
    // the maximum 1.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"checker-step 4 pass", "no checker state 4"},
        {"checker-step 10 maybe", "pass|fail"},
        {"checker-step 10 pass \"text\"", "no failure text"},
        {"checker-item 4 0 1", "is not 0 to 3"},
        {"checker-item 0 12 1", "has no item 12"},
        {"checker-item 0 0 2.5", "whole number"},
        {"checker-item 0 1 0.5 2 1", "MIN is above MAX"},
        {"checker-violation 5 0 7", "is not 0 to 4"},
        {"checker-violation 4 1 7", "has no criterion 1"},
        {"checker-violation 1 0 7 1 2", "three coordinates"},
        {"checker-hook blink 1", "status|conehead|markers"},
        {"checker-hook conehead 1 2 3", "conehead X Y Z DX DY DZ"},
        {"checker-hook markers 1 0 0", "markers KIND X Y Z"},
        {"expect checker-state 3", "no checker state 3"},
        {"expect checker-item 2 10 1", "has no item 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_THAT(read_refusal(std::string(c.line) + "\n"), HasSubstr(c.message));
    }
}

}  // namespace
