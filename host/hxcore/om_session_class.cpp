// Session keyword `class`: declares a small persistent class of the object
// manager from a session line, so that a session can create objects, set
// their attributes and store them without any library code.
//
//   class Bracket [parent BASE] [attr NAME:TYPE[:LEN] ...]
//
// TYPE is logical, int, real, tag (each with an optional LEN: a fixed array
// of LEN, or `*` for a variable-length array), string (variable length) or
// chars:LEN (a fixed character array, LEN counting the terminating zero).
//
// Declared classes live as long as the process, as the library's classes do,
// so they survive a host reset and a later session may declare the same class
// again; declaring it again with another shape is refused.
#include "hxcore/om_session.h"

#include <array>
#include <cctype>
#include <memory>
#include <utility>

#include "hxcore/error.h"
#include "standin/journal.h"

namespace hx::om::session_classes {
namespace {

namespace OM = Norvik::OM;
using hx::session::Line;
using hx::session::Replay;
using hx::session::SessionError;

constexpr const char* schema = "brevel::SESSION";
constexpr const char* root_parent = "Norvik::OM::MethodicObject";
constexpr std::size_t max_classes = 64;
constexpr unsigned max_length = 4096;  // longest fixed array or character array

struct TypeWord {
    const char* word;
    std::uint16_t type;
};
constexpr TypeWord type_words[] = {
    {"logical", OM::OM_TYPE_LOGICAL}, {"int", OM::OM_TYPE_INT},       {"real", OM::OM_TYPE_REAL},
    {"tag", OM::OM_TYPE_TAG},         {"string", OM::OM_TYPE_STRING}, {"chars", OM::OM_TYPE_CHARS},
};

// Objects of declared classes: a methodic object followed by the members the
// declaration lays out.
class SessionObject : public OM::MethodicObject {
public:
    static OM::Object* construct(void* memory, int memoryType, void* context) {
        return memory ? new (memory) SessionObject(memoryType, context) : nullptr;
    }

protected:
    SessionObject(int memoryType, void* context) : MethodicObject(memoryType, context) {}
};

struct AttributeShape {
    std::string name;
    std::uint16_t type = 0;
    std::uint16_t length = 0;  // 0 scalar, k fixed, OM_ARRAY_VARIABLE
    bool operator==(const AttributeShape&) const = default;
};

struct Declaration {
    std::string name;
    std::string parent;  // empty: derives from the object manager's methodic object
    std::vector<AttributeShape> attributes;
    bool operator==(const Declaration&) const = default;
};

// What the object manager points into for one declared class. The class's
// registry record shares it, so it lives as long as the registry does, which
// outlives the objects still alive at exit.
struct DeclaredClass {
    Declaration shape;
    OM::ClassId id = 0;
    std::vector<OM::AttributeId> att_ids;
    std::vector<ClassAttributeStruct> table;
    std::uint64_t size = 0;
};

// The classes sessions declared in this process.
struct SessionClasses {
    std::vector<std::shared_ptr<DeclaredClass>> classes;
    std::uint32_t next_attribute_code = 0x80000000;
};

SessionClasses& declared() {
    static SessionClasses s;
    return s;
}

// The size callback takes no context, so each declared class gets its own
// slot function reading its size.
template <std::size_t N>
std::uint64_t slot_size(void*) {
    return N < declared().classes.size() ? declared().classes[N]->size : 0;
}
template <std::size_t... N>
constexpr std::array<OM::SizeCallback, sizeof...(N)> make_slots(std::index_sequence<N...>) {
    return {&slot_size<N>...};
}
constexpr auto size_slots = make_slots(std::make_index_sequence<max_classes>{});

bool is_identifier(const std::string& word, bool allow_scope) {
    if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0]))) return false;
    for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && !(allow_scope && c == ':')) return false;
    return true;
}

std::string type_list() {
    std::string out;
    for (auto& t : type_words) out += (out.empty() ? "" : ", ") + std::string(t.word);
    return out;
}

AttributeShape parse_attribute(const std::string& word) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        std::size_t colon = word.find(':', start);
        parts.push_back(word.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) throw SessionError("expected NAME:TYPE[:LEN], got \"" + word + "\"");
    AttributeShape shape;
    shape.name = parts[0];
    if (!is_identifier(shape.name, false)) throw SessionError("\"" + shape.name + "\" is not an attribute name");
    const TypeWord* type = nullptr;
    for (auto& t : type_words)
        if (parts[1] == t.word) type = &t;
    if (type == nullptr)
        throw SessionError("unknown type \"" + parts[1] + "\" of attribute \"" + shape.name + "\"; known: " + type_list());
    shape.type = type->type;
    const std::string where = "attribute \"" + shape.name + "\": ";
    if (parts.size() == 2) {
        if (shape.type == OM::OM_TYPE_CHARS) throw SessionError(where + "chars needs a length (chars:LEN)");
        return shape;
    }
    const std::string& length = parts[2];
    if (shape.type == OM::OM_TYPE_STRING) throw SessionError(where + "a string has no length");
    if (length == "*") {
        if (shape.type == OM::OM_TYPE_CHARS) throw SessionError(where + "chars needs a fixed length");
        shape.length = OM::OM_ARRAY_VARIABLE;
        return shape;
    }
    bool digits = !length.empty() && length.size() <= 5;
    for (char c : length) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    unsigned n = digits ? static_cast<unsigned>(std::stoul(length)) : 0;
    if (n < 1 || n > max_length)
        throw SessionError(where + "length \"" + length + "\" is not * or a number from 1 to " + std::to_string(max_length));
    shape.length = static_cast<std::uint16_t>(n);
    return shape;
}

Declaration parse_declaration(const Line& line) {
    Declaration d;
    d.name = line.arg(0);
    if (!is_identifier(d.name, true)) throw SessionError("\"" + d.name + "\" is not a class name");
    std::size_t i = 1;
    if (i < line.arg_count() && line.arg(i) == "parent") {
        if (i + 1 >= line.arg_count()) throw SessionError("\"parent\" needs a class name");
        d.parent = line.arg(i + 1);
        i += 2;
    }
    if (i < line.arg_count()) {
        if (line.arg(i) != "attr")
            throw SessionError("expected \"parent\" or \"attr\", got \"" + line.arg(i) + "\"");
        if (++i >= line.arg_count()) throw SessionError("\"attr\" needs at least one NAME:TYPE");
    }
    for (; i < line.arg_count(); ++i) {
        AttributeShape shape = parse_attribute(line.arg(i));
        for (auto& other : d.attributes)
            if (other.name == shape.name) throw SessionError("attribute \"" + shape.name + "\" is declared twice");
        d.attributes.push_back(shape);
    }
    return d;
}

DeclaredClass* find_declared(const std::string& name) {
    for (auto& c : declared().classes)
        if (c->shape.name == name) return c.get();
    return nullptr;
}

std::uint64_t round_up(std::uint64_t n, std::uint64_t to) { return (n + to - 1) / to * to; }

// Lays out the members after the parent's and fills the descriptor table.
void lay_out(DeclaredClass& c, std::uint64_t start) {
    const auto& attributes = c.shape.attributes;
    c.att_ids.assign(attributes.size(), OM::AttributeId{0, -1, -1});
    c.table.assign(attributes.size(), ClassAttributeStruct{});
    std::uint64_t offset = start;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        ClassAttributeStruct& d = c.table[i];
        d.classId = &c.id;
        d.attId = &c.att_ids[i];
        d.name = attributes[i].name.c_str();
        d.unresolved = {0, -1, -1};
        d.type = attributes[i].type;
        d.arrayLength = attributes[i].length;
        const bool variable = is_variable(d);
        d.flags = variable ? OM::OM_ATT_VARIABLE : OM::OM_ATT_PLAIN;
        offset = round_up(offset, variable ? alignof(OM::VariableArray) : element_size(d.type));
        d.offset = static_cast<std::int32_t>(offset);
        offset += member_size(d);
    }
    c.size = round_up(offset, alignof(std::max_align_t));
}

void declare(Replay&, const Line& line) {
    Declaration shape = parse_declaration(line);
    SessionClasses& s = declared();
    if (DeclaredClass* existing = find_declared(shape.name)) {
        if (existing->shape == shape) return;  // an earlier session of this process declared it
        throw SessionError("class \"" + shape.name + "\" is already declared with another shape");
    }
    if (find_class(shape.name)) throw SessionError("class \"" + shape.name + "\" is registered by the library");
    std::uint64_t start = sizeof(SessionObject);
    if (!shape.parent.empty()) {
        const DeclaredClass* parent = find_declared(shape.parent);
        if (parent == nullptr) throw SessionError("parent class \"" + shape.parent + "\" is not declared by the session");
        for (auto& a : shape.attributes)
            if (find_attribute(parent->id, a.name))
                throw SessionError("attribute \"" + a.name + "\" is already an attribute of \"" + shape.parent + "\"");
        start = parent->size;
    }
    if (s.classes.size() >= max_classes)
        throw SessionError("no more than " + std::to_string(max_classes) + " classes can be declared");

    DeclaredClass& c = *s.classes.emplace_back(std::make_shared<DeclaredClass>());
    c.shape = std::move(shape);
    lay_out(c, start);
    std::uint32_t code = s.next_attribute_code;
    for (auto& d : c.table) d.code = code++;
    ClassSpec spec;
    spec.name = c.shape.name;
    spec.id_cell = &c.id;
    spec.code = static_cast<std::uint32_t>(s.classes.size());
    spec.parent = c.shape.parent.empty() ? root_parent : c.shape.parent;
    spec.schema = schema;
    spec.construct = &SessionObject::construct;
    spec.size = size_slots[s.classes.size() - 1];
    spec.storage = s.classes.back();
    for (auto& d : c.table) spec.attributes.push_back(&d);
    try {
        register_class(std::move(spec));
    } catch (const Norvik::Error::Exception& e) {
        s.classes.pop_back();  // the registry filled nothing
        throw SessionError(std::string("the object manager refused the class: ") + e.what());
    }
    s.next_attribute_code = code;
    journal().add_event("om.class", {c.shape.name, c.shape.parent.empty() ? root_parent : c.shape.parent});
}

const hx::session::KeywordRegistrar class_kw{{
    "class", "class NAME [parent PARENT] [attr NAME:TYPE[:LEN]...]", 1, 64, declare,
    [](const Line& line) { parse_declaration(line); },
}};

}  // namespace

bool is_declared(const std::string& name) { return find_declared(name) != nullptr; }

}  // namespace hx::om::session_classes
