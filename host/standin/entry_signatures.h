// The library entries the host calls by name (a session's `call`, a bound
// command's component entry) and the type each is declared with. A call goes
// through a trampoline made from that type: it converts the host's arguments
// to the declared parameter types and calls the entry through its true type.
// An entry whose type the host does not know is refused, never called through
// a guessed one; so is an argument its declared parameter cannot take.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/uifw.h"

namespace hx::entry {

// What the host hands an entry in one argument.
enum class ArgumentKind {
    response,   // an int the entry answers in (or reads first)
    value,      // an int passed by value
    tag,        // an object's tag
    text,       // a text
    tags,       // a tag array the entry may fill with a host block
    block,      // a record the host allocated
    feature,    // a feature's record
    component,  // the component object of a block-style command
    text_out,   // a text the entry answers in (a host block the host frees)
    objects,    // an array of objects (host block) the entry may edit, reallocate or empty
    null,       // no object
};

struct Argument {
    ArgumentKind kind = ArgumentKind::null;
    int* response = nullptr;
    int value = 0;
    tag_t tag = NULL_TAG;
    const char* text = nullptr;
    tag_t** tags = nullptr;
    void* block = nullptr;
    Norvik::FEATURE_RECORD* feature = nullptr;
    Norvik::UIFW_Component* component = nullptr;
    char** text_out = nullptr;
    void*** objects = nullptr;  // the host's pointer to the array
};

// A call the entry's declared type does not allow.
struct EntryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How each declared parameter type takes the host's arguments: `accepts`
// says which kinds it takes, `get` gives the value of the declared type and
// `finish` writes back what the entry answered in a converted out-value. A
// declared type with no converter here does not compile into the table.
template <class P, class = void>
struct Parameter;

template <class IntPointer>
struct IntOut {
    static constexpr const char* what = "an int pointer (response, int:N or none)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::response || k == ArgumentKind::null; }
    explicit IntOut(const Argument& a) : out(a.response) {}
    IntPointer get() const { return out; }
    void finish() const {}
    int* out;
};
template <>
struct Parameter<int*> : IntOut<int*> {
    using IntOut::IntOut;
};
template <>
struct Parameter<const int*> : IntOut<const int*> {
    using IntOut::IntOut;
};

// A flag the entry answers in: the host's int holds it, 0 or 1, afterwards.
template <>
struct Parameter<bool*> {
    static constexpr const char* what = "a bool pointer (response, int:N)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::response; }
    explicit Parameter(const Argument& a) : out(a.response), flag(*a.response != 0) {}
    bool* get() { return &flag; }
    void finish() const { *out = flag ? 1 : 0; }
    int* out;
    bool flag;
};

// A flag array the host allocated for the entry (or none), read only.
template <>
struct Parameter<const bool*> {
    static constexpr const char* what = "a flag array (block:NAME or none)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::block || k == ArgumentKind::null; }
    explicit Parameter(const Argument& a) : flags(static_cast<const bool*>(a.block)) {}
    const bool* get() const { return flags; }
    void finish() const {}
    const bool* flags;
};

// An int, a logical, a bool or an option of an enumeration, passed by value.
template <class V>
struct Parameter<V, std::enable_if_t<std::is_same_v<V, int> || std::is_same_v<V, bool> || std::is_enum_v<V>>> {
    static constexpr const char* what = "an int by value (value:N)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::value; }
    explicit Parameter(const Argument& a) : value(static_cast<V>(a.value)) {}
    V get() const { return value; }
    void finish() const {}
    V value;
};

template <>
struct Parameter<tag_t> {
    static constexpr const char* what = "a tag (tag:NAME or a body)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::tag; }
    explicit Parameter(const Argument& a) : tag(a.tag) {}
    tag_t get() const { return tag; }
    void finish() const {}
    tag_t tag;
};

template <>
struct Parameter<const char*> {
    static constexpr const char* what = "a text (text:TEXT or none)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::text || k == ArgumentKind::null; }
    explicit Parameter(const Argument& a) : text(a.text) {}
    const char* get() const { return text; }
    void finish() const {}
    const char* text;
};
// A text the entry may write into: it gets a copy of its own.
template <>
struct Parameter<char*> {
    static constexpr const char* what = "a text (text:TEXT or none)";
    static bool accepts(ArgumentKind k) { return Parameter<const char*>::accepts(k); }
    explicit Parameter(const Argument& a) : copy(a.text ? a.text : ""), null(a.text == nullptr) {}
    char* get() { return null ? nullptr : copy.data(); }
    void finish() const {}
    std::string copy;
    bool null;
};

template <>
struct Parameter<tag_t**> {
    static constexpr const char* what = "a tag array to fill (tags or none)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::tags || k == ArgumentKind::null; }
    explicit Parameter(const Argument& a) : tags(a.tags) {}
    tag_t** get() const { return tags; }
    void finish() const {}
    tag_t** tags;
};

template <>
struct Parameter<Norvik::FEATURE_RECORD*> {
    static constexpr const char* what = "a feature (a feature declared above or none)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::feature || k == ArgumentKind::null; }
    explicit Parameter(const Argument& a) : feature(a.feature) {}
    Norvik::FEATURE_RECORD* get() const { return feature; }
    void finish() const {}
    Norvik::FEATURE_RECORD* feature;
};

// Whether a class is a command's component; a record the library declares
// and the host knows only by name (an incomplete class) is none.
template <class C, class = void>
struct is_component : std::false_type {};
template <class C>
struct is_component<C, std::enable_if_t<(sizeof(C) > 0)>> : std::is_base_of<Norvik::UIFW_Component, C> {};
template <class C>
inline constexpr bool is_component_v = is_component<C>::value;

// A command's component, of the class the entry declares: one of another
// class is refused, never handed over as if it were one.
template <class C>
struct Parameter<C*, std::enable_if_t<is_component_v<C>>> {
    static constexpr const char* what = "a command's component (or none)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::component || k == ArgumentKind::null; }
    explicit Parameter(const Argument& a) : component(dynamic_cast<C*>(a.component)) {
        if (a.component != nullptr && component == nullptr)
            throw EntryError("the command's component is not of the class the entry declares");
    }
    C* get() const { return component; }
    void finish() const {}
    C* component;
};

// A tag array the host filled for the entry, which it may read and write.
template <>
struct Parameter<tag_t*> {
    static constexpr const char* what = "a tag array (block:NAME or none)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::block || k == ArgumentKind::null; }
    explicit Parameter(const Argument& a) : tags(static_cast<tag_t*>(a.block)) {}
    tag_t* get() const { return tags; }
    void finish() const {}
    tag_t* tags;
};

// A tag array the entry only reads: a host block, or the one tag a
// `tag:NAME` word names (an array of that tag alone).
template <>
struct Parameter<const tag_t*> {
    static constexpr const char* what = "a tag array (tag:NAME, block:NAME or none)";
    static bool accepts(ArgumentKind k) {
        return k == ArgumentKind::tag || k == ArgumentKind::block || k == ArgumentKind::null;
    }
    explicit Parameter(const Argument& a)
        : one(a.tag), tags(a.kind == ArgumentKind::tag ? nullptr : static_cast<const tag_t*>(a.block)),
          single(a.kind == ArgumentKind::tag) {}
    const tag_t* get() const { return single ? &one : tags; }
    void finish() const {}
    tag_t one;
    const tag_t* tags;
    bool single;
};

// Any other record: one the host allocated for the entry.
template <class R>
struct Parameter<R*, std::enable_if_t<std::is_class_v<R> && !is_component_v<R> &&
                                      !std::is_same_v<R, Norvik::FEATURE_RECORD>>> {
    static constexpr const char* what = "a record (block:NAME or none)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::block || k == ArgumentKind::null; }
    explicit Parameter(const Argument& a) : record(static_cast<R*>(a.block)) {}
    R* get() const { return record; }
    void finish() const {}
    R* record;
};

// A text the entry answers in: the host's pointer, null until the entry
// writes a host block into it.
template <>
struct Parameter<char**> {
    static constexpr const char* what = "a text to answer in";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::text_out || k == ArgumentKind::null; }
    explicit Parameter(const Argument& a) : out(a.text_out) {}
    char** get() const { return out; }
    void finish() const {}
    char** out;
};

// An array of objects the host allocated, which the entry edits in place
// (reallocating or freeing it) through the pointer it is handed.
template <class O>
struct Parameter<O***, std::enable_if_t<std::is_class_v<O>>> {
    static constexpr const char* what = "an object array (collectors:NAME,... or none)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::objects || k == ArgumentKind::null; }
    explicit Parameter(const Argument& a) : out(reinterpret_cast<O***>(a.objects)) {}
    O*** get() const { return out; }
    void finish() const {}
    O*** out;
};
// An untyped pointer (a button's client data): a block the host allocated,
// or none.
template <>
struct Parameter<void*> {
    static constexpr const char* what = "a pointer (block:NAME or none)";
    static bool accepts(ArgumentKind k) { return k == ArgumentKind::block || k == ArgumentKind::null; }
    explicit Parameter(const Argument& a) : pointer(a.block) {}
    void* get() const { return pointer; }
    void finish() const {}
    void* pointer;
};

// An entry's declared type and the trampoline that calls through it.
struct Signature {
    std::size_t arity;
    bool answers_int;  // the declared result is an int, a logical or a tag
    bool (*accepts)(std::size_t index, ArgumentKind kind);
    const char* (*parameter)(std::size_t index);  // what parameter `index` takes
    // The result as an int (0 for an entry that answers none); the arguments
    // must fit (EntryError when a component is of another class).
    int (*call)(void* entry, const std::vector<Argument>& arguments);
};

template <class F>
struct Trampoline;

template <class R, class... P>
struct Trampoline<R(P...)> {
    static constexpr std::size_t arity = sizeof...(P);
    static constexpr bool answers_int = std::is_integral_v<R> || std::is_enum_v<R>;
    static bool accepts([[maybe_unused]] std::size_t index, [[maybe_unused]] ArgumentKind kind) {
        std::size_t i = 0;
        bool fits = false;
        ((fits = i++ == index ? Parameter<P>::accepts(kind) : fits), ...);
        return fits;
    }
    static const char* parameter([[maybe_unused]] std::size_t index) {
        std::size_t i = 0;
        const char* what = "";
        ((what = i++ == index ? Parameter<P>::what : what), ...);
        return what;
    }
    static int call(void* entry, const std::vector<Argument>& arguments) {
        return call_with(entry, arguments, std::index_sequence_for<P...>{});
    }
    template <std::size_t... I>
    static int call_with(void* entry, [[maybe_unused]] const std::vector<Argument>& arguments,
                         std::index_sequence<I...>) {
        std::tuple<Parameter<P>...> parameters{Parameter<P>(arguments[I])...};
        const auto declared = reinterpret_cast<R (*)(P...)>(entry);
        int answer = 0;
        if constexpr (std::is_void_v<R>) declared(std::get<I>(parameters).get()...);
        else if constexpr (std::is_integral_v<R> || std::is_enum_v<R>)
            answer = static_cast<int>(declared(std::get<I>(parameters).get()...));
        else declared(std::get<I>(parameters).get()...);  // a pointer the host does not read
        (std::get<I>(parameters).finish(), ...);
        return answer;
    }
};

template <class F>
inline constexpr Signature signature_of{Trampoline<F>::arity, Trampoline<F>::answers_int, &Trampoline<F>::accepts,
                                        &Trampoline<F>::parameter, &Trampoline<F>::call};

// One library export and the type it is declared with.
struct EntryRow {
    const char* name;
    const Signature* signature;
    // The linker's name of an entry the library declares with C++ linkage
    // (so that its own callers and weak declarations match it); null for an
    // extern "C" entry, found by its name.
    const char* symbol = nullptr;
};

// Adds rows to the table of known entries at start-up: the host's own rows
// (the library's exports it calls) and a test's rows for the entries of the
// export table it installs.
struct EntryRows {
    EntryRows(std::initializer_list<EntryRow> rows);
};

// The declared type of the export `name`, or null when the host knows none.
const Signature* signature(const std::string& name);
// The name the library's symbol table holds for the export `name`: its
// row's linker name, else `name` itself.
const char* symbol_name(const char* name);

// "" when the export `name` has a known type that takes arguments of these
// kinds, in this order; else what does not fit, for the reader
// ("LAW_SURF_dialog takes 1 argument, not 2", "argument 1 of ... takes ...").
std::string misfit(const std::string& name, const std::vector<ArgumentKind>& kinds);

// Calls the export at `address`, named `name`, through its declared type:
// the entry's result as an int (0 for one that answers none). EntryError,
// before anything is called, when the type is unknown or the arguments do
// not fit.
int call(const std::string& name, void* address, const std::vector<Argument>& arguments);

}  // namespace hx::entry
