// The free-form module's popup: registering and removing its operations,
// and its spline default action.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/object_class.h"
#include "hxdialog/gs.h"
#include "hxmodelgeom/modelgeom.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

// Runs the popup module's C entry points directly and checks what they leave in the popup
// registry, which the tests read back per operation number. The journal supplies what the registry
// can't show, namely how many removals were issued. Registrations carry over from call to call
// inside a test, so the order of register and unregister calls is part of each check. The last
// test instead asks for the default action of a curve while scripted answers stand for the feature
// query and the preference.
extern "C" void UI_VELLMAR_register_gs_operations();
extern "C" void UI_VELLMAR_unregister_gs_operations();
extern "C" void UI_MODL_register_gs_operations();

namespace {

// Keeps the given order, because the vectors it is compared with are order-sensitive.
std::vector<int> ids(std::initializer_list<Norvik::OM::ClassId> classes) {
    std::vector<int> out;
    for (auto c : classes) out.push_back(static_cast<int>(c));
    return out;
}

// Journal entries of `name` whose text holds `fragment`.
int count_with(const std::string& name, const std::string& fragment) {
    int n = 0;
    for (const auto& e : hx::journal().named(name))
        if (e.text().find(fragment) != std::string::npos) ++n;
    return n;
}

using Freeform = HostTest;

// Joins the class lists of every registration of the operation in registry order and keeps
// duplicates, so two nodes for the same classes show up as a repeated pair.
std::vector<int> classes_of(int operation) {
    std::vector<int> all;
    for (const auto& r : hx::popup::registrations(operation)) all.insert(all.end(), r.classes.begin(), r.classes.end());
    return all;
}

TEST_F(Freeform, RegisterAndUnregisterAreIdempotent) {
    UI_VELLMAR_register_gs_operations();
    // The second call must add no nodes: 10326 stays at 2 and 10318 at 4.
    UI_VELLMAR_register_gs_operations();
    EXPECT_EQ(hx::popup::registrations(10326).size(), 2u);  // a face node and a B-curve node, once
    EXPECT_EQ(hx::popup::registrations(10318).size(), 4u);

    UI_VELLMAR_unregister_gs_operations();
    // Taken after the first unregister, so the equality below proves that the second one issues no
    // further delete call.
    int removals = journal().count("GS_delete_classes_for_operation");
    UI_VELLMAR_unregister_gs_operations();
    EXPECT_EQ(journal().count("GS_delete_classes_for_operation"), removals);
    EXPECT_FALSE(GS_is_registered(10326));
    EXPECT_FALSE(GS_is_registered(10318));

    // Registering must work again after a removal and give 2 nodes, not 0 and not 4.
    UI_VELLMAR_register_gs_operations();
    EXPECT_EQ(hx::popup::registrations(10326).size(), 2u);
}

TEST_F(Freeform, Operation10318GetsTwoFaceNodesAndLosesBoth) {
    UI_VELLMAR_register_gs_operations();
    const int face = static_cast<int>(Norvik::Solid::FaceClassId), ao = static_cast<int>(Norvik::AOClassId);
    // Two nodes, each holding face then annotation class, flatten to this list of four.
    EXPECT_EQ(classes_of(10318), (std::vector<int>{face, ao, face, ao}));
    UI_VELLMAR_unregister_gs_operations();
    EXPECT_TRUE(classes_of(10318).empty());
    // One removal entry for each of the two face nodes. An empty registry alone would not show
    // that both were taken out separately.
    EXPECT_EQ(count_with("popup.unregister", "10318 Face"), 2);
}

TEST_F(Freeform, UnregisterLeaves19578ForCurvesAndTheModelingPopupsOwnRows) {
    // Both modules share operations such as 10318, so this one is registered first to have rows
    // that the free-form removal could wrongly take along.
    UI_MODL_register_gs_operations();
    UI_VELLMAR_register_gs_operations();
    UI_VELLMAR_unregister_gs_operations();
    EXPECT_EQ(classes_of(19578), ids({Norvik::WireFrame::CurveClassId}));
    // The modeling popup's annotation node of 10318 stays.
    EXPECT_EQ(classes_of(10318), ids({Norvik::AOClassId}));
    EXPECT_EQ(classes_of(19523), ids({Norvik::Solid::EdgeClassId}));
}

TEST_F(Freeform, SplineDefaultActionFollowsThePreference) {
    UI_VELLMAR_register_gs_operations();
    FixturePart part("spline");
    tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    // The curve is handed to the feature as its output, so the popup has a feature record to test
    // for a spline.
    tag_t feature = part.feature(Norvik::BLOCK_PARMSClassId, "Studio Spline", {curve});
    ASSERT_NE(feature, NULL_TAG);
    hx::program("BCURVE_is_bcurve_frec").returns(1);
    hx::program("Norvik::ModlUtilsUI::FreeFormModelingPreferences::GetSplineDefaultAction").returns(0);
    EXPECT_EQ(hx::popup::default_action(curve), 3114);
    // Only the preference answer changes here. The action moves from 3114 to 19639 without a new
    // registration, so the preference is read at each query.
    hx::program("Norvik::ModlUtilsUI::FreeFormModelingPreferences::GetSplineDefaultAction").returns(1);
    EXPECT_EQ(hx::popup::default_action(curve), 19639);
}

}  // namespace
