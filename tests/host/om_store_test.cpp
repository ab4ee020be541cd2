// Store and load: objects round-trip by class and attribute names, a missing
// attribute takes its default, a bad file is refused and creates nothing.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "hxcore/error.h"
#include "hxcore/om_store.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "om_probe.h"
#include "support/host_fixture.h"

namespace {

using probe::Probe;

// The fixture gives each test one file name to work with: a test writes text by hand or has
// OM_store_objects produce the file, loads it with OM_load_objects and compares what comes back.
// The name carries the process id, so test processes running side by side in one directory do not
// overwrite each other's file. Tests within one process reuse the name, which is why TearDown
// removes the file.
class OmStoreTest : public HostTest {
protected:
    std::string path = "om_store_test_" + std::to_string(::getpid()) + ".txt";
    void TearDown() override {
        std::remove(path.c_str());
        HostTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // loader opens the file. Opening truncates, so each case of a table replaces the previous text
    // whole. The string is written by its length, which lets NUL bytes inside it reach the file.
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
    // The loaded pointer has to be the loaded counterpart of b. The original b is still alive at
    // that point, so an address carried over unchanged would look valid but fail the comparison
    // with lb.
    OM_set_pointer(a, Probe::peerAttId, b);
    // 0.1 has no exact binary form. The exact comparison after loading therefore holds only if the
    // stored text has enough digits to give the same double back.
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
    // This frees the list alone. The objects it pointed to live on, so la and lb are read from it
    // first and stay usable below.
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
    // An attribute line reads name, type code, number of values, values: "size 6 1 2.5" is one
    // value of type code 6. The lone object has file tag 3, so file tags need not start at 1.
    write("om-store 1\nobject 3 probe::Probe\nsize 6 1 2.5\nend\n");
    // The loader finds classes by the name in the file, so they must be registered before it runs.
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

// Every refusal answers its code, creates nothing, and notes in the system
// log the file, the line and what is wrong there.
TEST_F(OmStoreTest, BadFilesAreRefusedAndCreateNothing) {
    probe::register_classes();
    const std::string good = "om-store 1\nobject 1 probe::Probe\ncount 3 1 4\nobject 2 probe::Probe\npeer 4 1 1\nend\n";
    const std::string probe = "om-store 1\nobject 1 probe::Probe\n";
    struct Case {
        const char* what;
        std::string text;
        int code;
        std::string note;  // what the system log's last line ends with
    };
    // The text case holds 16 hexadecimal digits, which are 8 bytes; an 8-character field refuses
    // them because the terminating null needs a place too. NUL bytes are appended as a char, since
    // a string literal converted to std::string would end at the first one.
    const Case cases[] = {
        {"empty", "", OM_ERR_FILE_CORRUPT, "line 1: not an om-store 1 file"},
        {"wrong header", "om-store 2\nend\n", OM_ERR_FILE_CORRUPT, "line 1: not an om-store 1 file"},
        {"truncated before end", good.substr(0, good.size() - 4), OM_ERR_FILE_CORRUPT,
         "line 5: the file ends before \"end\""},
        {"cut inside a line", good.substr(0, 40), OM_ERR_FILE_CORRUPT,
         "line 3: not \"ATTRIBUTE TYPE_CODE COUNT VALUE...\""},
        {"unknown class", "om-store 1\nobject 1 probe::Nope\nend\n", OM_ERR_FILE_CLASS, "line 2: no class \"probe::Nope\""},
        {"unknown attribute", probe + "nope 3 1 4\nend\n", OM_ERR_FILE_CLASS,
         "line 3: probe::Probe has no attribute \"nope\""},
        {"type code differs", probe + "count 6 1 4\nend\n", OM_ERR_FILE_CORRUPT, "line 3: type code of count differs"},
        {"not a number", probe + "count 3 1 four\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"four\" of count is not a whole number"},
        {"too few values", probe + "values 6 3 1 2\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: values does not hold the 3 values it counts"},
        {"fixed array of another length", probe + "values 6 2 1 2\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: values holds 3 values, not 2"},
        {"text too long", probe + "text 1 1 3132333435363738\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: the text of text is longer than its 8 characters"},
        {"bad hexadecimal", probe + "name 13 1 4g\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: the text of name is not one word of hexadecimal bytes"},
        {"dangling reference", probe + "peer 4 1 9\nend\n", OM_ERR_FILE_CORRUPT, "line 3: peer refers to no stored object"},
        {"attribute before any object", "om-store 1\ncount 3 1 4\nend\n", OM_ERR_FILE_CORRUPT,
         "line 2: an attribute before any object"},
        {"file tag twice", probe + "object 1 probe::Probe\nend\n", OM_ERR_FILE_CORRUPT, "line 3: file tag 1 stored twice"},
        {"int out of range", probe + "count 3 1 99999999999\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"99999999999\" of count is out of range"},
        {"lines after end", good + "object 3 probe::Probe\n", OM_ERR_FILE_CORRUPT, "line 7: a line after end"},
        // Value words that are no whole number: a NUL byte alone or inside
        // one, letters after digits, in every kind of numeric attribute.
        {"integer that is a NUL byte", probe + "count 3 1 " + '\0' + "\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"\\x00\" of count is not a whole number"},
        {"integer with a NUL byte inside", probe + "count 3 1 4" + '\0' + "2\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"4\\x002\" of count is not a whole number"},
        {"integer with letters after its digits", probe + "count 3 1 4x\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"4x\" of count is not a whole number"},
        {"logical that is a NUL byte", probe + "flag 0 1 " + '\0' + "\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"\\x00\" of flag is not a whole number"},
        {"reference that is a NUL byte", probe + "peer 4 1 " + '\0' + "\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"\\x00\" of peer is not a whole number"},
        {"reference in letters", probe + "peer 4 1 one\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"one\" of peer is not a whole number"},
        {"tag that is a NUL byte", probe + "owner 9 1 " + '\0' + "\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"\\x00\" of owner is not a whole number"},
        {"tag list with a word in letters", probe + "tags 9 2 5 six\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"six\" of tags is not a whole number"},
        {"real with a NUL byte after its digits", probe + "size 6 1 2.5" + '\0' + "\nend\n", OM_ERR_FILE_CORRUPT,
         "line 3: value \"2.5\\x00\" of size is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.text);
        // The -1 and the null pointer are there to show that a refused load leaves both out
        // arguments as they were.
        int count = -1;
        Norvik::OM::Object** loaded = nullptr;
        EXPECT_EQ(OM_load_objects(path.c_str(), &count, &loaded), c.code);
        EXPECT_EQ(loaded, nullptr);
        EXPECT_EQ(count, -1);
        // Many cases fail after a good object line, so an object begun before the bad line must be
        // gone again. Checking inside the loop ties a leftover to the case that caused it.
        EXPECT_EQ(hx::om::live_object_count(), 0u);
        // This has to be an ASSERT, because back() on an empty log would be undefined.
        ASSERT_FALSE(hx::system_log().empty());
        const std::string& note = hx::system_log().back();
        EXPECT_NE(note.find(path + ": line "), std::string::npos) << note;
        // The size is compared first: the subtraction is unsigned, and with a note shorter than
        // the expected ending it would wrap and make compare throw.
        EXPECT_TRUE(note.size() >= c.note.size() && note.compare(note.size() - c.note.size(), c.note.size(), c.note) == 0)
            << note;
    }
    // Both out arguments are null, so the failure to open must be answered before either is
    // written.
    EXPECT_EQ(OM_load_objects("/nonexistent/dir/file", nullptr, nullptr), OM_ERR_FILE_OPEN);
}

}  // namespace
