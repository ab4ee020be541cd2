// Edit Linked/Extracted Face, Body and Mirror: titles and cues per kind of
// feature; a promotion takes no pick until it is marked for conversion and
// asks its question once per process; a new base newer than the feature is
// refused while "At Timestamp" is on; deselecting the new base gives the
// current one back; the normal marker follows the transformation in the
// part's units; a new base lists the mappings under the PEM_map switch.
#include "earlier_release/solids/ui_extrbdy_methods.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hxassemblyref/xform.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag_handle.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/cone_head.h"
#include "hxentity/entity.h"
#include "hxfeature/pem.h"
#include "hxfeature/pem_reparent.h"
#include "hxpartdoc/part_file.h"
#include "hxuihelp/rdebug.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/extracted_body.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Drives the edit dialog for extracted faces, extracted bodies and mirrors with a scripted user,
// then checks the dialog state, the response and the journal of calls. A test builds a base, makes
// the edited feature on a body of its own, queues the user's steps and only then calls
// UI_EXTRBDY_edit_dialog, which plays them. The inspect steps run inside that call, so whatever
// they capture must outlive it. Journal counts add up over a test unless it clears them, which
// matters where the dialog is run twice.
class ExtractedBodyEditTest : public HostTest {
protected:
    // A feature of the class on its own body, copying `base`.
    Norvik::FEATURE_RECORD* feature(Norvik::OM::ClassId cls, const char* label, tag_t base, bool linked = false,
                                    bool at_timestamp = false) {
        const tag_t own = part.solid(2);
        const tag_t f = part.feature(cls, label, {own});
        hx::extracted_body::Held held;
        held.base = base;
        // Only the face class stores a base face, the first face of the base; body and mirror
        // features keep NULL_TAG there.
        held.base_face = cls == Norvik::EXTRACT_face_parmsClassId ? face_of(base) : NULL_TAG;
        // Both link flags are set together, so one argument serves the linked body and the linked
        // mirror alike.
        held.linked = held.mirror_linked = linked;
        // The stored flag is the inverse of "At Timestamp": with the default argument the feature
        // follows the latest state and the item is off.
        held.follow_latest = !at_timestamp;
        hx::extracted_body::set(f, held);
        return FREC_ask_frec_of_tag(f);
    }
    // Needs the tag of an existing body with at least one face: the result of find is dereferenced
    // at once, and at(0) throws on an empty list.
    static tag_t face_of(tag_t body) { return hx::entity::find(body)->faces.at(0); }
    hx::dialog::DialogView dialog() { return hx::dialog::current(); }

    FixturePart part{"copies"};
};

TEST_F(ExtractedBodyEditTest, TitlesAndCuesPerKind) {
    const tag_t base = part.solid(2);
    const char* body_cue = "Select new base body or edit options";
    struct Case {
        const Norvik::OM::ClassId* cls;
        bool linked, promotion;
        const char* title;
        const char* cue;
    };
    // The title depends on the class, the link flag and the promotion answer together. The fifth
    // and sixth rows differ only in the promotion answer, which wins over the link: the same
    // linked feature is "Edit Promotion Body" with it and "Edit Linked Body" without it.
    const Case cases[] = {
        {&Norvik::EXTRACT_face_parmsClassId, true, false, "Edit Linked Face", "Select new base face or edit options"},
        {&Norvik::EXTRACT_face_parmsClassId, false, false, "Edit Extract Face", "Select new base face or edit options"},
        {&Norvik::MODL_mirror_body_parmsClassId, true, false, "Edit Linked Mirror",
         "Select new base body and/or datum or edit options"},
        {&Norvik::MODL_mirror_body_parmsClassId, false, false, "Edit Mirror",
         "Select new base body and/or datum or edit options"},
        {&Norvik::EXTRBDY_feature_parmsClassId, true, true, "Edit Promotion Body", body_cue},
        {&Norvik::EXTRBDY_feature_parmsClassId, true, false, "Edit Linked Body", body_cue},
        {&Norvik::EXTRBDY_feature_parmsClassId, false, false, "Edit Extract Body", body_cue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        journal().clear();
        // Set again on each pass, so the yes of the promotion row does not carry over to the
        // linked body in the row after it.
        hx::program("PROM_is_prom_feature_frec").returns(c.promotion);
        Norvik::FEATURE_RECORD* frec = feature(*c.cls, c.title, base, c.linked);
        const bool face = *c.cls == Norvik::EXTRACT_face_parmsClassId;
        hx::user()
            .inspect([&] {
                EXPECT_EQ(dialog().title, c.title);
                EXPECT_EQ(dialog().cue, c.cue);
                EXPECT_EQ(dialog().item("Delete Holes").visible, face);
                EXPECT_EQ(dialog().item("Convert to Linked Body").visible, c.promotion);
                // The link flag alone decides this, whatever the class: a linked face, mirror or
                // body can be broken from its base, an extracted one has nothing to break.
                EXPECT_EQ(dialog().item("Break Link").sensitive, c.linked);
                // Under Delete Holes where it is shown, else under the separator.
                EXPECT_EQ(dialog().item("At Timestamp").attachments,
                          (std::vector<std::array<int, 3>>{{1, face ? 4 : 3, 0}}));
            })
            .press("Cancel");
        int response = 0;
        EXPECT_EQ(UI_EXTRBDY_edit_dialog(frec, &response), 0);
        // The return value stays 0 and the way the dialog ended comes back through the pointer: 2
        // after Cancel, 3 in the tests that end in OK or in a conversion.
        EXPECT_EQ(response, 2);
        EXPECT_EQ(journal().count("EXTRBDY_parms_changed"), 0u) << "Cancel stores nothing";
    }
}

TEST_F(ExtractedBodyEditTest, APromotionTakesNoPickUntilMarkedForConversionAndAsksOnce) {
    hx::program("PROM_is_prom_feature_frec").returns(1);
    const tag_t base = part.solid(2);
    const tag_t other = part.solid(2);
    Norvik::FEATURE_RECORD* frec = feature(Norvik::EXTRBDY_feature_parmsClassId, "Promotion", base, true);
    // The order of the steps is the point here: the pick comes before the conversion is marked, so
    // list 12 must still be empty when it is inspected. The answer of 1 then accepts the question
    // that the button raises.
    hx::user()
        .select({other})
        .inspect([&] { EXPECT_TRUE(dialog().at(12).objects.empty()); })
        .press("Convert to Linked Body")
        .answer(1);
    int response = 0;
    EXPECT_EQ(UI_EXTRBDY_edit_dialog(frec, &response), 0);
    EXPECT_EQ(response, 3);
    // One accepted conversion means one call to convert and one update after it; a second update
    // here would point to the model being rebuilt twice for one edit.
    EXPECT_EQ(journal().count("PROM_FEAT_convert_to_linked_body"), 1u);
    EXPECT_EQ(journal().count("UPDATE_do_update"), 1u);
    EXPECT_EQ(journal().count("mtWarningDialog"), 1u);

    // The question is not asked again in the process.
    hx::user().press("Convert to Linked Body");
    // No answer is queued for this run, since no question may come up.
    EXPECT_EQ(UI_EXTRBDY_edit_dialog(frec, &response), 0);
    // These are totals over both runs, because the journal is not cleared between them: 1 + 1
    // conversions, but still the single warning of the first run.
    EXPECT_EQ(journal().count("PROM_FEAT_convert_to_linked_body"), 2u);
    EXPECT_EQ(journal().count("mtWarningDialog"), 1u);
}

TEST_F(ExtractedBodyEditTest, ANewerBaseWithAtTimestampOnIsRefusedAndTheDialogStays) {
    const tag_t base = part.solid(2);
    // The last argument turns "At Timestamp" on, which the first inspect step confirms as the
    // value "1".
    Norvik::FEATURE_RECORD* frec = feature(Norvik::EXTRBDY_feature_parmsClassId, "Extract", base, false, true);
    // This body and its feature are made after the edited feature, and that makes the base newer.
    // Created above it, the same pick would give no reason for a refusal.
    const tag_t later = part.solid(2);
    part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Later", {later});
    hx::user()
        .inspect([&] { EXPECT_EQ(dialog().item("At Timestamp").value, "1"); })
        .select({later})
        .press("OK")
        .answer(1)
        .inspect([&] { EXPECT_EQ(dialog().title, "Edit Extract Body"); })
        .press("Cancel");
    int response = 0;
    EXPECT_EQ(UI_EXTRBDY_edit_dialog(frec, &response), 0);
    // The 2 shows that the run ended with the Cancel after the error, so the OK before it did not
    // close the dialog.
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(journal().contains("mtErrorDialog", "Edit Extract Body"));
    EXPECT_EQ(journal().count("EXTRBDY_parms_set_base_body"), 0u);
    // The fixture fills base and leaves base_body alone, so NULL_TAG here means that the refused
    // pick was not written to the feature.
    EXPECT_EQ(hx::extracted_body::of(frec->Tag()).base_body, NULL_TAG);
}

TEST_F(ExtractedBodyEditTest, DeselectingTheNewBaseGivesTheCurrentOneBack) {
    const tag_t base = part.solid(2);
    // The base gets a named feature because the label is expected to show that name; the check on
    // "Base Feature" at the end rests on it.
    part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Base Feature", {base});
    const tag_t other = part.solid(2);
    part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Other Feature", {other});
    Norvik::FEATURE_RECORD* frec = feature(Norvik::EXTRBDY_feature_parmsClassId, "Extract", base);
    // Filled by the first inspect step while the dialog is open, then compared by the later ones.
    // It lives outside the steps because they run at different moments of the same dialog.
    std::string current;
    hx::user()
        .inspect([&] { current = dialog().at(0).label; })
        .select({other})
        .inspect([&] {
            // Two checks, since a changed label alone could also be an empty or a wrong one: it
            // must differ from the first and name the feature of the picked body.
            EXPECT_NE(dialog().at(0).label, current);
            EXPECT_NE(dialog().at(0).label.find("Other Feature"), std::string::npos) << dialog().at(0).label;
        })
        .deselect({other})
        .inspect([&] { EXPECT_EQ(dialog().at(0).label, current); })
        .press("OK");
    int response = 0;
    EXPECT_EQ(UI_EXTRBDY_edit_dialog(frec, &response), 0);
    EXPECT_EQ(response, 3);
    EXPECT_NE(current.find("Base Feature"), std::string::npos) << current;
    // OK still stores the edit, as the next check shows, but without a new base: the deselection
    // must drop the pick itself and not only restore the label.
    EXPECT_EQ(journal().count("EXTRBDY_parms_set_base_body"), 0u) << "no new base after the deselection";
    EXPECT_TRUE(journal().contains("EXTRBDY_parms_changed"));
}

TEST_F(ExtractedBodyEditTest, APromotionAsksBeforeItsFirstBreakOnly) {
    hx::program("PROM_is_prom_feature_frec").returns(1);
    // The link is reported as not broken, so "Break Link" starts out sensitive and can be pressed.
    hx::program("VESKO_is_link_broken").returns(0);
    const tag_t base = part.solid(2);
    Norvik::FEATURE_RECORD* frec = feature(Norvik::EXTRBDY_feature_parmsClassId, "Promotion", base, true);
    // Refused once: nothing breaks; then accepted.
    hx::user()
        .press("Break Link")
        .answer(3)
        .inspect([&] { EXPECT_TRUE(dialog().item("Break Link").sensitive); })
        .press("Break Link")
        .answer(1)
        .inspect([&] { EXPECT_FALSE(dialog().item("Break Link").sensitive); })
        .press("OK");
    int response = 0;
    EXPECT_EQ(UI_EXTRBDY_edit_dialog(frec, &response), 0);
    EXPECT_EQ(response, 3);
    // The button only marks the link; the break is carried out on OK. Two presses, one refused and
    // one accepted, therefore give one call.
    EXPECT_EQ(journal().count("EXTRBDY_parms_break_link"), 1u);
    // One warning for the refused press and one for the accepted one: a refusal does not use up
    // the question, an acceptance does.
    EXPECT_EQ(journal().count("mtWarningDialog"), 2u);
    // Not asked again in the process.
    hx::user().press("Break Link").press("Cancel");
    EXPECT_EQ(UI_EXTRBDY_edit_dialog(frec, &response), 0);
    EXPECT_EQ(response, 2);
    // Both totals are unchanged from the first run: the press raised no third warning, and Cancel
    // dropped the mark before any break.
    EXPECT_EQ(journal().count("mtWarningDialog"), 2u);
    EXPECT_EQ(journal().count("EXTRBDY_parms_break_link"), 1u) << "Cancel breaks nothing";
}

// An assistant refused (the designer keeps the feature from being made
// current) opens the dialog again with its new base, and Cancel then
// stores nothing.
TEST_F(ExtractedBodyEditTest, TheReplacementAssistantGoesBackToTheDialog) {
    const tag_t base = part.solid(2);
    const tag_t other = part.solid(2);
    part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Other Feature", {other});
    Norvik::FEATURE_RECORD* frec = feature(Norvik::EXTRBDY_feature_parmsClassId, "Extract", base);
    // A second feature on the edited feature's own bodies, made after it, so that the edited
    // feature is no longer the latest one there.
    part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Later", hx::feature::bodies_of(frec->Tag()));
    // The assistant needs a new base, so the button is checked before and after the pick. The
    // answer of 3 is the refusal that leads back to the dialog.
    hx::user()
        .inspect([&] { EXPECT_FALSE(dialog().item("Replacement Assistant").sensitive) << "no new base yet"; })
        .select({other})
        .inspect([&] { EXPECT_TRUE(dialog().item("Replacement Assistant").sensitive); })
        .press("Replacement Assistant")
        .answer(3)
        .inspect([&] {
            EXPECT_EQ(dialog().title, "Edit Extract Body");
            EXPECT_NE(dialog().at(0).label.find("Other Feature"), std::string::npos) << "the new base is kept";
            EXPECT_EQ(dialog().at(12).objects, std::vector<tag_t>{other});
        })
        .press("Cancel");
    int response = 0;
    EXPECT_EQ(UI_EXTRBDY_edit_dialog(frec, &response), 0);
    EXPECT_EQ(response, 2);
    // One opening at the start and one after the refused assistant.
    EXPECT_EQ(journal().count("mtDialogExtended"), 2u);
    EXPECT_EQ(journal().count("EXTRBDY_parms_changed"), 0u);
}

// The marker on the original base face is placed as the feature places its
// base: through the transformation (in part units) with the part's scale
// factors, so a part of other units moves it by the scaled offset.
TEST_F(ExtractedBodyEditTest, TheMarkerFollowsTheTransformationInThePartsUnits) {
    struct Case {
        const char* name;
        double to_part, to_kernel;
        double shift;  // along x, in kernel units
    };
    // The offset of 10 is in part units. In the second row a kernel coordinate x becomes 1000x in
    // the part, then 1000x + 10, and back in the kernel x + 0.01, which is the expected shift. The
    // two factors must be reciprocals, or the point itself would be scaled as well.
    for (const Case& c : {Case{"same units", 1.0, 1.0, 10.0}, Case{"kernel in metres", 1000.0, 0.001, 0.01}}) {
        SCOPED_TRACE(c.name);
        hx::part::set_keld_scale_factors(part.tag(), c.to_part, c.to_kernel);
        const tag_t base = part.solid(2);
        Norvik::FEATURE_RECORD* frec = feature(Norvik::EXTRACT_face_parmsClassId, "Extract Face", base);
        // Read, changed and written back as a whole, so the base and the flags set by the helper
        // are kept.
        hx::extracted_body::Held held = hx::extracted_body::of(frec->Tag());
        // This number only ties the feature to the matrix registered below, so both places must
        // use the same one.
        held.xform = 4343;
        ASSERT_TRUE(hx::extracted_body::set(frec->Tag(), held));
        // The rows are written one after another, which puts the x translation in the fourth
        // place. The rotation part is the identity, so the marker moves but keeps its direction.
        hx::xform::set_matrix(4343, {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        double mid[3] = {}, normal[3] = {};
        ASSERT_EQ(QX_face_ask_normal_at_midpoint(face_of(base), mid, normal), 0);
        std::vector<hx::display::ConeHead> shown;
        // The markers are copied while the dialog is open, since that is when they are on display.
        hx::user().inspect([&] { shown = hx::display::cone_heads(); }).press("Cancel");
        int response = 0;
        EXPECT_EQ(UI_EXTRBDY_edit_dialog(frec, &response), 0);
        // Stops the test here if the count is wrong, because the checks below index the first
        // marker.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NEAR(shown[0].point[0], mid[0] + c.shift, 1e-9);
        EXPECT_NEAR(shown[0].point[1], mid[1], 1e-9);
        EXPECT_NEAR(shown[0].direction[2], normal[2], 1e-9);
    }
}

// With checking on and the "PEM_map" switch set, OK on a new base lists the
// feature's mappings to the system log; without the switch nothing.
TEST_F(ExtractedBodyEditTest, ANewBaseListsTheFeaturesMappingsOnlyWithTheSwitch) {
    ASSERT_NE(PEM_boot_schema(), nullptr);
    const tag_t base = part.solid(2);
    const tag_t other = part.solid(2);
    part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Other Feature", {other});
    Norvik::FEATURE_RECORD* frec = feature(Norvik::EXTRBDY_feature_parmsClassId, "Extract", base);
    // The mapping pairs a face of the present base with a face of the new one; their handles make
    // up the two lists of the expected line.
    const tag_t current = face_of(base), replacement = face_of(other);
    Norvik::PEM* match = nullptr;
    ASSERT_EQ(PEM_create(1, &current, &replacement, PEM_MATCH_ACCEPTED, &match), 0);
    ASSERT_EQ(FREC_add_replacement_mapping(frec, match), 0);
    auto handle = [](tag_t t) {
        char* h = TAG_ask_handle_of_tag(t);
        // The text is copied before the handle is released, since the returned characters must not
        // be read after SM_free.
        std::string text = h != nullptr ? h : "";
        SM_free(h);
        return text;
    };
    char* name = FREC_ask_displayed_name(frec);
    // The line holds the feature's name, the new base body in braces, then the old and the new
    // side of the mapping. With one pair created, each side lists one handle in square brackets.
    const std::string expected = "\nREPARENT_EXTRACT_BODY " + std::string(name) + " {" + handle(other) + "} { [" +
                                 handle(current) + "] } { [" + handle(replacement) + "] }";
    SM_free(name);
    // Checking is on for both passes, so the switch is the only thing that differs between them.
    MACH__checking_level = 1;
    for (const int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        journal().clear();
        hx::set_debug_flag("PEM_map", flag);
        hx::user().select({other}).press("OK");
        int response = 0;
        EXPECT_EQ(UI_EXTRBDY_edit_dialog(frec, &response), 0);
        EXPECT_EQ(response, 3);
        EXPECT_EQ(journal().contains("syslog", expected), flag == 1);
    }
}

}  // namespace
