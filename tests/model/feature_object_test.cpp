// Features and their body references as objects of the object manager:
// tags that resolve, undo of creation and of changes made through the
// attribute calls, deletion through the object manager, feature-parameters
// classes declared one by one, by table or by a registrant of the library's
// kind, and feature methods found through a parent class.
#include <new>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/bref.h"
#include "hxfeature/eref.h"
#include "hxfeature/fmi.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using Norvik::OM::ClassId;

class FeatureObjectTest : public HostTest {};

// Parameters of a test feature type with one persistent attribute, registered
// the way the library registers its persistent classes.
class DEPTH_PARMS : public Norvik::FEATURE_PARMS {
public:
    // Filled in when the class is registered, through the address in the attribute table. The
    // calls that read or set depth need it, so depth_parms_class must run before them.
    static Norvik::OM::AttributeId depthAttId;
    double depth;  // default 7.5
    // Builds the object in memory the caller supplies, and gives null when there is none. The size
    // comes from the function registered beside it.
    static Norvik::OM::Object* Create(void* memory, int a, void* p) { return memory ? new (memory) DEPTH_PARMS(a, p) : nullptr; }

protected:
    DEPTH_PARMS(int a, void* p) : FEATURE_PARMS(a, p) {}
};
Norvik::OM::AttributeId DEPTH_PARMS::depthAttId = {0, -1, -1};
// Zero until the registration writes the class's id here.
ClassId DEPTH_PARMSClassId = 0;

// Registers the class on the first call and returns the same id from then on. The tables and the
// registrant are local statics, so later calls make nothing new, and the registrant is never
// deleted.
ClassId depth_parms_class() {
    // The attribute table holds this value's address, so it must be static like the table.
    static const double depth_default = 7.5;
    static const ClassAttributeStruct attributes[] = {
        {&DEPTH_PARMSClassId, &DEPTH_PARMS::depthAttId, "depth", nullptr, &depth_default, nullptr, {}, {0, -1, -1},
         0x80000001, 0, static_cast<std::int32_t>(offsetof(DEPTH_PARMS, depth)), Norvik::OM::OM_ATT_PLAIN,
         Norvik::OM::OM_TYPE_REAL, 0, 1, 0, 0, {}},
    };
    static const char* const schemas[] = {"TEST::DEPTH"};
    // The registered parent is BLOCK_PARMS although the C++ base is FEATURE_PARMS. The lookup of
    // methods through parents, tested at the end, follows the registered one.
    static auto* registrant = new Norvik::OM::ClassRegistrant(
        "TEST::DEPTH_PARMS", 0, nullptr, &DEPTH_PARMSClassId, 0x80000001, 0, 1, attributes, "Norvik::BLOCK_PARMS",
        "TEST::DEPTH", 1, schemas, 0, &DEPTH_PARMS::Create, [](void*) -> std::uint64_t { return sizeof(DEPTH_PARMS); },
        nullptr, nullptr);
    return registrant->askClassId();
}

TEST_F(FeatureObjectTest, FeatureAndParametersAreObjectsOfTheirClasses) {
    FixturePart part("plate");
    tag_t sheet = part.sheet(1);
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {sheet});
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(block);
    ASSERT_NE(frec, nullptr);
    // The tag gives an untyped pointer to the Object part of the record. The record is cast to
    // that base first, so that the two addresses can be compared even if the base lies at an
    // offset.
    EXPECT_EQ(TAG_ask_pointer_of_tag(block), static_cast<Norvik::OM::Object*>(frec));
    EXPECT_EQ(frec->Tag(), block);
    EXPECT_TRUE(OM_check_tag_class(block, Norvik::FEATURE_RECORDClassId));
    EXPECT_TRUE(OM_check_tag_class(block, Norvik::OM::MethodicObjectClassId));
    EXPECT_NE(block, sheet);  // bodies take their tags from the same sequence

    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    ASSERT_NE(parms, nullptr);
    EXPECT_EQ(parms->askOwner(), frec);
    EXPECT_TRUE(OM_check_tag_class(parms->askTag(), Norvik::BLOCK_PARMSClassId));
    EXPECT_TRUE(OM_check_ptr_class(parms, Norvik::FEATURE_PARMSClassId));
    EXPECT_TRUE(OM_check_ptr_class(parms, Norvik::OM::SubObjectClassId));
    EXPECT_FALSE(OM_check_ptr_class(parms, Norvik::BLEND_PARMSClassId));
    EXPECT_TRUE(Norvik::OM::IsSubClass(Norvik::BLOCK_PARMSClassId, Norvik::FEATURE_PARMSClassId));

    // The persistent fields read through the object manager's attribute calls.
    const char* name = nullptr;
    // The name is read in place through a const pointer, so it is not freed, unlike the displayed
    // names used further down.
    ASSERT_EQ(OM_ask_string(frec, Norvik::FEATURE_RECORD::nameAttId, &name), 0);
    EXPECT_STREQ(name, "Block");
    void* parms_pointer = nullptr;
    ASSERT_EQ(OM_ask_pointer(frec, Norvik::FEATURE_RECORD::parmsAttId, &parms_pointer), 0);
    EXPECT_EQ(parms_pointer, static_cast<Norvik::OM::Object*>(parms));
    tag_t owner_part = NULL_TAG;
    ASSERT_EQ(OM_ask_tag(frec, Norvik::FEATURE_RECORD::partAttId, &owner_part), 0);
    EXPECT_EQ(owner_part, part.tag());
    int n_brefs = 0;
    ASSERT_EQ(OM_ask_array_length(frec, Norvik::FEATURE_RECORD::brefsAttId, &n_brefs), 0);
    // Must hold before the next query, which writes the tags into room for just one.
    ASSERT_EQ(n_brefs, 1);
    tag_t bref = NULL_TAG;
    ASSERT_EQ(OM_ask_tags(frec, Norvik::FEATURE_RECORD::brefsAttId, &bref), 0);
    // The reference leads back to the body the feature was made on.
    EXPECT_EQ(BREF_ask_qjeid_of_bref(bref), sheet);

    // The body reference is an object of its own class, shared by the
    // features on the body; neither features nor face references are of it.
    EXPECT_TRUE(OM_check_tag_class(bref, Norvik::BREFClassId));
    EXPECT_TRUE(OM_check_tag_class(bref, Norvik::OM::TaggedObjectClassId));
    EXPECT_EQ(OM_ask_class_id("Norvik::BREF"), Norvik::BREFClassId);
    // The class is found by its short name as well as by the full one.
    EXPECT_EQ(OM_ask_class_id("BREF"), Norvik::BREFClassId);
    EXPECT_STREQ(OM_ask_class_name(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(bref))->askClassId()),
                 "Norvik::BREF");
    EXPECT_FALSE(OM_check_tag_class(bref, Norvik::FEATURE_RECORDClassId));
    EXPECT_FALSE(OM_check_tag_class(block, Norvik::BREFClassId));
    const tag_t fref = hx::feature::face_reference(hx::entity::find(sheet)->faces.at(0));
    ASSERT_NE(fref, NULL_TAG);
    EXPECT_FALSE(OM_check_tag_class(fref, Norvik::BREFClassId));
    tag_t blend = part.feature(Norvik::BLEND_PARMSClassId, "Blend", {sheet});
    // The second feature on the sheet gets the reference made for the first and not one of its
    // own.
    EXPECT_EQ(BREF_ask_bref_of_frec(FREC_ask_frec_of_tag(blend)), bref);
}

TEST_F(FeatureObjectTest, UndoOfACreatedFeatureMakesItsTagsStale) {
    FixturePart part("plate");
    tag_t sheet = part.sheet(2);
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Reverse Normal");
    tag_t flip = NULL_TAG;
    ASSERT_EQ(FLIPNORMAL_construct(sheet, &flip), 0);
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(flip);
    // The tags are taken while the feature still exists; after the undo there is no record to ask
    // for them.
    tag_t parms = FREC_ask_parms_of_frec(frec)->askTag();
    tag_t bref = BREF_ask_bref_of_eidbody(sheet);
    ASSERT_TRUE(OM_check_tag_class(bref, Norvik::BREFClassId));
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);

    EXPECT_EQ(TAG_ask_pointer_of_tag(flip), nullptr);
    EXPECT_EQ(TAG_ask_pointer_of_tag(parms), nullptr);
    // The body's first feature made its reference: that goes too.
    EXPECT_EQ(TAG_ask_pointer_of_tag(bref), nullptr);
    EXPECT_EQ(BREF_ask_bref_of_eidbody(sheet), NULL_TAG);
    EXPECT_EQ(FREC_ask_frec_of_tag(flip), nullptr);
    // Queries given the old record answer as for no feature.
    EXPECT_EQ(FREC_ask_parms_of_frec(frec), nullptr);
    EXPECT_EQ(FREC_ask_feature_tag(frec), NULL_TAG);
    EXPECT_EQ(FREC_make_current_feature(frec), FREC_ERR_NO_FEATURE);
    // Set to -1 so that the 0 must come from the call. An empty part gives a null array, which
    // leaves nothing to free.
    int n = -1;
    Norvik::FEATURE_RECORD** frecs = nullptr;
    ASSERT_EQ(FREC_ask_frecs_of_part(part.tag(), &n, &frecs), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(frecs, nullptr);
}

TEST_F(FeatureObjectTest, UndoRestoresFieldsChangedThroughTheObjectManager) {
    FixturePart part("plate");
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block");
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(block);
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit");
    // Two fields are changed by the generic attribute calls and the suppression by the feature
    // call, all after one mark, so a single undo has to restore all three.
    ASSERT_EQ(OM_set_string(frec, Norvik::FEATURE_RECORD::nameAttId, "Pocket"), 0);
    ASSERT_EQ(OM_set_int(frec, Norvik::FEATURE_RECORD::timeStampAttId, 9), 0);
    ASSERT_TRUE(hx::feature::set_suppressed(block, true));
    char* shown = FREC_ask_displayed_name(frec);
    // The displayed name is the stored name with the time stamp in brackets, so it shows both
    // changes at once.
    EXPECT_STREQ(shown, "Pocket(9)");
    SM_free(shown);
    EXPECT_TRUE(FREC_is_suppressed(frec));

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    shown = FREC_ask_displayed_name(frec);
    EXPECT_STREQ(shown, "Block(1)");
    SM_free(shown);
    EXPECT_FALSE(FREC_is_suppressed(frec));
}

TEST_F(FeatureObjectTest, DeletingThroughTheObjectManagerTakesTheFeatureOutOfTheModel) {
    FixturePart part("plate");
    tag_t sheet = part.sheet(1);
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {sheet});
    tag_t blend = part.feature(Norvik::BLEND_PARMSClassId, "Blend", {sheet});
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(blend);
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    tag_t bref = BREF_ask_bref_of_eidbody(sheet);
    // Counts the features through the body reference, the other side of the link from feature to
    // body. Deleting and undoing must keep both sides in step.
    auto features_on_body = [&] {
        int n = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        EXPECT_EQ(BREF_ask_frecs_of_bref(bref, &n, &frecs), 0);
        SM_free(frecs);
        return n;
    };

    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Delete");
    ASSERT_EQ(OM_delete_object(frec), 0);
    // The parameters belong to the record and go with it.
    EXPECT_FALSE(OM_valid_pointer(parms));
    // The deleted feature was the last one, so the part's current feature falls back to the block.
    EXPECT_EQ(FREC_ask_feature_tag(CM_part_get_current_feature(part.tag())), block);
    EXPECT_EQ(features_on_body(), 1);
    EXPECT_TRUE(journal().contains_fields("feature.deleted", {"Blend"}));

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    // The undo brings the record back at its old address and not only under its old tag, so
    // pointers taken before the delete are valid again.
    EXPECT_EQ(FREC_ask_frec_of_tag(blend), frec);
    EXPECT_EQ(FREC_ask_parms_of_frec(frec), parms);
    EXPECT_TRUE(OM_valid_pointer(parms));
    EXPECT_EQ(CM_part_get_current_feature(part.tag()), frec);
    EXPECT_EQ(features_on_body(), 2);
}

TEST_F(FeatureObjectTest, CreationThatCannotCompleteLeavesNoFeature) {
    FixturePart part("plate");
    // The number of live objects is the measure of a clean failure: after a refused creation it
    // must be what it was here.
    const std::size_t objects = hx::om::live_object_count();
    // Not a feature-parameters class: refused before anything is made.
    EXPECT_EQ(hx::feature::create_feature(part.tag(), {Norvik::FEATURE_RECORDClassId, "Odd", {}}), NULL_TAG);
    EXPECT_EQ(hx::feature::create_feature(part.tag(), {0, "None", {}}), NULL_TAG);
    // The parameters object cannot be made: the record made first goes too.
    hx::fail_nth_call("Norvik::OM::ObjectFactory::CreateObject", 2, 77, hx::FailMode::throw_exception);
    EXPECT_THROW(part.feature(Norvik::BLOCK_PARMSClassId, "Block"), Norvik::Error::Exception);
    EXPECT_EQ(hx::om::live_object_count(), objects);
    EXPECT_EQ(CM_part_get_current_feature(part.tag()), nullptr);
    EXPECT_FALSE(journal().contains("feature.created", "Block"));

    // On bodies: one with a reference already, two that need one made. The
    // record, the parameters, then a reference per new body: whichever
    // cannot be made, the body references stay as they were.
    const tag_t old_body = part.sheet(1), first = part.sheet(1), second = part.sheet(1);
    const tag_t base = part.feature(Norvik::BLOCK_PARMSClassId, "Base", {old_body});
    const tag_t old_bref = BREF_ask_bref_of_eidbody(old_body);
    // Taken again, since the base feature, its parameters and the body's reference now exist.
    const std::size_t with_base = hx::om::live_object_count();
    // Call 2 is the parameters, 3 the reference for first and 4 the one for second; old_body has
    // its reference and needs no call. At 4 the record, the parameters and one new reference
    // already exist, and all three must go.
    for (int failing : {2, 3, 4}) {
        SCOPED_TRACE(failing);
        hx::fail_nth_call("Norvik::OM::ObjectFactory::CreateObject", failing, 77, hx::FailMode::throw_exception);
        EXPECT_THROW(part.feature(Norvik::BLEND_PARMSClassId, "Blend", {old_body, first, second}),
                     Norvik::Error::Exception);
        EXPECT_EQ(hx::om::live_object_count(), with_base);
        EXPECT_EQ(BREF_ask_bref_of_eidbody(first), NULL_TAG);
        EXPECT_EQ(BREF_ask_bref_of_eidbody(second), NULL_TAG);
        // The existing reference must not keep the failed blend in its list of features.
        EXPECT_EQ(hx::feature::features_on_bref(old_bref), std::vector<tag_t>{base});
        EXPECT_EQ(CM_part_get_current_feature(part.tag()), FREC_ask_frec_of_tag(base));
        EXPECT_FALSE(journal().contains("feature.created", "Blend"));
    }
}

TEST_F(FeatureObjectTest, DeclaredParameterClassesJoinTheHierarchy) {
    const ClassId pocket = hx::feature::declare_parms_class("Norvik::TEST_POCKET_PARMS", Norvik::BLOCK_PARMSClassId);
    ASSERT_NE(pocket, 0u);
    // Declaring the same name under the same parent again is no error and returns the id given
    // before.
    EXPECT_EQ(hx::feature::declare_parms_class("Norvik::TEST_POCKET_PARMS", Norvik::BLOCK_PARMSClassId), pocket);
    EXPECT_EQ(hx::feature::parms_class_of_name("TEST_POCKET_PARMS"), pocket);  // the short name
    EXPECT_EQ(OM_ask_class_id("Norvik::TEST_POCKET_PARMS"), pocket);
    EXPECT_EQ(hx::feature::parms_class_parent(pocket), Norvik::BLOCK_PARMSClassId);
    EXPECT_EQ(hx::feature::parms_class_of_name("Norvik::OM::Set"), 0u);  // a class, but not of parameters
    // Without a parent the class is placed directly under FEATURE_PARMS.
    const ClassId root = hx::feature::declare_parms_class("TEST_ROOT_PARMS");
    EXPECT_EQ(hx::feature::parms_class_of_name("TEST_ROOT_PARMS"), root);
    EXPECT_EQ(hx::feature::parms_class_parent(root), Norvik::FEATURE_PARMSClassId);

    struct Refused {
        const char* name;
        ClassId parent;
        int code;
    };
    const Refused refused[] = {
        {"Norvik::TEST_POCKET_PARMS", Norvik::BLEND_PARMSClassId, OM_ERR_DUPLICATE_CLASS},  // another parent
        {"Norvik::OM::Set", 0, OM_ERR_DUPLICATE_CLASS},                                    // not a parameters class
        {"TEST_ORPHAN_PARMS", Norvik::OM::SetClassId, OM_ERR_UNKNOWN_PARENT},
        {"TEST_ORPHAN_PARMS", 99999, OM_ERR_UNKNOWN_PARENT},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        try {
            hx::feature::declare_parms_class(r.name, r.parent);
            // Reached only when the declaration did not throw, which is itself the failure.
            ADD_FAILURE() << "accepted";
        } catch (const Norvik::Error::Exception& e) {
            EXPECT_EQ(e.askCode(), r.code);
        }
    }
    // The two refusals for an unknown parent did not leave the name registered.
    EXPECT_EQ(hx::feature::parms_class_of_name("TEST_ORPHAN_PARMS"), 0u);
}

TEST_F(FeatureObjectTest, ParameterClassTablesFillTheirCellsParentsFirst) {
    // The table writes each class's id into the cell its row points to, so 0 means not yet
    // registered.
    static ClassId slot = 0, round_slot = 0;
    // The child comes before its parent: the table puts the parent first.
    const hx::feature::ParmsClassRow rows[] = {
        {"Norvik::TEST_ROUND_SLOT_PARMS", &round_slot, "Norvik::TEST_SLOT_PARMS"},
        {"Norvik::TEST_SLOT_PARMS", &slot, nullptr},
    };
    hx::feature::ParmsClassTable table{rows};
    ASSERT_NE(slot, 0u);
    EXPECT_EQ(hx::feature::parms_class_parent(round_slot), slot);
    EXPECT_EQ(hx::feature::parms_class_parent(slot), Norvik::FEATURE_PARMSClassId);
    hx::feature::ParmsClassTable again{rows};  // a table seen twice names the same classes
    EXPECT_EQ(hx::feature::parms_class_of_name("TEST_SLOT_PARMS"), slot);

    struct Faulty {
        const char* label;
        std::vector<hx::feature::ParmsClassRow> rows;
        int code;
    };
    // Shared by all the faulty tables and never reset: one wrong registration would show in each
    // row that follows.
    static ClassId a = 0, b = 0;
    // In the tables of two rows the fault lies in the pair or in the second row, so registering
    // row by row would leave TEST_A_PARMS behind. A cycle is reported as an unknown parent, since
    // neither class can come first.
    const Faulty faulty[] = {
        {"unknown parent", {{"TEST_A_PARMS", &a, nullptr}, {"TEST_B_PARMS", &b, "TEST_NOWHERE"}}, OM_ERR_UNKNOWN_PARENT},
        {"parents in a cycle", {{"TEST_A_PARMS", &a, "TEST_B_PARMS"}, {"TEST_B_PARMS", &b, "TEST_A_PARMS"}},
         OM_ERR_UNKNOWN_PARENT},
        {"listed twice", {{"TEST_A_PARMS", &a, nullptr}, {"TEST_A_PARMS", &b, nullptr}}, OM_ERR_DUPLICATE_CLASS},
        {"known under another parent", {{"TEST_A_PARMS", &a, nullptr}, {"Norvik::TEST_SLOT_PARMS", &b, "BLEND_PARMS"}},
         OM_ERR_DUPLICATE_CLASS},
        {"no cell", {{"TEST_A_PARMS", nullptr, nullptr}}, OM_ERR_BAD_DESCRIPTOR},
    };
    for (const auto& f : faulty) {
        SCOPED_TRACE(f.label);
        try {
            hx::feature::ParmsClassTable t{f.rows};
            ADD_FAILURE() << "accepted";
        } catch (const Norvik::Error::Exception& e) {
            EXPECT_EQ(e.askCode(), f.code);
        }
        // Checked whole: no row of a faulty table was registered.
        EXPECT_EQ(a, 0u);
        EXPECT_EQ(b, 0u);
        EXPECT_EQ(hx::feature::parms_class_of_name("TEST_A_PARMS"), 0u);
    }
}

// The edit method is a plain function and cannot capture anything, so it reports to the test
// through this variable.
int depth_seen_by_edit = 0;
int edit_reads_depth(Norvik::FEATURE_RECORD* frec, int* result) {
    double depth = 0;
    int status = OM_ask_real(FREC_ask_parms_of_frec(frec), DEPTH_PARMS::depthAttId, &depth);
    // Ten times the depth keeps one decimal in an integer: 7.5 becomes 75 and 2.0 becomes 20.
    depth_seen_by_edit = static_cast<int>(depth * 10);
    *result = status;
    // The return value says that the method ran; whether depth could be read is passed on through
    // result.
    return 0;
}

TEST_F(FeatureObjectTest, MethodsOfAParentClassServeALibraryParameterClass) {
    // Registered before anything else, since the feature and the attribute calls below need the
    // ids this fills in.
    const ClassId depth_class = depth_parms_class();
    EXPECT_EQ(hx::feature::parms_class_parent(depth_class), Norvik::BLOCK_PARMSClassId);
    FMI_set_do_edit_dialog(Norvik::FEATURE_PARMSClassId, edit_reads_depth);  // the root's method, for all
    // Set on BLOCK_PARMS only. The depth class gets the answer from its parent, while BLEND_PARMS
    // does not lie below it and stays not editable.
    FMA_set_can_be_edited(Norvik::BLOCK_PARMSClassId, true);
    FixturePart part("plate");
    tag_t pocket = part.feature(depth_class, "Pocket");
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(pocket);
    ASSERT_NE(frec, nullptr);
    // The parameters object is of the test's own class, so the root's method really serves a class
    // that has none itself.
    EXPECT_EQ(FREC_ask_parms_of_frec(frec)->ClassId(), depth_class);
    EXPECT_TRUE(FMA_can_be_edited(depth_class));
    EXPECT_FALSE(FMA_can_be_edited(Norvik::BLEND_PARMSClassId));

    int result = -1;
    ASSERT_EQ(FMI_invoke_do_edit_dialog(frec, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(depth_seen_by_edit, 75);  // the attribute's default

    // The parameter's value is undone with the rest of the model.
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit Pocket");
    ASSERT_EQ(OM_set_real(FREC_ask_parms_of_frec(frec), DEPTH_PARMS::depthAttId, 2.0), 0);
    // The method reads the attribute anew at each call, so it sees the 2.0 just set, and after the
    // undo the 7.5 again.
    ASSERT_EQ(FMI_invoke_do_edit_dialog(frec, &result), 0);
    EXPECT_EQ(depth_seen_by_edit, 20);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    ASSERT_EQ(FMI_invoke_do_edit_dialog(frec, &result), 0);
    EXPECT_EQ(depth_seen_by_edit, 75);
}

}  // namespace
