// The modeling popup: what is offered for dimensions, faces, datum planes
// and history-free features, and the three entries whose actions this
// library runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/object_class.h"
#include "hxdefaults/cd.h"
#include "hxdialog/gs.h"
#include "hxdialog/mb.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxmodelcore/dimension.h"
#include "hxprefs/pman.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

// Declared here by hand with C linkage; the name and signature must match the definition, or the
// link fails.
extern "C" void UI_MODL_register_gs_operations();

namespace {

// Converts class ids to the int form in which registrations list them. The order is kept, so
// comparisons with the result are sensitive to order.
std::vector<int> ids(std::initializer_list<Norvik::OM::ClassId> classes) {
    std::vector<int> out;
    for (auto c : classes) out.push_back(static_cast<int>(c));
    return out;
}

// Journal entries of `name` whose text holds `fragment`.
int count_with(const std::string& name, const std::string& fragment) {
    // Counts entries, not occurrences: an entry holding the fragment twice adds one. The match is
    // on any substring, so a longer number that contains the fragment would count too.
    int n = 0;
    for (const auto& e : hx::journal().named(name))
        if (e.text().find(fragment) != std::string::npos) ++n;
    return n;
}

hx::feature::Flags history_free() {
    hx::feature::Flags f;
    f.history_free = true;
    return f;
}

class ModelingPopup : public HostTest {
protected:
    void register_operations() { UI_MODL_register_gs_operations(); }
    // Collects every offer for the selection, then describes just the one for the operation. A
    // selection without such an offer gives an empty vector, which the tests read as "not
    // offered".
    std::vector<std::string> entries(const std::vector<tag_t>& selection, int operation) {
        auto offers = hx::popup::offers(selection);
        const hx::popup::Offer* offer = hx::popup::find(offers, operation);
        return offer ? hx::popup::describe({*offer}) : std::vector<std::string>{};
    }
    // Always makes a feature dimension; a test that needs a drafting dimension has to call create
    // itself with feature set to false.
    tag_t dimension(bool pmi = false, bool locked = false) {
        return hx::dimension::create(part.tag(), {.feature = true, .pmi = pmi, .locked = locked});
    }

    // As a member it is built after the HostTest base and destroyed before it, so the part exists
    // only while the base does.
    FixturePart part{"bracket"};
};

TEST_F(ModelingPopup, SecondRegistrationReusesRRowsRepeatsURowsAndSkipsNRows) {
    register_operations();
    register_operations();
    struct Case {
        int operation;
        std::size_t nodes;
        bool second_is_reuse;
    };
    // The expected counts are for two passes. A row with one node was skipped by the second pass,
    // and its flag is not looked at. For 19488 each pass adds two nodes, giving 4, so regs[1] is
    // the second node of the first pass, not a repeat of the first node.
    const Case cases[] = {
        {10331, 2, true},  // R
        {19477, 2, true},  // R
        {3073, 2, true},   // U: registered again, the registry keeps the first
        {19734, 2, true},  // U
        {19478, 1, false}, {19479, 1, false}, {19731, 1, false},  // N
        {19488, 4, true},  // 32b (U) and 32c (R), twice
    };
    for (const auto& c : cases) {
        auto regs = hx::popup::registrations(c.operation);
        ASSERT_EQ(regs.size(), c.nodes) << c.operation;
        if (c.nodes > 1) {
            EXPECT_EQ(regs[1].reuse, c.second_is_reuse) << c.operation;
        }
    }
    // One node alone could also mean that a second call was made and dropped; the journal shows
    // that the registration function was called just once for this operation.
    EXPECT_EQ(count_with("GS_register_operation", "19478"), 1);
}

TEST_F(ModelingPopup, DatumPlaneOperation19488HasAGridNodeAndAPlaneNode) {
    register_operations();
    auto regs = hx::popup::registrations(19488);
    // Stops the test before the indexing below if a node is absent. One registration pass gives
    // two nodes, the grid first and the plane as its reuse.
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[0].classes, ids({Norvik::SKELETON_DatumPlaneGridClassId}));
    EXPECT_EQ(regs[0].node->section, 8);
    EXPECT_EQ(regs[0].node->default_candidate, 1);
    EXPECT_FALSE(regs[0].reuse);
    EXPECT_EQ(regs[1].classes, ids({Norvik::DPLANEClassId}));
    EXPECT_TRUE(regs[1].reuse);
}

TEST_F(ModelingPopup, HierarchyOperationOnlyWithTheCustomerDefault) {
    hx::set_customer_default("QJ_searchObjectHierarchy", 0);
    register_operations();
    EXPECT_FALSE(GS_is_registered(19693));
    // This default is read at each registration, unlike the preference in the next test: changing
    // it and registering again is enough to add the operation.
    hx::set_customer_default("QJ_searchObjectHierarchy", 1);
    register_operations();
    EXPECT_TRUE(GS_is_registered(19693));
}

TEST_F(ModelingPopup, LegacyEditCurvePreferenceChoosesTheEditCurveOperations) {
    // Has to be set before the first registration, because that is when the value is taken. With
    // 1, operations 2071 and 42021 are registered and 2072 is left out.
    hx::set_preference("Solids_EnableLegacyEditCurveParameters", 1);
    register_operations();
    EXPECT_TRUE(GS_is_registered(2071));
    EXPECT_FALSE(GS_is_registered(2072));
    EXPECT_TRUE(GS_is_registered(42021));
    // The preference is read once and kept.
    hx::set_preference("Solids_EnableLegacyEditCurveParameters", 0);
    register_operations();
    EXPECT_FALSE(GS_is_registered(2072));
}

TEST_F(ModelingPopup, WithoutTheLegacyPreferenceThereIsNo42021) {
    // Relies on the preference not having been read as 1 before this point, since a kept value
    // would bring back 2071 and 42021.
    register_operations();
    EXPECT_TRUE(GS_is_registered(2072));
    EXPECT_FALSE(GS_is_registered(2071));
    EXPECT_FALSE(GS_is_registered(42021));
}

TEST_F(ModelingPopup, EditValueOnlyForSelectionsOfFeatureDimensionsAlone) {
    register_operations();
    tag_t d1 = dimension(), d2 = dimension();
    // Differs from d1 and d2 only in not belonging to a feature. In the third case below it
    // withdraws the entry from the whole selection, although d1 alone would be offered it.
    tag_t drafting = hx::dimension::create(part.tag(), {.feature = false, .pmi = false, .locked = false});
    struct Case {
        const char* name;
        std::vector<tag_t> selection;
        bool offered;
    };
    const Case cases[] = {
        {"one dimension", {d1}, true},
        {"two dimensions", {d1, d2}, true},
        {"a dimension and a drafting dimension", {d1, drafting}, false},
    };
    for (const auto& c : cases) {
        auto e = entries(c.selection, 19477);
        EXPECT_EQ(!e.empty(), c.offered) << c.name;
        if (c.offered) {
            EXPECT_EQ(e, std::vector<std::string>{"19477 \"Edit Value\""}) << c.name;
        }
    }
    // A face beside a dimension: the dimension's registrations do not cover faces.
    tag_t body = part.solid(2);
    EXPECT_TRUE(entries({d1, hx::entity::find(body)->faces[0]}, 19477).empty());
}

TEST_F(ModelingPopup, DisplayAsPmiOrAsAnnotation) {
    register_operations();
    // The two entries exclude each other: the pmi flag decides which one is offered, and each
    // check for presence is paired with one for absence of the other.
    tag_t plain = dimension(false), pmi = dimension(true);
    EXPECT_EQ(entries({plain}, 19479), std::vector<std::string>{"19479 \"Display as PMI\""});
    EXPECT_TRUE(entries({plain}, 19731).empty());
    EXPECT_EQ(entries({pmi}, 19731), std::vector<std::string>{"19731 \"Display as Annotation\""});
    EXPECT_TRUE(entries({pmi}, 19479).empty());
}

TEST_F(ModelingPopup, LockDimensionOnlyInNoHistoryModeForOneDimension) {
    register_operations();
    tag_t a = dimension(), b = dimension(false, true);
    EXPECT_TRUE(entries({a}, 19734).empty());
    // The mode is switched after registration, and the entry still appears, so the condition is
    // evaluated when the popup is built and not when the operation is registered.
    hx::part::set_no_history(part.tag(), true);
    // Both dimensions qualify singly, as the loop below shows, so it is the count of two that
    // withholds the entry.
    EXPECT_TRUE(entries({a, b}, 19734).empty());
    struct Case {
        tag_t dimension;
        bool toggle_state;
    };
    // The toggle mirrors the current lock: a was created unlocked and shows false, b was created
    // locked and shows true.
    for (const Case& c : {Case{a, false}, Case{b, true}}) {
        auto offers = hx::popup::offers({c.dimension});
        const hx::popup::Offer* lock = hx::popup::find(offers, 19734);
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->has_action);
        ASSERT_EQ(lock->entries.size(), 1u);
        EXPECT_EQ(lock->entries[0].label, "Lock Dimension");
        EXPECT_TRUE(lock->entries[0].toggle);
        EXPECT_EQ(lock->entries[0].toggle_state, c.toggle_state);
    }
}

TEST_F(ModelingPopup, PickingLockDimensionLocksItThroughItsFeature) {
    register_operations();
    hx::part::set_no_history(part.tag(), true);
    // Created unlocked by default, so the locked state checked after the pick can only come from
    // the action.
    tag_t d = dimension();
    ASSERT_TRUE(hx::popup::pick({d}, 19734, true));
    EXPECT_TRUE(hx::dimension::find(d)->locked);
    EXPECT_TRUE(journal().has_subsequence(
        {"Norvik::ModlDirect::ChangeDimensionFrecPersistentStatus", "Norvik::ModlDirect::SetDimensionPresentation"}));
    EXPECT_TRUE(journal().contains("dimension.presentation", std::to_string(d) + " locked"));
}

TEST_F(ModelingPopup, RecreateAndRemoveParametersRunOnTheSelectedFeaturesInOrder) {
    register_operations();
    tag_t a = part.feature(Norvik::BLOCK_PARMSClassId, "A");
    tag_t b = part.feature(Norvik::BLOCK_PARMSClassId, "B");
    tag_t c = part.feature(Norvik::BLOCK_PARMSClassId, "C");
    // Without this flag neither entry is offered; feature D further down is left without it to
    // show that.
    for (tag_t f : {a, b, c}) hx::feature::set_flags(f, history_free());
    struct Case {
        int operation;
        const char* event;
        const char* label;
    };
    for (const Case& k : {Case{19735, "partnav.recreate", "Recreate"},
                          Case{19736, "partnav.remove_parameters", "Remove Parameters"}}) {
        // Two selected features still give a single entry, not one for each feature.
        EXPECT_EQ(entries({c, a}, k.operation),
                  std::vector<std::string>{std::to_string(k.operation) + " \"" + k.label + "\""});
        // The selection c, a, b differs from the creation order a, b, c, so the event text shows
        // that the action keeps the order of selection and does not sort.
        ASSERT_TRUE(hx::popup::pick({c, a, b}, k.operation, false));
        EXPECT_TRUE(journal().contains(k.event, std::to_string(c) + " " + std::to_string(a) + " " + std::to_string(b)))
            << k.event;
    }
    // A feature with history is not offered either.
    tag_t with_history = part.feature(Norvik::BLOCK_PARMSClassId, "D");
    EXPECT_TRUE(entries({with_history}, 19735).empty());
    // An operation that is not offered cannot be picked either; pick reports this by returning
    // false.
    EXPECT_FALSE(hx::popup::pick({with_history}, 19735, false));
}

TEST_F(ModelingPopup, PlanarFaceOperationsFollowTheSurfaceKind) {
    register_operations();
    // The faces come back in the order given here, so index 0 is the plane and index 1 the
    // cylinder.
    tag_t body = hx::entity::create_body(part.tag(), false, {{JQ_SURF_PLANE, {}, {0, 0, 1}}, {JQ_SURF_CYLINDER, {}, {1, 0, 0}}});
    tag_t plane = hx::entity::find(body)->faces[0], cylinder = hx::entity::find(body)->faces[1];
    struct Case {
        tag_t face;
        int operation;
        bool offered;
    };
    // 3073 and 19486 are opposites: the plane gets the first and the cylinder the second. 19522 is
    // checked on the plane here and on a sheet's face below, where it must be withheld.
    const Case cases[] = {{plane, 3073, true},     {cylinder, 3073, false}, {plane, 19486, false},
                          {cylinder, 19486, true}, {plane, 19522, true}};
    for (const auto& c : cases)
        EXPECT_EQ(!entries({c.face}, c.operation).empty(), c.offered) << c.operation << " on " << c.face;
    tag_t sheet = part.sheet(1);
    EXPECT_TRUE(entries({hx::entity::find(sheet)->faces[0]}, 19522).empty());
}

}  // namespace
