// Store and load: objects round-trip by class and attribute names, a missing
// attribute takes its default, a bad file is refused and creates nothing.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "hxcore/om_store.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "om_probe.h"
#include "support/host_fixture.h"

namespace {

using probe::Probe;

class OmStoreTest : public HostTest {
protected:
    std::string path = "om_store_test_" + std::to_string(::getpid()) + ".txt";
    void TearDown() override {
        std::remove(path.c_str());
        HostTest::TearDown();
    }
    void write(const std::string& text) { std::ofstream(path) << text; }
    std::string read() {
        std::stringstream s;
        s << std::ifstream(path).rdbuf();
        return s.str();
    }
};

TEST_F(OmStoreTest, ObjectsRoundTripWithReferencesBetweenThem) {
    Probe* a = probe::make_probe();
    Probe* b = probe::make_probe();
    OM_set_logical(a, Probe::flagAttId, 1);
    OM_set_string(a, Probe::textAttId, "abc");
    OM_set_int(a, Probe::countAttId, -3);
    OM_set_pointer(a, Probe::peerAttId, b);
    OM_set_real(a, Probe::sizeAttId, 0.1);
    const double values[] = {1, 2, 3};
    OM_set_reals(a, Probe::valuesAttId, 3, values);
    OM_set_tag(a, Probe::ownerAttId, 77u);
    OM_set_string(a, Probe::nameAttId, "name with spaces");
    OM_set_pointer(a, Probe::dataAttId, &a->transient);  // pointers are not stored
    const tag_t tags[] = {5, 6};
    OM_set_tags(a, Probe::tagsAttId, 2, tags);
    Norvik::OM::Object* both[] = {a, b};
    ASSERT_EQ(OM_store_objects(path.c_str(), 2, both), 0);

    int count = 0;
    Norvik::OM::Object** loaded = nullptr;
    ASSERT_EQ(OM_load_objects(path.c_str(), &count, &loaded), 0);
    ASSERT_EQ(count, 2);
    auto* la = static_cast<Probe*>(loaded[0]);
    auto* lb = static_cast<Probe*>(loaded[1]);
    SM_free(loaded);
    EXPECT_NE(la, a);
    EXPECT_EQ(la->askClassId(), probe::ProbeClassId);
    EXPECT_TRUE(la->flag);
    EXPECT_STREQ(la->text, "abc");
    EXPECT_EQ(la->count, -3);
    EXPECT_EQ(la->peer, lb);
    EXPECT_EQ(la->size, 0.1);
    EXPECT_EQ(la->values[2], 3.0);
    EXPECT_EQ(la->owner, 77u);
    const char* name = nullptr;
    OM_ask_string(la, Probe::nameAttId, &name);
    EXPECT_STREQ(name, "name with spaces");
    EXPECT_EQ(la->data, nullptr);
    tag_t back[2] = {};
    OM_ask_tags(la, Probe::tagsAttId, back);
    EXPECT_EQ(back[1], 6u);
}

TEST_F(OmStoreTest, AttributeMissingFromAnOlderFileTakesItsDefault) {
    write("om-store 1\nobject 3 probe::Probe\nsize 6 1 2.5\nend\n");
    probe::register_classes();
    int count = 0;
    Norvik::OM::Object** loaded = nullptr;
    ASSERT_EQ(OM_load_objects(path.c_str(), &count, &loaded), 0);
    auto* p = static_cast<Probe*>(loaded[0]);
    SM_free(loaded);
    EXPECT_EQ(p->size, 2.5);
    EXPECT_EQ(p->limit, 1.5);  // the descriptor's default
    EXPECT_EQ(p->count, 0);
}

TEST_F(OmStoreTest, BadFilesAreRefusedAndCreateNothing) {
    probe::register_classes();
    const std::string good = "om-store 1\nobject 1 probe::Probe\ncount 3 1 4\nobject 2 probe::Probe\npeer 4 1 1\nend\n";
    struct Case {
        const char* what;
        std::string text;
        int code;
    };
    const Case cases[] = {
        {"empty", "", OM_ERR_FILE_CORRUPT},
        {"wrong header", "om-store 2\nend\n", OM_ERR_FILE_CORRUPT},
        {"truncated before end", good.substr(0, good.size() - 4), OM_ERR_FILE_CORRUPT},
        {"cut inside a line", good.substr(0, 40), OM_ERR_FILE_CORRUPT},
        {"unknown class", "om-store 1\nobject 1 probe::Nope\nend\n", OM_ERR_FILE_CLASS},
        {"unknown attribute", "om-store 1\nobject 1 probe::Probe\nnope 3 1 4\nend\n", OM_ERR_FILE_CLASS},
        {"type code differs", "om-store 1\nobject 1 probe::Probe\ncount 6 1 4\nend\n", OM_ERR_FILE_CORRUPT},
        {"not a number", "om-store 1\nobject 1 probe::Probe\ncount 3 1 four\nend\n", OM_ERR_FILE_CORRUPT},
        {"too few values", "om-store 1\nobject 1 probe::Probe\nvalues 6 3 1 2\nend\n", OM_ERR_FILE_CORRUPT},
        {"fixed array of another length", "om-store 1\nobject 1 probe::Probe\nvalues 6 2 1 2\nend\n", OM_ERR_FILE_CORRUPT},
        {"text too long", "om-store 1\nobject 1 probe::Probe\ntext 1 1 3132333435363738\nend\n", OM_ERR_FILE_CORRUPT},
        {"bad hexadecimal", "om-store 1\nobject 1 probe::Probe\nname 13 1 4g\nend\n", OM_ERR_FILE_CORRUPT},
        {"dangling reference", "om-store 1\nobject 1 probe::Probe\npeer 4 1 9\nend\n", OM_ERR_FILE_CORRUPT},
        {"attribute before any object", "om-store 1\ncount 3 1 4\nend\n", OM_ERR_FILE_CORRUPT},
        {"file tag twice", "om-store 1\nobject 1 probe::Probe\nobject 1 probe::Probe\nend\n", OM_ERR_FILE_CORRUPT},
        {"int out of range", "om-store 1\nobject 1 probe::Probe\ncount 3 1 99999999999\nend\n", OM_ERR_FILE_CORRUPT},
        {"lines after end", good + "object 3 probe::Probe\n", OM_ERR_FILE_CORRUPT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.text);
        int count = -1;
        Norvik::OM::Object** loaded = nullptr;
        EXPECT_EQ(OM_load_objects(path.c_str(), &count, &loaded), c.code);
        EXPECT_EQ(loaded, nullptr);
        EXPECT_EQ(count, -1);
        EXPECT_EQ(hx::om::live_object_count(), 0u);
    }
    EXPECT_EQ(OM_load_objects("/nonexistent/dir/file", nullptr, nullptr), OM_ERR_FILE_OPEN);
}

}  // namespace
