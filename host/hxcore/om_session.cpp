// Session keywords of the object manager's objects: create an object of a
// declared class under a name, set its attributes from text, delete it,
// store objects to a file and load them back, and the expectations a session
// states about objects and their attribute values.
//
//   create OBJ CLASS            a declared class or one of a library's run-time schema
//   set OBJ ATTR VALUE...       logical: true|false; int, real: numbers;
//                               tag: a number or an object's name; string and
//                               chars: one (quoted) text; arrays: one value per
//                               element (a variable array takes any count)
//   delete OBJ
//   store FILE OBJ...           FILE is a plain name in the session's scratch folder
//   load FILE OBJ...            binds the file's objects to the names, in file order
//
// An object's name stays bound after `delete`, so that undo can bring the
// object back and expectations can state that it is gone.
#include <unistd.h>

#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "hxcore/file_root.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/om_schema.h"
#include "hxcore/om_session.h"
#include "hxcore/om_store.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "standin/journal.h"

namespace hx::session {
namespace {

namespace OM = Norvik::OM;
using hx::om::ObjectHandle;

// Attribute values in the types the object manager's calls take.
struct Values {
    std::vector<logical> logicals;
    std::vector<int> ints;
    std::vector<double> reals;
    std::vector<tag_t> tags;
    std::string text;
    // Member-by-member comparison. Both sides are filled according to the same descriptor, so the
    // vectors of other types are empty on both and compare equal; reals must match exactly,
    // without a tolerance.
    bool operator==(const Values&) const = default;
};

// Both text kinds travel in Values::text: the variable string and the character array of fixed
// length.
bool is_text(const ClassAttributeStruct& d) { return d.type == OM::OM_TYPE_STRING || d.type == OM::OM_TYPE_CHARS; }

std::string in_quotes(const std::string& name) { return "\"" + name + "\""; }

// The live object bound to `name`; SessionError when the name is unknown or
// the object is deleted.
ObjectHandle live_object(const Replay& replay, const std::string& name) {
    auto tag = static_cast<tag_t>(replay.lookup(name, "object"));
    ObjectHandle record = hx::om::find_tag(tag);
    if (record == nullptr) throw SessionError("object " + in_quotes(name) + " is deleted");
    return record;
}

const ClassAttributeStruct& attribute_of(const ObjectHandle& record, const std::string& object, const std::string& name) {
    const ClassAttributeStruct* d = hx::om::find_attribute(record->cls, name);
    if (d == nullptr)
        throw SessionError(in_quotes(object) + " (a " + hx::om::find_class(record->cls)->name + ") has no attribute " + in_quotes(name));
    return *d;
}

// Reads the whole word as a decimal number within low..high. errno is cleared first because
// strtoll sets it on overflow but does not reset it; `*end` catches trailing characters as in
// "12x", and the empty word needs its own test because strtoll reads it as 0 without leaving
// anything over.
long long integer_word(const std::string& word, long long low, long long high, const std::string& what) {
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || errno != 0 || n < low || n > high)
        throw SessionError(in_quotes(word) + " is not " + what);
    return n;
}

// Values for attribute `d` from the words of a session line.
Values parse_values(const Replay& replay, const ClassAttributeStruct& d, const std::vector<std::string>& words) {
    Values v;
    const std::string att = in_quotes(d.name);
    if (is_text(d)) {
        if (words.size() != 1) throw SessionError("attribute " + att + " takes one text, got " + std::to_string(words.size()) + " words");
        v.text = words[0];
        // arrayLength counts the terminating zero: with a length of 8, a text of 7 characters
        // passes (7 + 1 = 8) and one of 8 is refused.
        if (d.type == OM::OM_TYPE_CHARS && v.text.size() + 1 > d.arrayLength)
            throw SessionError("attribute " + att + " holds at most " + std::to_string(d.arrayLength - 1) +
                               " characters, got " + std::to_string(v.text.size()));
        return v;
    }
    // A variable array skips the count check, so it takes no words at all as well and then becomes
    // empty.
    if (!hx::om::is_variable(d)) {
        // A length of 0 marks a scalar, which wants one word; a fixed array of 3 wants three.
        std::size_t want = d.arrayLength ? d.arrayLength : 1u;
        if (words.size() != want)
            throw SessionError("attribute " + att + " takes " + std::to_string(want) + (want == 1 ? " value" : " values") +
                               ", got " + std::to_string(words.size()));
    }
    for (const auto& w : words) {
        switch (d.type) {
            case OM::OM_TYPE_LOGICAL:
                if (w != "true" && w != "false") throw SessionError(in_quotes(w) + " is not true or false");
                v.logicals.push_back(w == "true");
                break;
            case OM::OM_TYPE_INT:
                v.ints.push_back(static_cast<int>(integer_word(w, INT_MIN, INT_MAX, "a 32-bit integer")));
                break;
            case OM::OM_TYPE_REAL: {
                char* end = nullptr;
                double r = std::strtod(w.c_str(), &end);
                // strtod accepts "inf" and "nan" and turns an overflow such as 1e999 into
                // infinity, so isfinite is needed besides the test for leftover characters.
                if (w.empty() || *end != '\0' || !std::isfinite(r)) throw SessionError(in_quotes(w) + " is not a finite number");
                v.reals.push_back(r);
                break;
            }
            // The name is tried first, so an object bound as "12" hides the number 12. A number is
            // checked for its range only, not for a live object behind it.
            case OM::OM_TYPE_TAG:
                // An object's name stands for its tag.
                if (replay.has(w))
                    v.tags.push_back(static_cast<tag_t>(replay.lookup(w, "object")));
                else
                    v.tags.push_back(static_cast<tag_t>(integer_word(w, 0, UINT32_MAX, "a tag or an object's name")));
                break;
            default:
                throw SessionError("attribute " + att + " has a type sessions cannot set");
        }
    }
    return v;
}

// The member's current values, read straight from the object so that an
// expectation adds nothing to the journal.
Values read_values(const hx::om::ObjectRecord& record, const ClassAttributeStruct& d) {
    // The result has the same shape as that of parse_values, so that the two can be compared
    // directly.
    const unsigned char* at = hx::om::member_address(record, d);
    std::size_t n = d.arrayLength ? d.arrayLength : 1u;
    // A variable member holds a header in the object and its elements elsewhere, so address and
    // count are taken from the header. Without elements the count is 0 and the loop below does not
    // run.
    if (hx::om::is_variable(d)) {
        auto& member = *reinterpret_cast<const OM::VariableArray*>(at);
        at = static_cast<const unsigned char*>(member.elements);
        n = at ? static_cast<std::size_t>(member.length) : 0;
    }
    Values v;
    if (is_text(d)) {
        // strnlen stops at the member's length, so a character array filled without a terminating
        // zero is not read past its end. A string without elements reads as the empty text.
        if (at) v.text.assign(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), n));
        return v;
    }
    const std::size_t size = hx::om::element_size(d.type);
    for (std::size_t i = 0; i < n; ++i, at += size) {
        switch (d.type) {
            case OM::OM_TYPE_LOGICAL: v.logicals.push_back(*at != 0); break;
            // memcpy reads the value from raw bytes without relying on their alignment or on a
            // typed object at that address.
            case OM::OM_TYPE_INT: { std::int32_t x; std::memcpy(&x, at, sizeof x); v.ints.push_back(x); break; }
            case OM::OM_TYPE_REAL: { double x; std::memcpy(&x, at, sizeof x); v.reals.push_back(x); break; }
            case OM::OM_TYPE_TAG: { tag_t x; std::memcpy(&x, at, sizeof x); v.tags.push_back(x); break; }
            default: break;
        }
    }
    return v;
}

// At most one of the vectors has elements, so the order of the loops does not show in the text.
std::string render_values(const Values& v, const ClassAttributeStruct& d) {
    if (is_text(d)) return render({v.text});
    std::vector<std::string> words;
    for (logical b : v.logicals) words.push_back(b ? "true" : "false");
    for (int n : v.ints) words.push_back(std::to_string(n));
    for (tag_t t : v.tags) words.push_back(std::to_string(t));
    for (double r : v.reals) {
        char text[40];
        // 17 significant digits are enough to tell any two doubles apart, so a failed expectation
        // does not print the value it wanted: 0.1 appears as 0.10000000000000001. The longest such
        // text has 24 characters and fits the buffer.
        std::snprintf(text, sizeof text, "%.17g", r);
        words.push_back(text);
    }
    // Only an array without elements gets here with no words; an empty text has been rendered
    // above.
    return words.empty() ? "empty" : render(words);
}

// Writes through the object manager's public calls, unlike read_values, which goes to the memory.
// The answer is their status, 0 for success.
int write_values(OM::Object* object, const ClassAttributeStruct& d, const Values& v) {
    const OM::AttributeId& att = *d.attId;
    const bool scalar = d.arrayLength == 0;
    switch (d.type) {
        case OM::OM_TYPE_LOGICAL:
            // Taking element 0 relies on parse_values, which has checked that a scalar that is not
            // variable got one word.
            return scalar ? OM_set_logical(object, att, v.logicals[0])
                          : OM_set_logicals(object, att, static_cast<int>(v.logicals.size()), v.logicals.data());
        case OM::OM_TYPE_INT:
            return scalar ? OM_set_int(object, att, v.ints[0]) : OM_set_ints(object, att, static_cast<int>(v.ints.size()), v.ints.data());
        case OM::OM_TYPE_REAL:
            return scalar ? OM_set_real(object, att, v.reals[0])
                          : OM_set_reals(object, att, static_cast<int>(v.reals.size()), v.reals.data());
        case OM::OM_TYPE_TAG:
            return scalar ? OM_set_tag(object, att, v.tags[0]) : OM_set_tags(object, att, static_cast<int>(v.tags.size()), v.tags.data());
        default:
            // Both text kinds end here; the numeric kinds have returned above.
            return OM_set_string(object, att, v.text.c_str());
    }
}

// Checks the whole list before the caller binds anything, so a refused line leaves no name bound.
// The set finds repeats within the list, which replay.has cannot see because none of the names is
// bound yet.
void check_unbound(const Replay& replay, const std::vector<std::string>& names) {
    std::set<std::string> seen;
    for (auto& name : names) {
        if (replay.has(name)) throw SessionError(in_quotes(name) + " is already bound");
        if (!seen.insert(name).second) throw SessionError(in_quotes(name) + " is named twice");
    }
}

std::string error_text(int status) {
    switch (status) {
        case OM_ERR_FILE_OPEN: return "the file cannot be opened";
        case OM_ERR_FILE_CORRUPT: return "the file is malformed or truncated";
        case OM_ERR_FILE_CLASS: return "the file names a class or attribute that is not known";
        case OM_ERR_INVALID_OBJECT: return "an object is not live";
        default: return "error " + std::to_string(status);
    }
}

// Store files live in a scratch folder of this process, removed at exit (or
// by the process that waited for it), so that sessions run side by side
// never share one.
struct ScratchFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / (hx::files::folder_prefix(::getpid()) + "session");
    ~ScratchFolder() {
        // The overload with an error code does not throw for a file system error, which in a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::string scratch_file(const std::string& name) {
    // The permitted characters include no path separator, so the file stays inside the scratch
    // folder. "." and ".." consist of permitted characters and must be excluded by name; an empty
    // name would give the folder itself.
    bool plain = !name.empty() && name != "." && name != "..";
    // std::isalnum is undefined for negative values, which a plain char can have for bytes above
    // 127, hence the cast.
    for (char c : name) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-');
    if (!plain) throw SessionError(in_quotes(name) + " is not a plain file name (letters, digits, '.', '_', '-')");
    // Made at the first valid name, so a session that stores and loads nothing has no folder to
    // remove at exit.
    static ScratchFolder folder;
    std::error_code failed;
    // Runs at each call; a folder that already exists is no error.
    std::filesystem::create_directories(folder.path, failed);
    if (failed) throw SessionError("cannot make the scratch folder " + folder.path.string() + ": " + failed.message());
    return (folder.path / name).string();
}

// How many objects a store file holds, as its `object` lines say.
std::size_t stored_object_count(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    if (!in) throw SessionError("no stored file " + in_quotes(name));
    std::size_t n = 0;
    // rfind with position 0 looks only at the start of the line, so "object " further along does
    // not count. The comparison adds 1 or 0.
    for (std::string text; std::getline(in, text);) n += text.rfind("object ", 0) == 0;
    return n;
}

// `first` counts arguments while words[0] is the keyword, hence the + 1: for "set-attribute A n 5
// 6" and first 2 the result starts at words[3] and is "5", "6". The line must have at least
// `first` arguments, which the registered minimum provides.
std::vector<std::string> args_from(const Line& line, std::size_t first) {
    return {line.words.begin() + static_cast<std::ptrdiff_t>(first + 1), line.words.end()};
}

const KeywordRegistrar create_kw{{
    "create", "create OBJ CLASS", 2, 2,
    [](Replay& replay, const Line& line) {
        const std::string& name = line.arg(0);
        const std::string& cls = line.arg(1);
        // Comes before the creation, so a name already in use does not leave an object without a
        // name behind.
        check_unbound(replay, {name});
        // A class of a schema a library makes at run time is as good: its
        // objects are plain tagged objects with the attributes it was given.
        const hx::om::ClassRecord* record = hx::om::find_class(cls);
        // A class the library registered itself is refused even though find_class knows it.
        if (!hx::om::session_classes::is_declared(cls) && !(record != nullptr && hx::om::is_made_class(record->id)))
            throw SessionError("class " + in_quotes(cls) + " is not declared by the session nor made by a library's schema");
        OM::Object* object = OM::ObjectFactory::CreateObject(record->id, 1, nullptr);
        tag_t tag = OM_ask_object_tag(object);
        // The tag is bound, not the pointer: after a deletion find_tag answers null for it, and
        // the name works again once undo lists the object under that tag.
        replay.bind(name, "object", tag);
        journal().add_event("om.created", {name, cls, "#" + std::to_string(tag)});
    },
}};

const KeywordRegistrar set_kw{{
    "set-attribute", "set-attribute OBJ ATTR VALUE...", 2, 4096,
    [](Replay& replay, const Line& line) {
        ObjectHandle record = live_object(replay, line.arg(0));
        const ClassAttributeStruct& d = attribute_of(record, line.arg(0), line.arg(1));
        // All words are converted before the first write, so a bad third element leaves the whole
        // array as it was.
        Values v = parse_values(replay, d, args_from(line, 2));
        if (int status = write_values(record->object, d, v))
            throw SessionError("the host refused the value of " + in_quotes(d.name) + ": " + error_text(status));
    },
}};

const KeywordRegistrar delete_kw{{
    "delete", "delete OBJ", 1, 1,
    [](Replay& replay, const Line& line) {
        // The name is not released here, so a second delete finds the name but no live object and
        // fails with SessionError.
        ObjectHandle record = live_object(replay, line.arg(0));
        if (int status = OM_delete_object(record->object))
            throw SessionError("the host refused to delete " + in_quotes(line.arg(0)) + ": " + error_text(status));
    },
}};

const KeywordRegistrar store_kw{{
    "store", "store FILE OBJ...", 2, 4096,
    [](Replay& replay, const Line& line) {
        std::vector<std::string> names = args_from(line, 1);
        std::vector<OM::Object*> objects;
        std::set<std::string> seen;
        // Each name is resolved to a live object before the store call, so a deleted or repeated
        // one stops the line with the file untouched.
        for (auto& name : names) {
            if (!seen.insert(name).second) throw SessionError(in_quotes(name) + " is named twice");
            objects.push_back(live_object(replay, name)->object);
        }
        std::string path = scratch_file(line.arg(0));
        if (int status = OM_store_objects(path.c_str(), static_cast<int>(objects.size()), objects.data()))
            throw SessionError("cannot store " + in_quotes(line.arg(0)) + ": " + error_text(status));
        journal().add_event("om.stored", {line.arg(0), std::to_string(objects.size())});
    },
}};

const KeywordRegistrar load_kw{{
    "load", "load FILE OBJ...", 2, 4096,
    [](Replay& replay, const Line& line) {
        std::vector<std::string> names = args_from(line, 1);
        check_unbound(replay, names);
        std::string path = scratch_file(line.arg(0));
        // The objects are counted from the text of the file before it is loaded, so a wrong number
        // of names is refused while no object has been created yet.
        std::size_t held = stored_object_count(path, line.arg(0));
        if (held != names.size())
            throw SessionError(in_quotes(line.arg(0)) + " holds " + std::to_string(held) + " objects, " +
                               std::to_string(names.size()) + " names given");
        int count = 0;
        OM::Object** objects = nullptr;
        if (int status = OM_load_objects(path.c_str(), &count, &objects))
            throw SessionError("cannot load " + in_quotes(line.arg(0)) + ": " + error_text(status));
        // The loader's own count and the number of names both bound the loop, since the comparison
        // above used the count of `object` lines and not the loader's.
        for (int i = 0; i < count && static_cast<std::size_t>(i) < names.size(); ++i)
            replay.bind(names[static_cast<std::size_t>(i)], "object", OM_ask_object_tag(objects[i]));
        // Releases only the array the loader returned; the objects live on under their tags.
        SM_free(objects);
        journal().add_event("om.loaded", {line.arg(0), std::to_string(count)});
    },
}};

// Must stay above attribute_kind: objects with static storage in one source file are initialised
// in the order of their definition, and attribute_kind takes this list while it is constructed.
const std::vector<std::string> set_calls = {"OM_set_logical", "OM_set_logicals", "OM_set_int", "OM_set_ints",
                                            "OM_set_real",    "OM_set_reals",    "OM_set_tag", "OM_set_tags",
                                            "OM_set_string",  "om.created",      "om.loaded"};

// An expectation answers the empty string when it holds and otherwise what was found instead.
const ExpectationRegistrar attribute_kind{{
    "attribute", "attribute OBJ ATTR VALUE...", 2, 4096,
    [](Replay& replay, const Line& line) -> std::string {
        auto tag = static_cast<tag_t>(replay.lookup(line.arg(0), "object"));
        // Does not use live_object, because a deleted object is a failed expectation here,
        // reported as text, and not an error in the session.
        ObjectHandle record = hx::om::find_tag(tag);
        if (record == nullptr) return "object " + in_quotes(line.arg(0)) + " is deleted";
        const ClassAttributeStruct& d = attribute_of(record, line.arg(0), line.arg(1));
        // Uses the same conversion as set-attribute, so a real written with the same digits in
        // both lines gives the same double and passes the exact comparison.
        Values want = parse_values(replay, d, args_from(line, 2));
        Values found = read_values(*record, d);
        if (found == want) return "";
        return line.arg(0) + "." + d.name + " is " + render_values(found, d);
    },
    set_calls,
}};

const ExpectationRegistrar object_kind{{
    "object", "object OBJ exists|deleted", 2, 2,
    [](Replay& replay, const Line& line) -> std::string {
        auto tag = static_cast<tag_t>(replay.lookup(line.arg(0), "object"));
        const bool exists = TAG_ask_pointer_of_tag(tag) != nullptr;
        // The check at the end of this registration admits only two words, so anything other than
        // "exists" means "deleted" here.
        if (exists == (line.arg(1) == "exists")) return "";
        return "object " + in_quotes(line.arg(0)) + (exists ? " exists" : " is deleted");
    },
    {"om.created", "om.deleted", "om.loaded"},
    [](const Line& line) {
        if (line.arg(1) != "exists" && line.arg(1) != "deleted")
            throw SessionError("expected \"exists\" or \"deleted\", got " + in_quotes(line.arg(1)));
    },
}};

const ExpectationRegistrar objects_kind{{
    "objects", "objects CLASS N", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        const hx::om::ClassRecord* cls = hx::om::find_class(line.arg(0));
        // An unknown class is an error and not a count of 0, otherwise a misspelt name would
        // satisfy "objects CLASS 0".
        if (cls == nullptr) throw SessionError("unknown class " + in_quotes(line.arg(0)));
        long long want = line.integer(1);
        long long found = 0;
        // Counts objects of subclasses too, and those no session name is bound to: with two
        // objects of a class and one of its subclass, the count for the class is 3.
        for (auto& record : hx::om::live_objects()) found += hx::om::is_subclass(record->cls, cls->id);
        if (found == want) return "";
        return std::to_string(found) + " live objects of class " + in_quotes(line.arg(0));
    },
    {"om.created", "om.deleted", "om.loaded"},
    [](const Line& line) {
        // A count cannot be negative, so such a line could never hold; it is refused as a mistake
        // in the session.
        if (line.integer(1) < 0) throw SessionError("N must not be negative");
    },
}};

}  // namespace
}  // namespace hx::session
