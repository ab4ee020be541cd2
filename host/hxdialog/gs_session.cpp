// Session keywords of the popup registry: `popup OBJECT...` builds the popup
// of a selection of named features and bodies as the user's right-click
// would; `expect popup-offers OP ["LABEL"]` and `expect no-popup-offer OP`
// state what that popup showed; `feature-flags FEATURE ...` sets the flags
// the popup rules read.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hxdialog/gs.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "standin/host_state.h"
#include "standin/session.h"

namespace {

using hx::session::ExpectationRegistrar;
using hx::session::KeywordRegistrar;
using hx::session::Line;
using hx::session::Replay;
using hx::session::SessionError;

// The popup the last `right-click` line built.
std::vector<hx::popup::Offer>& last_popup() {
    static std::vector<hx::popup::Offer> offers;
    return offers;
}

// A host reset forgets the popup shown, while the registrations it was built from stay.
const hx::StateRegistrar reset_last_popup{"popup session", [] { last_popup().clear(); }};

// Features are tried before bodies, so a name borne by both means the feature. A failed lookup
// moves on to the next kind; errors other than SessionError pass through.
tag_t object_of(Replay& replay, const std::string& name) {
    for (const char* kind : {"feature", "body"}) {
        try {
            return static_cast<tag_t>(replay.lookup(name, kind));
        } catch (const SessionError&) {
        }
    }
    throw SessionError("\"" + name + "\" names no feature or body");
}

int operation_of(const Line& line) {
    long long op = line.integer(0);
    // Checked while still 64 bits wide, so 2147483648 is refused instead of turning negative in
    // the cast.
    if (op < 0 || op > 0x7fffffff) throw SessionError("operation " + line.arg(0) + " is out of range");
    return static_cast<int>(op);
}

const KeywordRegistrar popup_kw{{
    "right-click", "right-click OBJECT...", 1, 64,
    [](Replay& replay, const Line& line) {
        std::vector<tag_t> selection;
        // All names are resolved before the popup is built, so an unknown name throws and leaves
        // the previous popup in place.
        for (std::size_t i = 0; i < line.arg_count(); ++i) selection.push_back(object_of(replay, line.arg(i)));
        last_popup() = hx::popup::offers(selection);
    },
}};

// The version bits of a feature record: a number 0 to 2^31-1 (0x... allowed).
int version_bits(const std::string& word) {
    char* end = nullptr;
    // Base 0 reads 0x10 as 16 and, with a leading zero, 010 as 8. The test below refuses words
    // without digits and trailing text such as 12a; a number too large for strtoll comes back as
    // its limit and fails the range check.
    const long long value = std::strtoll(word.c_str(), &end, 0);
    if (end == word.c_str() || *end != '\0' || value < 0 || value > 0x7fffffff)
        throw SessionError("a feature version is a number from 0 to 2147483647, not \"" + word + "\"");
    return static_cast<int>(value);
}

const KeywordRegistrar feature_flags_kw{{
    "feature-flags", "feature-flags FEATURE [hidden] [history-free] [type=NAME] [version=N]", 1, 5,
    [](Replay& replay, const Line& line) {
        tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        // Starts from the defaults, not from the feature's present flags, so a word left out is
        // passed on as its default.
        hx::feature::Flags flags;
        // Kept optional so that version=0 can be told from no version given.
        std::optional<int> version;
        for (std::size_t i = 1; i < line.arg_count(); ++i) {
            const std::string& word = line.arg(i);
            if (word == "hidden")
                flags.shown = false;
            else if (word == "history-free")
                flags.history_free = true;
            else if (word.rfind("type=", 0) == 0 && word.size() > 5)
                flags.type = word.substr(5);
            else if (word.rfind("version=", 0) == 0 && word.size() > 8)
                version = version_bits(word.substr(8));
            else
                throw SessionError("unknown feature flag \"" + word + "\"");
        }
        // Reached once all words have parsed; a bad word throws earlier and changes nothing.
        hx::feature::set_flags(feature, flags);
        if (version) {
            // Read, changed and written back, so that the feature's other relations keep their
            // values.
            hx::feature::Relations relations = hx::feature::relations(feature);
            relations.version = *version;
            hx::feature::set_relations(feature, relations);
        }
    },
}};

// The failure text of both expectations, listing the whole popup, for example: offered: 10 "Hide";
// 20.
std::string offered_text() {
    std::string text;
    for (const auto& line : hx::popup::describe(last_popup())) text += (text.empty() ? "" : "; ") + line;
    return text.empty() ? "nothing offered" : "offered: " + text;
}

// An empty result means the expectation holds. Entries are matched by their own number, those
// inside cascades included. Once a label is given, an entry with the host's label cannot match,
// since its text is not known here.
const ExpectationRegistrar offers_kind{{
    "popup-offers", "popup-offers OPERATION [\"LABEL\"]", 1, 2,
    [](Replay&, const Line& line) -> std::string {
        int operation = operation_of(line);
        for (const auto& offer : last_popup())
            for (const auto& entry : offer.entries)
                if (entry.operation == operation &&
                    (line.arg_count() < 2 || (!entry.host_label && entry.label == line.arg(1))))
                    return "";
        return offered_text();
    },
    {"popup.build"},
    [](const Line& line) { operation_of(line); },
}};

// Also looks at the offer's own operation, which its entries need not repeat: if operation 10
// offers a cascade of entries 11 and 12, the expectation fails for 10, 11 and 12 alike.
const ExpectationRegistrar no_offer_kind{{
    "no-popup-offer", "no-popup-offer OPERATION", 1, 1,
    [](Replay&, const Line& line) -> std::string {
        int operation = operation_of(line);
        for (const auto& offer : last_popup())
            for (const auto& entry : offer.entries)
                if (entry.operation == operation || offer.operation == operation) return offered_text();
        return "";
    },
    {"popup.build"},
    [](const Line& line) { operation_of(line); },
}};

}  // namespace
