// Replacement mappings: the "PEM" schema made at run time, match objects
// whose pairs and type are attributes of the object manager (so undo and
// deletion treat them like any other object), and the programmed proposals.
#include "hxfeature/pem.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxassemblyref/occ.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

namespace OM = Norvik::OM;

// Names both the schema and its one class, so a lookup of the schema and the creation of the class
// share this text.
constexpr const char* schema_name = "PEM";

// The class id and attribute handles that the functions below use to read and write a match. They
// stay zero or empty until make_schema fills them in, and cls may be set while complete is still
// false if an attribute was refused.
struct MatchClass {
    OM::ClassId cls = 0;
    OM_attribute_t old_objects{};
    OM_attribute_t new_objects{};
    OM_attribute_t match_type{};
    bool complete = false;  // the class has all its attributes
};

// Made once per process, as the schema is.
MatchClass& schema_class() {
    static MatchClass c;
    return c;
}

// One proposal waiting to be turned into a match. The deviation is compared with the allowance in
// the geometric match; name matches store 0.0 there and never look at it.
struct ProgrammedPair {
    tag_t old_object = NULL_TAG;
    tag_t new_object = NULL_TAG;
    double deviation = 0.0;
    int match_type = PEM_MATCH_BY_NAME;
};

constexpr double default_allowance = 0.1;

// The proposals in the order they were programmed, which is also the order in which matches are
// made from them.
struct Programmed {
    std::vector<ProgrammedPair> by_name;
    std::vector<ProgrammedPair> by_geometry;
    double allowance = default_allowance;
};

Programmed& programmed() {
    static Programmed p;
    return p;
}

// The reset replaces the proposals and the allowance but leaves schema_class() alone, because the
// schema and its class outlive a reset and their handles must stay usable.
const hx::StateRegistrar reset_pem{"replacement mappings", [] { programmed() = Programmed{}; }};

// Makes the schema, its class and the class's attributes; 0 or the object
// manager's code. A schema left without its class or attributes by a
// refusal is completed by the next boot.
int make_schema(OM_schema_t& schema) {
    MatchClass& c = schema_class();
    // Each step is skipped when an earlier attempt already did it, so a retry after a refusal
    // continues where the last one stopped. With the schema and class present but match_type
    // missing, just that attribute is created.
    if (schema == nullptr)
        if (int s = OM_create_schema(schema_name, &schema)) return s;
    if (c.cls == 0)
        if (int s = OM_create_class(schema, schema_name, "OM_tagged_object", 0, &c.cls)) return s;
    const struct {
        const char* name;
        int kind;
        std::uint32_t flags;
        OM_attribute_t* cell;
    } attributes[] = {
        {"old_objects", OM::OM_TYPE_TAG, OM::OM_ATT_VARIABLE, &c.old_objects},
        {"new_objects", OM::OM_TYPE_TAG, OM::OM_ATT_VARIABLE, &c.new_objects},
        {"match_type", OM::OM_TYPE_INT, OM::OM_ATT_PLAIN, &c.match_type},
    };
    for (const auto& a : attributes) {
        // A lookup that succeeds also fills the cell, so an attribute left from an earlier attempt
        // is reused and not created twice.
        if (OM_lookup_attribute(c.cls, a.name, a.cell) == 0) continue;
        if (int s = OM_create_attribute(c.cls, a.name, a.kind, a.flags, nullptr, a.cell)) return s;
    }
    // Set last, after the three attributes have their handles; boot() relies on this to tell a
    // finished class from a partial one.
    c.complete = true;
    return 0;
}

// Finding the schema by name is not enough, since an attempt that failed part way leaves one
// behind. The complete flag decides whether make_schema must run again, and a refusal there gives
// null even though a schema may exist.
OM_schema_t boot() {
    OM_schema_t schema = OM_find_schema(schema_name);
    if (schema != nullptr && schema_class().complete) return schema;
    return make_schema(schema) == 0 ? schema : nullptr;
}

// The gate through which the PEM_* functions turn the opaque pointer into an object. Before the
// schema is booted cls is 0, so no pointer passes; afterwards the class check rejects objects of
// other classes. Callers must test for null before using an attribute handle.
OM::Object* object_of(Norvik::PEM* pem) {
    const OM::ClassId cls = schema_class().cls;
    return cls != 0 && OM_check_ptr_class(pem, cls) ? reinterpret_cast<OM::Object*>(pem) : nullptr;
}

// A count of 0 is accepted even with null arrays, which gives a match without pairs; a negative
// count fails whatever the arrays are.
bool fits(int count, const tag_t* old_objects, const tag_t* new_objects) {
    return count == 0 || (count > 0 && old_objects != nullptr && new_objects != nullptr);
}

// Writes both arrays; on a refusal the first is put back, so the match is
// never left half written.
int write_pairs(OM::Object* object, int count, const tag_t* old_objects, const tag_t* new_objects) {
    const MatchClass& c = schema_class();
    int old_count = 0;
    // The current old objects are copied before anything is written, because the first OM_set_tags
    // replaces them and the rollback below needs them. Both arrays must keep the same length:
    // PEM_ask_objects reads the new side with the length of the old one.
    OM_ask_array_length(object, c.old_objects, &old_count);
    std::vector<tag_t> kept(static_cast<std::size_t>(old_count));
    if (old_count > 0) OM_ask_tags(object, c.old_objects, kept.data());
    if (int s = OM_set_tags(object, c.old_objects, count, old_objects)) return s;
    if (int s = OM_set_tags(object, c.new_objects, count, new_objects)) {
        OM_set_tags(object, c.old_objects, old_count, kept.data());
        return s;
    }
    return 0;
}

bool is_live(tag_t object) { return object != NULL_TAG && RM_is_object(object); }

// A negative size is taken as the sign of a set that cannot be used, so the pointer alone is not
// enough.
bool set_is_valid(OM::Set* set) { return set != nullptr && OM_sizeof_set(set) >= 0; }

// Whether a match of the set holds `object` on its old side.
bool matched_already(OM::Set* matches, tag_t object) {
    for (OM::Object* member : *matches) {
        auto* pem = reinterpret_cast<Norvik::PEM*>(member);
        // Members that are not matches, or whose pairs cannot be read, are passed over and do not
        // stop the search.
        if (object_of(pem) == nullptr) continue;
        int count = 0;
        tag_t *olds = nullptr, *news = nullptr;
        if (PEM_ask_objects(pem, &count, &olds, &news) != 0) continue;
        const bool found = std::find(olds, olds + count, object) != olds + count;
        // PEM_ask_objects hands out fresh blocks for each member, so both are freed before the
        // result is acted on; returning earlier would leak them.
        SM_free(olds);
        SM_free(news);
        if (found) return true;
    }
    return false;
}

// One match per pair not matched yet, added to the set. The pairs are
// checked first; a refusal of the object manager takes the matches made so
// far out again, leaving the set as it was.
int add_matches(const std::vector<ProgrammedPair>& pairs, OM::Set* matches, const char* kind) {
    std::vector<OM::Object*> made;
    for (const ProgrammedPair& pair : pairs) {
        // The check runs against the set as it grows, so it also sees matches made earlier in this
        // loop. If the pairs 5 to 8 and 5 to 9 are programmed in that order, the first makes a
        // match and the second is skipped.
        if (matched_already(matches, pair.old_object)) continue;
        Norvik::PEM* pem = nullptr;
        int s = PEM_create(1, &pair.old_object, &pair.new_object, pair.match_type, &pem);
        if (s == 0) s = OM_insert_into_set(matches, reinterpret_cast<OM::Object*>(pem));
        if (s != 0) {
            // The current match is not in made yet, so it is deleted separately; pem is still null
            // when the creation itself was refused.
            if (pem) OM_delete_object(reinterpret_cast<OM::Object*>(pem));
            for (OM::Object* m : made) OM_delete_object(m);
            return s;
        }
        made.push_back(reinterpret_cast<OM::Object*>(pem));
    }
    // Journaled on success alone, with the number of matches made, which can be 0 when the old
    // objects were all matched before.
    hx::journal().add_event("pem.matched", {kind, std::to_string(made.size())});
    return 0;
}

}  // namespace

// Renders the options for the journal. Flags are printed as 0 or 1 whatever nonzero value they
// hold; with all four set, an allowance of 0.1 and no mirror data the text is {1, 1, 1, 1, 0.1,
// null}.
std::string hx::ArgText<const PEM_geom_match_options_s*>::render(const PEM_geom_match_options_s* o) {
    if (o == nullptr) return "null";
    char mirror[64] = "null";
    if (const auto* m = static_cast<const PEM_mirror_data_s*>(o->mirror_data))
        std::snprintf(mirror, sizeof mirror, "mirror{%u, %u}", m->plane, m->plane_xform);
    char text[224];
    std::snprintf(text, sizeof text, "{%d, %d, %d, %d, %.10g, %s}", o->flag1 ? 1 : 0, o->extracted_face ? 1 : 0,
                  o->flag3 ? 1 : 0, o->flag4 ? 1 : 0, o->allowance, mirror);
    return text;
}

OM_schema_t PEM_boot_schema() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return boot();
}

int PEM_create(int count, const tag_t* old_objects, const tag_t* new_objects, int match_type, Norvik::PEM** pem) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, old_objects, new_objects, match_type, pem);
    // Cleared before any return, so a caller that gets an error or a programmed answer does not
    // see a stale pointer.
    if (pem) *pem = nullptr;
    if (call.programmed()) return call.result<int>();
    if (pem == nullptr || !fits(count, old_objects, new_objects)) return PEM_ERR_BAD_OBJECTS;
    if (boot() == nullptr) return OM_ERR_UNKNOWN_CLASS;
    OM::Object* object = nullptr;
    try {
        // The object manager reports a refusal here by exception, while the calls around it return
        // codes; the catch turns it into a code so that callers have one way to test for failure.
        object = OM_create_object(schema_class().cls);
    } catch (const Norvik::Error::Exception& e) {
        return e.askCode();
    }
    int s = write_pairs(object, count, old_objects, new_objects);
    if (s == 0) s = OM_set_int(object, schema_class().match_type, match_type);
    // A match with pairs but no type, or the reverse, must not survive, so any failed write
    // deletes the new object and *pem stays null.
    if (s != 0) {
        OM_delete_object(object);
        return s;
    }
    *pem = reinterpret_cast<Norvik::PEM*>(object);
    return 0;
}

int PEM_ask_objects(Norvik::PEM* pem, int* count, tag_t** old_objects, tag_t** new_objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), pem, count, old_objects, new_objects);
    if (count) *count = 0;
    if (old_objects) *old_objects = nullptr;
    if (new_objects) *new_objects = nullptr;
    if (call.programmed()) return call.result<int>();
    OM::Object* object = object_of(pem);
    if (object == nullptr || count == nullptr || old_objects == nullptr || new_objects == nullptr)
        return PEM_ERR_BAD_MATCH;
    int n = 0;
    OM_ask_array_length(object, schema_class().old_objects, &n);
    // A match without pairs succeeds with the null arrays and zero count set above, and no block
    // is allocated.
    if (n == 0) return 0;
    auto* olds = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(n)));
    auto* news = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(n)));
    if (olds == nullptr || news == nullptr) {
        SM_free(olds);
        SM_free(news);
        return OM_ERR_NO_MEMORY;
    }
    // The blocks belong to this function until the outputs are assigned, so an exception from a
    // read frees them before it travels on.
    try {
        OM_ask_tags(object, schema_class().old_objects, olds);
        OM_ask_tags(object, schema_class().new_objects, news);
    } catch (...) {
        SM_free(olds);
        SM_free(news);
        throw;
    }
    *count = n;
    *old_objects = olds;
    *new_objects = news;
    return 0;
}

int PEM_set_objects(Norvik::PEM* pem, int count, const tag_t* old_objects, const tag_t* new_objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), pem, count, old_objects, new_objects);
    if (call.programmed()) return call.result<int>();
    OM::Object* object = object_of(pem);
    if (object == nullptr) return PEM_ERR_BAD_MATCH;
    if (!fits(count, old_objects, new_objects)) return PEM_ERR_BAD_OBJECTS;
    return write_pairs(object, count, old_objects, new_objects);
}

int PEM_ask_match_type(Norvik::PEM* pem, int* match_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), pem, match_type);
    if (match_type) *match_type = 0;
    if (call.programmed()) return call.result<int>();
    OM::Object* object = object_of(pem);
    if (object == nullptr || match_type == nullptr) return PEM_ERR_BAD_MATCH;
    return OM_ask_int(object, schema_class().match_type, match_type);
}

int PEM__ask_entity_match_name(tag_t object, char** name) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, name);
    if (call.programmed()) return call.result<int>();
    if (name != nullptr) *name = nullptr;
    if (name == nullptr) return PEM_ERR_NO_OBJECT;
    // Names belong to the prototype, so an occurrence is resolved first and an occurrence and its
    // prototype give the same name.
    const tag_t entity = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
    char text[ES_NAME_SIZE + 1] = {};
    const int code = ES_ask_entity_name(entity, text);
    // Having no name is an ordinary answer, success with a null *name; other failures are reported
    // as the object not being a usable entity.
    if (code == ES_ERR_NO_NAME) return 0;
    if (code != 0) return PEM_ERR_NO_OBJECT;
    *name = SM_string_copy(text);
    return 0;
}

// The type is stored without a range check, so values outside the PEM_MATCH_* constants are kept
// and read back as given.
int PEM_set_match_type(Norvik::PEM* pem, int match_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), pem, match_type);
    if (call.programmed()) return call.result<int>();
    OM::Object* object = object_of(pem);
    if (object == nullptr) return PEM_ERR_BAD_MATCH;
    return OM_set_int(object, schema_class().match_type, match_type);
}

int PEM_do_name_based_match(tag_t from, tag_t to, Norvik::OM::Set* matches) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to, matches);
    if (call.programmed()) return call.result<int>();
    // Both objects are checked for being live, but they do not select the proposals.
    if (!is_live(from) || !is_live(to)) return PEM_ERR_NO_OBJECT;
    if (!set_is_valid(matches)) return PEM_ERR_BAD_SET;
    return add_matches(programmed().by_name, matches, "name");
}

int PEM_do_geom_based_match(tag_t from, tag_t to, const PEM_geom_match_options_s* options,
                            Norvik::OM::Set* matches) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to, options, matches);
    if (call.programmed()) return call.result<int>();
    if (!is_live(from) || !is_live(to)) return PEM_ERR_NO_OBJECT;
    // Written as a negated comparison so that a NaN allowance is refused along with negative ones;
    // testing for allowance < 0.0 would let NaN through.
    if (options == nullptr || !(options->allowance >= 0.0)) return PEM_ERR_BAD_OPTIONS;
    if (!set_is_valid(matches)) return PEM_ERR_BAD_SET;
    std::vector<ProgrammedPair> within;
    // The limit is inclusive: with an allowance of 0.1, a pair at 0.1 is kept and one at 0.2 is
    // dropped. The filter runs before add_matches, so a dropped pair does not block a later one
    // with the same old object.
    for (const ProgrammedPair& pair : programmed().by_geometry)
        if (pair.deviation <= options->allowance) within.push_back(pair);
    return add_matches(within, matches, "geometry");
}

int PEM_ask_recommended_deviation_allowance(tag_t feature, tag_t work_occurrence, tag_t new_parent,
                                            double* allowance) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, work_occurrence, new_parent, allowance);
    if (allowance) *allowance = 0.0;
    if (call.programmed()) return call.result<int>();
    // The work occurrence is recorded with the call but not checked, since NULL_TAG is a valid
    // value for it.
    if (allowance == nullptr || !is_live(feature) || !is_live(new_parent)) return PEM_ERR_NO_OBJECT;
    *allowance = programmed().allowance;
    return 0;
}

namespace hx::pem {

Norvik::OM::ClassId match_class() { return schema_class().cls; }

// Appends to the list, so repeated calls build up proposals until the next reset.
void program_name_match(tag_t old_object, tag_t new_object) {
    programmed().by_name.push_back({old_object, new_object, 0.0, PEM_MATCH_BY_NAME});
}

void program_geom_match(tag_t old_object, tag_t new_object, double deviation, int match_type) {
    programmed().by_geometry.push_back({old_object, new_object, deviation, match_type});
}

void set_recommended_allowance(double allowance) { programmed().allowance = allowance; }

}  // namespace hx::pem
