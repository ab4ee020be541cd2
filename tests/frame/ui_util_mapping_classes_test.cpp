// The mapper and node classes of reference mapping on their own: what they
// are made for, finding a node by any of its tags, what counts as mapped,
// the icon of each node state and the walk after deletions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/ui_util_mapping_classes.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/user_name.h"
#include "hxdialog/easytl.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

using Norvik::UI_UTIL_MAPPING_mapper;
using Norvik::UI_UTIL_MAPPING_node;

class MapperTest : public HostTest {
protected:
    // A named object of the model (an object-manager object with a tag).
    static tag_t object(const char* name) {
        tag_t t = Norvik::OM::Set::create()->askTag();
        Norvik::OM::UserObjectName::Set(t, name);
        return t;
    }
    void SetUp() override {
        HostTest::SetUp();
        UI_UTIL_mapping_init_data(&data);
        data.split_display = false;
        data.left_part = object("definition");
        mapper = Norvik::UI_UTIL_MAPPING_mapperFactory::create_mapper(&data, 0, nullptr, nullptr);
        tree = Norvik::EASYTL_appFactory::Create(&tree_control, "", nullptr, nullptr);
        mapper->set_dialog(tree, nullptr);
    }
    void TearDown() override {
        mapper->clear_tree();
        OM_delete_object(mapper);
        tree->Destroy();
        HostTest::TearDown();
    }
    UI_UTIL_MAPPING_node* add(tag_t left, tag_t right) {
        UI_UTIL_MAPPING_node* node = nullptr;
        mapper->find_node(mapper->add_node(nullptr, nullptr, left, right), &node);
        return node;
    }
    // The left objects of the nodes, newest first.
    std::vector<tag_t> walked() const {
        std::vector<tag_t> out;
        for (UI_UTIL_MAPPING_node* node : mapper->walk()) {
            tag_t l, r;
            node->ask_objects(&l, &r);
            out.push_back(l);
        }
        return out;
    }
    static std::string call_of(tag_t object, tag_t owner) {
        return "OM_init_tagged_object(" + std::to_string(object) + ", " + std::to_string(owner) + ")";
    }
    static bool journaled(const std::string& text) {
        for (const auto& e : hx::journal().entries())
            if (e.text() == text) return true;
        return false;
    }

    int tree_control = 0;  // stands for the dialog's tree control
    UI_UTIL_mapping_data_t data{};
    UI_UTIL_MAPPING_mapper* mapper = nullptr;
    Norvik::EASYTL_app* tree = nullptr;
};

// The mapper is a tagged object of the left part, each node one of its left object.
TEST_F(MapperTest, MapperAndNodesAreTaggedObjectsOfWhatTheyAreMadeFor) {
    EXPECT_TRUE(journaled(call_of(mapper->askTag(), data.left_part))) << hx::journal().tail(20);
    const tag_t left = object("L1");
    UI_UTIL_MAPPING_node* node = add(left, object("R1"));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(journaled(call_of(node->askTag(), left))) << hx::journal().tail(20);
}

// Under checking, a left part that is no object-manager object is reported.
TEST_F(MapperTest, LeftPartThatIsNoObjectIsAnAssertionUnderChecking) {
    MACH__checking_level = 1;
    UI_UTIL_mapping_data_t no_part;
    UI_UTIL_mapping_init_data(&no_part);
    no_part.split_display = false;
    UI_UTIL_MAPPING_mapper* other = nullptr;
    try {
        other = Norvik::UI_UTIL_MAPPING_mapperFactory::create_mapper(&no_part, 0, nullptr, nullptr);
    } catch (const Norvik::Error::Exception&) {
        // The host's internal error may end the creation.
    }
    MACH__checking_level = 0;
    EXPECT_TRUE(hx::journal().contains("error.internal", "left_part is an OM object"));
    if (other) OM_delete_object(other);
}

TEST_F(MapperTest, FindNodeByItsOwnLeftOrRightTag) {
    const tag_t l1 = object("L1"), r1 = object("R1"), l2 = object("L2");
    UI_UTIL_MAPPING_node* first = add(l1, r1);
    add(l2, NULL_TAG);
    for (tag_t t : {first->askTag(), l1, r1}) {
        UI_UTIL_MAPPING_node* found = nullptr;
        EXPECT_TRUE(mapper->find_node(t, &found)) << t;
        EXPECT_EQ(found, first) << t;
    }
    UI_UTIL_MAPPING_node* found = first;
    EXPECT_FALSE(mapper->find_node(object("elsewhere"), &found));
    EXPECT_EQ(found, nullptr);
}

// A node mapped to its own left object is a result but not a mapping.
TEST_F(MapperTest, SelfMappedNodeIsAResultButNotAMapping) {
    const tag_t self = object("S"), l2 = object("L2"), r2 = object("R2");
    add(self, self);
    add(l2, r2);
    add(object("L3"), NULL_TAG);
    EXPECT_EQ(mapper->ask_num_mappings(), 1);
    int count = 0;
    UI_UTIL_mapping_results_s* results = nullptr;
    mapper->ask_results(&count, &results);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(results[0].left_object, l2);  // newest first
    EXPECT_EQ(results[1].left_object, self);
    EXPECT_EQ(results[1].right_object, self);
    SM_free(results);
}

TEST_F(MapperTest, RowIconFollowsTheNodeState) {
    struct Case {
        const char* what;
        bool self, mapped, asleep;
        const char* icon;
    } cases[] = {
        {"unmapped", false, false, false, "questionmark2"},
        {"mapped to itself", true, true, false, "arrowright"},
        {"mapped", false, true, false, "checkgreen"},
        {"mapped to an object asleep", false, true, true, "starburst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asleep) hx::program("RM_ask_sleep_state").returns(1);
        const tag_t left = object("L");
        UI_UTIL_MAPPING_node* node = add(left, c.self ? left : c.mapped ? object("R") : NULL_TAG);
        ASSERT_NE(node, nullptr);
        bool seen = false;
        for (const auto& row : hx::tree::rows())
            if (row.key == node->askTag()) {
                seen = true;
                EXPECT_EQ(row.icon, c.icon);
            }
        EXPECT_TRUE(seen);
        mapper->delete_node(node->askTag());
        hx::program("RM_ask_sleep_state").returns(0);
    }
}

// Deleting the newest node, then one in the middle, leaves the rest reachable.
TEST_F(MapperTest, DeletedNodesLeaveTheOthersReachable) {
    const tag_t l[4] = {object("L1"), object("L2"), object("L3"), object("L4")};
    UI_UTIL_MAPPING_node* nodes[4];
    for (int i = 0; i < 4; ++i) nodes[i] = add(l[i], NULL_TAG);
    mapper->delete_node(nodes[3]->askTag());
    EXPECT_EQ(walked(), (std::vector<tag_t>{l[2], l[1], l[0]}));
    mapper->delete_node(nodes[1]->askTag());
    EXPECT_EQ(walked(), (std::vector<tag_t>{l[2], l[0]}));
    EXPECT_EQ(mapper->newest_node(), nodes[2]->askTag());
}

}  // namespace
