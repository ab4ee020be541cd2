// Modify-surface features as the free-form edit tools use them: a record
// made into a feature reads back equal, the record's free leaves nothing
// live but what a tool detached, undo removes the feature, bad records make
// nothing, and the changed surface comes from the queue a test fills.
#include <cstring>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxmodel/modifysrf.h"
#include "hxmodel/modifysrf_cores.h"
#include "hxmodel/tool_answers.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "tool_fixtures.h"

namespace {

// Each test owns the records that record() gives it. The feature calls only read them, so the test
// has to end each one with MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, ...) or the fixture counts
// its blocks as left over.
class ModifySrfTest : public HostTest {
protected:
    // A sheet of two faces; the record's face is its second face.
    void SetUp() override {
        HostTest::SetUp();
        sheet_ = part_.sheet(2);
        // The index counts from zero, so faces[1] is the second of the two faces.
        face_ = hx::entity::find(sheet_)->faces[1];
    }

    // A record as a tool fills it: type, flag, texts (when given), the
    // face's kernel tags and a core record: of `core_bytes` bytes of 0x5a, or
    // for the tools' types their own record with a few settings (and no
    // blocks of its own).
    MODIFYSRF_data_t* record(int type, int as_new, const char* text0 = nullptr, std::size_t core_bytes = 24) {
        // gtest's ASSERT macros only work in functions returning void, so the check of the create
        // call below is an EXPECT.
        MODIFYSRF_data_t* data = nullptr;
        EXPECT_EQ(MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &data), 0);
        data->type = type;
        data->create_as_new = as_new;
        if (text0 != nullptr) {
            // The record's free releases this block together with the record, so it must come from
            // the SM allocator. Both strings sit in the one block.
            data->texts = static_cast<MODIFYSRF_text_pair_t*>(SM_calloc(1, sizeof(MODIFYSRF_text_pair_t)));
            std::strcpy((*data->texts)[0], text0);
            std::strcpy((*data->texts)[1], "0.5");
        }
        // face_ and sheet_ are host tags, but the record holds kernel tags, so both are looked up
        // in the entity table first.
        data->face = hx::entity::find(face_)->kernel;
        data->body = hx::entity::find(sheet_)->kernel;
        if (type == MODIFYSRF_TYPE_MATCH_EDGE) {
            // The zero fill leaves every pointer inside the core record null. That is what lets
            // the first test compare the whole block with memcmp: a pointer to an owned block
            // would differ between the original and its copy.
            auto* core = static_cast<MATCH_E_data_t*>(SM_calloc(1, sizeof(MATCH_E_data_t)));
            core->edge_degree = 5;
            core->depth = 0.25;
            data->core = core;
        } else if (type == MODIFYSRF_TYPE_SNIP) {
            auto* core = static_cast<SNIPSRF_data_t*>(SM_calloc(1, sizeof(SNIPSRF_data_t)));
            core->degree = 3;
            core->pick_point_uv[1] = 0.5;
            data->core = core;
        } else if (type == MODIFYSRF_TYPE_REFIT) {
            auto* core = static_cast<REFIT_CORE_data_t*>(SM_calloc(1, sizeof(REFIT_CORE_data_t)));
            core->u_degree = 3;
            core->tolerance = 0.01;
            std::strcpy(core->texts[0], "0.01");
            data->core = core;
        } else if (type == MODIFYSRF_TYPE_POLE_SMOOTHING) {
            auto* core = static_cast<PREG_CORE_data_t*>(SM_calloc(1, sizeof(PREG_CORE_data_t)));
            core->u_min = 2;
            core->modification_percentage = 40;
            data->core = core;
        } else if (core_bytes > 0) {
            // This branch serves the types without a core record above. core_bytes counts only
            // here, and passing 0 leaves the core null.
            data->core = SM_alloc(core_bytes);
            std::memset(data->core, 0x5a, core_bytes);
        }
        return data;
    }

    FixturePart part_{"plate"};
    tag_t sheet_ = NULL_TAG;
    tag_t face_ = NULL_TAG;
};

struct TypeCase {
    int type;
    int as_new;
    const char* text;  // null: the tool keeps no texts
};

// The rows mix both values of the flag with and without texts. "tol*2" has to come back as typed,
// since the test compares the string and not a value worked out from it.
constexpr TypeCase type_cases[] = {
    {MODIFYSRF_TYPE_MATCH_EDGE, 0, nullptr},
    {MODIFYSRF_TYPE_SNIP, 1, "0.01"},
    {MODIFYSRF_TYPE_REFIT, 0, "tol*2"},
    {MODIFYSRF_TYPE_POLE_SMOOTHING, 1, nullptr},
};

TEST_F(ModifySrfTest, AFeatureOfEachToolTypeReadsBackItsRecordAndUndoRemovesIt) {
    for (const TypeCase& c : type_cases) {
        SCOPED_TRACE(c.type);
        // The mark is set before the feature is made, so that undoing to it takes the whole
        // creation back.
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Create Frec");
        MODIFYSRF_data_t* made = record(c.type, c.as_new, c.text);
        FEATURE_RECORD_p_t feature = nullptr;
        // Starting from -1 shows that the call itself wrote the zero checked below.
        int error = -1;
        ASSERT_EQ(MODIFYSRF_create_frec(made, &feature, &error), 0);
        ASSERT_EQ(error, 0);
        ASSERT_NE(feature, nullptr);
        // The tag is taken while the feature exists, because after the undo it is what shows that
        // no feature record can be found any more.
        const tag_t tag = FREC_ask_feature_tag(feature);
        EXPECT_EQ(MODIFYSRF_ask_type(FREC_ask_parms_of_frec(feature)), c.type);

        MODIFYSRF_data_t* read = nullptr;
        error = -1;
        MODIFYSRF_populate_parm(feature, 1, &read, &error);
        ASSERT_EQ(error, 0);
        ASSERT_NE(read, nullptr);
        EXPECT_NE(read, made);
        EXPECT_EQ(read->type, c.type);
        EXPECT_EQ(read->create_as_new, c.as_new);
        EXPECT_EQ(read->face, made->face);
        EXPECT_EQ(read->body, made->body);
        EXPECT_EQ(read->version, 44);
        ASSERT_NE(read->core, nullptr);
        // The lengths are compared first and with ASSERT, so that memcmp never reads past the end
        // of a shorter copy.
        ASSERT_EQ(SM_length(read->core), SM_length(made->core));
        EXPECT_EQ(std::memcmp(read->core, made->core, SM_length(made->core)), 0);
        // Texts must be present in both or absent in both: a tool without texts must not get an
        // empty pair back.
        ASSERT_EQ(read->texts != nullptr, c.text != nullptr);
        if (c.text != nullptr) {
            EXPECT_STREQ((*read->texts)[0], c.text);
            EXPECT_STREQ((*read->texts)[1], "0.5");
        }
        // record() sets no surface, so this one was supplied by the reading.
        EXPECT_NE(read->surface, nullptr);

        // Freeing takes the record and everything it owns; the fixture's
        // balance check finds any block left.
        EXPECT_EQ(MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &read), 0);
        // The free takes the address of the pointer and nulls it, which lets the same variable be
        // used for the next reading.
        EXPECT_EQ(read, nullptr);
        EXPECT_EQ(MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &made), 0);

        // Both records are freed by now, so what the undo removes is the feature alone. The mark
        // is deleted only after the undo that needs it.
        ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
        UNDO_QJ_delete_mark(mark, nullptr);
        EXPECT_EQ(FREC_ask_frec_of_tag(tag), nullptr);
        EXPECT_EQ(hx::modifysrf::type_of(tag), 0);
        // The old feature pointer is handed in once more after the undo. The reading must answer
        // an error and leave read null, so there is nothing to free here.
        MODIFYSRF_populate_parm(feature, 1, &read, &error);
        EXPECT_EQ(error, MODIFYSRF_ERR_NOT_MODIFYSRF);
        EXPECT_EQ(read, nullptr);
    }
}

TEST_F(ModifySrfTest, ADetachedCoreRecordOutlivesTheRecordsFree) {
    // A type of no core record of its own: the core is a block of 0x5a.
    MODIFYSRF_data_t* data = record(4, 0, "0.01");
    // Keeping the two pointers and nulling the fields is the whole of detaching: the free releases
    // what the record still points to. From here the test owns both blocks and must SM_free them
    // itself.
    void* core = data->core;
    MODIFYSRF_text_pair_t* texts = data->texts;
    data->core = nullptr;
    data->texts = nullptr;
    ASSERT_EQ(MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &data), 0);
    EXPECT_EQ(static_cast<unsigned char*>(core)[0], 0x5a);
    EXPECT_STREQ((*texts)[0], "0.01");
    SM_free(core);
    SM_free(texts);
}

TEST_F(ModifySrfTest, SetParmsChangesTheFeatureUndoably) {
    MODIFYSRF_data_t* data = record(MODIFYSRF_TYPE_SNIP, 0, "0.01");
    FEATURE_RECORD_p_t feature = nullptr;
    int error = 0;
    ASSERT_EQ(MODIFYSRF_create_frec(data, &feature, &error), 0);

    // This mark comes after the creation, so the undo below returns the feature to its first
    // settings instead of removing it.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit");
    // Writing to the tool's record does not touch the feature, which keeps its own copy. The
    // change arrives only with MODIFYSRF_set_parms.
    std::strcpy((*data->texts)[0], "0.02");
    data->create_as_new = 1;
    EXPECT_EQ(MODIFYSRF_set_parms(feature, data, 1, &error), 0);
    MODIFYSRF_data_t* read = nullptr;
    MODIFYSRF_populate_parm(feature, 1, &read, &error);
    ASSERT_EQ(error, 0);
    EXPECT_STREQ((*read->texts)[0], "0.02");
    EXPECT_EQ(read->create_as_new, 1);
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &read);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    MODIFYSRF_populate_parm(feature, 1, &read, &error);
    ASSERT_EQ(error, 0);
    EXPECT_STREQ((*read->texts)[0], "0.01");
    EXPECT_EQ(read->create_as_new, 0);
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &read);

    // A bad record changes nothing.
    data->type = 9;
    EXPECT_EQ(MODIFYSRF_set_parms(feature, data, 1, &error), MODIFYSRF_ERR_BAD_RECORD);
    // The tool's record now says type 9 while the feature still answers the snip type, so the
    // refusal came before anything was stored.
    EXPECT_EQ(hx::modifysrf::type_of(FREC_ask_feature_tag(feature)), MODIFYSRF_TYPE_SNIP);
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &data);
}

// Each bad record goes to both the feature call and the surface call, and both must give the same
// code with a null result.
TEST_F(ModifySrfTest, BadRecordsMakeNoFeature) {
    struct Case {
        const char* what;
        int type;
        bool null_record;
        bool no_face;
        int error;
        bool short_core = false;  // a host block too short for the type's core record
    };
    // The type in the null record row is never used, because record() is not called for it.
    const Case cases[] = {
        {"null record", 6, true, false, MODIFYSRF_ERR_BAD_RECORD},
        {"type 0", 0, false, false, MODIFYSRF_ERR_BAD_RECORD},
        {"type 8", 8, false, false, MODIFYSRF_ERR_BAD_RECORD},
        {"no face", 6, false, true, MODIFYSRF_ERR_NO_FACE},
        {"short refit core", 6, false, false, MODIFYSRF_ERR_BAD_RECORD, true},
        {"short smoothing core", 7, false, false, MODIFYSRF_ERR_BAD_RECORD, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MODIFYSRF_data_t* data = c.null_record ? nullptr : record(c.type, 0);
        // The null record row has no_face and short_core both false, so neither of these two steps
        // reaches through its null pointer.
        if (c.no_face) data->face = NULL_TAG;
        if (c.short_core) {
            // The full core from record() is freed before the short one replaces it, otherwise
            // nothing would point to it and it would leak.
            SM_free(data->core);
            data->core = SM_calloc(1, 24);
        }
        int count_before = 0;
        FEATURE_RECORD_p_t* before = nullptr;
        // Only the count matters, so the array is freed at once. It is compared with a second
        // count after the refused call.
        FREC_ask_frecs_of_part(part_.tag(), &count_before, &before);
        SM_free(before);

        // A pointer that is not null and is never followed: finding null afterwards proves that
        // the refused call cleared it.
        FEATURE_RECORD_p_t feature = reinterpret_cast<FEATURE_RECORD_p_t>(0x1);
        int error = 0;
        EXPECT_EQ(MODIFYSRF_create_frec(data, &feature, &error), c.error);
        // The code comes back twice, as the return value and through the argument, and the two
        // must agree.
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(feature, nullptr);
        int count_after = 0;
        FEATURE_RECORD_p_t* after = nullptr;
        FREC_ask_frecs_of_part(part_.tag(), &count_after, &after);
        SM_free(after);
        EXPECT_EQ(count_after, count_before);

        BSURF_DATA* surface = nullptr;
        EXPECT_EQ(MODIFYSRF_create_bsrf(data, &surface), c.error);
        EXPECT_EQ(surface, nullptr);
        MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &data);
    }
    MODIFYSRF_data_t* data = nullptr;
    // A mode that is neither create nor free is refused, and data stays null.
    EXPECT_EQ(MODIFYSRF_init_api_data(2, 0, &data), MODIFYSRF_ERR_BAD_ARGUMENT);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, nullptr), MODIFYSRF_ERR_BAD_ARGUMENT);
}

TEST_F(ModifySrfTest, AFailedAllocationLeavesNoRecord) {
    MODIFYSRF_data_t* made = record(MODIFYSRF_TYPE_REFIT, 0, "0.01");
    FEATURE_RECORD_p_t feature = nullptr;
    int error = 0;
    ASSERT_EQ(MODIFYSRF_create_frec(made, &feature, &error), 0);
    // The feature has its own copy of the record, so the tool's can go before the readings start.
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &made);
    // The record, its texts, its core block and its surface: each allocation
    // failing in turn answers the memory error and leaves no block.
    for (int nth = 1; nth <= 4; ++nth) {
        SCOPED_TRACE(nth);
        hx::fail_nth_allocation(nth);
        MODIFYSRF_data_t* read = nullptr;
        MODIFYSRF_populate_parm(feature, 1, &read, &error);
        EXPECT_EQ(error, MODIFYSRF_ERR_NO_MEMORY);
        EXPECT_EQ(read, nullptr);
    }
}


TEST_F(ModifySrfTest, ComputedSurfacesComeFromTheQueueInOrderThenTheFacesOwn) {
    BSURF_DATA* own = flat_patch(7.0);
    // The bound surface is what the computing call falls back on once its queue is empty. The test
    // lets go of its own surface right after binding, and 7.0 is still read back at the end.
    ASSERT_TRUE(hx::geom::bind_face_surface(face_, own));
    ev4350(own);
    for (double z : {1.0, 2.0}) {
        BSURF_DATA* queued = flat_patch(z);
        ASSERT_TRUE(hx::tool::queue_surface("MODIFYSRF_create_bsrf", queued));
        ev4350(queued);
    }
    hx::program_next("MODIFYSRF_create_bsrf").returns(670533);

    MODIFYSRF_data_t* data = record(MODIFYSRF_TYPE_POLE_SMOOTHING, 0);
    BSURF_DATA* surface = nullptr;
    // The programmed code goes first and keeps the queued surfaces.
    EXPECT_EQ(MODIFYSRF_create_bsrf(data, &surface), 670533);
    EXPECT_EQ(surface, nullptr);
    // Counting the programmed failure there are four calls: 670533, then z = 1 and 2 from the
    // queue, then z = 7 from the face.
    for (double z : {1.0, 2.0, 7.0}) {
        SCOPED_TRACE(z);
        ASSERT_EQ(MODIFYSRF_create_bsrf(data, &surface), 0);
        ASSERT_NE(surface, nullptr);
        // A pole is stored as x, y, z and weight, so index 2 is its z.
        EXPECT_EQ(BSURF_pole(surface, 0, 0)[2], z);
        ev4350(surface);
    }
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &data);
    hx::geom::unbind_face_surface(face_);
}

TEST_F(ModifySrfTest, TheRefitSurfaceGoesBackThroughTheCoreRecord) {
    int error = 0;
    // This call returns the surface itself, so a failure shows as a null result with the code in
    // error.
    EXPECT_EQ(MODIFYSRF_6_create_bsrf(nullptr, &error), nullptr);
    EXPECT_EQ(error, MODIFYSRF_ERR_BAD_ARGUMENT);

    // A queued surface first, then a copy of the core's base; each time the
    // host's results and the degrees and patches come back in the record.
    REFIT_CORE_data_t core{};
    // Nine poles of four numbers (x, y, z, weight), x running fastest, all at z = 4.
    const double nine[36] = {0, 0, 4, 1, 1, 0, 4, 1, 2, 0, 4, 1, 0, 1, 4, 1, 1, 1, 4, 1, 2, 1, 4, 1,
                             0, 2, 4, 1, 1, 2, 4, 1, 2, 2, 4, 1};
    // Three poles of order 2 (degree 1) in each direction give 3 - 2 + 1 = 2 patches, which is the
    // u_patches expected when the base is answered.
    ASSERT_EQ(BSURF_create(3, 3, 2, 2, nullptr, nullptr, nine, false, false, &core.base), 0);
    BSURF_DATA* queued = flat_patch(3.0);
    ASSERT_TRUE(hx::tool::queue_surface("MODIFYSRF_6_create_bsrf", queued));
    ev4350(queued);
    struct Expected {
        double z;
        int u_patches;
    };
    for (const Expected& e : {Expected{3.0, 1}, Expected{4.0, 2}}) {
        SCOPED_TRACE(e.z);
        BSURF_DATA* surface = MODIFYSRF_6_create_bsrf(&core, &error);
        EXPECT_EQ(error, 0);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(BSURF_pole(surface, 1, 1)[2], e.z);
        // The core started out zeroed, so the degree and the patch count seen here were written by
        // the call.
        EXPECT_EQ(core.u_degree, 1);
        EXPECT_EQ(core.u_patches, e.u_patches);
        ASSERT_NE(core.host_refit_result, nullptr);
        // The record holds a surface separate from the returned one, so the two are released one
        // by one.
        EXPECT_NE(core.host_refit_result, surface);
        EXPECT_EQ(BSURF_pole(core.host_refit_result, 1, 1)[2], e.z);
        ASSERT_NE(core.host_base_result, nullptr);
        // The base result follows the core's base in both rounds, even when the refit came from
        // the queue: z is 4 here while the queued surface lies at 3.
        EXPECT_EQ(BSURF_pole(core.host_base_result, 2, 2)[2], 4.0);
        ev4350(surface);
        ev4350(core.host_refit_result);
        ev4350(core.host_base_result);
        // Clearing the released pointers lets the next round's null checks see only what that
        // round wrote.
        core.host_refit_result = core.host_base_result = nullptr;
    }
    ev4350(core.base);
}

}  // namespace
