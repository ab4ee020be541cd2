// How every host function of the stand-in begins: one HostCall, which
// journals the call, counts it for fault injection and applies what the test
// programmed (a return value, out-values, an error code or a host exception).
//
// A recorded host function is one line:
//   int JQ_BODY_ask_faces(tag_t body, int* n, tag_t** faces) {
//       return hx::recorded<int>(HX_CALL_SITE(__func__), body, n, faces);
//   }
// A stateful one starts with a HostCall and honours what was programmed:
//   hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
//   if (call.programmed()) return call.result<int>();
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "standin/journal.h"
#include "standin/real_text.h"

namespace hx {

// What a host function does on a programmed call.
struct Answer {
    std::optional<long long> result;  // returned by functions with an integer, enum, tag or bool result
    std::optional<double> real_result;  // returned by functions with a double result
    std::map<int, double> outs;  // written through arithmetic pointer arguments, by 0-based index
    std::optional<int> throw_code;  // throw Norvik::Error::Exception with this code instead
    std::function<void()> effect;  // side effect run when the call is answered (a test's hook)
    // An injected failure in return form: the function answers what the
    // fault table gives (failure_answer); `result` holds it for an int result.
    bool injected_failure = false;
    int fault_code = 0;
};

// Fluent programming of an Answer: hx::program("X").returns(6).out(1, 2.5);
class Programmer {
public:
    explicit Programmer(Answer& answer) : answer_(answer) {}
    Programmer& returns(long long value) { answer_.result = value; return *this; }
    Programmer& returns_real(double value) { answer_.real_result = value; return *this; }
    Programmer& out(int arg_index, double value) { answer_.outs[arg_index] = value; return *this; }
    // The out-parameter by the name the function declares (ParameterNames);
    // throws std::invalid_argument for a name it does not declare.
    Programmer& out(const std::string& function, const std::string& parameter, double value);
    Programmer& throws(int code) { answer_.throw_code = code; return *this; }
    Programmer& does(std::function<void()> effect) { answer_.effect = std::move(effect); return *this; }

private:
    Answer& answer_;
};

// The parameter names of a host function, declared beside its definition, so
// that tests and sessions can program its out-values by name:
//   const hx::ParameterNames face_of_fref{"FREF_ask_face_of_fref_1", {"fref", "which", "target", "face"}};
struct ParameterNames {
    ParameterNames(const char* function, std::vector<std::string> names);
};
// The 0-based position of the named parameter of `function`, or -1 when the
// function declares no such name.
int parameter_position(const std::string& function, const std::string& name);

// Every later call of `function` answers this way until reset or reprogrammed.
Programmer program(const std::string& function);
// Only the next call answers this way; several queue in order and go before
// the standing answer.
Programmer program_next(const std::string& function);
void clear_program(const std::string& function);

enum class FailMode { return_code, throw_exception };

// Fault injection. Counting starts at the call to these functions: n = 1 is
// the next call. A fault fires once. In return form the function answers
// what the fault table gives (failure_answer). A function without a result
// cannot answer a failure: a return-form fault by name that comes due on
// one is refused (take_refused_fault), and a return-form fault on the n-th
// host call of any function fires at the first call from the n-th on that
// has a result.
void fail_nth_call(const std::string& function, int n, int code, FailMode mode = FailMode::return_code);
void fail_nth_host_call(int n, int code, FailMode mode = FailMode::return_code);
void fail_nth_allocation(int n);
// Drops every fault not fired yet.
void disarm_faults();
// While one lives, host calls and allocations are not counted among every
// host call or allocation, and no fault on the n-th of those fires on them
// (a fault by a function's name still does). For what a session line does
// to the host directly, as the designer or the host itself would, with no
// library code running: the sweep fails the calls the library makes.
class FaultsSuspended {
public:
    explicit FaultsSuspended(bool suspend = true);  // false: suspends nothing
    ~FaultsSuspended();
    FaultsSuspended(const FaultsSuspended&) = delete;
    FaultsSuspended& operator=(const FaultsSuspended&) = delete;

private:
    bool suspend_;
};
// Lifts FaultsSuspended while the host runs library code it calls back (an
// undo's callbacks during the designer's undo): the library's calls are
// fault points again.
class FaultsResumed {
public:
    FaultsResumed();
    ~FaultsResumed();
    FaultsResumed(const FaultsResumed&) = delete;
    FaultsResumed& operator=(const FaultsResumed&) = delete;

private:
    int suspended_;
};
// Why the last return-form fault by name was refused since the last take
// ("fail-call F 1 1 return: F has no result ..."), or nothing.
std::optional<std::string> take_refused_fault();

// The fault table: what a host function answers when a fault in return form
// comes due on it. By its result as the function is defined: an `int` is a
// status (the fault's code), a `logical` false, a tag the null tag, a
// pointer null, any other 0; `void` answers nothing (the fault is refused).
// A function whose result the default rule reads wrongly declares its
// answer beside its definition:
//   AnswersOnFailure  an int that is a value, not a status (a count, a kind,
//                     an index): the answer, never a valid value of it
//   RaisesOnFailure   a result that is no status, failing only by raising
//   GivesBack         (standin/gives_back.h) takes a thing back and cannot fail
//
// A host function whose result is no status: it answers 0 and reports a
// failure only by raising. A fault in return form on it raises instead, as
// the host would; declared beside the function:
//   const hx::RaisesOnFailure items_raise{"mtVaAddItems"};
struct RaisesOnFailure {
    explicit RaisesOnFailure(const char* function);
};
// A host function whose int result is a value: a fault in return form
// answers `answer`, what the host answers when it fails; declared beside
// the function:
//   const hx::AnswersOnFailure kind_fails{"MT_ask_component_type", 0};
struct AnswersOnFailure {
    AnswersOnFailure(const char* function, long long answer);
};

// How many host calls (allocations excluded) and allocations were made since reset.
long long host_call_count();
long long allocation_count();

// A text in double quotes, as the journal shows texts. (Built by appending:
// the compiler's overlap check misfires on "\"" + text + "\"" at -O3.)
inline std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return out;
}

// Renders an argument for the journal. Specialise for a host record type to
// show more than "ptr".
template <typename T, typename Enable = void>
struct ArgText {
    static std::string render(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else if constexpr (std::is_enum_v<T>) {
            return std::to_string(static_cast<long long>(value));
        } else if constexpr (std::is_integral_v<T>) {
            return std::to_string(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            return hx::real_text(static_cast<double>(value));
        } else if constexpr (std::is_same_v<T, const char*>) {
            return value ? hx::quoted(value) : "null";
        } else if constexpr (std::is_same_v<T, std::string>) {
            return hx::quoted(value);
        } else if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_pointer_t<T>;
            if (value == nullptr) return "null";
            if constexpr (std::is_arithmetic_v<Pointee> && !std::is_const_v<Pointee>) return "&out";
            return "ptr";
        } else {
            return "?";
        }
    }
};

// Reals a host function takes by pointer (a point, a vector), shown by value
// in the journal: [1, 0, 0]. Passed to HostCall in the pointer's place.
template <int N>
struct RealsArg {
    const double* values;
};
template <int N>
struct ArgText<RealsArg<N>> {
    static std::string render(const RealsArg<N>& a) {
        if (a.values == nullptr) return "null";
        std::string out = "[";
        for (int i = 0; i < N; ++i) out += (i ? ", " : "") + ArgText<double>::render(a.values[i]);
        return out + "]";
    }
};
// Tags a host function takes as an array and a count, shown by value.
struct TagsArg {
    const std::uint32_t* tags;
    int count;
};
template <>
struct ArgText<TagsArg> {
    static std::string render(const TagsArg& a) {
        if (a.tags == nullptr) return "null";
        std::string out = "[";
        for (int i = 0; i < a.count; ++i) out += (i ? ", " : "") + std::to_string(a.tags[i]);
        return out + "]";
    }
};

// A record the library hands to the host, written field by field for the
// journal: {edit=1, type=0, bodies=[40, 41], factors=["2.5", ""]}. Reals as
// "%.10g", texts quoted, arrays in brackets; `expect call` matches on it.
class FieldText {
public:
    template <typename T>
    FieldText& field(std::string_view name, const T& value) {
        return raw(name, ArgText<T>::render(value));
    }
    FieldText& field(std::string_view name, std::string_view text) { return raw(name, hx::quoted(text)); }
    template <typename T>
    FieldText& array(std::string_view name, const T* values, int count) {
        std::string list = "[";
        for (int i = 0; values != nullptr && i < count; ++i)
            list += (i ? ", " : "") + ArgText<T>::render(values[i]);
        return raw(name, list + "]");
    }
    std::string text() const { return "{" + out_ + "}"; }
    // A field written already (a list of texts, a nested record).
    FieldText& raw(std::string_view name, const std::string& value) {
        if (!out_.empty()) out_ += ", ";
        out_.append(name).append("=").append(value);
        return *this;
    }

private:
    std::string out_;
};

template <typename... Args>
std::vector<std::string> render_args(const Args&... args) {
    return {ArgText<std::decay_t<Args>>::render(args)...};
}

// Renders the arguments into `out`, reusing its texts' room.
template <typename... Args>
void render_args_into(std::vector<std::string>& out, const Args&... args) {
    out.resize(sizeof...(Args));
    [[maybe_unused]] std::size_t i = 0;
    ((out[i++] = ArgText<std::decay_t<Args>>::render(args)), ...);
}

// The vector a host call renders its arguments into: the process's one,
// reused from call to call, or a vector of its own for a call made while
// another is being journaled (a programmed effect's host calls).
class RenderedArgs {
public:
    RenderedArgs();
    ~RenderedArgs();
    RenderedArgs(const RenderedArgs&) = delete;
    RenderedArgs& operator=(const RenderedArgs&) = delete;
    std::vector<std::string>& texts() { return *texts_; }

private:
    std::vector<std::string>* texts_;
    std::vector<std::string> own_;
    bool borrowed_ = false;
};

// The result of a host function as its definition spells it, read from the
// first call's CallSite: what the fault table's default rule goes by.
enum class FunctionResult {
    unread,   // not called yet
    unknown,  // called from a helper whose signature is another function's: by C++ type
    none,     // void
    status,   // int
    logical,  // logical (an int that is true or false)
    value,    // anything else: a tag, a pointer, a real, an enum, ...
};

// Where a host call is made: the host function's name and the signature of
// the function the call is written in (its result is what the fault table
// goes by). A call site names the function through HX_CALL_SITE, which adds
// the signature as the compiler spells it:
//   hx::HostCall call(HX_CALL_SITE(__func__), mark);
struct FunctionSlot;
// The slot a call site found last, and for which name: a site calls one
// function, or a few by a name chosen at run time.
struct SiteSlot {
    const char* name = nullptr;
    FunctionSlot* slot = nullptr;
};
struct CallSite {
    const char* name;
    const char* signature;
    SiteSlot* found = nullptr;  // the site's own, kept for the process
};
#define HX_CALL_SITE(name)                                                                                           \
    (::hx::CallSite{(name), __PRETTY_FUNCTION__, [] {                                                               \
                        static ::hx::SiteSlot found;                                                                \
                        return &found;                                                                              \
                    }()})

// What the stand-in keeps of one host function: its name, its calls since
// reset, what a test programmed and its row of the fault table (read from
// its definition or declared: GivesBack, RaisesOnFailure, AnswersOnFailure).
// A host call finds its slot by name once.
struct FunctionSlot {
    std::string name;
    EntryName journal_name;  // the same text, as its journal entries name it
    long long calls = 0;
    std::optional<Answer> standing;
    std::deque<Answer> queued;
    FunctionResult result = FunctionResult::unread;
    bool gives_back = false;
    // Gives back only in the mode its rendered arguments name (a mode of the
    // function, or a state the host cannot fail in), else always when
    // gives_back is set.
    std::function<bool(const std::vector<std::string>& args)> gives_back_when;
    bool raises_on_failure = false;
    std::optional<long long> answer_on_failure;
};
// The fault table's routine: what the function of `slot` answers when a
// fault in return form with `code` comes due on it; `int_result` tells
// whether its C++ result type is int (a `logical` is one too).
long long failure_answer(const FunctionSlot& slot, int code, bool int_result);
// What a definition's signature says of its result, for the function `name`;
// unknown when the signature is of another function.
FunctionResult result_of_signature(std::string_view signature, std::string_view name);
struct SlotNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
// The slot of `function`, made on first use.
FunctionSlot& function_slot(std::string_view function);
// The slot of the site's function: the one the site found last when the
// name is the same (slots are never erased, a reset empties them), else
// looked up by name.
FunctionSlot& function_slot(const CallSite& site);

class HostCall {
public:
    enum class Journaling { journal, quiet };

    // Journals the call and applies the programmed answer or a due fault. A
    // programmed or injected exception is thrown from here.
    template <typename... Args>
    HostCall(CallSite site, const Args&... args) : slot_(&function_slot(site)) {
        learn_result(site);
        {
            RenderedArgs rendered;
            render_args_into(rendered.texts(), args...);
            begin(Journaling::journal, rendered.texts());
        }
        if (answer_) (write_out(args, arg_index_++), ...);
    }

    // Counted and fault-injectable, but not journaled (the allocator).
    static HostCall quiet(const char* name) {
        static SiteSlot found;  // the allocator's few names: found again by address
        return HostCall(CallSite{name, "", &found}, Journaling::quiet);
    }

    const std::string& name() const { return slot_->name; }
    // The answer that applies to this call, or null when the function should
    // do what it normally does.
    const Answer* programmed() const { return answer_ ? &*answer_ : nullptr; }

    template <typename R>
    R result(R normal = R{}) const {
        if (!answer_) return normal;
        if (answer_->injected_failure) {
            if constexpr (std::is_pointer_v<R>) return nullptr;
            else return static_cast<R>(failure_answer(*slot_, answer_->fault_code, std::is_same_v<R, int>));
        }
        if constexpr (std::is_floating_point_v<R>) {
            if (answer_->real_result) return static_cast<R>(*answer_->real_result);
            if (answer_->result) return static_cast<R>(*answer_->result);
        } else if constexpr (std::is_integral_v<R> || std::is_enum_v<R>) {
            if (answer_->result) return static_cast<R>(*answer_->result);
        }
        return normal;
    }

private:
    HostCall(const CallSite& site, Journaling journaling) : slot_(&function_slot(site)) { begin(journaling, no_args()); }
    static const std::vector<std::string>& no_args();
    void learn_result(const CallSite& site) {
        if (slot_->result == FunctionResult::unread)
            slot_->result = result_of_signature(site.signature, slot_->name);
    }
    // Reads `args` only until the call is journaled (a programmed effect may
    // make host calls after that).
    void begin(Journaling journaling, const std::vector<std::string>& args);

    template <typename T>
    void write_out(const T& arg, int index) {
        if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_pointer_t<T>;
            if constexpr (std::is_arithmetic_v<Pointee> && !std::is_const_v<Pointee>) {
                auto it = answer_->outs.find(index);
                if (it != answer_->outs.end() && arg != nullptr) *arg = static_cast<Pointee>(it->second);
            }
        }
    }

    FunctionSlot* slot_;
    std::optional<Answer> answer_;
    int arg_index_ = 0;
};

// The whole body of a recorded host function: journal, then answer what was
// programmed or a neutral default (0, null, false).
template <typename R, typename... Args>
R recorded(CallSite site, const Args&... args) {
    HostCall call(site, args...);
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_pointer_v<R>) {
        return nullptr;
    } else {
        return call.template result<R>();
    }
}

}  // namespace hx
