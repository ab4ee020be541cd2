// The host's classic solid services the older solid commands call: each
// create function makes one feature of its class that undo takes away, and
// bad input (a null argument, an unknown sign or subtype, an object of
// another part) answers its code and makes nothing. The hollow's face
// lists go into the feature and come back out; the bead record does too.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/cm_object.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxeval/classic_curve.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_refs.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmodel/bead.h"
#include "hxmodel/boolean.h"
#include "hxmodel/hollow.h"
#include "hxmodel/join_solids.h"
#include "hxmodel/offset_face.h"
#include "hxmodel/solid_create.h"
#include "hxmodel/uicomp_block.h"
#include "hxmodelcore/thd.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "solids_part_fixture.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Host text buffers of 1024 bytes, one after another, as the menus pass them.
class MenuTexts {
public:
    explicit MenuTexts(std::vector<std::string> texts) : block_(texts.size() * 1024, '\0') {
        // Text i starts at byte i * 1024. At most 1023 bytes are copied into a block filled with
        // zeros, so a longer text is cut but still ends in a zero.
        for (std::size_t i = 0; i < texts.size(); ++i) std::strncpy(&block_[i * 1024], texts[i].c_str(), 1023);
    }
    // The pointer is good only while this object lives, which is why the cases keep their texts in
    // named locals until the call is over.
    char* data() { return block_.data(); }

private:
    std::vector<char> block_;
};

// Copies the text so that the host's string can be freed here. A null answer becomes an empty
// string.
std::string expression_text(tag_t exp) {
    char* text = EXP_ask_exp_str_of_exp(exp);
    std::string out = text ? text : "";
    SM_free(text);
    return out;
}

// Sets up one body in the work part and one in a second part, so tests have valid objects and
// foreign ones at hand. The members are public because the case tables reach them from lambdas
// outside the class.
class SolidFeaturesTest : public SolidsPartTest {
public:
    void SetUp() override {
        SolidsPartTest::SetUp();
        body = body_with_feature(part, 4);
        other_part = hx::part::create_part("other");
        other_body = body_with_feature(other_part, 2);
        // Done last, after the second part and its body exist, so the features the tests create go
        // into `part`.
        hx::part::set_work_part(part);
    }

    // Refers into the host's entity record and is no copy. Take a copy where the list has to
    // outlast changes to the body.
    const std::vector<tag_t>& edges(tag_t of_body) const { return hx::entity::find(of_body)->edges; }
    // A body, face or edge has a host tag and a kernel tag. The classic calls take kernel tags in
    // their lists, while the checks on features mostly compare host tags.
    tag_t kernel(tag_t entity) const { return hx::entity::find(entity)->kernel; }

    // A kernel-interface list of these words, deleted at the end.
    tag_t* list_of(std::vector<tag_t> words, int type = KI_LIST_TYPE_TAGS) {
        // Makes a list of kernel tags unless told otherwise; a list of features needs the entity
        // type. With no words the result is a valid empty list, which the calls tell apart from no
        // list at all.
        tag_t list = NULL_TAG;
        KI_crlist(type, &list);
        for (tag_t word : words) KI_ptinli(list, word);
        lists.push_back(list);
        list_slots.push_back(list);
        // The calls want the address of a list tag, so the answer points into `list_slots` and not
        // at the local, which ends with this function.
        return &list_slots.back();
    }

    tag_t body = NULL_TAG, other_part = NULL_TAG, other_body = NULL_TAG;
    std::deque<tag_t> list_slots;  // stable addresses for the tag_t* the calls take
};

// One row per create function: what the menu hands over and the class of
// the feature it makes.
struct SolidCreateCase {
    const char* function;
    // Kept as an address and read only when the made feature is compared with it.
    Norvik::OM::ClassId* class_id;
    // Returns the call's status; the same code is expected through `error`.
    std::function<int(SolidFeaturesTest&, int* error)> create;
};

std::vector<SolidCreateCase> solid_create_cases() {
    // Static because the calls take the address of a sign or subtype, and the lambdas run after
    // this function has returned.
    static UI_FEATURE_SIGNS create = UI_FEATURE_CREATE, unite = UI_FEATURE_UNITE, subtract = UI_FEATURE_SUBTRACT;
    static UI_FEATURE_SUBTYPES angle_chamfer = UI_FEATURE_OFFSET_ANGLE;
    // The four cone functions share a signature and differ in what their three sizes mean, so one
    // helper builds their rows. It captures the function and the sizes by value, since the row
    // outlives this call. The cones unite, so they need a current target.
    const auto cone = [](int (*fn)(UI_FEATURE_SIGNS*, char*, char*, char*, int*), std::vector<std::string> sizes) {
        return [fn, sizes](SolidFeaturesTest&, int* error) {
            MenuTexts origin({"0", "0", "0"}), direction({"0", "0", "1"}), parameters(sizes);
            return fn(&unite, origin.data(), direction.data(), parameters.data(), error);
        };
    };
    // Keep the order of the rows: the test of the kept texts picks cylinder, first cone and
    // chamfer by the indexes 0, 1 and 6.
    return {
        {"ui_create_cylinder1", &Norvik::CYLINDER_PARMSClassId,
         [](SolidFeaturesTest&, int* error) {
             // The height is an expression, 25*4, so this row passes only if the texts are
             // evaluated and not merely read as plain numbers.
             MenuTexts origin({"1", "2", "3"}), direction({"0", "0", "1"}), diameter({"50"}), height({"25*4"});
             return ui_create_cylinder1(&create, origin.data(), direction.data(), diameter.data(), height.data(), error);
         }},
        {"ui_create_cone1", &Norvik::CONE_PARMSClassId, cone(ui_create_cone1, {"75", "0", "100"})},
        {"ui_create_cone2", &Norvik::CONE_PARMSClassId, cone(ui_create_cone2, {"75", "0", "45"})},
        {"ui_create_cone3", &Norvik::CONE_PARMSClassId, cone(ui_create_cone3, {"50", "25", "45"})},
        {"ui_create_cone4", &Norvik::CONE_PARMSClassId, cone(ui_create_cone4, {"100", "4", "30"})},
        {"ui_create_sphere1", &Norvik::SPHERE_PARMSClassId,
         [](SolidFeaturesTest&, int* error) {
             MenuTexts centre({"0", "0", "0"}), diameter({"100"});
             return ui_create_sphere1(&subtract, centre.data(), diameter.data(), error);
         }},
        {"ui_create_chamfer", &Norvik::CHAMFER_PARMSClassId,
         [](SolidFeaturesTest& t, int* error) {
             // An offset-angle chamfer uses the first offset and the angle. The second offset of 9
             // is passed all the same, so that a later test can check that it is left out of the
             // feature.
             MenuTexts first({"2"}), second({"9"}), angle({"30"});
             const std::vector<tag_t> edges = t.edges(t.body);
             return ui_create_chamfer(&angle_chamfer, first.data(), second.data(), angle.data(),
                                      t.list_of({t.kernel(edges[0]), t.kernel(edges[1])}), true, false, error);
         }},
        {"ui_create_offset_facs1", &Norvik::OFFSET_PARMSClassId,
         [](SolidFeaturesTest& t, int* error) {
             MenuTexts value({"0.5"});
             return ui_create_offset_facs1(value.data(), t.list_of({t.kernel(t.faces(t.body)[1])}), error);
         }},
        {"ui_create_offset_ftrs1", &Norvik::OFFSET_PARMSClassId,
         [](SolidFeaturesTest& t, int* error) {
             MenuTexts value({"-1"});
             // This function offsets whole features, so the list holds the body's first feature
             // and is made as an entity list, unlike the list of faces above.
             const tag_t block = hx::feature::features_on_bref(BREF_ask_bref_of_eidbody(t.body)).front();
             return ui_create_offset_ftrs1(value.data(), t.list_of({block}, KI_LIST_TYPE_ENTITIES), error);
         }},
    };
}

TEST_F(SolidFeaturesTest, EachCreateFunctionMakesOneFeatureOfItsClassThatUndoTakesAway) {
    // The cones unite and the sphere subtracts, and a sign of that kind needs a body to work on.
    // Uniting without a target answers `SOLID_ERR_NO_TARGET`.
    BREF_set_current_target(part, kernel(body));
    for (const SolidCreateCase& c : solid_create_cases()) {
        SCOPED_TRACE(c.function);
        // Both counts are taken before the mark. The cylinder makes a body of its own, so undo has
        // to remove a body there as well as a feature.
        const int features_before = feature_count();
        const std::size_t bodies_before = hx::entity::bodies_of_part(part).size();
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, c.function);
        // Starts at -1, so the check for 0 also shows that the call wrote its error output.
        int error = -1;
        ASSERT_EQ(c.create(*this, &error), 0);
        EXPECT_EQ(error, 0);
        Norvik::FEATURE_RECORD* made = CM_part_get_current_feature(part);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(FREC_ask_parms_of_frec(made)->ClassId(), *c.class_id);
        EXPECT_EQ(feature_count(), features_before + 1);
        // Read while the record still exists. After the undo only the tag may be used, to ask
        // whether its record is gone.
        const tag_t tag = made->Tag();
        ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
        UNDO_QJ_delete_mark(mark, nullptr);
        EXPECT_EQ(hx::feature::record(tag), nullptr);
        EXPECT_EQ(feature_count(), features_before);
        EXPECT_EQ(hx::entity::bodies_of_part(part).size(), bodies_before);
    }
}

// What the feature keeps is what the menu typed: a boolean's sign, the
// texts in the function's order, a chamfer's flags.
TEST_F(SolidFeaturesTest, TheFeatureKeepsTheSignTextsAndFlagsItWasMadeWith) {
    BREF_set_current_target(part, kernel(body));
    const auto cases = solid_create_cases();
    int error = -1;
    // A direct call by index, without checking its status; the checks that follow would fail if no
    // cone had been made.
    cases[1].create(*this, &error);  // cone 1, Unite
    const tag_t cone = CM_part_get_current_feature(part)->Tag();
    ASSERT_NE(hx::solids::made(cone), nullptr);
    EXPECT_EQ(hx::solids::made(cone)->sign, UI_FEATURE_UNITE);
    // Nine texts in the order of the arguments: three for the origin, three for the direction,
    // three for the sizes.
    EXPECT_THAT(hx::solids::made(cone)->texts, ElementsAre("0", "0", "0", "0", "0", "1", "75", "0", "100"));
    EXPECT_EQ(FREC_ask_sign(FREC_ask_frec_of_tag(cone)), UI_FEATURE_UNITE);
    // A united cone belongs to the target body and makes none of its own. The cylinder at the end
    // shows the opposite case.
    EXPECT_THAT(hx::feature::bodies_of(cone), ElementsAre(body));

    cases[6].create(*this, &error);  // chamfer, Offset Angle: the second offset is not its text
    const hx::solids::Made* chamfer = hx::solids::made(CM_part_get_current_feature(part)->Tag());
    ASSERT_NE(chamfer, nullptr);
    EXPECT_EQ(chamfer->sign, UI_FEATURE_OFFSET_ANGLE);
    // Only the texts the subtype uses are kept: the offset 2 and the angle 30, without the 9 that
    // was passed between them.
    EXPECT_THAT(chamfer->texts, ElementsAre("2", "30"));
    EXPECT_TRUE(chamfer->flip);
    EXPECT_FALSE(chamfer->all_instances);

    cases[0].create(*this, &error);  // cylinder, Create: a body of its own
    const tag_t cylinder = CM_part_get_current_feature(part)->Tag();
    ASSERT_EQ(hx::feature::bodies_of(cylinder).size(), 1u);
    EXPECT_NE(hx::feature::bodies_of(cylinder).front(), body);
}

struct SolidBadInputCase {
    const char* what;
    int code;
    std::function<int(SolidFeaturesTest&, int* error)> create;
};

TEST_F(SolidFeaturesTest, BadInputAnswersItsCodeAndMakesNothing) {
    // The casts make values that the calls must not recognise. The emboss sign is a real one, but
    // not for a primitive, so it shares their code. All are static because the calls take their
    // addresses.
    static UI_FEATURE_SIGNS create = UI_FEATURE_CREATE, unite = UI_FEATURE_UNITE, unknown = UI_FEATURE_SIGNS(5),
                            emboss = UI_FEATURE_DEFORM_SAME_SIDE;
    static UI_FEATURE_SUBTYPES single = UI_FEATURE_SINGLE_OFFSET, unknown_type = UI_FEATURE_SUBTYPES(7);
    // Everything but the sign and the diameter is valid, so the code a row gets can only come from
    // one of these two.
    const auto cylinder = [](UI_FEATURE_SIGNS* sign, std::string diameter) {
        return [sign, diameter](SolidFeaturesTest&, int* error) {
            MenuTexts origin({"0", "0", "0"}), direction({"0", "0", "1"}), d({diameter}), h({"10"});
            return ui_create_cylinder1(sign, origin.data(), direction.data(), d.data(), h.data(), error);
        };
    };
    // This test sets no current target, and the row that unites without one depends on that.
    const SolidBadInputCase cases[] = {
        {"null sign", SOLID_ERR_BAD_INPUT, cylinder(nullptr, "5")},
        {"unknown sign", SOLID_ERR_UNKNOWN_SIGN, cylinder(&unknown, "5")},
        {"emboss sign for a primitive", SOLID_ERR_UNKNOWN_SIGN, cylinder(&emboss, "5")},
        {"unite without target", SOLID_ERR_NO_TARGET, cylinder(&unite, "5")},
        {"diameter not a number", SOLID_ERR_BAD_VALUE, cylinder(&create, "five")},
        {"zero diameter", SOLID_ERR_BAD_VALUE, cylinder(&create, "0")},
        {"cone with no diameter",
         SOLID_ERR_BAD_VALUE,
         [](SolidFeaturesTest&, int* error) {
             // Both diameters are zero here. A single zero is allowed: the first cone of the good
             // cases has the sizes 75, 0 and 100.
             MenuTexts origin({"0", "0", "0"}), direction({"0", "0", "1"}), parameters({"0", "0", "10"});
             return ui_create_cone1(&create, origin.data(), direction.data(), parameters.data(), error);
         }},
        {"zero direction",
         SOLID_ERR_BAD_VALUE,
         [](SolidFeaturesTest&, int* error) {
             MenuTexts origin({"0", "0", "0"}), direction({"0", "0", "0"}), parameters({"10", "5", "10"});
             return ui_create_cone1(&create, origin.data(), direction.data(), parameters.data(), error);
         }},
        {"unknown chamfer subtype",
         SOLID_ERR_UNKNOWN_SUBTYPE,
         [](SolidFeaturesTest& t, int* error) {
             MenuTexts offset({"1"});
             return ui_create_chamfer(&unknown_type, offset.data(), nullptr, nullptr,
                                      t.list_of({t.kernel(t.edges(t.body)[0])}), false, false, error);
         }},
        {"chamfer edges of two bodies",
         SOLID_ERR_FOREIGN_OBJECT,
         [](SolidFeaturesTest& t, int* error) {
             MenuTexts offset({"1"});
             // A second body in the same part, so the edges fail for not sharing a body and not
             // for coming from another part. This body stays after the row, which the counts below
             // allow for.
             const tag_t here = t.body_with_feature(t.part, 2);
             return ui_create_chamfer(&single, offset.data(), nullptr, nullptr,
                                      t.list_of({t.kernel(t.edges(t.body)[0]), t.kernel(t.edges(here)[0])}), false,
                                      false, error);
         }},
        {"chamfer without edges",
         SOLID_ERR_NO_OBJECTS,
         [](SolidFeaturesTest& t, int* error) {
             MenuTexts offset({"1"});
             // The list exists but is empty, which answers `SOLID_ERR_NO_OBJECTS`. The last row
             // passes no list at all and gets `SOLID_ERR_BAD_INPUT`.
             return ui_create_chamfer(&single, offset.data(), nullptr, nullptr, t.list_of({}), false, false, error);
         }},
        {"offset of a face of another part",
         SOLID_ERR_FOREIGN_OBJECT,
         [](SolidFeaturesTest& t, int* error) {
             MenuTexts value({"1"});
             return ui_create_offset_facs1(value.data(), t.list_of({t.kernel(t.faces(t.other_body)[0])}), error);
         }},
        {"offset of a feature of another part",
         SOLID_ERR_FOREIGN_OBJECT,
         [](SolidFeaturesTest& t, int* error) {
             MenuTexts value({"1"});
             const tag_t block = hx::feature::features_on_bref(BREF_ask_bref_of_eidbody(t.other_body)).front();
             return ui_create_offset_ftrs1(value.data(), t.list_of({block}, KI_LIST_TYPE_ENTITIES), error);
         }},
        {"offset by no list", SOLID_ERR_BAD_INPUT,
         [](SolidFeaturesTest&, int* error) {
             MenuTexts value({"1"});
             return ui_create_offset_facs1(value.data(), nullptr, error);
         }},
    };
    for (const SolidBadInputCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int features_before = feature_count();
        const std::size_t bodies_before = hx::entity::bodies_of_part(part).size();
        int error = 0;
        EXPECT_EQ(c.create(*this, &error), c.code);
        // The code has to arrive both ways, as the return value and through the pointer, because a
        // caller may read either one.
        EXPECT_EQ(error, c.code);
        // The fixture of "two bodies" makes one body with a feature before the call.
        const int made_by_case = std::string(c.what) == "chamfer edges of two bodies" ? 1 : 0;
        EXPECT_EQ(feature_count(), features_before + made_by_case);
        EXPECT_EQ(hx::entity::bodies_of_part(part).size(), bodies_before + made_by_case);
    }
}

// The block and hollow components hand out their fields' bindings, and
// nothing when given no place to put them.
TEST_F(SolidFeaturesTest, TheBlockAndHollowComponentsBindTheirFields) {
    UICOMP_block_s block;
    UICOMP_hollow_s hollow;
    const struct {
        const char* component;
        int fields;
        std::function<int(void**)> ask;
    } cases[] = {
        {"block", 3, [&block](void** bindings) { return block.AskLengthBindings(bindings); }},
        {"hollow", 2, [&hollow](void** bindings) { return hollow.AskThicknessBindings(bindings); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // Three places are enough for the larger of the two components; the hollow fills only the
        // first two.
        void* bindings[3] = {nullptr, nullptr, nullptr};
        ASSERT_EQ(c.ask(bindings), c.fields);
        for (int i = 0; i < c.fields; ++i) {
            EXPECT_NE(bindings[i], nullptr);
            // Compares each binding with those before it, so two fields that share one binding are
            // caught.
            for (int j = 0; j < i; ++j) EXPECT_NE(bindings[i], bindings[j]);
        }
        void* again[3] = {nullptr, nullptr, nullptr};
        c.ask(again);
        EXPECT_TRUE(std::equal(bindings, bindings + c.fields, again));  // the same fields each time
        EXPECT_EQ(c.ask(nullptr), 0);
    }
    // A programmed answer takes the place of the whole call: the code comes back and no binding is
    // written, so the first place is still null.
    hx::program("UICOMP_block_s::AskLengthBindings").returns(-1);
    void* untouched[3] = {nullptr, nullptr, nullptr};
    EXPECT_EQ(block.AskLengthBindings(untouched), -1);
    EXPECT_EQ(untouched[0], nullptr);
}

TEST_F(SolidFeaturesTest, AProgrammedCodeIsAnsweredAndMakesNothing) {
    hx::program("ui_create_sphere1").returns(670123);
    static UI_FEATURE_SIGNS create = UI_FEATURE_CREATE;
    // The input is valid and the sign is Create, so without the program this call would make a
    // sphere. The unchanged feature count shows that the program stops it.
    MenuTexts centre({"0", "0", "0"}), diameter({"10"});
    const int before = feature_count();
    int error = 0;
    EXPECT_EQ(ui_create_sphere1(&create, centre.data(), diameter.data(), &error), 670123);
    EXPECT_EQ(error, 670123);
    EXPECT_EQ(feature_count(), before);
}

// The hollow's lists: faces in, face references and thickness texts out,
// into the feature, and read back from its parameters; an edit and its undo.
TEST_F(SolidFeaturesTest, HollowListsGoIntoTheFeatureAndComeBack) {
    const std::vector<tag_t>& f = faces(body);
    char thickness[HOLLOW_TEXT_SIZE] = "2";
    char* text = thickness;
    HOLLOW_list_s* pierced = nullptr;
    HOLLOW_list_s* offset = nullptr;
    // Body and faces may be given by kernel tag or by host tag. This call mixes a kernel body with
    // a host face; the next one takes a host body and one face of each kind.
    ASSERT_EQ(HOLLOW_get_list(nullptr, 0, 0.01, kernel(body), 1, &f[0], &text, &pierced), 0);
    const tag_t offset_faces[] = {kernel(f[2]), f[3]};  // a kernel and a host tag
    // A single text is passed for two faces, and it is used for the second face as well.
    ASSERT_EQ(HOLLOW_get_list(nullptr, 0, 0.01, body, 2, offset_faces, &text, &offset), 0);
    ASSERT_NE(pierced, nullptr);
    ASSERT_EQ(offset->count, 2);
    // The list holds references to the faces, not the face tags that went in.
    EXPECT_EQ(offset->frefs[0], hx::feature::face_reference(f[2]));
    EXPECT_STREQ(offset->thicknesses[1], "2");
    std::strcpy(offset->thicknesses[1], "3.5");  // an alternate thickness for one face

    FEATURE_RECORD_s* hollow = nullptr;
    // The three lists go in by position: pierced faces, then the place left null here, then offset
    // faces.
    ASSERT_EQ(HOLLOW_create_frec(HOLLOW_TYPE_FACE, 0.01, "2", kernel(body), pierced, nullptr, offset, &hollow), 0);
    ASSERT_NE(hollow, nullptr);
    const auto* parms = static_cast<const Norvik::HOLLOW_PARMS*>(FREC_ask_parms_of_frec(hollow));
    ASSERT_EQ(parms->ClassId(), Norvik::HOLLOW_PARMSClassId);
    Norvik::HOLLOW_PARMS::Data data = parms->Ask();
    EXPECT_EQ(data.type, HOLLOW_TYPE_FACE);
    // The tolerance is given in part units and kept in kernel units, so the expected value is
    // scaled by the same factor.
    EXPECT_DOUBLE_EQ(data.tolerance, 0.01 * qxsfac.part_to_kernel);
    EXPECT_EQ(expression_text(data.thickness), "2");
    EXPECT_THAT(data.pierced, ElementsAre(hx::feature::face_reference(f[0])));
    EXPECT_THAT(data.offset, ElementsAre(hx::feature::face_reference(f[2]), hx::feature::face_reference(f[3])));
    ASSERT_EQ(data.offset_thicknesses.size(), 2u);
    EXPECT_EQ(expression_text(data.offset_thicknesses[1]), "3.5");

    int deleted_count = 0;
    tag_t* deleted = nullptr;
    // Nothing in this test sets these faces directly: they are left behind by the hollow calls
    // above. They come back as host tags, in an array the caller frees.
    ASSERT_EQ(HOLLOW_ask_deleted_faces(&deleted_count, &deleted), 0);
    EXPECT_THAT(std::vector<tag_t>(deleted, deleted + deleted_count), ElementsAre(f[0]));
    SM_free(deleted);
    // Passing null empties the remembered faces, so the next query counts 0.
    HOLLOW_set_deleted_faces(nullptr);
    HOLLOW_ask_deleted_faces(&deleted_count, &deleted);
    EXPECT_EQ(deleted_count, 0);

    // An edit to Body type with no offset faces; undo brings the Face hollow back.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Edit Hollow");
    ASSERT_EQ(HOLLOW_edit_frec(HOLLOW_TYPE_BODY, 0.02, "4", nullptr, nullptr, nullptr, hollow), 0);
    // The same `parms` pointer is asked after the edit and after the undo. Both change the
    // contents of the parameter object and leave the object itself in place.
    EXPECT_EQ(parms->Ask().type, HOLLOW_TYPE_BODY);
    EXPECT_TRUE(parms->Ask().offset.empty());
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(parms->Ask().type, HOLLOW_TYPE_FACE);
    EXPECT_EQ(parms->Ask().offset.size(), 2u);

    // The lists still belong to the caller after the feature is made, so they are freed here.
    HOLLOW_free_list(pierced);
    HOLLOW_free_list(offset);
}

TEST_F(SolidFeaturesTest, HollowRefusesWhatItCannotMakeAndMakesNothing) {
    const std::vector<tag_t>& f = faces(body);
    // The tolerance is 0.01. A thickness of 0.001 lies below it, while -2 passes: the sign is
    // allowed and only the size is held against the tolerance.
    EXPECT_EQ(HOLLOW_is_valid_thickness(0.01, "0"), HOLLOW_ERR_ZERO_THICKNESS);
    EXPECT_EQ(HOLLOW_is_valid_thickness(0.01, "thick"), HOLLOW_ERR_BAD_THICKNESS);
    EXPECT_EQ(HOLLOW_is_valid_thickness(0.01, "0.001"), HOLLOW_ERR_BELOW_TOLERANCE);
    EXPECT_EQ(HOLLOW_is_valid_thickness(0.01, "-2"), 0);

    char thickness[HOLLOW_TEXT_SIZE] = "2";
    char* text = thickness;
    HOLLOW_list_s* list = nullptr;
    // The face belongs to `other_body`, not to the body named in the call. The list pointer must
    // stay null on failure.
    EXPECT_EQ(HOLLOW_get_list(nullptr, 0, 0.01, body, 1, &faces(other_body)[0], &text, &list),
              SOLID_ERR_FOREIGN_OBJECT);
    EXPECT_EQ(list, nullptr);
    // A good list, so that each refusal below comes from the one argument that is wrong there.
    ASSERT_EQ(HOLLOW_get_list(nullptr, 0, 0.01, body, 1, &f[1], &text, &list), 0);

    const int before = feature_count();
    FEATURE_RECORD_s* hollow = nullptr;
    EXPECT_EQ(HOLLOW_create_frec(7, 0.01, "2", body, list, nullptr, nullptr, &hollow), SOLID_ERR_UNKNOWN_SUBTYPE);
    // A region hollow is refused when only the first list is filled; pierced faces do not stand in
    // for the faces it needs.
    EXPECT_EQ(HOLLOW_create_frec(HOLLOW_TYPE_REGION, 0.01, "2", body, list, nullptr, nullptr, &hollow),
              HOLLOW_ERR_NO_FACES);
    // The faces in the list are from `body` but the hollow is asked for on `other_body`, which
    // counts as a foreign object.
    EXPECT_EQ(HOLLOW_create_frec(HOLLOW_TYPE_FACE, 0.01, "2", other_body, list, nullptr, nullptr, &hollow),
              SOLID_ERR_FOREIGN_OBJECT);
    EXPECT_EQ(HOLLOW_create_frec(HOLLOW_TYPE_FACE, 0.01, "0", body, list, nullptr, nullptr, &hollow),
              HOLLOW_ERR_ZERO_THICKNESS);
    EXPECT_EQ(HOLLOW_edit_frec(HOLLOW_TYPE_FACE, 0.01, "2", list, nullptr, nullptr, CM_part_get_current_feature(part)),
              SOLID_ERR_BAD_INPUT);  // a block is no hollow
    // Checked once after all the calls: none of the refusals may have written a feature into the
    // output.
    EXPECT_EQ(hollow, nullptr);
    EXPECT_EQ(feature_count(), before);
    HOLLOW_free_list(list);
}

TEST_F(SolidFeaturesTest, JoinMakesOneBooleanOfTheSignOnTheTargetAndItsTools) {
    // A second body in the same part, to be the tool. The first body of the list is the target.
    const tag_t tool = body_with_feature(part, 2);
    static UI_FEATURE_SIGNS subtract = UI_FEATURE_SUBTRACT, emboss = UI_FEATURE_DEFORM_OPPOSITE_SIDE;
    tag_t result = NULL_TAG;
    int error = -1;
    // The target named again among the tools joins once.
    ASSERT_EQ(join_solids(list_of({kernel(body), kernel(tool), kernel(body)}), &subtract, 0, &result, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(result, kernel(body));
    Norvik::FEATURE_RECORD* joined = CM_part_get_current_feature(part);
    // One boolean is made for the whole list. Its bodies are the target first and then the tool,
    // with the repeated target left out.
    EXPECT_EQ(FREC_ask_sign(joined), UI_FEATURE_SUBTRACT);
    EXPECT_THAT(hx::feature::bodies_of(joined->Tag()), ElementsAre(body, tool));

    const int before = feature_count();
    EXPECT_EQ(join_solids(list_of({kernel(body), kernel(tool)}), &emboss, 0, &result, &error), SOLID_ERR_UNKNOWN_SIGN);
    EXPECT_EQ(join_solids(list_of({kernel(body), kernel(other_body)}), &subtract, 0, &result, &error),
              SOLID_ERR_FOREIGN_OBJECT);
    // A list with the target alone leaves no tool to join, which is bad input and not a boolean
    // without effect.
    EXPECT_EQ(join_solids(list_of({kernel(body)}), &subtract, 0, &result, &error), SOLID_ERR_BAD_INPUT);
    EXPECT_EQ(feature_count(), before);

    EXPECT_TRUE(cm_qj_solid(kernel(body)));
    EXPECT_FALSE(cm_qj_solid(hx::entity::create_body(part, false, 1)));
    // The feature the body began with, here the block that the fixture made it from.
    Norvik::FEATURE_RECORD* root = FREC_ask_root_frec_of_body(body);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(FREC_ask_parms_of_frec(root)->ClassId(), Norvik::BLOCK_PARMSClassId);
    // A boolean needs two different root features in one part: the tool's is accepted, the body's
    // own and the other part's are not.
    EXPECT_TRUE(FREC_inquire_valid_boolean(root, FREC_ask_root_frec_of_body(tool)));
    EXPECT_FALSE(FREC_inquire_valid_boolean(root, root));
    EXPECT_FALSE(FREC_inquire_valid_boolean(root, FREC_ask_root_frec_of_body(other_body)));
    // A body of the work part answers itself, and a body of another part answers a null tag.
    EXPECT_EQ(qj_misc_ftn_proto_in_work_part(tool), tool);
    EXPECT_EQ(qj_misc_ftn_proto_in_work_part(other_body), NULL_TAG);
}

// The bead record goes into the feature and comes back for an edit.
TEST_F(SolidFeaturesTest, BeadRecordGoesIntoTheFeatureAndComesBack) {
    const tag_t centerline = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    tag_t placement[] = {hx::feature::face_reference(faces(body)[1])};
    tag_t curves[] = {centerline};
    // The record only points at `placement` and `curves`, so these local arrays must live until
    // the feature is constructed, and they must not be freed. Starting from zeros leaves the texts
    // that are not set empty.
    BEAD_data_s record{};
    record.shape = BEAD_SHAPE_V;
    record.attach = 1;
    record.n_placement_faces = 1;
    record.placement_frefs = placement;
    record.n_centerlines = 1;
    record.centerlines = curves;
    record.secondary_definition = -1;
    const double axis[3] = {0, 0, 1};
    std::copy(axis, axis + 3, record.section_vector);
    // The V shape is described by angle, width and height. The radius stays empty until the edit
    // to a circular bead needs it.
    std::strcpy(record.texts[BEAD_TEXT_ANGLE], "30");
    std::strcpy(record.texts[BEAD_TEXT_PLACEMENT_WIDTH], "8");
    std::strcpy(record.texts[BEAD_TEXT_HEIGHT], "2");
    ASSERT_EQ(BEAD_check_data(&record), 0);
    FEATURE_RECORD_s* bead = nullptr;
    ASSERT_EQ(BEAD_construct_frec(&record, &bead), 0);
    ASSERT_NE(bead, nullptr);
    EXPECT_EQ(FREC_ask_parms_of_frec(bead)->ClassId(), Norvik::BEAD_PARMSClassId);

    // Reading fills the record with arrays that the caller owns, unlike the borrowed ones in
    // `record`. They are freed after use.
    BEAD_data_s read{};
    ASSERT_EQ(BEAD_read_frec(bead, &read), 0);
    EXPECT_EQ(read.feature, bead);
    EXPECT_EQ(read.shape, BEAD_SHAPE_V);
    EXPECT_STREQ(read.texts[BEAD_TEXT_ANGLE], "30");
    EXPECT_THAT(std::vector<tag_t>(read.placement_frefs, read.placement_frefs + read.n_placement_faces),
                ElementsAreArray(placement));
    EXPECT_THAT(std::vector<tag_t>(read.centerlines, read.centerlines + read.n_centerlines), ElementsAre(centerline));
    EXPECT_DOUBLE_EQ(read.section_vector[2], 1.0);

    // An edit to a circular bead, then its undo.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Edit Bead");
    // The record that was read serves as the starting point of the edit, so faces and centerlines
    // carry over and only the shape and radius change.
    read.shape = BEAD_SHAPE_CIRCULAR;
    std::strcpy(read.texts[BEAD_TEXT_RADIUS], "3");
    ASSERT_EQ(BEAD_update_frec(&read, 2, bead), 0);
    // Freed right after the update. The reads that follow still work, so the feature does not
    // depend on the caller's arrays.
    SM_free(read.placement_frefs), SM_free(read.centerlines), SM_free(read.secondary_frefs);
    BEAD_data_s edited{};
    BEAD_read_frec(bead, &edited);
    EXPECT_EQ(edited.shape, BEAD_SHAPE_CIRCULAR);
    SM_free(edited.placement_frefs), SM_free(edited.centerlines), SM_free(edited.secondary_frefs);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    // A fresh record, because the arrays of the earlier ones have been freed and their pointers
    // must not be used again.
    BEAD_data_s undone{};
    BEAD_read_frec(bead, &undone);
    EXPECT_EQ(undone.shape, BEAD_SHAPE_V);
    SM_free(undone.placement_frefs), SM_free(undone.centerlines), SM_free(undone.secondary_frefs);
}

TEST_F(SolidFeaturesTest, BeadRefusesARecordItCannotBuild) {
    tag_t placement[] = {hx::feature::face_reference(faces(body)[0])};
    tag_t foreign[] = {hx::feature::face_reference(faces(other_body)[0])};
    tag_t curves[] = {hx::entity::create_curve(part, ENTITY_TYPE_ARC)};
    // Builds a circular bead that is valid but for what the row varies: shape, face references or
    // height text. The result points at `curves` and at the array passed in, so both must outlive
    // it.
    const auto record = [&](int shape, tag_t* frefs, const char* height) {
        BEAD_data_s r{};
        r.shape = shape;
        r.n_placement_faces = 1;
        r.placement_frefs = frefs;
        r.n_centerlines = 1;
        r.centerlines = curves;
        std::strcpy(r.texts[BEAD_TEXT_RADIUS], "3");
        std::strcpy(r.texts[BEAD_TEXT_HEIGHT], height);
        return r;
    };
    BEAD_data_s no_faces = record(BEAD_SHAPE_CIRCULAR, placement, "2");
    // Only the count is set to zero and the pointer stays, so the refusal shows that the count
    // decides.
    no_faces.n_placement_faces = 0;
    // The first row is the valid record, which shows that the others fail for their one change.
    // The row at index 3, with the face of another part, is used again below.
    const struct {
        const char* what;
        BEAD_data_s record;
        int code;
    } cases[] = {
        {"circular", record(BEAD_SHAPE_CIRCULAR, placement, "2"), 0},
        {"unknown shape", record(3, placement, "2"), SOLID_ERR_UNKNOWN_SUBTYPE},
        {"height not a number", record(BEAD_SHAPE_CIRCULAR, placement, "high"), SOLID_ERR_BAD_VALUE},
        {"face of another part", record(BEAD_SHAPE_CIRCULAR, foreign, "2"), SOLID_ERR_FOREIGN_OBJECT},
        {"no placement face", no_faces, SOLID_ERR_NO_OBJECTS},
    };
    const int before = feature_count();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BEAD_check_data(&c.record), c.code);
    }
    FEATURE_RECORD_s* bead = nullptr;
    // Constructing refuses the same record with the same code as the check, so a caller that skips
    // the check still gets no feature.
    EXPECT_EQ(BEAD_construct_frec(&cases[3].record, &bead), SOLID_ERR_FOREIGN_OBJECT);
    EXPECT_EQ(BEAD_check_data(nullptr), SOLID_ERR_BAD_INPUT);
    EXPECT_EQ(bead, nullptr);
    EXPECT_EQ(feature_count(), before);
}

// The cylinder and sphere menus read the arc they picked from `crvcom`,
// which a session seeds value by value.
TEST_F(SolidFeaturesTest, TheCurveRecordOfTheCylinderAndSphereMenusIsSeededByValue) {
    // Writes from the third value of the record onward: 12.5 becomes the radius, and 1, 2 and 3
    // become the centre. An empty answer means success; otherwise it is a message.
    ASSERT_EQ(hx::records::write("crvcom", 2, {12.5, 1, 2, 3}), "");
    EXPECT_DOUBLE_EQ(crvcom.radius, 12.5);
    EXPECT_DOUBLE_EQ(crvcom.centre[2], 3.0);
    EXPECT_NE(hx::records::write("crvcom", 0, {5.5}), "");  // the type is a whole number
    EXPECT_NE(hx::records::write("crvcom", 16, {1}), "");   // past the point count
    // The refused 5.5 must not have been stored in part, for example cut down to 5, so the type is
    // still 0.
    EXPECT_EQ(crvcom.type, 0);
}

}  // namespace
