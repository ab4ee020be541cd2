// The edit-parameters dispatcher: which command, menu or dialog edits a
// feature of each kind, which options its classic menu offers, how the
// answers of its steps make the edit's response, the parameter items, and
// the reference edits of its sub-edits.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "feature_editing/edit_frec.h"
#include "feature_editing/edit_frec_host.h"
#include "feature_editing/edit_frec_items.h"
#include "feature_editing/edit_frec_options.h"
#include "feature_editing/edit_frec_subedits.h"
#include "feature_editing/instance_edit.h"
#include "feature_editing/ui_editf_choice.h"
#include "frame/frec_ui.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxentity/entity.h"
#include "hxmodel/iset.h"
#include "hxpartdoc/exp.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/edit_parms_queries.h"
#include "hxmodel/hollow.h"
#include "hxmath/math_records.h"
#include "hxmodel/rpo.h"
#include "hxmodel/skin_parms.h"
#include "hxmodel/solid_create.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxsteps/feat_dialogs.h"
#include "hxsteps/feature_dims.h"
#include "hxundo/undo.h"
#include "hxdialog/uifw.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace brevel::feature_editing;

// The journal records a menu's title as the first field of its "menu" event, and menu_entries()
// compares that field with this whole string. If the dispatcher's title changes, the helper finds
// no match and returns an empty list.
constexpr const char* kMenu = "Edit Parameters*Select dimension or choose dialog";

// Every test here gets a fresh part with one solid, and features are put on that solid. The user's
// answers are queued on hx::user() before the edit starts, because edit() runs the whole dispatch
// in one call and the steps take the answers in order. Afterwards the tests read the response and
// the journal of host calls. In the classic responses 3 is OK, 2 is Cancel and 1 is Back.
class EditFrecMenuTest : public HostTest {
protected:
    void SetUp() override {
        // The base set-up must come first, since the part and its solid are made through the host
        // that it prepares.
        HostTest::SetUp();
        part.emplace("edited");
        body = part->solid(4);
    }

    // The body is looked up again on each call, and at() throws for an index past its last face,
    // so a wrong index fails the test instead of passing a bad tag on.
    tag_t face(std::size_t n) { return hx::entity::find(body)->faces.at(n); }
    // Each call adds another feature to the same body, so features made earlier in a test stay
    // there and can matter to later checks, as the "Base" block does in
    // GoodFacesAreHandedOverOnce.
    Norvik::FEATURE_RECORD* feature(Norvik::OM::ClassId cls, const std::string& name = "Feature") {
        return FREC_ask_frec_of_tag(part->feature(cls, name, {body}));
    }
    // The entries the dimension-or-option menu showed last.
    std::vector<std::string> menu_entries() {
        std::vector<std::string> entries;
        // Each matching event overwrites the list, so the last showing wins. Field 0 is the title
        // and the entries start at field 1. The list stays empty when the menu was not shown.
        for (const auto& e : journal().named("menu"))
            if (!e.fields.empty() && e.fields[0] == kMenu) entries.assign(e.fields.begin() + 1, e.fields.end());
        return entries;
    }
    // Builds a block, an array of the given kind over it, and returns the record of the array's
    // first instance. The kind decides which options the instance gets: the tests below expect one
    // for ISET_KIND_TRANSFORM and two for ISET_KIND_LINEAR.
    Norvik::FEATURE_RECORD* array_instance(int kind) {
        const tag_t master = part->feature(Norvik::BLOCK_PARMSClassId, "Master", {body});
        const tag_t set = hx::iset::create_array(master, kind, 3, "Array");
        const tag_t first = hx::iset::find_array(set)->instances.at(0);
        // The flags are read, changed and written back whole, so that setting the type to
        // "INSTANCE" leaves the other flags as the array made them.
        hx::feature::Flags flags = hx::feature::flags(first);
        flags.type = "INSTANCE";
        hx::feature::set_flags(first, flags);
        return FREC_ask_frec_of_tag(first);
    }
    int edit(Norvik::FEATURE_RECORD* frec) {
        // Starts at 0, which no test expects as a response, so a path that forgets to set it shows
        // up as a failure.
        int response = 0;
        edit_frec_menu(frec, &response);
        return response;
    }

    // Optional because the part can be built only in SetUp(), after the host is ready, and not
    // when the fixture object is constructed.
    std::optional<FixturePart> part;
    tag_t body = NULL_TAG;
};

TEST(ClassicResponseTest, ItemDialogCodesBecomeClassicOthersStay) {
    struct Case {
        int answer, classic;
    };
    // -2, -3 and -4 map to 3, 2 and 1, that is OK, Cancel and Back. The rows for -1 and -5 sit
    // just outside that range on both sides and come back unchanged, as do the codes that are
    // classic already.
    const Case cases[] = {{-2, 3}, {-3, 2}, {-4, 1}, {-1, -1}, {-5, -5}, {1, 1}, {2, 2}, {3, 3}, {5, 5}, {12, 12}};
    for (const Case& c : cases) EXPECT_EQ(classic_response(c.answer), c.classic) << "answer " << c.answer;
}

// The steps of one edit each answer; Cancel of any makes the response 2,
// Back of any 1, also when another step answered Cancel.
TEST(EditResponseTest, BackWinsOverCancel) {
    struct Case {
        int menu, dimension, sub, response;
    };
    // The first argument of edit_response() is 3 throughout, and it survives when no step answered
    // 1 or 2: menu 9 with sub-edit 3 still gives 3. In the last row two steps cancel and the
    // sub-edit goes back, and the one Back makes the response 1.
    const Case cases[] = {
        {-1, -1, -1, 3}, {9, -1, 3, 3},  {2, -1, -1, 2}, {-1, 2, -1, 2}, {-1, -1, 2, 2},
        {1, -1, -1, 1},  {-1, 1, 2, 1},  {2, -1, 1, 1},  {2, 2, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edit_response(3, c.menu, c.dimension, c.sub), c.response)
            << "menu " << c.menu << ", dimension " << c.dimension << ", sub-edit " << c.sub;
}

TEST(RelabelTest, RectangularFeaturesGetTheirLabelsAndTheSlotItsOrder) {
    struct Case {
        const char* type;
        int count;
        std::vector<std::string> labels;
        std::vector<tag_t> exps;
    };
    // For a slot of three items the last expression moves to the front, so 11, 12, 13 becomes 13,
    // 11, 12, while the labels are given by position afterwards. A pad with a fourth item keeps
    // that item's own label "d". A type outside the rectangular ones is left alone.
    const Case cases[] = {
        {"RECT_POCKET", 3, {"Length", "Width", "Depth"}, {11, 12, 13}},
        {"RECT_PAD", 4, {"Length", "Width", "Height", "d"}, {11, 12, 13, 14}},
        {"RECT_SLOT", 3, {"Length", "Width", "Depth"}, {13, 11, 12}},
        {"RECT_SLOT", 4, {"a", "b", "c", "d"}, {11, 12, 13, 14}},  // only three items are rotated
        {"BLOCK", 3, {"a", "b", "c"}, {11, 12, 13}},
    };
    for (const Case& c : cases) {
        const char* labels[] = {"a", "b", "c", "d"};
        // The items are rebuilt for each case because relabel_rect_parm_items() changes labels and
        // expressions in place.
        std::vector<UI_FEAT_dim_item_s> items;
        for (int i = 0; i < c.count; ++i) items.push_back({1, labels[i], nullptr, static_cast<tag_t>(11 + i)});
        relabel_rect_parm_items(c.type, c.count, items.data());
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(items[i].label, c.labels[i]) << c.type << " item " << i;
            EXPECT_EQ(items[i].exp, c.exps[i]) << c.type << " item " << i;
        }
    }
}

TEST(EditOptionsTest, CountFollowsTheFlags) {
    EditOptions options;
    options.offer(kPiercedFaces);
    options.offer(kEditTolerance);
    options.offer(kEditTolerance);
    // This option was not offered, so withdrawing it must not lower the count. Together with the
    // repeated offer above, it shows that the count is of distinct offered options: 2 here, not 3
    // or 1.
    options.withdraw(kFeatureDialog);
    EXPECT_EQ(options.count(), 2);
    options.withdraw(kPiercedFaces);
    EXPECT_EQ(options.count(), 1);
    EXPECT_TRUE(options.offered(kEditTolerance));
}

// Each row makes one feature, runs the edit with no scripted answers and checks where it went. A
// rule that wrongly falls through to the classic menu is caught by the gt1050 check, even if its
// response happens to fit.
TEST_F(EditFrecMenuTest, FeatureKindsGoToTheirCommandOrMenu) {
    struct Case {
        const char* what;
        Norvik::OM::ClassId cls;
        int skin_type;             // 0: leave
        const char* programmed;    // a predicate answering true, or null
        const char* command;       // the command started, null for none
    };
    const Case cases[] = {
        {"through curves with constraints", Norvik::SKIN_CONSTR_feature_parms_c, 3, nullptr, "Norvik::ModlSurfaceUI::TC"},
        {"curve mesh with constraints", Norvik::SKIN_CONSTR_feature_parms_c, 2, nullptr, "Norvik::ModlSurfaceUI::TCM"},
        {"another constrained skin", Norvik::SKIN_CONSTR_feature_parms_c, 1, nullptr, nullptr},
        {"general surface", Norvik::GENERAL_SURF_parmsClassId, 0, nullptr, "Norvik::ModlSurfaceUI::StudioSurface"},
        {"ruled", Norvik::FF_RULED_PARMSClassId, 0, nullptr, "Norvik::ModlSurfaceUI::Ruled"},
        {"bounded plane", Norvik::FF_BOUNDED_PLANE_PARMSClassId, 0, nullptr, "Norvik::ModlSurfaceUI::BoundedPlane"},
        {"joint", Norvik::JOES_parmsClassId, 0, nullptr, "UICOMP_joe"},
        {"selection test", Norvik::SelectionTestParmsClassId, 0, nullptr, "UICompSelectionTest"},
        {"newer pattern", Norvik::ModlFeature::PatternFeatureParmsClassId, 0, nullptr,
         "Norvik::ModlFeatureUI::PatternFeature"},
        {"new chamfer", Norvik::CHAMFER_PARMSClassId, 0, "CHAMFER_is_a_new_chamfer", "UICOMP_chamfer"},
        {"new revolved", Norvik::BLOCK_PARMSClassId, 0, "SWEEP_is_a_new_revolved_frec", "UICOMP_revolve"},
    };
    for (const Case& c : cases) {
        Norvik::FEATURE_RECORD* f = feature(c.cls, c.what);
        // The skin type is written straight into the feature's parameters, and it alone separates
        // the first three rows, which share one class: 3 starts TC, 2 starts TCM, and 1 starts no
        // command and ends with response 3.
        if (c.skin_type) OM_set_int(FREC_ask_parms_of_frec(f), Norvik::SKIN_PARMS::typeAttId, c.skin_type);
        if (c.programmed) hx::program(c.programmed).returns(1);  // asked by the options and the rules
        // Building the feature may write to the journal too, so it is cleared just before the edit
        // and the checks below see only what the dispatch did.
        journal().clear();
        const int response = edit(f);
        if (c.command) {
            // The quotation marks are part of the text searched for. Without the closing one, the
            // name ending in TC would also be found in the one ending in TCM, and the first two
            // rows could not be told apart.
            EXPECT_TRUE(journal().contains("UIFW_edit_command", std::string("\"") + c.command + "\"")) << c.what;
            EXPECT_EQ(response, -2) << c.what;  // an unbound command answers OK
        } else {
            EXPECT_FALSE(journal().contains("UIFW_edit_command")) << c.what;
            EXPECT_EQ(response, 3) << c.what;
        }
        EXPECT_FALSE(journal().contains("gt1050")) << c.what << ": no classic menu";
        EXPECT_GE(journal().count("DIM_FEAT_delete_all"), 2u) << c.what << ": the end steps ran";
    }
}

TEST_F(EditFrecMenuTest, OfferedOptionsFollowTheFeature) {
    struct Case {
        const char* what;
        Norvik::OM::ClassId cls;
        std::vector<std::string> entries;
    };
    // The entries are compared as whole lists, so their order counts as well as their presence.
    // The chamfer gets its edge option because CHAMFER_is_a_new_chamfer is not programmed here;
    // with it answering true, the chamfer would start its command and show no menu.
    const Case cases[] = {
        {"block", Norvik::BLOCK_PARMSClassId, {"Feature Dialog"}},
        {"hollow", Norvik::HOLLOW_PARMSClassId,
         {"Feature Dialog", "Add/Remove Pierced Faces", "Edit Tolerance"}},
        {"hole", Norvik::SIMPLE_HOLE_PARMSClassId, {"Feature Dialog", "Change Type"}},
        {"older chamfer", Norvik::CHAMFER_PARMSClassId, {"Feature Dialog", "Add/Remove Chamfer Edges"}},
        {"offset", Norvik::OFFSET_PARMSClassId, {"Feature Dialog", "Add/Remove Offset Faces"}},
    };
    for (const Case& c : cases) {
        // Cancel at the menu ends the edit before any option runs, which is enough to have the
        // entries in the journal.
        hx::user().answer(2);
        EXPECT_EQ(edit(feature(c.cls, c.what)), 2) << c.what;
        EXPECT_EQ(menu_entries(), c.entries) << c.what;
    }
}

// An "INSTANCE" of an array is no standalone feature: without editing
// dimensions it gets the options of its array, not the dimension menu.
TEST_F(EditFrecMenuTest, OneOptionWithoutDimensionsOpensItWithoutAMenu) {
    // A nonzero answer tells the dispatcher that the feature has no dimensions to edit. The value
    // also selects what happens next: 5 leads to the options, while the values in
    // EditKindsReachTheirEditsOrAnswerUneditable lead to other edits or to an error.
    hx::program("no_editing_dimensions").returns(5);
    Norvik::FEATURE_RECORD* instance = array_instance(ISET_KIND_TRANSFORM);
    // The command answers -2 but the edit answers 3, because an option opened from here has its
    // answer made classic. The kinds in FeatureKindsGoToTheirCommandOrMenu, whose command is the
    // whole edit, hand -2 back as it is.
    hx::script_command("UICOMP_iset", -2);
    const int response = edit(instance);
    EXPECT_FALSE(journal().contains("gt1050"));
    EXPECT_FALSE(journal().contains("gt101"));
    EXPECT_EQ(journal().count("UIFW_edit_command"), 1) << "straight to the one option, once";
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "\"UICOMP_iset\""));
    EXPECT_EQ(response, 3);
}

TEST_F(EditFrecMenuTest, SeveralOptionsWithoutDimensionsShowTheChoiceMenu) {
    hx::program("no_editing_dimensions").returns(5);
    Norvik::FEATURE_RECORD* instance = array_instance(ISET_KIND_LINEAR);
    hx::user().answer(2);
    EXPECT_EQ(edit(instance), 2);
    // This menu has a title of its own, so menu_entries(), which looks for kMenu, would return
    // nothing. The event is therefore compared field by field, title first and then both options
    // in order.
    EXPECT_TRUE(journal().contains_fields("menu", {"Edit Parameters - Choose dialog", "Instance Array Dialog",
                                                   "Clock Instance"}));
}

// The free-form and trim edits are linked in: their kinds reach them and
// never answer "no method"; a kind nothing edits is uneditable.
TEST_F(EditFrecMenuTest, EditKindsReachTheirEditsOrAnswerUneditable) {
    struct Case {
        int kind;
        bool uneditable;
    };
    // 99: the free-form edit (edit_ss_parms); 2: the trim edit (edit_trim_parameters).
    const Case cases[] = {{99, false}, {2, false}, {7, true}};
    for (const Case& c : cases) {
        hx::program("no_editing_dimensions").returns(c.kind);
        journal().clear();
        const int response = edit(feature(Norvik::BLOCK_PARMSClassId));
        // Two errors are told apart: 1090001 means that no method was found, and 672231 that the
        // feature cannot be edited. Kind 7 must print the second and not the first, and its
        // response is still 3, since nothing was cancelled.
        EXPECT_FALSE(journal().contains_fields("error.print", {"1090001"})) << "kind " << c.kind;
        EXPECT_EQ(journal().contains_fields("error.print", {"672231"}), c.uneditable) << "kind " << c.kind;
        if (c.uneditable) { EXPECT_EQ(response, 3); }
    }
}

TEST_F(EditFrecMenuTest, PlacedUserDefinedFeatureWithoutParametersCannotBeEditedByThem) {
    // Its parameter dialog has nothing to show; the feature's evaluation is
    // not in the library yet and answers no method.
    hx::program("ui_is_udf_feature").returns(1);
    // The option is chosen by name, and no dialog opens to use up the queued 2, so that answer is
    // left to end the edit with Cancel.
    hx::user().choose("Feature Dialog").answer(2);
    EXPECT_EQ(edit(feature(Norvik::BLOCK_PARMSClassId)), 2);
    EXPECT_TRUE(journal().contains_fields("error.print", {"672231"}));
    EXPECT_TRUE(journal().contains_fields("error.print", {"1090001"}));
    EXPECT_FALSE(journal().contains("UI_FEAT_dim_dialog"));
    EXPECT_TRUE(journal().contains("set_udf_status"));
}

// The outer dispatch calls the feature's own dialog, and that hook leads straight back into the
// dispatcher for the same feature. A guard makes the inner dispatch skip this rule and go on to
// the classic menu. Without it the two would call each other without end, so one hook call and one
// menu are expected.
TEST_F(EditFrecMenuTest, RecursiveDispatchForTheSameMasterIsNotRepeated) {
    FREC_init_ui_method();  // the base class's edit hook is the dispatcher
    hx::program("FMA_use_frec_dialog_when_instance").returns(1);
    hx::user().answer(2);  // the classic menu of the inner dispatch
    edit(feature(Norvik::BLOCK_PARMSClassId));
    EXPECT_EQ(journal().count("FMI_invoke_do_edit_dialog"), 1);
    EXPECT_EQ(journal().count("gt1050"), 1) << "the inner dispatch takes the later rules";
}

TEST_F(EditFrecMenuTest, OwnDialogRaisingClearsTheGuardAndLeavesNothingShown) {
    FREC_init_ui_method();
    hx::program("FMA_use_frec_dialog_when_instance").returns(1);
    // The exception leaves the dispatcher while its guard is set, and it must reach the caller as
    // well as clear the guard on its way out.
    hx::program("FMI_invoke_do_edit_dialog").throws(1234);
    Norvik::FEATURE_RECORD* block = feature(Norvik::BLOCK_PARMSClassId);
    EXPECT_THROW(edit(block), Norvik::Error::Exception);
    // The hook now returns normally, so the second edit can finish. It uses the same feature on
    // purpose: a guard left set for it would make the dispatch skip the hook, and the count below
    // would be 0.
    hx::program("FMI_invoke_do_edit_dialog").returns(0);
    journal().clear();
    edit(block);
    EXPECT_EQ(journal().count("FMI_invoke_do_edit_dialog"), 1) << "the guard was cleared by the exception";
}

TEST_F(EditFrecMenuTest, FeatureDialogTakesTypedValuesAndOkLogsTheUpdate) {
    Norvik::FEATURE_RECORD* block = feature(Norvik::BLOCK_PARMSClassId);
    const tag_t length = part->expression("len", "10");
    // The expression must be attached to the feature under a label before the edit, since the
    // dialog builds its fields from the feature's parameter items.
    hx::rpo::set_expressions(block->Tag(), {{length, "Length"}});
    hx::user().choose("Feature Dialog").type({"12"}).answer(3);
    EXPECT_EQ(edit(block), 3);
    double value = 0;
    // The value is read from the expression itself and not through the feature, so the check
    // proves that the typed 12 replaced the 10 where it is stored.
    EXPECT_EQ(EXP_ask_value_of_exp(length, &value), 0);
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
}

// A null feature is refused before any step that would ask the user, so no answer is queued. The
// response is set to Cancel even on this early return, and callers can rely on it.
TEST_F(EditFrecMenuTest, BadInputIsRefusedWithCancel) {
    int response = 0;
    edit_frec_menu(nullptr, &response);
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(journal().contains_fields("error.print", {std::to_string(FREC_ERR_NO_FEATURE)}));
    EXPECT_FALSE(journal().contains("gt1050"));
}

TEST_F(EditFrecMenuTest, ParameterItemsHoldAtMost101) {
    Norvik::FEATURE_RECORD* block = feature(Norvik::BLOCK_PARMSClassId, "Big");
    std::vector<hx::rpo::LabelledExp> exps;
    // One expression more than the list can hold: p0 to p100 fill the 101 places and p101 is
    // dropped. No dimensions are displayed, so the items come from these expressions.
    for (int i = 0; i < 102; ++i)
        exps.push_back({part->expression("p" + std::to_string(i), std::to_string(i)), "p" + std::to_string(i)});
    hx::rpo::set_expressions(block->Tag(), exps);
    ParmItems items;
    build_frec_parm_items(block, 1, items);
    ASSERT_EQ(items.count, 101);
    EXPECT_EQ(items.items[100].exp, exps[100].exp);
    EXPECT_EQ(std::string(items.items[100].label), "p100");
    EXPECT_THAT(std::string(items.title), testing::StartsWith("Edit parameters for "));
}

// A new-style instance (or an "INSTANCE" of an array whose master is one)
// shows its slaves' expressions under their names, at most 101, in place of
// the expressions the host's feature dispatch answers.
TEST_F(EditFrecMenuTest, NewStyleInstanceItemsAreItsSlaves) {
    struct Case {
        int slaves;
        bool through_array;
        int count;
    };
    const Case cases[] = {{2, false, 2}, {2, true, 2}, {102, false, 101}};
    for (const Case& c : cases) {
        const tag_t master = part->feature(Norvik::ModlFeature::InstanceParmsClassId, "Instance", {body});
        // A decoy: the instance has an expression of its own beside its slaves. If the items were
        // taken from it, the first label would not be "Slave 0".
        hx::rpo::set_expressions(master, {{part->expression("own" + std::to_string(c.slaves), "1"), "own"}});
        std::vector<hx::iset::Slave> slaves;
        for (int i = 0; i < c.slaves; ++i) {
            const std::string n = std::to_string(c.slaves) + "_" + std::to_string(i);
            slaves.push_back({part->expression("s" + n, "1"), "Slave " + std::to_string(i)});
        }
        ASSERT_TRUE(hx::iset::set_slaves(master, slaves));
        tag_t edited = master;
        if (c.through_array) {
            // The edited feature is now an instance of an array over the new-style one, so the
            // slaves must be found by way of the array's master.
            edited = hx::iset::find_array(hx::iset::create_array(master, ISET_KIND_LINEAR, 2, "Array"))->instances.at(0);
            hx::feature::Flags flags = hx::feature::flags(edited);
            flags.type = "INSTANCE";
            hx::feature::set_flags(edited, flags);
        }
        journal().clear();
        ParmItems items;
        build_frec_parm_items(FREC_ask_frec_of_tag(edited), 1, items);
        ASSERT_EQ(items.count, c.count) << c.slaves << " slaves";
        EXPECT_EQ(std::string(items.items[0].label), "Slave 0");
        // With 102 slaves the last item is number 100, so the list is cut at the end and the
        // slaves before that keep their order.
        const auto last = static_cast<std::size_t>(c.count - 1);
        EXPECT_EQ(std::string(items.items[last].label), slaves[last].name);
        EXPECT_EQ(items.items[last].exp, slaves[last].exp);
        EXPECT_FALSE(journal().contains("FMI_invoke_ask_exps"));
    }
}

// OK of the edit hands a new-style instance's parameters on once; Back and
// Cancel leave them.
TEST_F(EditFrecMenuTest, OkEditsTheParametersOfANewStyleInstance) {
    struct Case {
        int answer;
        int edits;
    };
    // Only OK hands the parameters on. The typed value reaches the expression in all three rows,
    // so Back and Cancel after the dialog do not take 12 back to 10; they just leave the count of
    // parameter edits at 0.
    const Case cases[] = {{3, 1}, {2, 0}, {1, 0}};
    for (const Case& c : cases) {
        const tag_t instance = part->feature(Norvik::ModlFeature::InstanceParmsClassId, "Instance", {body});
        const tag_t length = part->expression("len" + std::to_string(c.answer), "10");
        ASSERT_TRUE(hx::iset::set_slaves(instance, {{length, "Length"}}));
        hx::user().choose("Feature Dialog").type({"12"}).answer(c.answer);
        EXPECT_EQ(edit(FREC_ask_frec_of_tag(instance)), c.answer);
        EXPECT_EQ(hx::iset::parameter_edits(instance), c.edits) << "answer " << c.answer;
        double value = 0;
        EXPECT_EQ(EXP_ask_value_of_exp(length, &value), 0);
        EXPECT_EQ(value, 12) << "the slave's expression took the typed value";
    }
}

// The items are the displayed dimension records of the asked key; with
// none displayed, the expressions that drive the feature.
TEST_F(EditFrecMenuTest, ParameterItemsAreTheDisplayedDimensionsOfTheKey) {
    Norvik::FEATURE_RECORD* block = feature(Norvik::BLOCK_PARMSClassId, "Shown");
    const tag_t driving = part->expression("driving", "1");
    hx::rpo::set_expressions(block->Tag(), {{driving, "driving"}});
    const double at[3] = {0, 0, 0};
    const tag_t p1 = part->expression("p1", "5"), h1 = part->expression("h1", "6");
    hx::dim_feat::add_dimension(block->Tag(), "p1", p1, at, at, 1);
    hx::dim_feat::add_dimension(block->Tag(), "h1", h1, at, at, 2);
    struct Case {
        bool displayed;
        int key;
        const char* label;
        tag_t exp;
    };
    const Case cases[] = {{false, 1, "driving", driving}, {true, 1, "p1", p1}, {true, 2, "h1", h1}};
    for (const Case& c : cases) {
        // Displayed dimensions outlive a pass of the loop, so they are removed first. Any left
        // over would hide the driving expression and could be mistaken for this case's own.
        DIM_FEAT_delete_all();
        int error = 0;
        // Both dimensions are displayed in the same way for both keys. The one item expected below
        // therefore shows that build_frec_parm_items() picks by key: 1 gives p1 and 2 gives h1.
        if (c.displayed) DIM_FEAT_feature(block, 1, &error);
        ParmItems items;
        build_frec_parm_items(block, c.key, items);
        ASSERT_EQ(items.count, 1) << c.label;
        EXPECT_EQ(std::string(items.items[0].label), c.label);
        EXPECT_EQ(items.items[0].exp, c.exp) << c.label;
    }
    DIM_FEAT_delete_all();
}

// A circular set shows its reference point and adds the three expressions
// after it; when its dimensions fill the list, the extra items give way.
TEST_F(EditFrecMenuTest, CircularSetAddsItsPointExpressionsWhileThereIsRoom) {
    struct Case {
        int dimensions;
        bool point;
        int count;
    };
    // The three expressions are added with or without a reference point: 2 + 3 = 5 and 3 + 3 = 6.
    // The flag decides only whether the point is drawn. With 99 dimensions the sum is 102, one
    // over the limit, so the count stops at 101; with 101 there is no room for extras at all.
    const Case cases[] = {{2, true, 5}, {3, false, 6}, {99, true, 101}, {101, true, 101}};
    for (const Case& c : cases) {
        const tag_t master = part->feature(Norvik::BLOCK_PARMSClassId, "Master", {body});
        const tag_t set = hx::iset::create_array(master, ISET_KIND_CIRCULAR, 3, "Array");
        hx::feature::Flags flags = hx::feature::flags(set);
        flags.type = "CIRCULAR_ISET";
        hx::feature::set_flags(set, flags);
        Norvik::FEATURE_PARMS* parms = FREC_ask_parms(FREC_ask_frec_of_tag(set));
        const tag_t extras[3] = {part->expression("x" + std::to_string(c.dimensions), "1"),
                                 part->expression("y" + std::to_string(c.dimensions), "2"),
                                 part->expression("z" + std::to_string(c.dimensions), "3")};
        const double point[3] = {1, 2, 3};
        OM_set_tags(parms, Norvik::CIRCULAR_ISET_PARMS::point_expsAttId, 3, extras);
        OM_set_reals(parms, Norvik::CIRCULAR_ISET_PARMS::reference_pointAttId, 3, point);
        OM_set_int(parms, Norvik::CIRCULAR_ISET_PARMS::has_reference_pointAttId, c.point ? 1 : 0);
        const double at[3] = {0, 0, 0};
        std::vector<tag_t> dims;
        for (int i = 0; i < c.dimensions; ++i)
            dims.push_back(hx::dim_feat::add_dimension(set, "d" + std::to_string(i), NULL_TAG, at, at, 2));
        DIM_FEAT_delete_all();
        int error = 0;
        // The dimensions must be added before this call, because it displays those that the set
        // has at that moment, and the item list is built from the displayed ones.
        DIM_FEAT_feature(FREC_ask_frec_of_tag(set), 1, &error);
        journal().clear();
        ParmItems items;
        build_frec_parm_items(FREC_ask_frec_of_tag(set), 2, items);
        EXPECT_EQ(items.count, c.count) << c.dimensions << " dimensions";
        EXPECT_EQ(journal().contains("cm_display_point"), c.point) << c.dimensions << " dimensions";
        EXPECT_EQ(std::string(items.items[0].label), "d0");
        // When everything fits, the extras follow the dimensions directly. With 2 dimensions the
        // first extra is item 2 and the last is item 4. Otherwise the check is that item 98 is
        // still d98 and was not pushed out.
        if (c.dimensions + 3 <= kMaxParmItems) {
            EXPECT_EQ(items.items[static_cast<std::size_t>(c.dimensions)].exp, extras[0]);
            EXPECT_EQ(items.items[static_cast<std::size_t>(c.count - 1)].exp, extras[2]);
        } else {
            EXPECT_EQ(std::string(items.items[98].label), "d98") << "the dimensions keep their places";
        }
    }
    DIM_FEAT_delete_all();
}

// The text moves by the indicated position as the relocation formula places it:
// the anchor keeps its offset from the text within the view plane.
TEST_F(EditFrecMenuTest, RelocatedDimensionTextFollowsTheIndicatedPosition) {
    Norvik::FEATURE_RECORD* block = feature(Norvik::BLOCK_PARMSClassId, "Shown");
    const double anchor[3] = {10, 0, 0}, origin[3] = {2, 3, 0};
    struct Case {
        bool indicate;
        double x, y, z;
        int manual;
    };
    // The text moves by the indicated position less the anchor: x is 2 + (20 - 10) = 12 and y is 3
    // + (30 - 0) = 33. The indicated z of 7 is dropped, because the move stays in the view plane.
    // A cancelled prompt leaves the origin, the manual mark and the display as they were.
    const Case cases[] = {{true, 12, 33, 0, 1}, {false, 2, 3, 0, 0}};
    for (const Case& c : cases) {
        const tag_t d = hx::dim_feat::add_dimension(block->Tag(), "p1", NULL_TAG, anchor, origin, 1);
        int error = 0;
        DIM_FEAT_feature(block, 1, &error);
        if (c.indicate)
            hx::user().position(20, 30, 7);
        else
            hx::user().answer(2);
        journal().clear();
        relocate_dimension(DIM_FEAT_ask_dimension(d));
        // The record is asked for again by its tag, so the checks read what is stored for the
        // dimension.
        Norvik::DIMENSION* record = DIM_FEAT_ask_dimension(d);
        EXPECT_EQ(record->text_origin[0], c.x);
        EXPECT_EQ(record->text_origin[1], c.y);
        EXPECT_EQ(record->text_origin[2], c.z);
        EXPECT_EQ(record->manual, c.manual);
        EXPECT_TRUE(journal().contains_fields("menu", {"Edit Parameters*Indicate new location for dimension"}));
        EXPECT_EQ(journal().contains("DSS_REFRSH_refresh_display"), c.indicate);
        EXPECT_EQ(journal().contains("DIM_FEAT_display_default"), c.indicate);
        DIM_FEAT_delete_all();
    }
}

// Relocating a record logged already in this undo step does not log it
// again; undo takes the move back.
TEST_F(EditFrecMenuTest, RelocationLogsOnceAndUndoTakesItBack) {
    Norvik::FEATURE_RECORD* block = feature(Norvik::BLOCK_PARMSClassId, "Shown");
    const double anchor[3] = {0, 0, 0}, origin[3] = {2, 3, 0};
    const tag_t d = hx::dim_feat::add_dimension(block->Tag(), "p1", NULL_TAG, anchor, origin, 1);
    // The mark comes before the first move, so both passes fall into one undo step. That is why a
    // single log entry is enough, and why one undo returns the text to (2, 3) and clears the
    // manual mark.
    const int mark = UNDO_QJ_set_mark(1, "relocate");
    Norvik::DIMENSION* record = DIM_FEAT_ask_dimension(d);
    for (int pass = 0; pass < 2; ++pass) {
        hx::user().position(5, 6, 0);
        relocate_dimension(record);
    }
    EXPECT_EQ(journal().count("OM_log"), 1u);
    // Each pass moves the text from where the last one left it: (2, 3) to
    // (7, 9), then to (12, 15).
    EXPECT_EQ(record->text_origin[0], 12);
    EXPECT_EQ(record->text_origin[1], 15);
    UNDO_QJ_undo_to_mark(mark, "relocate");
    EXPECT_EQ(record->text_origin[0], 2);
    EXPECT_EQ(record->manual, 0);
}

// The dispatcher's Reposition Dimension button moves the picked dimension.
TEST_F(EditFrecMenuTest, RepositionDimensionMovesThePickedDimension) {
    Norvik::FEATURE_RECORD* block = feature(Norvik::BLOCK_PARMSClassId, "Shown");
    const double origin[3] = {2, 3, 0};  // the anchor at the text: the text goes where indicated
    const tag_t d = hx::dim_feat::add_dimension(block->Tag(), "p1", part->expression("p1", "5"), origin, origin, 1);
    // The order of the script is the order of the steps: the first position picks the dimension at
    // its text, 4 presses the button, the second position says where the text goes, and 3 ends the
    // edit with OK. With the anchor at the text, x becomes 2 + (40 - 2) = 40.
    hx::user().position(2, 3, 0).answer(4).position(40, 50, 0).answer(3);
    EXPECT_EQ(edit(block), 3);
    Norvik::DIMENSION* record = DIM_FEAT_ask_dimension(d);
    EXPECT_EQ(record->text_origin[0], 40);
    EXPECT_EQ(record->text_origin[1], 50);
    EXPECT_FALSE(journal().contains_fields("error.print", {std::to_string(FMI_ERR_NO_METHOD)}));
}

TEST_F(EditFrecMenuTest, ChoiceMenuAnswers) {
    struct Case {
        int host_answer, response;
    };
    // Host answers from 5 up count the sensitive entries only, and the response is 5 plus the
    // entry's index in the full list. Entries 1 and 3 are sensitive, so answer 5 gives 5 + 1 = 6
    // and answer 6 gives 5 + 3 = 8. Answer 3 is turned into 1, while 1, 2 and 4 pass through.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 1}, {4, 4}, {5, 5 + 1}, {6, 5 + 3}};
    const int sensitive[] = {0, 1, 0, 1};
    const char* labels[] = {"a", "b", "c", "d"};
    for (const Case& c : cases) {
        hx::user().answer(c.host_answer);
        int response = 0;
        UI_EDITF_choice_menu("Edit Parameters - Choose dialog", 4, sensitive, 2, labels, &response);
        EXPECT_EQ(response, c.response) << "host answer " << c.host_answer;
    }
}

TEST_F(EditFrecMenuTest, RectangularArrayAppliesOnlyTheChangedTexts) {
    const tag_t master = part->feature(Norvik::BLOCK_PARMSClassId, "Master", {body});
    const tag_t set = hx::iset::create_array(master, ISET_KIND_LINEAR, 3, "Array");
    const tag_t values[4] = {part->expression("nx", "3"), part->expression("dx", "10"), part->expression("ny", "1"),
                             part->expression("dy", "5")};
    // The expressions are attached in the order nx, dx, ny, dy, and the "XC Offset" text belongs
    // to the second of them. Only that text is changed, so a single expression edit is expected
    // although OK covers all four.
    hx::rpo::set_expressions(set, {{values[0], "nx"}, {values[1], "dx"}, {values[2], "ny"}, {values[3], "dy"}});
    hx::user().set("XC Offset", "12").press("OK");
    int response = 0, error = 0;
    instance_dialog(FREC_ask_frec_of_tag(set), nullptr, &response, &error);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(journal().count("EXP_UI_edit_exp"), 1u) << "the unchanged texts stay";
    double offset = 0;
    EXP_ask_value_of_exp(values[1], &offset);
    EXPECT_EQ(offset, 12);
}

// Adds nothing to the fixture; it gives the tests of the sub-edits a suite name of their own. They
// call the sub-edit directly, without going through the dispatcher's menu.
class ReferenceEditTest : public EditFrecMenuTest {};

TEST_F(ReferenceEditTest, FirstFailingCheckIsShownAndNothingChanges) {
    struct Case {
        std::vector<const char*> failing;  // host queries answering a failure
        const char* text;
    };
    // The second row fails two checks at once and expects the time stamp's text, which fixes the
    // order: the time stamp is checked before the body.
    const Case cases[] = {
        {{"FREF_find_fref_of_face"}, "The face has no reference"},
        {{"MODL_check_ref_time_stamp", "MODL_is_the_same_body"}, "Cannot reference the later object"},
        {{"MODL_is_the_same_body"}, "The selected face is in a different body"},
    };
    for (const Case& c : cases) {
        Norvik::FEATURE_RECORD* hollow = feature(Norvik::HOLLOW_PARMSClassId);
        // program_next answers just the next call, so the failure does not carry over into the
        // following case.
        for (const char* f : c.failing) hx::program_next(f).returns(0);
        // The 3 accepts the selection, the 1 closes the error box, and the 2 cancels the selection
        // that is asked again after a refusal. Without the last answer the sub-edit would have
        // nothing to end it.
        hx::user().select({face(0)}).answer(3).answer(1).answer(2);
        journal().clear();
        edit_pierced_or_offset_faces(hollow);
        EXPECT_TRUE(journal().contains_fields("message", {"error", "Error Message", c.text})) << c.text;
        EXPECT_FALSE(journal().contains("MODL__redef_replace_faces")) << c.text;
    }
}

TEST_F(ReferenceEditTest, EmptySelectionShowsItsErrorAndAsksAgain) {
    hx::set_error_text(kNoEdgesSelected, "No edges selected");
    Norvik::FEATURE_RECORD* chamfer = feature(Norvik::CHAMFER_PARMSClassId);
    // The 3 accepts a selection in which nothing was picked, the 1 closes the message and the 2
    // cancels the second selection. This is why two calls of SEL_select_multiple are expected.
    hx::user().answer(3).answer(1).answer(2);
    edit_chamfer_edges(chamfer);
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "No edges selected"}));
    EXPECT_EQ(journal().count("SEL_select_multiple"), 2);
    EXPECT_FALSE(journal().contains("MODL__redef_replace_edges"));
}

TEST_F(ReferenceEditTest, GoodFacesAreHandedOverOnce) {
    feature(Norvik::BLOCK_PARMSClassId, "Base");  // whose references the faces are
    Norvik::FEATURE_RECORD* hollow = feature(Norvik::HOLLOW_PARMSClassId);
    // Programmed for all calls and not just the next, because two faces are selected and both have
    // to pass the check.
    hx::program("MODL_check_ref_time_stamp").returns(1);  // older than the hollow
    hx::user().select({face(0), face(2)}).answer(3);
    edit_pierced_or_offset_faces(hollow);
    EXPECT_FALSE(journal().contains("message", "Error Message"));
    ASSERT_EQ(journal().count("MODL__redef_replace_faces"), 1);
    EXPECT_EQ(journal().count("SEL_select_multiple"), 1) << "a good pass ends the edit";
    // The 2 between commas is the number of faces, so both selected faces go over in one call and
    // not in one call each.
    EXPECT_TRUE(journal().contains("MODL__redef_replace_faces", ", 2, "));
}

// The hollow's tolerance: a value up to the thickness is kept (in kernel
// units, undoably); a larger one is refused with its two lines and asked
// again; a negative one only says so in the status line.
TEST_F(ReferenceEditTest, HollowToleranceUpToTheThicknessIsKept) {
    struct Case {
        const char* typed;
        double kept;          // part units; the starting 0.01 when refused
        const char* event;    // the refusal's journal event, or null
        const char* refusal;
    };
    const Case cases[] = {
        {"2", 2, nullptr, nullptr},
        {"0.5", 0.5, nullptr, nullptr},
        {"2.001", 0.01, "message", "Thickness value smaller than distance tolerance"},
        {"-1", 0.01, "status", "Invalid Tolerance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FEATURE_RECORD_s* made = nullptr;
        // The thickness is given as "-2", so the limit is its size without the sign: 2 is still
        // accepted and 2.001 is refused. A new hollow is made for each case, so every case starts
        // from the tolerance 0.01.
        ASSERT_EQ(HOLLOW_create_frec(HOLLOW_TYPE_BODY, 0.01, "-2", body, nullptr, nullptr, nullptr, &made), 0);
        auto* parms = static_cast<Norvik::HOLLOW_PARMS*>(FREC_ask_parms_of_frec(made));
        journal().clear();
        hx::user().set("Tolerance", c.typed).press("OK");
        // Just the "message" refusal opens a box that needs an answer. The negative value is
        // reported in the status line, and a queued 1 would be left for the wrong step.
        if (c.refusal != nullptr && std::string(c.event) == "message") hx::user().answer(1);  // the error box
        if (c.refusal != nullptr) hx::user().press("Cancel");
        edit_hollow_tolerance(made);
        // The stored tolerance is in kernel units and is converted back to part units for the
        // comparison. The conversion can round, hence the small margin in place of an exact match.
        EXPECT_NEAR(parms->Ask().tolerance * qxsfac.kernel_to_part, c.kept, 1e-12);
        EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), c.refusal ? 0u : 1u);
        if (c.refusal != nullptr) { EXPECT_TRUE(journal().contains(c.event, c.refusal)); }
    }
}

TEST_F(ReferenceEditTest, FaceOfTheHollowItselfIsRefused) {
    // No other feature is made on the body first, unlike in GoodFacesAreHandedOverOnce, so the
    // selected face counts as the hollow's own. The time stamp is programmed to pass so that it
    // does not refuse the face before this check is reached.
    Norvik::FEATURE_RECORD* hollow = feature(Norvik::HOLLOW_PARMSClassId);
    hx::program("MODL_check_ref_time_stamp").returns(1);  // the face is older than the hollow
    hx::user().select({face(1)}).answer(3).answer(1).answer(2);
    edit_pierced_or_offset_faces(hollow);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Error Message",
                                                      "Cannot select the face from the hollow itself"}));
    EXPECT_FALSE(journal().contains("MODL__redef_replace_faces"));
}

}  // namespace
