// Store and load of objects: a text file keyed by class and attribute names,
// checked whole before anything is created.
#include "hxcore/om_store.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/om_registry.h"

namespace {

using hx::om::ClassRecord;

std::string hex(const unsigned char* bytes, std::size_t n) {
    if (n == 0) return "-";
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

bool unhex(const std::string& text, std::string& out) {
    out.clear();
    if (text == "-") return true;
    if (text.size() % 2) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int v = 0;
        if (std::sscanf(text.c_str() + i, "%2x", &v) != 1 || !std::isxdigit(text[i]) || !std::isxdigit(text[i + 1])) return false;
        out += static_cast<char>(v);
    }
    return true;
}

// One attribute line: its descriptor, its value words, and the numbers they
// give once checked (integers, tags and references as `numbers`, reals as
// `reals`), so that nothing is read from a word twice.
struct StoredAttribute {
    const ClassAttributeStruct* d;
    std::vector<std::string> values;
    int line;
    std::vector<long long> numbers;
    std::vector<double> reals;
};

struct StoredObject {
    tag_t file_tag;
    const ClassRecord* cls;
    std::vector<StoredAttribute> attributes;
};

// Why a file was refused: the code the loader answers and what it found where.
struct Refusal {
    int code = 0;
    std::string reason;
};

Refusal refuse(int code, int line, const std::string& what) {
    return {code, "line " + std::to_string(line) + ": " + what};
}

// A word that is one whole decimal integer: a NUL byte or any other
// character inside it makes it none.
bool parse_number(const std::string& word, long long& out) {
    if (word.empty() || word.find('\0') != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(word.c_str(), &end, 10);
    return end == word.c_str() + word.size() && errno == 0;
}

bool parse_real(const std::string& word, double& out) {
    if (word.empty() || word.find('\0') != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size();
}

// Prints a value word for a message: bytes outside printable ASCII as \xNN.
std::string shown(const std::string& word) {
    std::string out;
    for (unsigned char c : word) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

// Checks one attribute line's values against its descriptor and keeps the
// numbers they give; "" when they fit, else what is wrong.
std::string read_values(StoredAttribute& a) {
    using namespace Norvik::OM;
    const ClassAttributeStruct& d = *a.d;
    const std::size_t count = a.values.size();
    if (d.type == OM_TYPE_STRING || d.type == OM_TYPE_CHARS) {
        std::string text;
        if (count != 1 || !unhex(a.values[0], text) || text.find('\0') != std::string::npos)
            return "the text of " + std::string(d.name) + " is not one word of hexadecimal bytes";
        if (d.type == OM_TYPE_CHARS && text.size() + 1 > d.arrayLength)
            return "the text of " + std::string(d.name) + " is longer than its " + std::to_string(d.arrayLength) +
                   " characters";
        return "";
    }
    const std::size_t fixed = d.arrayLength ? d.arrayLength : 1u;
    if (!hx::om::is_variable(d) && count != fixed)
        return std::string(d.name) + " holds " + std::to_string(fixed) + " values, not " + std::to_string(count);
    for (const std::string& v : a.values) {
        const std::string problem = "value \"" + shown(v) + "\" of " + d.name;
        if (d.type == OM_TYPE_REAL) {
            double r = 0;
            if (!parse_real(v, r)) return problem + " is not a number";
            a.reals.push_back(r);
            continue;
        }
        long long n = 0;
        if (!parse_number(v, n)) return problem + " is not a whole number";
        if (d.type == OM_TYPE_LOGICAL && n != 0 && n != 1) return problem + " is not 0 or 1";
        if ((d.type == OM_TYPE_TAG || d.type == OM_TYPE_REFERENCE) && (n < 0 || n > 0xFFFFFFFFll))
            return problem + " is not a tag";
        if ((d.type == OM_TYPE_INT || d.type == OM_TYPE_KERNEL) && (n < INT32_MIN || n > INT32_MAX))
            return problem + " is out of range";
        a.numbers.push_back(n);
    }
    return "";
}

Refusal parse(std::istream& in, std::vector<StoredObject>& objects) {
    std::string line;
    int at = 1;
    if (!std::getline(in, line) || line != "om-store 1") return refuse(OM_ERR_FILE_CORRUPT, at, "not an om-store 1 file");
    StoredObject* current = nullptr;
    bool ended = false;
    while (std::getline(in, line)) {
        ++at;
        std::istringstream words(line);
        std::string head;
        if (ended) return refuse(OM_ERR_FILE_CORRUPT, at, "a line after end");
        if (!(words >> head)) return refuse(OM_ERR_FILE_CORRUPT, at, "an empty line");
        if (head == "end") {
            ended = true;
            continue;
        }
        if (head == "object") {
            long long file_tag = 0;
            std::string name, rest;
            if (!(words >> file_tag >> name) || (words >> rest) || file_tag <= 0 || file_tag > 0xFFFFFFFFll)
                return refuse(OM_ERR_FILE_CORRUPT, at, "not \"object FILE_TAG CLASS_NAME\"");
            const ClassRecord* cls = hx::om::find_class(name);
            if (cls == nullptr) return refuse(OM_ERR_FILE_CLASS, at, "no class \"" + shown(name) + "\"");
            for (auto& o : objects)
                if (o.file_tag == static_cast<tag_t>(file_tag))
                    return refuse(OM_ERR_FILE_CORRUPT, at, "file tag " + std::to_string(file_tag) + " stored twice");
            objects.push_back({static_cast<tag_t>(file_tag), cls, {}});
            current = &objects.back();
            continue;
        }
        if (current == nullptr) return refuse(OM_ERR_FILE_CORRUPT, at, "an attribute before any object");
        long long type = 0, count = 0;
        if (!(words >> type >> count) || count < 0 || count > 1000000)
            return refuse(OM_ERR_FILE_CORRUPT, at, "not \"ATTRIBUTE TYPE_CODE COUNT VALUE...\"");
        const ClassAttributeStruct* d = hx::om::find_attribute(current->cls->id, head);
        if (d == nullptr)
            return refuse(OM_ERR_FILE_CLASS, at, current->cls->name + " has no attribute \"" + shown(head) + "\"");
        if (d->type != type) return refuse(OM_ERR_FILE_CORRUPT, at, "type code of " + head + " differs");
        StoredAttribute att{d, {}, at, {}, {}};
        for (std::string v; static_cast<long long>(att.values.size()) < count && words >> v;) att.values.push_back(v);
        std::string extra;
        if (static_cast<long long>(att.values.size()) != count || (words >> extra))
            return refuse(OM_ERR_FILE_CORRUPT, at, head + " does not hold the " + std::to_string(count) + " values it counts");
        for (auto& a : current->attributes)
            if (a.d == d) return refuse(OM_ERR_FILE_CORRUPT, at, head + " stored twice");
        current->attributes.push_back(std::move(att));
    }
    if (!ended) return refuse(OM_ERR_FILE_CORRUPT, at, "the file ends before \"end\"");
    std::map<tag_t, StoredObject*> by_tag;
    for (auto& o : objects) by_tag[o.file_tag] = &o;
    for (auto& o : objects)
        for (auto& a : o.attributes) {
            const std::string problem = read_values(a);
            if (!problem.empty()) return refuse(OM_ERR_FILE_CORRUPT, a.line, problem);
            if (a.d->type != Norvik::OM::OM_TYPE_REFERENCE) continue;
            const ClassRecord* want = hx::om::find_class(std::string(*a.d->referencedClass));
            for (long long n : a.numbers) {
                const tag_t t = static_cast<tag_t>(n);
                if (t == 0) continue;
                auto it = by_tag.find(t);
                if (it == by_tag.end())
                    return refuse(OM_ERR_FILE_CORRUPT, a.line, a.d->name + std::string(" refers to no stored object"));
                if (want && !hx::om::is_subclass(it->second->cls->id, want->id))
                    return refuse(OM_ERR_FILE_CORRUPT, a.line, a.d->name + std::string(" refers to an object of another class"));
            }
        }
    return {};
}

// Element bytes of one attribute from its checked numbers.
std::vector<unsigned char> element_bytes(const StoredAttribute& a, const std::map<tag_t, Norvik::OM::Object*>& created) {
    using namespace Norvik::OM;
    std::vector<unsigned char> out;
    auto append = [&out](const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
    };
    if (a.d->type == OM_TYPE_REAL) {
        for (double r : a.reals) append(&r, sizeof r);
        return out;
    }
    for (long long n : a.numbers) {
        switch (a.d->type) {
            case OM_TYPE_LOGICAL: { unsigned char b = n == 1; append(&b, 1); break; }
            case OM_TYPE_INT: case OM_TYPE_KERNEL: { std::int32_t v = static_cast<std::int32_t>(n); append(&v, 4); break; }
            case OM_TYPE_TAG: { tag_t t = static_cast<tag_t>(n); append(&t, sizeof t); break; }
            case OM_TYPE_REFERENCE: {
                auto it = created.find(static_cast<tag_t>(n));
                Object* p = it == created.end() ? nullptr : it->second;
                append(&p, sizeof p);
                break;
            }
            default: break;
        }
    }
    return out;
}

}  // namespace

namespace hx::om {

std::string attribute_text(const ObjectRecord& record, const ClassAttributeStruct& d,
                           const std::function<tag_t(const void*)>& reference_tag) {
    using namespace Norvik::OM;
    if (d.type == OM_TYPE_POINTER) return {};
    const unsigned char* at = member_address(record, d);
    std::size_t n = d.arrayLength ? d.arrayLength : 1u;
    if (is_variable(d)) {
        auto& v = *reinterpret_cast<const VariableArray*>(at);
        at = static_cast<const unsigned char*>(v.elements);
        n = static_cast<std::size_t>(v.length);
    }
    if (d.type == OM_TYPE_CHARS || d.type == OM_TYPE_STRING) {
        std::size_t len = at ? strnlen(reinterpret_cast<const char*>(at), n) : 0;
        return "1 " + hex(at, len);
    }
    std::string out = std::to_string(n);
    const std::size_t size = element_size(d.type);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* e = at + i * size;
        char text[40];
        switch (d.type) {
            case OM_TYPE_LOGICAL: std::snprintf(text, sizeof text, "%d", *e ? 1 : 0); break;
            case OM_TYPE_REAL: { double r; std::memcpy(&r, e, 8); std::snprintf(text, sizeof text, "%.17g", r); break; }
            case OM_TYPE_REFERENCE: {
                const void* p;
                std::memcpy(&p, e, sizeof p);
                std::snprintf(text, sizeof text, "%u", p == nullptr ? 0u : reference_tag(p));
                break;
            }
            case OM_TYPE_TAG: { tag_t t; std::memcpy(&t, e, sizeof t); std::snprintf(text, sizeof text, "%u", t); break; }
            default: { std::int32_t v; std::memcpy(&v, e, 4); std::snprintf(text, sizeof text, "%d", v); break; }
        }
        out += ' ';
        out += text;
    }
    return out;
}

}  // namespace hx::om

int OM_store_objects(const char* path, int count, Norvik::OM::Object* const* objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), path, count);
    if (call.programmed()) return call.result<int>();
    if (count < 0 || (count > 0 && objects == nullptr)) return OM_ERR_INVALID_OBJECT;
    std::vector<hx::om::ObjectHandle> records;
    std::map<const void*, tag_t> stored;
    for (int i = 0; i < count; ++i) {
        auto record = hx::om::find_object(objects[i]);
        if (record == nullptr) return OM_ERR_INVALID_OBJECT;
        records.push_back(record);
        stored[record->object] = record->tag;
    }
    std::ostringstream out;
    out << "om-store 1\n";
    for (auto& record : records) {
        out << "object " << record->tag << ' ' << hx::om::find_class(record->cls)->name << '\n';
        for (auto* d : hx::om::all_attributes(record->cls)) {
            if (d->type == Norvik::OM::OM_TYPE_POINTER) continue;
            out << d->name << ' ' << d->type << ' ' << hx::om::attribute_text(*record, *d, [&stored](const void* p) {
                auto it = stored.find(p);
                return it == stored.end() ? NULL_TAG : it->second;
            }) << '\n';
        }
    }
    out << "end\n";
    std::ofstream file(path ? path : "", std::ios::binary);
    if (!file) return OM_ERR_FILE_OPEN;
    file << out.str();
    return file.good() ? 0 : OM_ERR_FILE_OPEN;
}

int OM_load_objects(const char* path, int* count, Norvik::OM::Object*** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), path, count, objects);
    if (call.programmed()) return call.result<int>();
    std::ifstream file(path ? path : "", std::ios::binary);
    if (!file) return OM_ERR_FILE_OPEN;
    std::vector<StoredObject> stored;
    const Refusal refusal = parse(file, stored);
    if (refusal.code != 0) {
        ERROR_note("om_store", __LINE__, "%s: %s", path, refusal.reason.c_str());
        return refusal.code;
    }
    auto** out = static_cast<Norvik::OM::Object**>(SM_calloc(stored.size() + 1, sizeof(Norvik::OM::Object*)));
    if (out == nullptr) return OM_ERR_NO_MEMORY;
    std::map<tag_t, Norvik::OM::Object*> created;
    std::size_t made = 0;
    try {
        for (auto& o : stored) {
            out[made] = Norvik::OM::ObjectFactory::CreateObject(o.cls->id, 1, nullptr);
            created[o.file_tag] = out[made++];
        }
    } catch (...) {
        // Nothing may stay of a failed load.
        for (std::size_t i = made; i-- > 0;) OM_delete_object(out[i]);
        SM_free(out);
        throw;
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
        auto record = hx::om::find_object(out[i]);
        for (auto& a : stored[i].attributes) {
            unsigned char* at = hx::om::member_address(*record, *a.d);
            if (a.d->type == Norvik::OM::OM_TYPE_STRING || a.d->type == Norvik::OM::OM_TYPE_CHARS) {
                std::string text;
                unhex(a.values[0], text);
                if (a.d->type == Norvik::OM::OM_TYPE_CHARS)
                    std::memcpy(at, text.c_str(), text.size() + 1);
                else
                    hx::om::assign_variable(*reinterpret_cast<Norvik::OM::VariableArray*>(at), text.data(), text.size(), 1, true);
                continue;
            }
            auto bytes = element_bytes(a, created);
            if (hx::om::is_variable(*a.d))
                hx::om::assign_variable(*reinterpret_cast<Norvik::OM::VariableArray*>(at), bytes.data(), a.values.size(),
                                        hx::om::element_size(a.d->type), false);
            else
                std::memcpy(at, bytes.data(), bytes.size());
        }
    }
    if (count) *count = static_cast<int>(stored.size());
    if (objects)
        *objects = out;
    else
        SM_free(out);
    return 0;
}
