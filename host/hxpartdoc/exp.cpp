/*
 * Keeps the named expressions of all parts in one logged table and evaluates them, resolving names
 * inside the expression's own part. A new or edited formula is split, tried out by validate and
 * then written by store, so a refused text leaves the table as it was. Beside the table stands an
 * index of names and mentions, tied to it by a revision number; it answers lookups and dependency
 * questions and is rebuilt when the numbers differ. The EXP_ entries record the host call, let a
 * programmed result answer first where they support one, and then use these helpers.
 */
#include "hxpartdoc/exp.h"
#include "hxpartdoc/exp_walk.h"
#include "hxpartdoc/exp_wide.h"
#include "hxpartdoc/unit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hxcore/sm.h"
#include "hxcore/sm_texts.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_names.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"
#include "standin/session.h"

namespace {

// One row of the table, kept under its tag. Names are unique within a part, and the formula is the
// text after the first "=", with its blanks kept.
struct Expression {
    tag_t tag = NULL_TAG;
    tag_t part = NULL_TAG;
    std::string name;
    std::string formula;
    int unit_type = EXP_UNITLESS;
    bool constant = false;
    bool system = false;  // a system expression under a name the host chose: cleaned up once unused
    hx::exp::Flags flags;
};

// Where a part's names are and which of its rows mention each: a change of
// one expression then checks only what can see it, and a name is found
// without a walk of every expression of the session.
struct NameIndex {
    using Key = std::pair<tag_t, std::string>;  // part, name
    // All ones marks an index that was never built, so the first name_index() fills it. The index
    // counts as good while this equals the table's revision.
    std::uint64_t revision = ~std::uint64_t{0};  // of the table it describes
    std::map<Key, tag_t> by_name;
    // Holds what formulas mention, which can be more than evaluation asks for. A set that runs
    // empty is erased, so a missing key means no mention.
    std::map<Key, std::set<tag_t>> mentioned_by;
    // The way back from a row to its keys in mentioned_by, so a row can be dropped without
    // scanning its formula again.
    std::map<tag_t, std::vector<std::string>> mentions;  // the names each row mentions
    // Per part, a number below which every host-chosen name "p<n>" is taken:
    // the next one is looked for from there, not from p0 at each creation.
    std::map<tag_t, int> taken_below;
};

struct ExpState {
    hx::model::LoggedTable<Expression> table;
    NameIndex index;
};

// A function-local static, so it exists whenever a registrar or other start-up code first asks for
// it.
ExpState& exp_state() {
    static ExpState s;
    return s;
}

// Table and index are cleared together. The fresh index has the never-built revision, so no tag
// from before the reset can be found through it.
const hx::StateRegistrar reset_expressions{"expressions", [] {
    exp_state().table.clear();
    exp_state().index = NameIndex{};
}};

// While a change is validated, the changed expression stands in for its row.
const Expression* trial = nullptr;

// Looks up a row by tag, with the trial in front, so during validation an evaluation sees the
// changed formula although nothing is stored yet. The pointer leads into the table or to the
// trial: copy what is needed before the row is changed or removed.
const Expression* find(tag_t exp) {
    if (trial && trial->tag == exp) return trial;
    return exp_state().table.find(exp);
}

// Walks a formula piece by piece, telling which pieces are names: words of
// letters, digits and "_" that are not numbers, not inside quotes and not
// followed by "(" (a function). Evaluation stops at its first error, so these
// are all the names it can ever look up, and perhaps more.
void scan_formula(const std::string& formula, const std::function<void(const std::string& piece, bool name)>& visit) {
    // The pieces joined in order give back the formula exactly, which renamed_in relies on. For
    // "2*w+sin(a)" they are 2, *, w, +, sin, (, a and ), of which w and a are reported as names.
    std::size_t i = 0;
    const auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < formula.size()) {
        const char c = formula[i];
        if (c == '"') {
            std::size_t end = i + 1;
            while (end < formula.size() && formula[end] != '"') end += formula[end] == '\\' ? 2 : 1;
            // A backslash steps over two characters and may jump past the end, and a text without
            // a closing quote runs to the end as well; the bound covers both.
            end = std::min(end + 1, formula.size());
            visit(formula.substr(i, end - i), false);
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            // A number, with its exponent ("1e3" holds no name "e3").
            std::size_t end = i;
            while (end < formula.size() && (std::isdigit(static_cast<unsigned char>(formula[end])) || formula[end] == '.')) ++end;
            // The exponent is taken along when a digit follows it, after an optional sign. "1e3"
            // and "1e-3" are one piece, while "1e" gives the number 1 and then the name e.
            if (end < formula.size() && (formula[end] == 'e' || formula[end] == 'E')) {
                std::size_t exp = end + 1;
                if (exp < formula.size() && (formula[exp] == '+' || formula[exp] == '-')) ++exp;
                if (exp < formula.size() && std::isdigit(static_cast<unsigned char>(formula[exp]))) {
                    end = exp;
                    while (end < formula.size() && std::isdigit(static_cast<unsigned char>(formula[end]))) ++end;
                }
            }
            visit(formula.substr(i, end - i), false);
            i = end;
        } else if (is_word(c)) {
            std::size_t end = i;
            while (end < formula.size() && is_word(formula[end])) ++end;
            // Blanks may stand between a function and its bracket, so sin is still a function in
            // "sin (a)".
            std::size_t next = formula.find_first_not_of(" \t", end);
            const bool function = next != std::string::npos && formula[next] == '(';
            visit(formula.substr(i, end - i), !function);
            i = end;
        } else {
            visit(std::string(1, c), false);
            ++i;
        }
    }
}

// Each name is listed once, in the order of first use, so the index handles a name once per row
// however often the formula repeats it.
std::vector<std::string> names_mentioned(const std::string& formula) {
    std::vector<std::string> names;
    scan_formula(formula, [&names](const std::string& piece, bool name) {
        if (name && std::find(names.begin(), names.end(), piece) == names.end()) names.push_back(piece);
    });
    return names;
}

// The formula with every use of the name `from` written `to`.
std::string renamed_in(const std::string& formula, const std::string& from, const std::string& to) {
    // Whole pieces are compared, so renaming w to width turns "w*2+w2" into "width*2+w2" and
    // leaves quoted text and function names alone.
    std::string out;
    scan_formula(formula, [&](const std::string& piece, bool name) { out += name && piece == from ? to : piece; });
    return out;
}

// Enters a row under its name and under each name its formula mentions. A row that is already
// indexed must be dropped first: its list of mentions is overwritten here, and old entries in
// mentioned_by would stay behind with nothing leading to them.
void add_to_index(NameIndex& index, const Expression& e) {
    index.by_name.emplace(NameIndex::Key{e.part, e.name}, e.tag);  // rows in tag order: the first stays
    std::vector<std::string>& names = index.mentions[e.tag];
    names = names_mentioned(e.formula);
    for (const std::string& n : names) index.mentioned_by[{e.part, n}].insert(e.tag);
}

// n for a name the host chooses ("p" and n in decimal), else -1.
int generated_number(const std::string& name) {
    int n = -1;
    if (name.size() < 2 || name[0] != 'p') return -1;
    // The number must use up the whole rest, and writing it back must give the same name. "p7"
    // gives 7; "p07" also reads as 7 but is written "p7", so it is refused, as are "p7a" and a
    // number too large for an int.
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (error != std::errc{} || end != name.data() + name.size() || "p" + std::to_string(n) != name) return -1;
    return n;
}

// Takes a row out again. It must be given the row as stored before the change, because the old
// name leads to the entry to erase.
void drop_from_index(NameIndex& index, const Expression& e) {
    // The name entry is erased if it belongs to this row; were a name doubled, another row could
    // hold it.
    if (auto it = index.by_name.find({e.part, e.name}); it != index.by_name.end() && it->second == e.tag) {
        index.by_name.erase(it);
        // A host-chosen name set free: the next creation may take it again.
        if (const int n = generated_number(e.name); n >= 0)
            if (auto below = index.taken_below.find(e.part); below != index.taken_below.end() && n < below->second)
                below->second = n;
    }
    if (auto it = index.mentions.find(e.tag); it != index.mentions.end()) {
        for (const std::string& n : it->second)
            if (auto users = index.mentioned_by.find({e.part, n}); users != index.mentioned_by.end()) {
                users->second.erase(e.tag);
                if (users->second.empty()) index.mentioned_by.erase(users);
            }
        index.mentions.erase(it);
    }
}

// The index of the table as it stands: kept in step by the changes made
// here, built again after any other (an undo, a reset).
const NameIndex& name_index() {
    ExpState& st = exp_state();
    // A difference means the table changed by a way other than store, remove or change_flags.
    // Starting from an empty index also forgets taken_below, so the search for a free name begins
    // at p0 again.
    if (st.index.revision != st.table.revision()) {
        st.index = NameIndex{};
        for (auto& [tag, e] : st.table.rows()) add_to_index(st.index, e);
        st.index.revision = st.table.revision();
    }
    return st.index;
}

// Every change of a row goes through these two, which keep the index in step.
void store(const Expression& e, const std::string& what) {
    ExpState& st = exp_state();
    // Asked before the table changes, because the change moves the revision. An index already out
    // of step is left alone and rebuilt at the next lookup; adopting the new revision for it would
    // pass old contents off as current.
    const bool in_step = st.index.revision == st.table.revision();
    if (in_step) {
        if (const Expression* before = st.table.find(e.tag)) drop_from_index(st.index, *before);
        add_to_index(st.index, e);
    }
    st.table.put(e.tag, e, what);
    if (in_step) st.index.revision = st.table.revision();
}

void remove(tag_t exp, const std::string& what) {
    ExpState& st = exp_state();
    const bool in_step = st.index.revision == st.table.revision();
    // The index entry is dropped while the row still exists, since erasing the row ends what
    // before points to.
    if (const Expression* before = st.table.find(exp); before && in_step) drop_from_index(st.index, *before);
    st.table.erase(exp, what);
    if (in_step) st.index.revision = st.table.revision();
}

// A change of flags leaves names and formulas, so the index stays good.
bool change_flags(tag_t exp, const std::function<void(Expression&)>& edit, const std::string& what) {
    ExpState& st = exp_state();
    const bool in_step = st.index.revision == st.table.revision();
    const bool changed = st.table.change(exp, edit, what);
    // The new revision is adopted without touching the index, so edit must not alter the tag,
    // part, name or formula of the row.
    if (in_step) st.index.revision = st.table.revision();
    return changed;
}

// Finds an expression of the part by name, or NULL_TAG. During validation the trial is found under
// its own name first, even when it is new and in no index.
tag_t find_by_name(tag_t part, const std::string& name) {
    if (trial && trial->part == part && trial->name == name) return trial->tag;
    const NameIndex& index = name_index();
    auto it = index.by_name.find({part, name});
    // A stored row that the trial replaces must not be found under its stored name, which may
    // differ from the trial's.
    if (it == index.by_name.end() || (trial && trial->tag == it->second)) return NULL_TAG;
    return it->second;
}

// The rows of `part` whose formulas mention the name, in tag order: all that
// use it, and perhaps a few more.
std::set<tag_t> mentioning(tag_t part, const std::string& name) {
    const NameIndex& index = name_index();
    auto users = index.mentioned_by.find({part, name});
    return users == index.mentioned_by.end() ? std::set<tag_t>{} : users->second;
}

// The rows of `part` whose value can depend on the name: those that mention
// it, and those that mention one of them, and so on; in tag order.
std::set<tag_t> dependents_of(tag_t part, const std::string& name) {
    // Spreads from name to name: with b=a+1 and c=b*2, the name a finds b, and b then finds c. A
    // row's name is queued on first sight and not again, so the walk ends even if formulas refer
    // to each other in a ring.
    const NameIndex& index = name_index();
    std::set<tag_t> found;
    std::vector<std::string> names{name};
    while (!names.empty()) {
        auto users = index.mentioned_by.find({part, names.back()});
        names.pop_back();
        if (users == index.mentioned_by.end()) continue;
        for (tag_t user : users->second)
            if (found.insert(user).second) names.push_back(exp_state().table.find(user)->name);
    }
    return found;
}

std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    auto e = s.find_last_not_of(" \t");
    // A text of nothing but blanks gives an empty string; substr would throw on the npos start.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A string formula is a text in double quotes (\" inside for a quote).
bool is_string_formula(const std::string& formula) {
    // Looks at the outer quotes alone: "a"b" passes here and is refused later by string_value_in.
    // One lone quote character is too short to be a text.
    const std::string t = trimmed(formula);
    return t.size() >= 2 && t.front() == '"' && t.back() == '"';
}

// The text of a string formula: a quoted literal, or the name of a string
// expression of the part.
int string_value_in(tag_t part, const std::string& formula, std::set<tag_t>& visiting, std::string* value) {
    const std::string t = trimmed(formula);
    if (is_string_formula(t)) {
        std::string out;
        for (std::size_t i = 1; i + 1 < t.size(); ++i) {
            // The bound keeps the closing quote from being taken as escaped. In "a\"b" the
            // backslash is skipped and the value is a"b; in "a\" the backslash is the last
            // character of the text and stays.
            if (t[i] == '\\' && i + 2 < t.size() && t[i + 1] == '"') ++i;
            else if (t[i] == '"') return EXP_ERR_SYNTAX;
            out += t[i];
        }
        if (value) *value = out;
        return 0;
    }
    const tag_t ref = find_by_name(part, t);
    // An unquoted text that names nothing is told apart by its form: a well-formed name is
    // unknown, and anything else is of the wrong type for a string.
    if (ref == NULL_TAG) return hx::exp::is_valid_name(t) ? EXP_ERR_UNKNOWN_NAME : EXP_ERR_TYPE;
    // A reference can lead to a quoted text or to another lone name, which is followed in turn.
    // Another kind of formula is a number and ends the chain here.
    if (!is_string_formula(find(ref)->formula) && !hx::exp::is_valid_name(trimmed(find(ref)->formula))) return EXP_ERR_TYPE;
    if (visiting.size() > static_cast<std::size_t>(hx::exp::kMaxDepth)) return EXP_ERR_TOO_DEEP;
    // A tag already on the chain is a ring, as with a=b and b=a. The depth limit alone would not
    // end it, because the set stops growing once the tags repeat.
    if (!visiting.insert(ref).second) return EXP_ERR_CYCLE;
    int status = string_value_in(part, find(ref)->formula, visiting, value);
    visiting.erase(ref);
    return status;
}

// Evaluates `formula` in `part`, resolving names through the part's
// expressions. `visiting` holds the expressions being evaluated above this
// one: meeting one again is a cycle.
int evaluate_in(tag_t part, const std::string& formula, std::set<tag_t>& visiting, double* value) {
    // The size of the set serves as the depth, since each level down adds one tag.
    if (visiting.size() > static_cast<std::size_t>(hx::exp::kMaxDepth)) return EXP_ERR_TOO_DEEP;
    if (is_string_formula(formula)) return EXP_ERR_TYPE;
    hx::exp::Lookup lookup = [&](const std::string& name, double* v) -> int {
        tag_t ref = find_by_name(part, name);
        if (ref == NULL_TAG) return EXP_ERR_UNKNOWN_NAME;
        if (is_string_formula(find(ref)->formula)) return EXP_ERR_TYPE;
        if (!visiting.insert(ref).second) return EXP_ERR_CYCLE;
        int status = evaluate_in(part, find(ref)->formula, visiting, v);
        // Taken out on the way back, so the set holds the way down and not what was visited
        // before. In "w*w" the second w can then be inserted again instead of counting as a cycle.
        visiting.erase(ref);
        return status;
    };
    return hx::exp::evaluate(formula, lookup, value);
}

// The expression's own tag is in the set from the start, so w=w+1 meets itself at the first lookup
// and gives EXP_ERR_CYCLE.
int value_of(const Expression& e, double* value) {
    std::set<tag_t> visiting{e.tag};
    return evaluate_in(e.part, e.formula, visiting, value);
}

// Whether the expression holds together: a number or a string that evaluates.
int check(const Expression& e) {
    std::set<tag_t> visiting{e.tag};
    // The string reading is tried first and its failure is not reported; the status then comes
    // from the number reading. A lone name can stand for either kind, so it may need both.
    if (string_value_in(e.part, e.formula, visiting, nullptr) == 0) return 0;
    return value_of(e, nullptr);
}

// Splits "name=formula"; a text without "=" is a bare formula.
void split_assignment(const std::string& text, std::string* name, std::string* formula) {
    // Splits at the first "=". " w = 30" gives the name w, trimmed, and the formula " 30" with its
    // blank. "=30" gives an empty name just as a bare formula does, so a caller that must tell
    // them apart has to look for the "=" itself.
    auto eq = text.find('=');
    if (eq == std::string::npos) {
        name->clear();
        *formula = text;
        return;
    }
    *name = trimmed(text.substr(0, eq));
    *formula = text.substr(eq + 1);
}

// The lowest "p<n>" not taken in the part.
std::string next_free_name(tag_t part) {
    name_index();  // in step with the table (an undo rebuilds it, from p0)
    // The mark is where the search starts. With p0 to p2 taken and the mark at 2, p2 is passed
    // over, p3 is chosen and the mark moves to 3. Deleting p1 after that lowers the mark to 1, and
    // p1 is the next name again.
    for (int n = exp_state().index.taken_below[part];; ++n) {
        std::string name = "p" + std::to_string(n);
        if (find_by_name(part, name) != NULL_TAG) continue;
        exp_state().index.taken_below[part] = n;
        return name;
    }
}

// Checks `candidate` as the new state of an expression (new or changed):
// its formula must evaluate with the part's other expressions, and every
// expression that uses it must still evaluate. Every expression of the part
// evaluated before the change (each change is checked so, and a name in use
// cannot be deleted), so only those that can see the candidate's name may
// fail now; they are checked in tag order, as a walk of the whole part would.
int validate(const Expression& candidate) {
    // Until trial is reset below there must be no early return: it points at the caller's object,
    // and later lookups would go on using it after that object is gone.
    trial = &candidate;
    int status = check(candidate);
    // The dependents come from the index, which still describes the stored rows. They are
    // evaluated with the candidate in place through trial; the candidate itself was checked above
    // and is skipped.
    if (status == 0)
        for (tag_t tag : dependents_of(candidate.part, candidate.name))
            if (tag != candidate.tag)
                if (int s = check(*exp_state().table.find(tag)); s != 0) {
                    status = s;
                    break;
                }
    trial = nullptr;
    return status;
}

// Shared by the creating entries. Nothing is stored until all checks have passed, and exp is
// written on success alone. "w=30" creates w, "30" gets the next free name, and "=30" is refused
// with EXP_ERR_BAD_NAME.
int create(tag_t part, const char* text, int unit_type, bool constant, tag_t* exp, bool system = false) {
    if (hx::part::find_part(part) == nullptr) return EXP_ERR_NO_PART;
    if (text == nullptr) return EXP_ERR_SYNTAX;
    if (std::strlen(text) > hx::exp::kMaxFormulaLength) return EXP_ERR_TOO_LONG;
    Expression e;
    split_assignment(text, &e.name, &e.formula);
    if (e.name.empty() && std::strchr(text, '=') != nullptr) return EXP_ERR_BAD_NAME;
    // Only a name the host chose marks a system expression; one the text
    // names is the user's.
    const bool named = !e.name.empty();
    if (!named) e.name = next_free_name(part);
    if (!hx::exp::is_valid_name(e.name)) return EXP_ERR_BAD_NAME;
    if (find_by_name(part, e.name) != NULL_TAG) return EXP_ERR_NAME_TAKEN;
    // The tag is needed before validation: by it the trial is recognised, and a formula that uses
    // its own name is caught as a cycle. A refused expression has therefore asked for a tag too.
    e.tag = hx::model::new_tag();
    e.part = part;
    e.unit_type = unit_type;
    e.constant = constant;
    e.system = system && !named;
    if (int status = validate(e); status != 0) return status;
    store(e, "expression created");
    hx::journal().add_event("expression.created", {e.name, e.formula});
    if (exp) *exp = e.tag;
    return 0;
}

// Whether another expression's formula mentions the name: one whose value
// could ask for it, even past a point where its value stops today.
int names_in_use(const Expression& e) {
    // The expression's own tag is passed over, so a row cannot block its own deletion. The test
    // goes by mention, the wider measure, which upholds what validate counts on: a formula's names
    // do not vanish under it.
    const NameIndex& index = name_index();
    auto users = index.mentioned_by.find({e.part, e.name});
    if (users == index.mentioned_by.end()) return 0;
    for (tag_t user : users->second)
        if (user != e.tag) return EXP_ERR_IN_USE;
    return 0;
}

std::vector<tag_t> of_part(tag_t part) {
    std::vector<tag_t> found;
    for (auto& [tag, e] : exp_state().table.rows())
        if (e.part == part) found.push_back(tag);  // tags grow with creation
    return found;
}

// Copies a list into a host block; no memory answers an empty list.
int answer_tags(const std::vector<tag_t>& tags, int* count, tag_t** list) {
    // The count starts at 0 and gets the real number once the block is filled, so a caller who
    // sees a count also has the list to go with it.
    if (count) *count = 0;
    if (list == nullptr) return 0;
    *list = nullptr;
    if (tags.empty()) return 0;
    *list = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (*list == nullptr) return 0;
    std::copy(tags.begin(), tags.end(), *list);
    if (count) *count = static_cast<int>(tags.size());
    return 0;
}

// Narrower than a mention, as it goes by hx::exp::referenced_names. The second test adds a formula
// that is nothing but the name, blanks aside, as when one string expression names another.
bool uses_name(const Expression& e, const std::string& name) {
    auto names = hx::exp::referenced_names(e.formula);
    return std::find(names.begin(), names.end(), name) != names.end() ||
           (!is_string_formula(e.formula) && trimmed(e.formula) == name);
}

// Tells the part model which part an expression belongs to; a tag that is no expression answers
// NULL_TAG.
const hx::part::OwnerRegistrar expression_owner{[](tag_t object) {
    const Expression* e = find(object);
    return e ? e->part : NULL_TAG;
}};

}  // namespace

int EXP_ask_value_of_exp_str(tag_t part, const char* text, double* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, text, value);
    if (call.programmed()) return call.result<int>();
    if (hx::part::find_part(part) == nullptr) return EXP_ERR_NO_PART;
    if (text == nullptr) return EXP_ERR_SYNTAX;
    // Starts empty, because the text is not a stored expression and has no tag of its own that
    // could be met again.
    std::set<tag_t> visiting;
    double v = 0;
    int status = evaluate_in(part, text, visiting, &v);
    if (status == 0 && value) *value = v;
    return status;
}

int EXP_format_value(double value, char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), value, text);
    if (call.programmed()) return call.result<int>();
    if (text == nullptr) return EXP_ERR_MATH;
    // Infinity and NaN get the readable text "0", and the status tells them from a real zero.
    if (!std::isfinite(value)) {
        std::strcpy(text, "0");
        return EXP_ERR_MATH;
    }
    if (value == 0) value = 0;  // no "-0"
    // The shortest text that reads back as the value; plain decimals in the
    // range a designer types ("30", not "3e+01"), exponents outside it.
    char buf[64];
    double magnitude = std::fabs(value);
    bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
    // Tries one more digit each round until the text reads back as the value: 0.1 gives "0" and
    // then "0.1". 1e15 lies outside the plain range and gives "1e+15" at once. The longest plain
    // text is a sign, 15 digits, a point and 17 decimals, which is 34 characters, so the caller's
    // buffer needs room for 35.
    for (int digits = plain ? 0 : 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, plain ? "%.*f" : "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    std::strcpy(text, buf);
    return 0;
}

int EXP_create_system_exp(tag_t part, const char* text, tag_t* exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, text, exp);
    if (call.programmed()) return call.result<int>();
    return create(part, text, EXP_UNITLESS, false, exp, true);
}

int EXP_create_sys_exp_with_units(tag_t part, const char* text, tag_t unit, tag_t* exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, text, unit, exp);
    if (call.programmed()) return call.result<int>();
    // The unit is resolved before the part is looked at, so with both wrong the unit is what gets
    // reported.
    const int unit_type = hx::unit::expression_unit_type(unit);
    if (unit_type < 0) return EXP_ERR_NO_UNIT;
    return create(part, text, unit_type, false, exp, true);
}

// The row is marked constant and not system, even under a name the host chose, so the clean-up of
// system expressions passes it over.
int EXP_create_const(tag_t part, const char* text, tag_t* exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, text, exp);
    if (call.programmed()) return call.result<int>();
    return create(part, text, EXP_UNITLESS, true, exp);
}

int EXP_edit_exp(tag_t exp, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp, text);
    if (call.programmed()) return call.result<int>();
    return hx::exp::edit(exp, text);
}

int EXP_UI_generic_edit_exp(tag_t part, tag_t exp, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, exp, text);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    // The expression must also belong to the given part; a wrong part is answered like an unknown
    // expression.
    if (e == nullptr || e->part != part) return EXP_ERR_NO_EXP;
    return hx::exp::edit(exp, text);
}

// Records no host call itself, so both edit entries can use it after recording their own. A name
// before the "=" has to be the expression's own: for w, "w=40" and "40" do the same, while "v=40"
// is refused.
int hx::exp::edit(tag_t exp, const char* text) {
    const Expression* e = find(exp);
    if (e == nullptr) return EXP_ERR_NO_EXP;
    if (text == nullptr) return EXP_ERR_SYNTAX;
    if (std::strlen(text) > hx::exp::kMaxFormulaLength) return EXP_ERR_TOO_LONG;
    // Works on a copy, so the stored row stays as it is until validate accepts the new formula,
    // and unit type and flags carry over.
    Expression changed = *e;
    std::string name;
    split_assignment(text, &name, &changed.formula);
    if (!name.empty() && name != e->name) return EXP_ERR_BAD_NAME;
    if (int status = validate(changed); status != 0) return status;
    store(changed, "expression edited");
    hx::journal().add_event("expression.edited", {changed.name, changed.formula});
    return 0;
}

int EXP_rename_exp(tag_t exp, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp, name);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    if (e == nullptr) return EXP_ERR_NO_EXP;
    if (name == nullptr || !hx::exp::is_valid_name(name)) return EXP_ERR_BAD_NAME;
    if (e->name == name) return 0;
    if (find_by_name(e->part, name) != NULL_TAG) return EXP_ERR_NAME_TAKEN;
    // Copied before anything is stored, since e points into the table and the old name is still
    // needed for the journal afterwards.
    const std::string from = e->name;
    const tag_t part = e->part;
    // The formulas that use the old name follow the rename.
    std::vector<Expression> followers;
    // Followers are gathered first and stored later, so the table does not change under the loop.
    // They are not validated again: each rewritten name still leads to the same expression, so the
    // values stay as they were.
    for (auto& [tag, other] : exp_state().table.rows())
        if (other.part == part && tag != exp) {
            std::string rewritten = renamed_in(other.formula, from, name);
            if (rewritten != other.formula) {
                followers.push_back(other);
                followers.back().formula = rewritten;
            }
        }
    Expression changed = *e;
    changed.name = name;
    changed.system = false;  // the user named it
    store(changed, "expression renamed");
    for (const Expression& f : followers) store(f, "formula follows a rename");
    hx::journal().add_event("expression.renamed", {from, name, std::to_string(followers.size())});
    return 0;
}

int EXP_delete_exp(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    if (e == nullptr) return EXP_ERR_NO_EXP;
    if (int status = names_in_use(*e); status != 0) return status;
    // Journaled before the removal, because e points at the row that remove takes away.
    hx::journal().add_event("expression.deleted", e->name);
    remove(exp, "expression deleted");
    return 0;
}

logical EXP_is_exp_valid(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    if (call.programmed()) return call.result<logical>();
    const Expression* e = find(exp);
    double v = 0;
    return e != nullptr && value_of(*e, &v) == 0;
}

int EXP_ask_value_of_exp(tag_t exp, double* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp, value);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    if (e == nullptr) return EXP_ERR_NO_EXP;
    double v = 0;
    int status = value_of(*e, &v);
    if (status == 0 && value) *value = v;
    return status;
}

// Gives the formula without the name, so "30" for w=30, and null for an unknown tag.
char* EXP_ask_exp_str_of_exp(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    const Expression* e = find(exp);
    return e ? SM_string_copy(e->formula.c_str()) : nullptr;
}

char* EXP_ask_exp_str_of_exp_wide(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    const Expression* e = find(exp);
    return e ? SM_string_copy(e->formula.c_str()) : nullptr;
}

char* EXP_ask_var_name_of_exp(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    const Expression* e = find(exp);
    return e ? SM_string_copy(e->name.c_str()) : nullptr;
}

char* EXP_ask_exp_str_of_exp_tag(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    const Expression* e = find(exp);
    return e ? SM_string_copy(e->formula.c_str()) : nullptr;
}

logical EXP__check_for_filename(const char* formula) {
    hx::HostCall call(HX_CALL_SITE(__func__), formula ? formula : "");
    if (call.programmed()) return call.result<logical>();
    // The mark is the "::" that EXP_generate_foreign_name puts between part and name. Its place in
    // the text does not matter, and a null formula has none.
    return formula != nullptr && std::strstr(formula, "::") != nullptr;
}

char* EXP_ask_var_name_of_exp_tag(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    const Expression* e = find(exp);
    return e ? SM_string_copy(e->name.c_str()) : nullptr;
}

tag_t EXP_ask_exp_of_var(tag_t part, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, name);
    if (call.programmed()) return call.result<tag_t>();
    return name ? find_by_name(part, name) : NULL_TAG;
}

int EXP_ask_num_exps(tag_t part, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, count);
    if (call.programmed()) return call.result<int>();
    // Cleared before the part is checked, so an unknown part leaves a count of 0.
    if (count) *count = 0;
    if (hx::part::find_part(part) == nullptr) return EXP_ERR_NO_PART;
    if (count)
        *count = static_cast<int>(std::count_if(exp_state().table.rows().begin(), exp_state().table.rows().end(),
                                                [part](const auto& row) { return row.second.part == part; }));
    return 0;
}

int EXP_ask_exps(tag_t part, int* count, tag_t** exps) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, count, exps);
    if (call.programmed()) return call.result<int>();
    if (hx::part::find_part(part) == nullptr) return EXP_ERR_NO_PART;
    std::vector<tag_t> found;
    for (auto& [tag, e] : exp_state().table.rows())
        if (e.part == part) found.push_back(tag);  // tags grow with creation
    // The count is given even without an array, so a caller can ask for the number alone. If the
    // array cannot be allocated, the count goes back to 0 to match.
    if (count) *count = static_cast<int>(found.size());
    if (exps) {
        *exps = nullptr;
        if (!found.empty()) {
            *exps = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
            if (*exps == nullptr) {
                // No memory for the array: none listed, as for a part without expressions.
                if (count) *count = 0;
                return 0;
            }
            std::copy(found.begin(), found.end(), *exps);
        }
    }
    return 0;
}

// An unknown tag answers EXP_UNITLESS, so this answer alone does not show that the expression
// exists.
int EXP_ask_unit_type(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    return e ? e->unit_type : EXP_UNITLESS;
}

namespace hx::exp {
// Joins name and formula into the text form, so the same checks apply as for the host entries. The
// status is dropped, and NULL_TAG tells that the expression was refused.
tag_t create(tag_t part, const std::string& name, const std::string& formula, int unit_type) {
    tag_t tag = NULL_TAG;
    ::create(part, (name + "=" + formula).c_str(), unit_type, false, &tag);
    return tag;
}

tag_t create_system(tag_t part, const std::string& formula) {
    tag_t tag = NULL_TAG;
    ::create(part, formula.c_str(), EXP_UNITLESS, false, &tag);
    return tag;
}

std::string formula_of(tag_t exp) {
    const Expression* e = ::find(exp);
    return e != nullptr ? e->formula : std::string();
}

// visit runs while the rows are being walked, so it must not create, change or delete expressions.
void for_each_expression(const std::function<void(const Kept&)>& visit) {
    for (const auto& [tag, e] : exp_state().table.rows())
        visit({tag, e.part, e.name, e.formula, e.unit_type, e.constant, e.flags});
}
}  // namespace hx::exp

// Uses the string reading alone: a quoted text gives its contents, a name is followed to its text,
// and a number formula is refused. On failure the output stays null.
int EXP_ask_value_of_string_exp_str(tag_t part, const char* text, char** value) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, text, value);
    if (call.programmed()) return call.result<int>();
    if (value) *value = nullptr;
    if (hx::part::find_part(part) == nullptr) return EXP_ERR_NO_PART;
    if (text == nullptr || value == nullptr) return EXP_ERR_SYNTAX;
    std::set<tag_t> visiting;
    std::string v;
    if (int status = string_value_in(part, text, visiting, &v); status != 0) return status;
    *value = SM_string_copy(v.c_str());
    return 0;
}

int EXP_dissect_assignment(const char* text, char** name, char** formula) {
    hx::HostCall call(HX_CALL_SITE(__func__), text, name, formula);
    if (call.programmed()) return call.result<int>();
    if (name) *name = nullptr;
    if (formula) *formula = nullptr;
    if (text == nullptr || name == nullptr || formula == nullptr) return EXP_ERR_SYNTAX;
    if (std::strchr(text, '=') == nullptr) return EXP_ERR_NOT_ASSIGNMENT;
    // The blanks around the formula are removed further down, as split_assignment keeps them: " w
    // = 30 " gives "w" and "30". A refusal leaves both outputs null.
    std::string left, right;
    split_assignment(text, &left, &right);
    if (!hx::exp::is_valid_name(left)) return EXP_ERR_BAD_NAME;
    *name = SM_string_copy(left.c_str());
    *formula = SM_string_copy(trimmed(right).c_str());
    return 0;
}

int EXP_ask_assignment_of_exp(tag_t exp, char** assignment, logical with_units) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp, assignment, with_units);
    if (call.programmed()) return call.result<int>();
    if (assignment) *assignment = nullptr;
    const Expression* e = find(exp);
    if (e == nullptr) return EXP_ERR_NO_EXP;
    // The text is in the form EXP_edit_exp takes back, because the name before the "=" is the
    // expression's own.
    if (assignment) *assignment = SM_string_copy((e->name + "=" + e->formula).c_str());
    return 0;
}

char* EXP_ask_next_name_of_exp(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (hx::part::find_part(part) == nullptr) return nullptr;
    // The name is not reserved: asking twice with no creation in between gives the same one.
    return SM_string_copy(next_free_name(part).c_str());
}

// The verdict goes into bad and code; unless programmed, the return value is 0 for a bad text too.
// The part has no say in it, so EXP_ask_vars_of_exp_str can pass NULL_TAG.
int EXP_is_valid_syntax(tag_t part, const char* text, logical* bad, int* code) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, text, bad, code);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    if (text == nullptr) {
        status = EXP_ERR_SYNTAX;
    } else if (std::strlen(text) > hx::exp::kMaxFormulaLength) {
        status = EXP_ERR_TOO_LONG;
    } else {
        std::string name, formula;
        split_assignment(text, &name, &formula);
        if (std::strchr(text, '=') != nullptr && !hx::exp::is_valid_name(name)) {
            status = EXP_ERR_BAD_NAME;
        } else if (!is_string_formula(formula)) {
            // Every name stands for 1: only the form of the text counts.
            double v = 0;
            status = hx::exp::evaluate(formula, [](const std::string&, double* one) {
                if (one) *one = 1;
                return 0;
            }, &v);
            // With each name at 1, a well-formed formula can still fail in its arithmetic, as
            // 1/(a-b) divides by zero. That says nothing about its form, so it is forgiven.
            if (status == EXP_ERR_MATH) status = 0;
        }
    }
    if (bad) *bad = status != 0;
    if (code) *code = status;
    return 0;
}

int EXP_ask_vars_of_exp_str(const char* text, int* count, char*** names) {
    hx::HostCall call(HX_CALL_SITE(__func__), text, count, names);
    if (call.programmed()) return call.result<int>();
    if (count) *count = 0;
    if (names) *names = nullptr;
    if (text == nullptr || count == nullptr || names == nullptr) return EXP_ERR_SYNTAX;
    // Starts false because a programmed EXP_is_valid_syntax returns without writing it; the text
    // is then treated as good.
    logical bad = false;
    int code = 0;
    EXP_is_valid_syntax(NULL_TAG, text, &bad, &code);
    if (bad) return code;
    std::vector<std::string> found;
    for (const std::string& n : hx::exp::referenced_names(text))
        if (std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
    // No block is made for an empty list: count stays 0 and names stays null.
    if (found.empty()) return 0;
    *count = hx::copy_texts_to_block(found, names);
    return 0;
}

namespace {
// A use across parts, which the name index cannot show because it looks up names within one part.
// part and name say what is used, and user is the expression in the other part.
struct InterpartLink {
    tag_t part;
    std::string name;
    tag_t user;
};
std::vector<InterpartLink>& interpart_links() {
    static std::vector<InterpartLink> links;
    return links;
}
const hx::StateRegistrar reset_interpart_links{"inter-part expression users", [] { interpart_links().clear(); }};
// Links are not removed when an expression is deleted, so a user listed here may be gone. The
// caller has to look it up before using it.
std::vector<tag_t> interpart_users(tag_t part, const std::string& name) {
    std::vector<tag_t> users;
    for (const InterpartLink& l : interpart_links())
        if (l.part == part && l.name == name) users.push_back(l.user);
    return users;
}
}  // namespace

bool hx::exp::link_interpart(tag_t part, const std::string& name, tag_t user) {
    const Expression* u = find(user);
    // The user must exist and live in another part; uses within one part are already found from
    // the formulas. Whether the part has an expression of that name is not checked.
    if (u == nullptr || hx::part::find_part(part) == nullptr || u->part == part) return false;
    interpart_links().push_back({part, name, user});
    return true;
}

int EXP_ask_vars_usedby_exps(tag_t part, const char* name, int* count, tag_t** exps) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, name, count, exps);
    if (call.programmed()) return call.result<int>();
    // answer_tags clears the outputs here, and the comma then makes the error the result instead
    // of its 0.
    if (hx::part::find_part(part) == nullptr) return answer_tags({}, count, exps), EXP_ERR_NO_PART;
    std::vector<tag_t> users;
    // mentioning may give too many rows, so uses_name narrows them down. The row that bears the
    // name is left out, and a null name lists nothing.
    if (name != nullptr)
        for (tag_t t : mentioning(part, name))
            if (find(t)->name != name && uses_name(*find(t), name)) users.push_back(t);
    if (name != nullptr)
        for (tag_t t : interpart_users(part, name))
            if (find(t) != nullptr) users.push_back(t);
    return answer_tags(users, count, exps);
}

namespace {
// What refers to the expression: the expressions whose formulas use it, then
// the live features it drives or suppresses.
std::vector<tag_t> refs_of(const Expression& e) {
    std::vector<tag_t> found;
    for (tag_t t : mentioning(e.part, e.name))
        if (t != e.tag && uses_name(*find(t), e.name)) found.push_back(t);
    std::vector<tag_t> features = hx::rpo::features_driven_by(e.tag);
    for (tag_t f : hx::feature::features_using_expression(e.tag)) features.push_back(f);
    // A feature may be both driven and suppressed by the expression, and is still listed once.
    for (tag_t f : features)
        if (std::find(found.begin(), found.end(), f) == found.end()) found.push_back(f);
    return found;
}
}  // namespace

int EXP_ask_refs_of_exp(tag_t exp, int* count, tag_t** refs) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp, count, refs);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    if (e == nullptr) return answer_tags({}, count, refs), EXP_ERR_NO_EXP;
    return answer_tags(refs_of(*e), count, refs);
}

// A tidy-up of what nothing holds: the host does not fail it.
const hx::GivesBack EXP_cleanup_unused_system_exp_gives_back{"EXP_cleanup_unused_system_exp"};
int EXP_cleanup_unused_system_exp(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<int>();
    if (hx::part::find_part(part) == nullptr) return EXP_ERR_NO_PART;
    // The list is complete before the first removal, because removing changes the table being
    // walked. Use is judged as it stood at the start: with system expressions p0 and p1=p0*2 and
    // no other users, one call removes p1 and the next one p0.
    std::vector<tag_t> unused;
    for (const auto& [tag, e] : exp_state().table.rows())
        if (e.part == part && e.system && refs_of(e).empty() && hx::rpo::features_positioned_by(tag).empty())
            unused.push_back(tag);
    for (tag_t exp : unused) {
        // The name is read before remove, which takes away the row it comes from.
        hx::journal().add_event("expression.deleted", find(exp)->name);
        remove(exp, "expression deleted");
    }
    return 0;
}

char* EXP_generate_foreign_name(const char* part_name, const char* exp_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part_name, exp_name);
    // "bracket" and "width" give "bracket::width". A null or empty half gives null, so a result
    // has text on both sides of the mark.
    if (part_name == nullptr || exp_name == nullptr || *part_name == '\0' || *exp_name == '\0') return nullptr;
    return SM_string_copy((std::string(part_name) + "::" + exp_name).c_str());
}

namespace {
// The part's expressions, geometric ones only when asked, sorted by name
// (sort 0) or left in creation order.
int answer_sorted(tag_t part, int sort, bool with_geometric, int* count, tag_t** exps) {
    if (hx::part::find_part(part) == nullptr) return answer_tags({}, count, exps), EXP_ERR_NO_PART;
    std::vector<tag_t> sorted = of_part(part);
    if (!with_geometric)
        sorted.erase(std::remove_if(sorted.begin(), sorted.end(), [](tag_t t) { return find(t)->flags.geometric; }),
                     sorted.end());
    // Names compare character by character, so p10 comes before p2. Another sort value leaves tag
    // order, which is the order of creation.
    if (sort == 0)
        std::stable_sort(sorted.begin(), sorted.end(), [](tag_t a, tag_t b) { return find(a)->name < find(b)->name; });
    return answer_tags(sorted, count, exps);
}
}  // namespace

int EXP_ask_sorted_exps(tag_t part, int sort, int* count, tag_t** exps) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, sort, count, exps);
    if (call.programmed()) return call.result<int>();
    return answer_sorted(part, sort, false, count, exps);
}

int EXP_ask_sorted_exps_w_gexp(tag_t part, int sort, int* count, tag_t** exps) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, sort, count, exps);
    if (call.programmed()) return call.result<int>();
    return answer_sorted(part, sort, true, count, exps);
}

int EXP_export_expressions(tag_t part, int mode, const char* file, int sort) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), part, mode, file, sort);
}

namespace {
// One body for the flag questions, with the member pointer choosing the flag. The caller makes the
// HostCall so that its own __func__ is recorded, and that temporary lives until this returns. An
// unknown expression answers false.
logical flag_of(const hx::HostCall& call, tag_t exp, bool hx::exp::Flags::* flag) {
    if (call.programmed()) return call.result<logical>();
    const Expression* e = find(exp);
    return e != nullptr && e->flags.*flag;
}
}  // namespace

logical EXP_is_const_exp(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    if (call.programmed()) return call.result<logical>();
    const Expression* e = find(exp);
    return e != nullptr && e->constant;
}

int EXP_convert_const(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    if (call.programmed()) return call.result<int>();
    if (find(exp) == nullptr) return EXP_ERR_NO_EXP;
    // An expression that was not constant stays as it is, and the call still succeeds.
    change_flags(exp, [](Expression& e) { e.constant = false; }, "constant converted");
    return 0;
}
logical EXP_is_exp_locked(tag_t exp) { return flag_of(hx::HostCall(HX_CALL_SITE(__func__), exp), exp, &hx::exp::Flags::locked); }
int EXP_set_locked_persistent(tag_t exp, logical locked) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp, locked);
    if (call.programmed()) return call.result<int>();
    const Expression* e = find(exp);
    if (e == nullptr) return EXP_ERR_NO_EXP;
    // A lock that already stands as asked is not written again, so the table sees no change for
    // it.
    if (e->flags.locked != static_cast<bool>(locked))
        change_flags(exp, [locked](Expression& x) { x.flags.locked = locked; }, "expression lock");
    return 0;
}
logical EXP_is_user_locked(tag_t exp) { return flag_of(hx::HostCall(HX_CALL_SITE(__func__), exp), exp, &hx::exp::Flags::user_locked); }
logical EXP_is_edit_locked(tag_t exp) { return flag_of(hx::HostCall(HX_CALL_SITE(__func__), exp), exp, &hx::exp::Flags::edit_locked); }
logical EXP_zv_is_measure_exp(tag_t exp) { return flag_of(hx::HostCall(HX_CALL_SITE(__func__), exp), exp, &hx::exp::Flags::measurement); }
logical EXP_is_geom_exp(tag_t exp) { return flag_of(hx::HostCall(HX_CALL_SITE(__func__), exp), exp, &hx::exp::Flags::geometric); }

// Replaces the whole set of flags, so those to be kept must be passed again. constant and system
// lie outside the set and stay as they are.
bool hx::exp::set_flags(tag_t exp, Flags flags) {
    return change_flags(exp, [&flags](Expression& e) { e.flags = flags; }, "expression flags");
}

int EXP_zv_ask_value_of_exp_str(tag_t part, const char* text, const char* type, char** value) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, text, type, value);
    // Cleared even before a programmed result answers, so a call programmed to fail leaves null
    // here.
    if (value) *value = nullptr;
    if (call.programmed()) return call.result<int>();
    if (value == nullptr || type == nullptr) return EXP_ERR_TYPE;
    if (std::string(type) == "String") {
        if (hx::part::find_part(part) == nullptr) return EXP_ERR_NO_PART;
        if (text == nullptr) return EXP_ERR_SYNTAX;
        std::set<tag_t> visiting;
        std::string v;
        if (int status = string_value_in(part, text, visiting, &v); status != 0) return status;
        *value = SM_string_copy(v.c_str());
        return 0;
    }
    if (std::string(type) != "Number") return EXP_ERR_TYPE;
    // The number passes through two public entries, which record host calls of their own and can
    // be programmed too. Starting number and written with defined contents keeps the result
    // defined if one of them answers without writing.
    double number = 0;
    if (int status = EXP_ask_value_of_exp_str(part, text, &number); status != 0) return status;
    char written[64] = {};
    EXP_format_value(number, written);
    *value = SM_string_copy(written);
    return 0;
}

// Debugging and loading services.
struct EXP_exp_part_s {
    tag_t part = NULL_TAG;
};

namespace {
// Plain session state beside the expression table. Pointers handed out to exp_parts are good until
// a reset replaces the map.
struct ExpDebugState {
    std::map<tag_t, EXP_exp_part_s> exp_parts;  // stable addresses, one per part
    bool paranoid = false;
    std::string paranoid_file;
};
ExpDebugState& debug_state() {
    static ExpDebugState s;
    return s;
}
const hx::StateRegistrar reset_exp_debug{"expression debugging", [] { debug_state() = ExpDebugState{}; }};
}  // namespace

logical EXP_is_a_cached_exp(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    if (call.programmed()) return call.result<logical>();
    const Expression* e = find(exp);
    return e != nullptr && e->flags.cached;
}

tag_t EXP_generic_ask_exp_of_var(tag_t part, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, name);
    if (call.programmed()) return call.result<tag_t>();
    return name ? find_by_name(part, name) : NULL_TAG;
}

logical EXP__is_number_type(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    if (call.programmed()) return call.result<logical>();
    const Expression* e = find(exp);
    // Goes by the form of the formula: what is not in quotes counts as a number, whether or not it
    // evaluates.
    return e != nullptr && !is_string_formula(e->formula);
}

char* EXP_add_value_info(tag_t exp, const char* assignment) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp, assignment);
    if (call.programmed()) return call.result<char*>();
    double value = 0;
    if (find(exp) == nullptr || assignment == nullptr) return nullptr;
    // The "?" stays when no number can be had, as for a string expression. With the value 30,
    // "w=30" becomes "w=30 (30)". The 40 characters hold the longest text of EXP_format_value, 34
    // and the end mark.
    char number[40] = "?";
    if (EXP_ask_value_of_exp(exp, &value) == 0) EXP_format_value(value, number);
    const std::string line = std::string(assignment) + " (" + number + ")";
    return SM_string_copy(line.c_str());
}

char* EXP_ask_name_of_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<char*>();
    char* name = nullptr;
    if (PART_ask_part_name(part, &name) != 0) return nullptr;
    return name;
}

EXP_exp_part_s* EXP__ask_exp_part_of_exp(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    const Expression* e = find(exp);
    if (e == nullptr) return nullptr;
    // Made at the first question and shared afterwards, so two expressions of one part get the
    // same pointer.
    EXP_exp_part_s& p = debug_state().exp_parts[e->part];
    p.part = e->part;
    return &p;
}

tag_t EXP__ask_part_of_exp_part_ptr(const EXP_exp_part_s* exp_part) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp_part);
    if (call.programmed()) return call.result<tag_t>();
    // Reads through the pointer, so one obtained before a host reset must not be passed in.
    return exp_part ? exp_part->part : NULL_TAG;
}

int EXP_set_paranoid_loading_mode(logical on, const char* file) {
    hx::HostCall call(HX_CALL_SITE(__func__), on, file);
    if (call.programmed()) return call.result<int>();
    // Switching on needs a file name that is not empty and has none of the listed characters;
    // slashes and colons pass, so a full path can be given. A refusal leaves the former mode and
    // file in place.
    if (on && (file == nullptr || *file == '\0' || std::strpbrk(file, "*?\"<>|") != nullptr)) return EXP_ERR_BAD_FILE_NAME;
    debug_state().paranoid = on;
    // Switching off forgets the file, so paranoid_loading gives an empty name while the mode is
    // off.
    debug_state().paranoid_file = on ? file : "";
    return 0;
}

namespace hx::exp {
bool paranoid_loading(std::string* file) {
    if (file) *file = debug_state().paranoid_file;
    return debug_state().paranoid;
}
std::vector<tag_t> referencing(tag_t exp) {
    // Gives the same references as EXP_ask_refs_of_exp without recording a host call; an unknown
    // expression has an empty list.
    const Expression* e = find(exp);
    return e ? refs_of(*e) : std::vector<tag_t>{};
}
}  // namespace hx::exp
