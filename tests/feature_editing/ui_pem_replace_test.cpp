// Reparenting through the Replacement Assistant: anything but one object
// and one new parent is refused with -4 and nothing logged; where the
// library carries no assistant the call answers that no method serves it
// and logs nothing either.
#include "feature_editing/ui_pem_replace.h"

#include <gtest/gtest.h>

#include <vector>

#include "hxfeature/fmi.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class PemReplaceTest : public HostTest {
protected:
    FixturePart part{"reparented"};
};

TEST_F(PemReplaceTest, AnythingButOneObjectAndOneParentIsRefused) {
    const tag_t feature = part.feature(Norvik::FEATURE_PARMSClassId, "Linked Body", {part.solid(1)});
    const tag_t parent = part.solid(1);
    const tag_t none = NULL_TAG;
    const tag_t two[] = {parent, parent};
    struct Case {
        const char* what;
        int n_objects;
        const tag_t* objects;
        int n_parents;
        const tag_t* parents;
    };
    const Case cases[] = {
        {"no new parent", 1, &feature, 0, nullptr},
        {"a null new parent", 1, &feature, 1, &none},
        {"two new parents", 1, &feature, 2, two},
        {"no object", 0, nullptr, 1, &parent},
        {"a null object", 1, &none, 1, &parent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UI_PEM_replace_object(c.n_objects, c.objects, c.n_parents, c.parents), -4);
    }
    EXPECT_EQ(journal().count("UPDATE_log_entity_changed"), 0u);
}

TEST_F(PemReplaceTest, WithoutTheAssistantNoMethodServesTheCall) {
    if (UI_PEM_dialog != nullptr) GTEST_SKIP() << "this library carries the assistant";
    const tag_t feature = part.feature(Norvik::FEATURE_PARMSClassId, "Linked Body", {part.solid(1)});
    const tag_t parent = part.solid(1);
    EXPECT_EQ(UI_PEM_replace_object(1, &feature, 1, &parent), FMI_ERR_NO_METHOD);
    EXPECT_EQ(journal().count("UPDATE_log_entity_changed"), 0u);
}

}  // namespace
