// Start-up registration: the hub's calls in table order with its once-guarded
// rows, the one-time start of the feature UI module, and the up-call
// registries with their forwarders.
#include <set>
#include <string>
#include <vector>

#include "frame/registration_hub.h"
#include "frame/upcall_registries.h"
#include "hxcore/error.h"
#include "support/host_fixture.h"

namespace {

using brevel::frame::Repeat;
using brevel::frame::RegistrationEntry;

using StartupRegistrationTest = HostTest;

// The guarded rows of the hub.
const std::set<std::string> once_guarded = {
    "FREC_init_ui_method",         "VAROFF_init_ui_method",         "DATUM_init_ui_method",
    "EMBOSS_init_ui_method",       "ONESTEP_UNFORM_init_ui_method", "VIRTUAL_CURVE_init_ui_method",
    "GROUP_FACE_init_ui_method",   "DELETE_FACE_init_ui_method",    "OFFSET_EMBOSS_init_ui_method",
    "ISET_init_ui_method",         "JOINSRF_init_ui_method",        "BRIDGESRF_init_ui_method",
    "SKIN_CONSTR_init_ui_method",  "PATCH_init_ui_method",          "OFFSET_init_ui_method"};

// Checks the table itself without calling any row. A new row must raise the size here, and a row
// whose guard changes must also change in once_guarded.
TEST_F(StartupRegistrationTest, TheHubTableHoldsEachRegistrationOnceWithItsGuard) {
    auto hub = brevel::frame::hub_registrations();
    // An assertion that ends the test, because hub[102] below would read past the end of a shorter
    // table.
    ASSERT_EQ(hub.size(), 103u);
    std::set<std::string> names;
    for (const auto& entry : hub) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
        // The comparison works both ways: a guarded row missing from once_guarded fails, and so
        // does a listed row that has lost its guard.
        EXPECT_EQ(entry.repeat == Repeat::once, once_guarded.count(entry.name) == 1) << entry.name;
    }
    // These four positions count from 0 and pin the order of the table. A row inserted between 30
    // and 43, for example, moves UDOBJ_init_udo_feature_ui_methods to 44 and fails here.
    EXPECT_STREQ(hub[0].name, "FREC_init_ui_method");
    EXPECT_STREQ(hub[30].name, "TRIMSHEET_init_ui_method");
    EXPECT_STREQ(hub[43].name, "UDOBJ_init_udo_feature_ui_methods");
    EXPECT_STREQ(hub[102].name, "AFB_init_ui_method");
}

// The two names stand for rows 30 and 43, both outside once_guarded, so each hub call has to reach
// them again.
TEST_F(StartupRegistrationTest, TheHubCallsTheHostsRegistrationsInOrderOnEveryCall) {
    MODL_init_ui_cmodint();
    MODL_init_ui_cmodint();
    // The pair is listed twice so that the second pass must start over at row 30 after the first
    // has reached row 43. The counts below then rule out extra calls.
    EXPECT_TRUE(journal().has_subsequence({"TRIMSHEET_init_ui_method", "UDOBJ_init_udo_feature_ui_methods",
                                           "TRIMSHEET_init_ui_method", "UDOBJ_init_udo_feature_ui_methods"}));
    EXPECT_EQ(journal().count("TRIMSHEET_init_ui_method"), 2u);
    EXPECT_EQ(journal().count("UDOBJ_init_udo_feature_ui_methods"), 2u);
}

TEST_F(StartupRegistrationTest, AHostExceptionInTheHubPassesThroughAndStopsLaterCalls) {
    // The failure is planted at row 30, so row 43 is the later call that must not happen.
    hx::program_next("TRIMSHEET_init_ui_method").throws(7);
    try {
        MODL_init_ui_cmodint();
        // Reached only when the hub returns normally, which would mean the exception was lost on
        // the way.
        FAIL() << "the host's exception was swallowed";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 7);
    }
    EXPECT_EQ(journal().count("UDOBJ_init_udo_feature_ui_methods"), 0u);
}

// The routine behind the hub, over a table whose calls are seen.
std::vector<std::string>& calls() {
    // The lambdas in the table below capture nothing, so they need a record they can reach without
    // a local variable. Nothing empties it, so another test using it would have to clear it first.
    static std::vector<std::string> made;
    return made;
}

TEST_F(StartupRegistrationTest, RegistrationsRunInOrderSkippingAbsentRowsAndGuardedOnesAlreadyMade) {
    // Both kinds of absent row are here, one unguarded and one guarded, placed between real rows
    // to show that a null call is skipped and the run goes on.
    const RegistrationEntry table[] = {
        {"first", [] { calls().push_back("first"); }, Repeat::once},
        {"absent", nullptr, Repeat::every_call},
        {"second", [] { calls().push_back("second"); }, Repeat::every_call},
        {"absent guarded", nullptr, Repeat::once},
        {"third", [] { calls().push_back("third"); }, Repeat::once},
    };
    // One flag for each table row, at the same index, all false at first. The caller owns the
    // array, and passing the same one to both runs is what lets the second know what the first has
    // made.
    bool done[std::size(table)] = {};
    brevel::frame::run_registrations(table, done);
    brevel::frame::run_registrations(table, done);
    // The first run adds first, second and third. In the second run done[0] and done[4] are set,
    // so only the unguarded second is added, giving four entries.
    EXPECT_EQ(calls(), (std::vector<std::string>{"first", "second", "third", "second"}));
    EXPECT_FALSE(done[3]) << "an absent row is not marked made";
}

TEST_F(StartupRegistrationTest, TheFeatureUiModuleIsStartedOnce) {
    UI_MODL_init_module();
    UI_MODL_init_module();
    EXPECT_EQ(journal().count("UI_FEAT_init_module"), 1u);
}

// Up-calls of the test, recording what reached them.
struct Seen {
    // Names the last up-call that ran, and is empty as long as none has.
    std::string which;
    unsigned part = 0;
    PVT_view_info_s* view = nullptr;
};
Seen& seen() {
    static Seen s;
    return s;
}

void preview_a(bool, unsigned part, unsigned, unsigned, double[4][4], unsigned*, bool, PVT_view_info_s**,
               const char*, const char*, char*) {
    seen() = {"preview a", part, nullptr};
}
void include_a(unsigned part, unsigned, char*, unsigned*, double[4][4]) { seen() = {"include a", part, nullptr}; }
void remove_a(PVT_view_info_s* view) { seen() = {"remove a", 0, view}; }
void preview_b(bool, unsigned, unsigned, unsigned, double[4][4], unsigned*, bool, PVT_view_info_s**, const char*,
               const char*, char*) {
    seen() = {"preview b", 0, nullptr};
}
void remove_b(PVT_view_info_s*) { seen() = {"remove b", 0, nullptr}; }
// Adding 100 makes the answer depend on the argument, so a test can tell that the component went
// in and the result came back. The other function's -1 cannot be mistaken for it.
int mate_a(unsigned component, PVT_view_info_s*) { return static_cast<int>(component) + 100; }
int mate_b(unsigned, PVT_view_info_s*) { return -1; }

TEST_F(StartupRegistrationTest, TheFirstRegisteredRecordStaysInForce) {
    const BREVEL_REG_data_s first = {&preview_a, &include_a, &remove_a};
    // Differs from the first record in every member, so a takeover by this one would show as
    // "preview b" or "remove b" in the checks below.
    const BREVEL_REG_data_s second = {&preview_b, nullptr, &remove_b};
    BREVEL_REG_register(&first);
    BREVEL_REG_register(&second);
    double matrix[4][4] = {};
    unsigned preview = 0;
    char message[8] = "";
    BREVEL_REG_assy_preview_component(true, 11, 2, 3, matrix, &preview, false, nullptr, "a", "b", message);
    EXPECT_EQ(seen().which, "preview a");
    EXPECT_EQ(seen().part, 11u);
    BREVEL_REG_assy_include_ref_matrix(12, 0, message, &preview, matrix);
    EXPECT_EQ(seen().which, "include a");
    EXPECT_EQ(seen().part, 12u);
    // Only an address to compare: the recording functions never read through it, so the cast from
    // an unsigned is enough.
    auto* view = reinterpret_cast<PVT_view_info_s*>(&preview);
    BREVEL_REG_assy_remove_preview(view);
    EXPECT_EQ(seen().which, "remove a");
    EXPECT_EQ(seen().view, view);

    const CMODINT_REG_data_s mate_first = {&mate_a}, mate_second = {&mate_b};
    CMODINT_REG_register(&mate_first);
    CMODINT_REG_register(&mate_second);
    // mate_a answers 5 + 100 = 105, while -1 would mean that the second record had replaced the
    // first.
    EXPECT_EQ(CMODINT_REG_create_mating_condition(5, view), 105);
}

// Before anything is registered a forwarder calls nothing: it answers its
// neutral value, after the "initialized" assertion in a checking host.
TEST_F(StartupRegistrationTest, AForwarderBeforeRegistrationCallsNothingAndAssertsWhenChecking) {
    double matrix[4][4] = {};
    unsigned reference = 0;
    char message[8] = "";
    struct Case {
        const char* name;
        std::function<int()> call;
    };
    // The first three forwarders are called for effect and their lambdas return 0 themselves, so
    // only the mating condition row tests a forwarder's own answer.
    const Case cases[] = {
        {"preview", [&] { BREVEL_REG_assy_preview_component(true, 1, 2, 3, matrix, &reference, false, nullptr, "a", "b", message); return 0; }},
        {"include", [&] { BREVEL_REG_assy_include_ref_matrix(1, 2, message, &reference, matrix); return 0; }},
        {"remove", [&] { BREVEL_REG_assy_remove_preview(nullptr); return 0; }},
        {"mating condition", [&] { return CMODINT_REG_create_mating_condition(5, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MACH__checking_level = 0;
        EXPECT_EQ(c.call(), 0);
        // Under checking the call is reported and still calls nothing.
        MACH__checking_level = 1;
        // Emptied for each case, so that the assertion found below comes from this forwarder and
        // not from an earlier one.
        hx::journal().clear();
        EXPECT_EQ(c.call(), 0);
        EXPECT_TRUE(hx::journal().contains("error.internal", "initialized"));
    }
    MACH__checking_level = 0;
    EXPECT_TRUE(seen().which.empty());
}

}  // namespace
