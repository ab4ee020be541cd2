// Direction, trimming-face, region-point and guide edits of sweeps, and the
// trimming-face dialog's picks.
#include <string>

#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxdialog/mt_inspect.h"
#include "hxmodelcore/thd.h"
#include "sweep_fixture.h"

namespace {

// Checks the edits that bound a sweep: the extension bits of trimming faces, the direction, the
// region point of a cut, and the dialog that picks a trimming face. Most tests build a sweep with
// the shared fixture, take its editing record, script the user and call one edit function
// directly, without the edit menu. Results are read from the record, from the stored parameters
// and from the journal. The dialog tests instead pass in their own output variables and look at
// the last dialog closed.
class SweepLimitsTest : public SweepTest {};

TEST_F(SweepLimitsTest, ExtensionStateAndItsBits) {
    // State 0 means no extension, 1 means the face's own bit is set, and 2 comes from the try-both
    // bit. In the last row that bit wins over the first face's bit, so both faces read 2.
    const struct {
        std::uint32_t flags;
        int first, second;
    } read[] = {{0, 0, 0}, {SWEEP_LIM_EXTEND_FIRST, 1, 0}, {SWEEP_LIM_EXTEND_SECOND, 0, 1},
                {SWEEP_LIM_TRY_BOTH | SWEEP_LIM_EXTEND_FIRST, 2, 2}};
    for (const auto& c : read) {
        EXPECT_EQ(SWEEP_extension_state(c.flags, 0), c.first) << std::hex << c.flags;
        EXPECT_EQ(SWEEP_extension_state(c.flags, 1), c.second) << std::hex << c.flags;
    }
    // The extra bit 0x80 has no part in the extension state, and rewriting the state must leave it
    // set.
    const std::uint32_t all = SWEEP_LIM_TRY_BOTH | SWEEP_LIM_EXTEND_FIRST | SWEEP_LIM_EXTEND_SECOND | 0x80;
    // State 2 sets the try-both bit and clears the two face bits. State 1 clears try-both and adds
    // the face's own bit: in the third row face 1 gains its bit while face 0 keeps the one it had.
    const struct {
        std::uint32_t flags;
        int face, state;
        std::uint32_t expected;
    } written[] = {
        {all, 0, 2, SWEEP_LIM_TRY_BOTH | 0x80},
        {SWEEP_LIM_TRY_BOTH, 0, 1, SWEEP_LIM_EXTEND_FIRST},
        {SWEEP_LIM_TRY_BOTH | SWEEP_LIM_EXTEND_FIRST, 1, 1, SWEEP_LIM_EXTEND_FIRST | SWEEP_LIM_EXTEND_SECOND},
        {all, 1, 0, 0x80},  // the second face's "do not extend" clears the first face's bit too
    };
    for (const auto& c : written)
        EXPECT_EQ(SWEEP_with_extension_state(c.flags, c.face, c.state), c.expected) << std::hex << c.flags;
}

TEST_F(SweepLimitsTest, ZeroDirectionIsRefusedAndAskedAgain) {
    hx::sweep::FeatureSpec shape;
    shape.type = SWEEP_TYPE_EXTRUDE_DEFAULT_DIR;
    shape.version = 4;
    SWEEP__ap_s* r = record_of(make_sweep(shape));
    // The zero is returned for one call only, so the first vector is refused, the 1 answers the
    // message, and the second vector passes.
    hx::program_next("DIRR_ask_direction").returns(0);  // the first direction made is of zero length
    hx::user().vector(1, 0, 0).answer(1).vector(0, 1, 0);
    SWEEP__edit_extrude_direction(r, &changed, &response);
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Extruded Body", "The extrusion direction is not valid."}));
    EXPECT_EQ(journal().count("UI_DIRR_edit_dialog"), 2u);
    // A y component of 1 shows that the second vector was taken and not the refused one along x.
    EXPECT_DOUBLE_EQ(r->direction[1], 1);
    EXPECT_EQ(r->type, SWEEP_TYPE_EXTRUDE_DIR_DIST);
    EXPECT_EQ(parms->type, SWEEP_TYPE_EXTRUDE_DIR_DIST) << "the stored default direction becomes explicit";
}

TEST_F(SweepLimitsTest, RegionPointMissKeepsTheOldPoint) {
    hx::sweep::FeatureSpec shape;
    shape.stored.cut = true;
    SWEEP__ap_s* r = record_of(make_sweep(shape));
    // The 7 is a marker value: if the miss wrote to the point, it would be gone.
    r->cut_data->region_point[0] = 7;
    // No surface hits are queued, so the line through this position meets nothing and the edit
    // ends with an error.
    hx::user().position(1, 2, 3);
    int error = 0;
    SWEEP__define_region_point(r, &response, &error);
    EXPECT_EQ(error, 1070058);
    EXPECT_DOUBLE_EQ(r->cut_data->region_point[0], 7);
    EXPECT_FALSE(journal().contains("SWEEP__create_cut_sheet"));
}

TEST_F(SweepLimitsTest, RegionPointHitMakesTheCutSheet) {
    hx::sweep::FeatureSpec shape;
    shape.stored.cut = true;
    SWEEP__ap_s* r = record_of(make_sweep(shape));
    const double k = qxsfac.part_to_kernel;
    // Hits are given in kernel lengths, hence the factor. Two are queued, and the y of 5 expected
    // below shows that the first one, (4, 5, 6), becomes the region point in part lengths.
    hx::kernel::queue_line_surface_hits({4 * k, 5 * k, 6 * k, 9 * k, 9 * k, 9 * k});
    hx::user().position(1, 2, 3);
    int error = 0;
    SWEEP__define_region_point(r, &response, &error);
    EXPECT_EQ(error, 0);
    EXPECT_NEAR(r->cut_data->region_point[1], 5, 1e-9);
    // The order matters: the intersection has to be finished and KI_delent called before the cut
    // sheet is made from the new point.
    EXPECT_TRUE(journal().has_subsequence({"KI_crlicu", "KI_error_set_hit_list", "KI_incusu", "KI_delent",
                                          "SWEEP__create_cut_sheet"}));
}

TEST_F(SweepLimitsTest, ADatumPlaneAlwaysExtends) {
    const tag_t dplane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 5}, {0, 0, 1});
    tag_t body = NULL_TAG, fref = NULL_TAG;
    int extension = 0;
    hx::user().select({dplane}).press("OK");
    const int result = SWEEP__select_trim_to_face_dialog(180, true, false, "Select face", true, 0, &body, &fref,
                                                         &extension);
    EXPECT_EQ(result, -2);
    // The variable started at 0 and the user touched no option, so the datum plane itself brought
    // the 1.
    EXPECT_EQ(extension, 1);
    EXPECT_EQ(fref, FREF_ask_fref_of_dplane(dplane));
    EXPECT_EQ(hx::dialog::last_closed().item("Trimming Face Options").entries,
              (std::vector<std::string>{"Do not Extend Trim Face", "Extend Trim Face"}))
        << "from version 180 on, two choices";
}

TEST_F(SweepLimitsTest, PlanarOnlyRefusesCurvedFaces) {
    hx::entity::FaceSpec flat{}, curved{};
    // Only the second face becomes a cylinder; flat keeps its default surface and is the one the
    // dialog may take.
    curved.surface_kind = JQ_SURF_CYLINDER;
    const tag_t solid = hx::entity::create_body(part, false, {flat, curved});
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {solid}});  // the faces' feature
    const std::vector<tag_t> faces = hx::entity::find(solid)->faces;
    tag_t body = NULL_TAG, fref = NULL_TAG;
    int extension = 0;
    // The curved face is tried first, so a dialog that accepted it would return its reference and
    // fail the check below.
    hx::user().select({faces.at(1)}).select({faces.at(0)}).press("OK");  // the curved face is not taken
    const int result = SWEEP__select_trim_to_face_dialog(180, true, true, "Select face", true, 0, &body, &fref,
                                                         &extension);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(fref, FREF_ask_fref_of_face(es7010_occ(faces.at(0))));
    EXPECT_EQ(body, ES_solid_ask_keldon_tag(solid));
}

TEST_F(SweepLimitsTest, RevolutionTrimFacesOfferNoExtension) {
    hx::sweep::FeatureSpec shape;
    shape.type = SWEEP_TYPE_REV_TRIM_TO_FACE;
    const tag_t solid = hx::entity::create_body(part, false, 2);
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {solid}});
    const std::vector<tag_t> faces = hx::entity::find(solid)->faces;
    shape.stored.trim_faces = {FREF_ask_fref_of_face(es7010_occ(faces.at(0)))};
    // If this reference were null, the last comparison of the test could pass with two null tags.
    ASSERT_NE(shape.stored.trim_faces[0], NULL_TAG);
    SWEEP__ap_s* r = record_of(make_sweep(shape));
    hx::user().press("OK");
    EXPECT_EQ(SWEEP__edit_trim_faces(r, 180, &changed), 3);
    const hx::dialog::DialogView shown = hx::dialog::last_closed();
    EXPECT_EQ(shown.cue, "Edit first trimming face");
    EXPECT_FALSE(shown.item("Trimming Face Options").sensitive);
    // OK without a pick must not mark the feature changed, or the edit menu would take it for an
    // edited sweep.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(r->trim_faces[0], FREF_ask_fref_of_face(es7010_occ(faces.at(0)))) << "OK without a pick keeps the face";
}

}  // namespace
