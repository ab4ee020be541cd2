// Attribute access by identifier: every type code round-trips, a call that
// does not fit the attribute is refused without writing, undo restores.
#include <cstring>

#include "hxcore/om_attribute.h"
#include "hxcore/om_set.h"
#include "hxundo/undo_log.h"
#include "hxundo/undo.h"
#include "om_probe.h"
#include "support/host_fixture.h"

namespace {

using probe::Probe;

// Drives the OM_set and OM_ask calls on a probe object, naming the member by its attribute
// identifier. p receives the writes and other serves as the target of a reference; both are made
// anew for each test. The tests go from writes that fit, through calls that must be refused, to
// the values a new object starts with and the undo log behind the writes. Writes to an existing
// object are logged and can be undone to a mark, while those to an object still being created are
// not.
class OmAttributeTest : public HostTest {
protected:
    Probe* p = probe::make_probe();
    Probe* other = probe::make_probe();
};

TEST_F(OmAttributeTest, EveryTypeCodeRoundTrips) {
    struct Case {
        const char* type;
        std::function<int()> set;
        std::function<bool()> read_back;
    };
    Probe* peer = other;
    // Some values are chosen to come back changed: a logical stores as 0 or 1, so 7 reads as 1 and
    // {0, 3} as {0, 1}. The array read for that pair starts at {9, 9}, so an element left
    // unwritten fails. Several cases also look at the member itself, which shows the write reached
    // the object and not just the read call.
    const Case cases[] = {
        {"logical", [&] { return OM_set_logical(p, Probe::flagAttId, 7); },
         [&] { logical v = 0; return OM_ask_logical(p, Probe::flagAttId, &v) == 0 && v == 1 && p->flag; }},
        {"chars", [&] { return OM_set_string(p, Probe::textAttId, "abc"); },
         [&] { const char* v = nullptr; return OM_ask_string(p, Probe::textAttId, &v) == 0 && std::strcmp(v, "abc") == 0; }},
        {"int", [&] { return OM_set_int(p, Probe::countAttId, -42); },
         [&] { int v = 0; return OM_ask_int(p, Probe::countAttId, &v) == 0 && v == -42 && p->count == -42; }},
        {"reference", [&] { return OM_set_pointer(p, Probe::peerAttId, peer); },
         [&] { void* v = nullptr; return OM_ask_pointer(p, Probe::peerAttId, &v) == 0 && v == peer && p->peer == peer; }},
        {"real", [&] { return OM_set_real(p, Probe::sizeAttId, 2.5); },
         [&] { double v = 0; return OM_ask_real(p, Probe::sizeAttId, &v) == 0 && v == 2.5; }},
        {"real[3]", [&] { const double v[] = {1, 2, 3}; return OM_set_reals(p, Probe::valuesAttId, 3, v); },
         [&] { double v[3] = {}; return OM_ask_reals(p, Probe::valuesAttId, v) == 0 && v[0] == 1 && v[2] == 3; }},
        {"tag", [&] { return OM_set_tag(p, Probe::ownerAttId, 99u); },
         [&] { tag_t v = 0; return OM_ask_tag(p, Probe::ownerAttId, &v) == 0 && v == 99u; }},
        {"string", [&] { return OM_set_string(p, Probe::nameAttId, "a longer name"); },
         [&] { const char* v = nullptr; return OM_ask_string(p, Probe::nameAttId, &v) == 0 && std::strcmp(v, "a longer name") == 0; }},
        {"pointer", [&] { return OM_set_pointer(p, Probe::dataAttId, &p->transient); },
         [&] { void* v = nullptr; return OM_ask_pointer(p, Probe::dataAttId, &v) == 0 && v == &p->transient; }},
        {"kernel entity", [&] { return OM_set_int(p, Probe::bodyAttId, 5001); },
         [&] { int v = 0; return OM_ask_int(p, Probe::bodyAttId, &v) == 0 && v == 5001; }},
        {"logical[2]", [&] { const logical v[] = {0, 3}; return OM_set_logicals(p, Probe::flagsAttId, 2, v); },
         [&] { logical v[2] = {9, 9}; return OM_ask_logicals(p, Probe::flagsAttId, v) == 0 && v[0] == 0 && v[1] == 1; }},
        {"real[]", [&] { const double v[] = {0.5, 0.25, 0.125, 1}; return OM_set_reals(p, Probe::knotsAttId, 4, v); },
         [&] {
             // The length is compared before the values are read; when it is not 4, the && stops
             // short of filling the four-element buffer.
             int n = 0;
             double v[4] = {};
             return OM_ask_array_length(p, Probe::knotsAttId, &n) == 0 && n == 4 &&
                    OM_ask_reals(p, Probe::knotsAttId, v) == 0 && v[1] == 0.25 && v[3] == 1;
         }},
        {"tag[]", [&] { const tag_t v[] = {4, 5}; return OM_set_tags(p, Probe::tagsAttId, 2, v); },
         [&] { tag_t v[2] = {}; return OM_ask_tags(p, Probe::tagsAttId, v) == 0 && v[0] == 4 && v[1] == 5; }},
    };
    // The cases run on one object but each uses an attribute of its own, so no case depends on
    // what an earlier one wrote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.set(), 0);
        EXPECT_TRUE(c.read_back());
    }
}

TEST_F(OmAttributeTest, CallsThatDoNotFitAreRefusedAndWriteNothing) {
    // Known values are put straight into the members, so a refused call that wrote anyway shows up
    // in the checks after the loop.
    p->count = 11;
    p->size = 4.0;
    std::strcpy(p->text, "keep");
    // Class 0 with index and code -1 is how an identifier looks before registration has filled it.
    Norvik::OM::AttributeId unpopulated = {0, -1, -1};
    // A copy, so the shared identifier stays intact. Its class and index still fit and the code
    // alone is off by one, which must be enough to refuse it.
    Norvik::OM::AttributeId stale_code = Probe::countAttId;
    stale_code.code += 1;
    const double three[] = {1, 2, 3};
    struct Case {
        const char* what;
        std::function<int()> call;
        int code;
    };
    // Each case breaks one rule: value type, scalar against array, length, text size, class of the
    // referenced object, identifier, or the object itself. A fixed array takes its full length and
    // nothing less, so 2 values for the 3 of valuesAttId are refused even though they would fit.
    const Case cases[] = {
        {"real call on an int", [&] { return OM_set_real(p, Probe::countAttId, 1.0); }, OM_ERR_WRONG_TYPE},
        {"int call on a real", [&] { return OM_set_int(p, Probe::sizeAttId, 1); }, OM_ERR_WRONG_TYPE},
        {"tag call on an int", [&] { return OM_set_tag(p, Probe::countAttId, 1u); }, OM_ERR_WRONG_TYPE},
        {"scalar call on an array", [&] { return OM_set_real(p, Probe::valuesAttId, 1.0); }, OM_ERR_WRONG_TYPE},
        {"array call on a scalar", [&] { return OM_set_reals(p, Probe::sizeAttId, 1, three); }, OM_ERR_WRONG_TYPE},
        {"fixed array of another length", [&] { return OM_set_reals(p, Probe::valuesAttId, 2, three); }, OM_ERR_ARRAY_LENGTH},
        {"negative count", [&] { return OM_set_reals(p, Probe::knotsAttId, -1, three); }, OM_ERR_ARRAY_LENGTH},
        {"text too long", [&] { return OM_set_string(p, Probe::textAttId, "12345678"); }, OM_ERR_TOO_LONG},
        {"reference to another class", [&] { return OM_set_pointer(p, Probe::peerAttId, Norvik::OM::Set::create()); },
         OM_ERR_WRONG_CLASS},
        {"reference to a non-object", [&] { return OM_set_pointer(p, Probe::peerAttId, &p->transient); }, OM_ERR_INVALID_OBJECT},
        {"unpopulated identifier", [&] { return OM_set_int(p, unpopulated, 1); }, OM_ERR_UNKNOWN_ATTRIBUTE},
        {"identifier with a wrong code", [&] { return OM_set_int(p, stale_code, 1); }, OM_ERR_UNKNOWN_ATTRIBUTE},
        {"attribute of another class", [&] { return OM_set_int(Norvik::OM::Set::create(), Probe::countAttId, 1); },
         OM_ERR_UNKNOWN_ATTRIBUTE},
        {"not an object", [&] { return OM_set_int(reinterpret_cast<Norvik::OM::Object*>(&p->transient), Probe::countAttId, 1); },
         OM_ERR_INVALID_OBJECT},
        {"null object", [&] { return OM_set_int(nullptr, Probe::countAttId, 1); }, OM_ERR_INVALID_OBJECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.code);
    }
    EXPECT_EQ(p->count, 11);
    EXPECT_EQ(p->size, 4.0);
    EXPECT_STREQ(p->text, "keep");
    // Still null after two refused references, one to a set and one to memory that is no object.
    EXPECT_EQ(p->peer, nullptr);
    // Neither the scalar 1.0 nor the first of the three values, also 1, reached the array.
    EXPECT_EQ(p->values[0], 0.0);
}

TEST_F(OmAttributeTest, NewObjectsStartAtDefaultsOrZero) {
    // limit has a default in its descriptor; size has none and starts at zero.
    EXPECT_EQ(p->limit, 1.5);
    EXPECT_EQ(p->size, 0.0);
    int n = -1;
    EXPECT_EQ(OM_ask_array_length(p, Probe::knotsAttId, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(OmAttributeTest, UndoToAMarkRestoresEveryKindOfWrite) {
    const double knots[] = {1, 2};
    // Written before the mark, so these are the values the undo must stop at, not the ones of a
    // new object.
    OM_set_reals(p, Probe::knotsAttId, 2, knots);
    OM_set_string(p, Probe::nameAttId, "before");
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit");
    OM_set_real(p, Probe::sizeAttId, 9.0);
    OM_set_string(p, Probe::nameAttId, "after");
    OM_set_string(p, Probe::textAttId, "x");
    const double more[] = {7, 8, 9};
    OM_set_reals(p, Probe::knotsAttId, 3, more);
    // The array goes from 2 to 3 to 5 elements after the mark; undo has to pass back through both
    // steps to a length of 2.
    OM_set_array_length(p, Probe::knotsAttId, 5);
    // transient is written directly and not through a set call, so the object has to be logged
    // first. Logged after the assignment, it would be recorded with the 5 already in it.
    Norvik::OM::OM__log(p);
    p->transient = 5;
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    const char* name = nullptr;
    OM_ask_string(p, Probe::nameAttId, &name);
    EXPECT_STREQ(name, "before");
    EXPECT_EQ(p->size, 0.0);
    EXPECT_STREQ(p->text, "");
    EXPECT_EQ(p->transient, 0);
    int n = 0;
    double v[2] = {};
    OM_ask_array_length(p, Probe::knotsAttId, &n);
    OM_ask_reals(p, Probe::knotsAttId, v);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(v[1], 2.0);
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(OmAttributeTest, WritesWhileBeingCreatedAreNotLogged) {
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Create");
    Probe* fresh = probe::make_probe();
    // Counted once the object exists, so whatever its creation logged is already in the number.
    std::size_t logged = hx::undo::logged_changes();
    EXPECT_TRUE(hx::om::is_being_created(fresh));
    OM_set_real(fresh, Probe::sizeAttId, 3.0);
    Norvik::OM::OM__log(fresh);
    // Neither the write nor the explicit log adds an entry: undoing the creation removes the whole
    // object, so its earlier values are not needed.
    EXPECT_EQ(hx::undo::logged_changes(), logged);
    // Setting a mark ends the creating state, because from here on an undo can stop at a point
    // where the object exists and must get its values back.
    int later = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Later");
    EXPECT_FALSE(hx::om::is_being_created(fresh));
    OM_set_real(fresh, Probe::sizeAttId, 4.0);
    EXPECT_EQ(hx::undo::logged_changes(), logged + 1);
    UNDO_QJ_undo_to_mark(later, nullptr);
    // Back to the value held when the later mark was set, 3.0, not to the initial zero.
    EXPECT_EQ(fresh->size, 3.0);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_FALSE(OM_valid_pointer(fresh));
    UNDO_QJ_delete_mark(mark, nullptr);
}

}  // namespace
