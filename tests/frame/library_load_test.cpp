// What the library sets up while it loads: the debug-graphics object, the
// tables of other commands, and the class registration routine's handling
// of a record the object manager refuses.
#include <cstring>
#include <new>
#include <string>

#include "form_features/groove_slot_create.h"
#include "frame/class_registration.h"
#include "frame/library_load.h"
#include "hxcore/error.h"
#include "hxcore/om_registry.h"
#include "sheet_editing/nsided_profile.h"
#include "sheet_editing/ptrn_steps.h"
#include "support/host_fixture.h"

namespace {

using LibraryLoadTest = HostTest;

// Uses only what loading has already set up, so nothing here calls the registration itself. The
// registrants array runs parallel to persistent_classes(): slot i belongs to row i, and inserting
// a class on one side only would shift every later pair.
TEST_F(LibraryLoadTest, TheDebugGraphicsObjectIsInstalledAndEveryClassHasItsRegistrant) {
    const auto& state = brevel::frame::library_load_state();
    ASSERT_NE(state.debugGraphics, nullptr);
    EXPECT_EQ(csf::IDebugGraphics::inst, state.debugGraphics);
    EXPECT_EQ(state.debugGraphics->logFile(), nullptr);
    auto classes = brevel::frame::persistent_classes();
    for (std::size_t i = 0; i < classes.size(); ++i) {
        // An assertion rather than an expectation, because the next line dereferences the pointer.
        ASSERT_NE(state.registrants[i], nullptr) << classes[i].name;
        EXPECT_EQ(state.registrants[i]->askClassId(), *classes[i].classId) << classes[i].name;
    }
}

TEST_F(LibraryLoadTest, TheFacePatternStepsAreCompleted) {
    struct Row {
        const char* name;
        const char* cue;
        int code;
    };
    // Row i is compared with PTRN_selection_steps[i], so the order here is part of the check. The
    // name is also expected as the filter name, and code is matched against options, such as 200
    // for "X-Axis".
    const Row rows[] = {
        {"Seed", "Select seed faces", 1},
        {"Boundary", "Select boundary faces", 1},
        {"X-Axis", "Select X reference for rectangular pattern", 200},
        {"Y-Axis", "Select Y reference for rectangular pattern", 200},
        {"Planar Reference", "Select a planar object as mirror face", 200},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const UI_STEPS_sel_step_s& step = PTRN_selection_steps[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(step.name, rows[i].name);
        EXPECT_STREQ(step.cue, rows[i].cue);
        EXPECT_STREQ(step.filter_name, rows[i].name);
        EXPECT_EQ(step.options, rows[i].code);
        EXPECT_EQ(step.engine_area, nullptr);
    }
}

// Each table entry reaches the host function of its type.
TEST_F(LibraryLoadTest, GrooveAndSlotTablesCallTheCreateFunctionOfEachType) {
    // Each create function takes blocks of 1024-byte texts.
    static char a[6][1024] = {"10"}, b[6][1024] = {"5"}, c[6][1024] = {"2"}, d[6][1024] = {"1"};
    // Passed only to satisfy the signatures; its value is not checked. In the arrays above only
    // block 0 holds text, the other five being zero-filled, and a[0] hands over the start of the
    // first block.
    int status = 0;
    const char* grooves[] = {"ui_create_rect_groove", "ui_create_ball_groove", "ui_create_u_groove"};
    for (int type = 1; type <= 3; ++type) {
        ASSERT_NE(GROOVE_create_functions[type - 1], nullptr);
        hx::program(grooves[type - 1]).returns(0);
        journal().clear();
        // Types count from 1 and the tables from 0, so type 2 calls entry 1 and must reach
        // ui_create_ball_groove. The journal was cleared just before, so a size of 1 shows that no
        // other host function was called on the way.
        GROOVE_create_functions[type - 1](a[0], b[0], c[0], &status);
        EXPECT_EQ(journal().count(grooves[type - 1]), 1u) << type;
        EXPECT_EQ(journal().size(), 1u);
    }
    const char* slots[] = {"ui_create_rect_slot", "ui_create_ball_slot", "ui_create_u_slot", "ui_create_t_slot",
                           "ui_create_dove_tail_slot"};
    for (int type = 1; type <= 5; ++type) {
        ASSERT_NE(SLOT_create_functions[type - 1], nullptr);
        hx::program(slots[type - 1]).returns(0);
        journal().clear();
        // Slot functions take a fourth text, which the groove functions lack.
        SLOT_create_functions[type - 1](a[0], b[0], c[0], d[0], &status);
        EXPECT_EQ(journal().count(slots[type - 1]), 1u) << type;
        EXPECT_EQ(journal().size(), 1u);
    }
}

TEST_F(LibraryLoadTest, TheNSidedProfileAsksTheHostForItsFeature) {
    ASSERT_NE(NSIDED_profile_rt.get_feature, nullptr);
    hx::program("CMP_RT_ui_get_feature").returns(42);
    EXPECT_EQ(NSIDED_profile_rt.get_feature(nullptr), 42);
    EXPECT_EQ(journal().count("CMP_RT_ui_get_feature"), 1u);
}

// A small table run through the same routine: a refused record ends the
// registration with the host's exception, keeps the rows before it and
// leaves its own holder and those after it empty.
struct Scratch : Norvik::OM::Object {
    Scratch(int a, void* p) : Object(a, p) {}
    // Builds in memory supplied by the caller and allocates nothing itself; null memory gives null
    // instead of a placement new on a null address.
    static Norvik::OM::Object* construct(void* memory, int a, void* p) {
        return memory ? new (memory) Scratch(a, p) : nullptr;
    }
    // Must stay the size of the type that construct builds, since the two are handed over as a
    // pair in each row.
    static std::uint64_t size(void*) { return sizeof(Scratch); }
};

TEST_F(LibraryLoadTest, ARefusedRecordStopsTheRegistrationWithTheHostsException) {
    // The rows hold the addresses of these ids. Static storage keeps them valid after the test
    // returns, while the first class may still be registered.
    static Norvik::OM::ClassId first = 0, orphan = 0, later = 0;
    static const char* const schemas[] = {"T", "t::T"};
    // Only the middle row is faulty: its parent "t::Missing" is named by no row. The last row has
    // the same parent as the first, so it stays unregistered only because the loop stopped before
    // it.
    const brevel::frame::PersistentClass rows[] = {
        {"t::First", "First", &first, 0x80000001, 0x1000, nullptr, 0, "Norvik::OM::Object", "t::T", schemas,
         &Scratch::construct, &Scratch::size},
        {"t::Orphan", "Orphan", &orphan, 0x80000002, 0x1000, nullptr, 0, "t::Missing", "t::T", schemas,
         &Scratch::construct, &Scratch::size},
        {"t::Later", "Later", &later, 0x80000003, 0x1000, nullptr, 0, "Norvik::OM::Object", "t::T", schemas,
         &Scratch::construct, &Scratch::size},
    };
    // Starts as all nulls, so a null afterwards means that no registrant was stored for that row.
    Norvik::OM::ClassRegistrant* holders[3] = {};
    try {
        brevel::frame::register_persistent_classes(rows, holders);
        FAIL() << "the orphan was registered";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), OM_ERR_UNKNOWN_PARENT);
    }
    // There is no rollback: the row registered before the refusal keeps both its holder and its
    // class id.
    EXPECT_NE(holders[0], nullptr);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(holders[1], nullptr);
    EXPECT_EQ(orphan, 0u);
    EXPECT_EQ(holders[2], nullptr);
    // Asks the registry by name, because an empty holder alone would not prove that the class was
    // never registered.
    EXPECT_EQ(OM_ask_class_id("t::Later"), 0u);
}

}  // namespace
