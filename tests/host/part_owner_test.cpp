// The owner part of a model object is answered from an index the entities
// keep as their rows change; every other store is asked in turn. For every
// kind of object, after each kind of change and after its undo, the answer
// is the one of asking every store, and the one the model says.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxentity/entity_walk.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxmodel/skin_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

class PartOwnerTest : public HostTest {};

// Two parts: a body of three faces with a feature on it (which gives its
// edges references) and a section in the first, a point and an expression
// in the second.
struct Model {
    tag_t first = NULL_TAG, second = NULL_TAG;
    tag_t body = NULL_TAG, feature = NULL_TAG, eref = NULL_TAG, section = NULL_TAG;
    tag_t point = NULL_TAG, expression = NULL_TAG;
    std::vector<tag_t> faces, edges;

    Model() {
        first = hx::part::create_part("first");
        second = hx::part::create_part("second");
        hx::part::set_work_part(first);
        body = hx::entity::create_body(first, false, 3);
        faces = hx::entity::find(body)->faces;
        edges = hx::entity::find(body)->edges;
        feature = hx::feature::create_feature(first, {Norvik::SKIN_PARMS_c, "Base", {body}});
        eref = EREF_ask_eref_of_edge(ES_solid_ask_keldon_tag(edges.at(0)));
        section = JA_SECTION_COLLECTION_create_section(first, 0.01, 0.001, 0.5);
        point = hx::entity::create_point(second, {1, 2, 3});
        expression = hx::exp::create(second, "depth", "5");
    }

    // Every object of the model, and tags that name none.
    std::vector<tag_t> objects() const {
        std::vector<tag_t> all{first, second, body, feature, eref, section, point, expression, NULL_TAG, 987654};
        all.insert(all.end(), faces.begin(), faces.end());
        all.insert(all.end(), edges.begin(), edges.end());
        return all;
    }
};

// The entities' rows by tag and the kernel tags' hosts, also kept beside
// the tables, against a walk of the rows themselves; `kernels` are kernel
// tags the model had, some of them gone by now.
void expect_index_agrees(const std::vector<tag_t>& objects, const std::vector<tag_t>& kernels) {
    std::map<tag_t, const hx::entity::Entity*> walked;
    std::map<tag_t, tag_t> hosts;
    hx::entity::for_each_entity([&](const hx::entity::Entity& e) {
        walked[e.tag] = &e;
        if (e.kernel != NULL_TAG) hosts[e.kernel] = e.tag;
        if (e.surface != NULL_TAG) hosts[e.surface] = e.tag;
    });
    for (tag_t object : objects) {
        SCOPED_TRACE(object);
        EXPECT_EQ(PART_ask_part_of_object(object), hx::part::owner_by_queries(object));
        EXPECT_EQ(hx::entity::find(object), walked.count(object) ? walked[object] : nullptr);
    }
    for (tag_t kernel : kernels) {
        SCOPED_TRACE(kernel);
        EXPECT_EQ(hx::entity::host_of_kernel(kernel), hosts.count(kernel) ? hosts[kernel] : NULL_TAG);
    }
}

std::vector<tag_t> kernel_tags(const std::vector<tag_t>& objects) {
    std::vector<tag_t> kernels;
    for (tag_t object : objects)
        if (const hx::entity::Entity* e = hx::entity::find(object)) {
            if (e->kernel != NULL_TAG) kernels.push_back(e->kernel);
            if (e->surface != NULL_TAG) kernels.push_back(e->surface);
        }
    return kernels;
}

struct Edit {
    const char* name;
    // Changes the model after a mark; answers the objects it made, and
    // says what the owners must be afterwards.
    std::function<std::vector<tag_t>(const Model&)> change;
    std::function<void(const Model&, const std::vector<tag_t>& made)> expect_after;
};

TEST_F(PartOwnerTest, TheIndexAnswersAsEveryStoreDoesAfterEachEditAndItsUndo) {
    const Edit edits[] = {
        {"nothing", [](const Model&) { return std::vector<tag_t>{}; }, [](const Model&, const std::vector<tag_t>&) {}},
        {"a body deleted",
         [](const Model& m) {
             EXPECT_TRUE(hx::entity::delete_body(m.body));
             return std::vector<tag_t>{};
         },
         [](const Model& m, const std::vector<tag_t>&) {
             EXPECT_EQ(PART_ask_part_of_object(m.body), NULL_TAG);
             EXPECT_EQ(PART_ask_part_of_object(m.faces[1]), NULL_TAG);
         }},
        {"an edge consumed",
         [](const Model& m) {
             EXPECT_TRUE(hx::entity::consume_edge(m.edges[1]));
             return std::vector<tag_t>{};
         },
         [](const Model& m, const std::vector<tag_t>&) {
             EXPECT_EQ(PART_ask_part_of_object(m.edges[1]), NULL_TAG);
             EXPECT_EQ(PART_ask_part_of_object(m.edges[0]), m.first);
         }},
        {"a point deleted",
         [](const Model& m) {
             EXPECT_TRUE(hx::entity::delete_entity(m.point));
             return std::vector<tag_t>{};
         },
         [](const Model& m, const std::vector<tag_t>&) {
             EXPECT_EQ(PART_ask_part_of_object(m.point), NULL_TAG);
             EXPECT_EQ(PART_ask_part_of_object(m.expression), m.second);
         }},
        {"a body made in the second part",
         [](const Model& m) {
             const tag_t body = hx::entity::create_body(m.second, true, 2);
             std::vector<tag_t> made = hx::entity::find(body)->faces;
             made.push_back(body);
             return made;
         },
         [](const Model& m, const std::vector<tag_t>& made) {
             for (tag_t object : made) EXPECT_EQ(PART_ask_part_of_object(object), m.second);
         }},
        {"the feature deleted",
         [](const Model& m) {
             EXPECT_TRUE(hx::feature::delete_feature(m.feature));
             return std::vector<tag_t>{};
         },
         [](const Model& m, const std::vector<tag_t>&) { EXPECT_EQ(PART_ask_part_of_object(m.feature), NULL_TAG); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        hx::reset_host();
        const Model m;
        // What the model says before any edit: each kind has its owner.
        const std::pair<tag_t, tag_t> owners[] = {{m.first, m.first},   {m.body, m.first},       {m.faces[2], m.first},
                                                  {m.edges[0], m.first}, {m.feature, m.first},   {m.eref, m.first},
                                                  {m.section, m.first},  {m.point, m.second},    {m.expression, m.second},
                                                  {NULL_TAG, NULL_TAG},  {987654, NULL_TAG}};
        for (const auto& [object, owner] : owners) {
            SCOPED_TRACE(object);
            EXPECT_EQ(PART_ask_part_of_object(object), owner);
        }
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, edit.name);
        std::vector<tag_t> objects = m.objects();
        std::vector<tag_t> kernels = kernel_tags(objects);
        const std::vector<tag_t> made = edit.change(m);
        objects.insert(objects.end(), made.begin(), made.end());
        const std::vector<tag_t> made_kernels = kernel_tags(made);
        kernels.insert(kernels.end(), made_kernels.begin(), made_kernels.end());
        expect_index_agrees(objects, kernels);
        edit.expect_after(m, made);

        ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
        expect_index_agrees(objects, kernels);
        for (const auto& [object, owner] : owners) {
            SCOPED_TRACE(object);
            EXPECT_EQ(PART_ask_part_of_object(object), owner) << "after undo";
        }
        for (tag_t object : made) EXPECT_EQ(PART_ask_part_of_object(object), NULL_TAG) << "undone, it is gone";
        UNDO_QJ_delete_mark(mark, nullptr);
    }
    // A reset empties the tables: nothing is found by tag.
    hx::reset_host();
    const Model m;
    const std::vector<tag_t> objects = m.objects(), kernels = kernel_tags(objects);
    hx::reset_host();
    EXPECT_EQ(PART_ask_part_of_object(987654), NULL_TAG);
    expect_index_agrees(objects, kernels);
    for (tag_t object : objects) EXPECT_EQ(hx::entity::find(object), nullptr) << object;
}

// The index holds small tags in an array and large ones apart: each is
// found, replaced and forgotten on either side of the boundary.
TEST_F(PartOwnerTest, TheIndexKeepsEveryTagItIsTold) {
    const tag_t part = hx::part::create_part("owner");
    const tag_t other = hx::part::create_part("other");
    const tag_t tags[] = {900001, (1u << 20) - 1, 1u << 20, (1u << 20) + 1, 4000000000u};
    for (tag_t tag : tags) hx::part::note_owner(tag, part);
    for (tag_t tag : tags) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(PART_ask_part_of_object(tag), part);
        hx::part::note_owner(tag, other);
        EXPECT_EQ(PART_ask_part_of_object(tag), other) << "replaced";
        hx::part::note_owner(tag, NULL_TAG);
        EXPECT_EQ(PART_ask_part_of_object(tag), NULL_TAG) << "forgotten";
        EXPECT_EQ(PART_ask_part_of_object(tag + 1000), NULL_TAG) << "never told";
    }
}

// A reset empties the entities' rows: the index forgets them with the rows.
TEST_F(PartOwnerTest, AResetLeavesNoOwnerBehind) {
    std::vector<tag_t> objects;
    {
        const Model m;
        objects = m.objects();
    }
    hx::reset_host();
    for (tag_t object : objects) {
        SCOPED_TRACE(object);
        EXPECT_EQ(PART_ask_part_of_object(object), NULL_TAG);
        EXPECT_EQ(hx::part::owner_by_queries(object), NULL_TAG);
    }
}

}  // namespace
