// Session keywords of the scripted user: each line queues one user action,
// taken by the next dialog, message box or classic menu that waits.
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "standin/scripted_user.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// Reads "@3" as position 3 and any other word as a label, so a label that itself begins with "@"
// cannot be written here.
ItemRef item_word(const std::string& word) {
    if (!word.empty() && word[0] == '@') {
        char* end = nullptr;
        long v = std::strtol(word.c_str() + 1, &end, 10);
        // The size test is for a bare "@": strtol converts nothing there, returns 0 and leaves end
        // on the terminator, which would pass for position 0.
        if (word.size() < 2 || *end != '\0' || v < 0) throw SessionError("\"" + word + "\" is not an item position");
        return ItemRef(static_cast<int>(v));
    }
    // An empty label would make an ItemRef whose empty() is true, the same as an action with no
    // item.
    if (word.empty()) throw SessionError("an item label must not be empty");
    return ItemRef(word);
}


// Takes the action over from the handler. Handlers call it last, once their words are read, so a
// malformed word throws before anything reaches the queue.
template <typename A>
void queue(std::unique_ptr<A> action, const Line& line) {
    action->origin = line.where();
    user().push(std::move(action));
}

// Peels the optional tails off the end of the line; n counts the words that remain and at last
// covers the objects alone. "select B1 in @2 at-model 1 2 3 answers 6" has 9 arguments: "answers
// 6" leaves 7, "at-model 1 2 3" leaves 3 and "in @2" leaves 1, the object B1. The tests therefore
// run from the last tail to the first.
void select_line(Replay& replay, const Line& line, bool deselect) {
    auto a = std::make_unique<SelectAction>();
    a->deselect = deselect;
    std::size_t n = line.arg_count();
    if (!deselect && n >= 3 && line.arg(n - 2) == "answers") {
        const long long code = line.integer(n - 1);
        if (code < 5 || code > 99) throw SessionError("a pick answers 5 to 99, not " + line.arg(n - 1));
        a->answer = static_cast<int>(code);
        n -= 2;
    }
    if (!deselect && n >= 2 && line.arg(n - 1) == "refused") {
        if (a->answer != 0) throw SessionError("a refused pick gives no answer");
        a->refused = true;
        --n;
    }
    // This bound and the one for "in" let n fall to 0, so a line with tails and no object gets the
    // message for that below.
    if (!deselect && n >= 4 && line.arg(n - 4) == "at-model") {
        for (int k = 0; k < 3; ++k) a->model[k] = line.real(n - 3 + static_cast<std::size_t>(k));
        a->at_model = true;
        n -= 4;
    }
    if (n >= 2 && line.arg(n - 2) == "in") {
        a->item = item_word(line.arg(n - 1));
        n -= 2;
    }
    if (n == 0) throw SessionError("no object to " + line.words[0]);
    if (a->at_model && n != 1) throw SessionError("a pick at a model point takes one object");
    for (std::size_t i = 0; i < n; ++i) a->objects.push_back(tag_word(replay, line.arg(i)));
    queue(std::move(a), line);
}

// Constructing this object at load puts the keyword in the registry. The two numbers bound the
// argument count and parse_file enforces them, so the handler may take the item and one value as
// present.
const KeywordRegistrar set_kw{{
    "set", "set ITEM VALUE [VALUE]...", 2, 64,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<SetAction>();
        a->item = item_word(line.arg(0));
        // More values drag a scale's slider through them; it is released at the last.
        for (std::size_t i = 1; i + 1 < line.arg_count(); ++i) a->dragged.push_back(line.arg(i));
        // For "set @2 1 5 9" the loop has stored 1 and 5 and this takes 9; with one value dragged
        // stays empty.
        a->text = line.arg(line.arg_count() - 1);
        queue(std::move(a), line);
    },
}};

const KeywordRegistrar press_kw{{
    "press", "press ITEM|OK|Apply|Back|Cancel [BUTTON | at X Y]", 1, 4,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<PressAction>();
        a->item = item_word(line.arg(0));
        if (line.arg_count() == 4 && line.arg(1) == "at") {
            const long long x = line.integer(2), y = line.integer(3);
            if (x < 0 || y < 0 || x > 100000 || y > 100000) throw SessionError("pixel " + line.arg(2) + " " + line.arg(3) + " is out of range");
            a->at = true;
            a->x = static_cast<int>(x);
            a->y = static_cast<int>(y);
        } else if (line.arg_count() == 3 || line.arg_count() == 4) {
            throw SessionError("press takes a button, or at X Y");
        } else if (line.arg_count() == 2) {
            long long b = line.integer(1);
            if (b < 0 || b > 1000) throw SessionError("button " + line.arg(1) + " is out of range");
            a->button = static_cast<int>(b);
        }
        queue(std::move(a), line);
    },
}};

const KeywordRegistrar choose_kw{{
    "choose", "choose ENTRY (classic menu) | choose ITEM ENTRY... | choose ITEM ENTRY double-click", 1, 64,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<ChooseAction>();
        if (line.arg_count() == 1) {
            a->entries.push_back(line.arg(0));
        } else {
            a->item = item_word(line.arg(0));
            std::size_t end = line.arg_count();
            // "double-click" is a flag only as the third of three arguments; in "choose @1 A B
            // double-click" it is one more entry label.
            if (line.arg_count() == 3 && line.arg(2) == "double-click") {
                a->double_click = true;
                end = 2;
            }
            for (std::size_t i = 1; i < end; ++i) a->entries.push_back(line.arg(i));
        }
        queue(std::move(a), line);
    },
}};

const KeywordRegistrar select_kw{{
    "select", "select TAG... [in ITEM] [at-model X Y Z] [refused | answers N]", 1, 256,
    [](Replay& replay, const Line& line) { select_line(replay, line, false); },
}};

// Shares select_line, but with deselect set only the "in ITEM" tail is recognised; a word such as
// "refused" is then looked up as an object.
const KeywordRegistrar deselect_kw{{
    "deselect", "deselect TAG... [in ITEM]", 1, 256,
    [](Replay& replay, const Line& line) { select_line(replay, line, true); },
}};

const KeywordRegistrar answer_kw{{
    "answer", "answer CODE", 1, 1,
    [](Replay&, const Line& line) {
        long long code = line.integer(0);
        // A coarse bound only: which answers exist depends on the UI that waits when the action is
        // taken, and is not known here.
        if (code < 1 || code > 100000) throw SessionError("answer " + line.arg(0) + " is out of range (1 and up)");
        auto a = std::make_unique<AnswerAction>();
        a->code = static_cast<int>(code);
        queue(std::move(a), line);
    },
}};

const KeywordRegistrar type_kw{{
    "type", "type VALUE...", 1, 64,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<TypeAction>();
        for (std::size_t i = 0; i < line.arg_count(); ++i) a->values.push_back(line.arg(i));
        queue(std::move(a), line);
    },
}};

const KeywordRegistrar enter_kw{{
    "enter", "enter", 0, 0,
    [](Replay&, const Line& line) { queue(std::make_unique<EnterAction>(), line); },
}};

const KeywordRegistrar undo_button_kw{{
    "undo-button", "undo-button", 0, 0,
    [](Replay&, const Line& line) { queue(std::make_unique<UndoButtonAction>(), line); },
}};

const KeywordRegistrar accelerator_kw{{
    "accelerator", "accelerator KEY", 1, 1,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<AcceleratorAction>();
        a->key = static_cast<int>(line.integer(0));
        queue(std::move(a), line);
    },
}};

const KeywordRegistrar position_kw{{
    "position", "position X Y Z", 3, 3,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<PositionAction>();
        for (std::size_t i = 0; i < 3; ++i) a->position[i] = line.real(i);
        queue(std::move(a), line);
    },
}};

const KeywordRegistrar vector_kw{{
    "vector", "vector X Y Z", 3, 3,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<VectorAction>();
        for (std::size_t i = 0; i < 3; ++i) a->vector[i] = line.real(i);
        queue(std::move(a), line);
    },
}};

const KeywordRegistrar plane_kw{{
    "plane", "plane NX NY NZ PX PY PZ", 6, 6,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<PlaneAction>();
        // "plane 0 0 1 10 20 5" gives the normal (0, 0, 1) and the point (10, 20, 5); the
        // components are passed on as typed.
        for (std::size_t i = 0; i < 3; ++i) a->normal[i] = line.real(i);
        for (std::size_t i = 0; i < 3; ++i) a->point[i] = line.real(i + 3);
        queue(std::move(a), line);
    },
}};

}  // namespace

// Digits are tested first, so a name made up of digits alone cannot be reached here.
std::uint32_t tag_word(const Replay& replay, const std::string& word) {
    // A tag is written in decimal digits; anything else is a name.
    if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
        errno = 0;
        // No sign can get here; strtoull would accept "-1" and wrap it round to a huge value.
        const unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
        if (v == 0 || errno == ERANGE || v > std::numeric_limits<tag_t>::max())
            throw SessionError("\"" + word + "\" is not an object tag");
        return static_cast<tag_t>(v);
    }
    // Bodies and features the model keywords made are objects a user picks too.
    for (const char* kind : {"body", "feature"})
        if (replay.has(word) && replay.kind_of(word) == kind) return static_cast<tag_t>(replay.lookup(word, kind));
    // Also the source of the errors: an unknown name, or one bound to another kind, makes lookup
    // throw.
    return static_cast<tag_t>(replay.lookup(word, "tag"));
}

}  // namespace hx::session
