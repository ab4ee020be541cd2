// The table of known library entries and the checked call through it.
#include "standin/entry_signatures.h"

#include <map>

namespace hx::entry {
namespace {

// A function-local static is built on first use, so EntryRows objects constructed during start-up
// in other source files find a ready map whatever the initialization order.
std::map<std::string, const Signature*>& rows() {
    static std::map<std::string, const Signature*> table;
    return table;
}

// The linker names of the entries declared with C++ linkage.
std::map<std::string, std::string>& symbols() {
    static std::map<std::string, std::string> table;
    return table;
}

// Each phrase completes misfit's sentence after "not", as in "takes a tag (tag:NAME or a body),
// not a text".
const char* kind_name(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::response: return "an int pointer";
        case ArgumentKind::value: return "an int";
        case ArgumentKind::tag: return "a tag";
        case ArgumentKind::text: return "a text";
        case ArgumentKind::tags: return "a tag array";
        case ArgumentKind::objects: return "an object array";
        case ArgumentKind::block: return "a record";
        case ArgumentKind::feature: return "a feature";
        case ArgumentKind::component: return "a command's component";
        case ArgumentKind::text_out: return "a text to answer in";
        case ArgumentKind::null: return "none";
    }
    return "an argument";
}

std::string arguments(std::size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

}  // namespace

EntryRows::EntryRows(std::initializer_list<EntryRow> added) {
    for (const EntryRow& row : added) {
        // Only the pointer is kept, so the signature must outlive the table; signature_of objects
        // have static storage. A repeated name takes the later row's signature.
        rows()[row.name] = row.signature;
        if (row.symbol != nullptr) symbols()[row.name] = row.symbol;
    }
}

// Without a linker name the caller's own pointer comes back, so the result lives only as long as
// that argument.
const char* symbol_name(const char* name) {
    auto it = symbols().find(name);
    return it == symbols().end() ? name : it->second.c_str();
}

const Signature* signature(const std::string& name) {
    auto it = rows().find(name);
    return it == rows().end() ? nullptr : it->second;
}

// Reports the first misfit only. The count is checked before the kinds, so every index passed to
// accepts is below the arity; positions are reported from 1.
std::string misfit(const std::string& name, const std::vector<ArgumentKind>& kinds) {
    const Signature* s = signature(name);
    if (s == nullptr) return "the host knows no declared type of \"" + name + "\": it calls no entry through a guessed one";
    if (kinds.size() != s->arity) return name + " takes " + arguments(s->arity) + ", not " + std::to_string(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (!s->accepts(i, kinds[i]))
            return "argument " + std::to_string(i + 1) + " of " + name + " takes " + s->parameter(i) + ", not " +
                   kind_name(kinds[i]);
    return {};
}

int call(const std::string& name, void* address, const std::vector<Argument>& arguments) {
    std::vector<ArgumentKind> kinds;
    kinds.reserve(arguments.size());
    for (const Argument& a : arguments) kinds.push_back(a.kind);
    const std::string wrong = misfit(name, kinds);
    if (!wrong.empty()) throw EntryError(wrong);
    // The lookup cannot be null here, since misfit reports unknown names. The trampoline can still
    // throw EntryError for a component of another class, while converting arguments and before
    // entering the library.
    return signature(name)->call(address, arguments);
}

}  // namespace hx::entry
