// Session lines of general pockets and pads: the face collectors and outline
// sections a feature's parameters link to, set as the host would have made
// them and stated as expectations.
#include "hxmodel/gen_pktpad_session.h"

#include <cstdlib>
#include <vector>

#include "hxfeature/cmp_profile.h"
#include "hxmodel/gen_pktpad.h"

namespace hx::gen_pktpad::session {
namespace {

using hx::session::Line;
using hx::session::Replay;
using hx::session::SessionError;
using Words = std::vector<std::string>;

// Reads, sets and compares the four links of a general pocket or pad that a session line can name:
// a face collector or an outline for the top side and for the bottom side. The form checks look at
// a line's words alone, while write and expect also need the replay, to turn bound names into
// tags. write passes one tag to keep for the side concerned. expect renders both the stored links
// and the line's words as decimal tags or "none" and compares the two lists.
bool is_collector(const std::string& name) { return name == "top_surf_collector" || name == "btm_surf_collector"; }
bool is_top(const std::string& name) { return name == "top_surf_collector" || name == "top_outline"; }

// A bound name wins over a number, whatever kind it is bound to. An unbound word must be a whole
// decimal tag from 1 to UINT32_MAX, so "0", "12x" and "4294967296" throw.
tag_t tag_of(const Replay& replay, const std::string& word) {
    if (replay.has(word)) return static_cast<tag_t>(replay.lookup(word, replay.kind_of(word)));
    char* end = nullptr;
    const unsigned long long n = std::strtoull(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || n == 0 || n > UINT32_MAX)
        throw SessionError("\"" + word + "\" is neither a bound name nor a tag");
    return static_cast<tag_t>(n);
}

void want_attribute(const std::string& name) {
    if (!is_attribute(name)) throw SessionError("a general pocket or pad has no attribute \"" + name + "\"");
}

// Throws instead of returning null, so callers use the result unchecked.
Norvik::GEN_PKTPAD_PARMS* parms_named(const Replay& replay, const std::string& name) {
    Norvik::GEN_PKTPAD_PARMS* parms = hx::gen_pktpad::parms_of(static_cast<tag_t>(replay.lookup(name, "feature")));
    if (parms == nullptr) throw SessionError("\"" + name + "\" is no live general pocket or pad");
    return parms;
}

// A collector gives exactly one word. An outline gives "none" without a profile, but an empty list
// for a profile that holds no builders, and expect tells the two apart.
Words read(const Norvik::GEN_PKTPAD_PARMS* parms, const std::string& name) {
    if (is_collector(name)) {
        const tag_t collector = is_top(name) ? parms->top_surf_collector : parms->btm_surf_collector;
        return {collector == NULL_TAG ? "none" : std::to_string(collector)};
    }
    const CM_profile* profile = is_top(name) ? parms->top_outline : parms->btm_outline;
    if (profile == nullptr) return {"none"};
    Words out;
    for (tag_t builder : hx::profile::collectors_of(profile)) out.push_back(std::to_string(builder));
    return out;
}

Words expected(const Replay& replay, const Line& line) {
    Words out;
    // Values start at word 2, after the feature and the attribute. With sec bound to tag 412,
    // "pocket top_outline sec" gives {"412"}, the form read produces.
    for (std::size_t i = 2; i < line.arg_count(); ++i) {
        const std::string& w = line.arg(i);
        out.push_back(w == "none" ? w : std::to_string(tag_of(replay, w)));
    }
    return out;
}

}  // namespace

bool is_attribute(const std::string& name) {
    return is_collector(name) || name == "top_outline" || name == "btm_outline";
}

bool is_gen_pktpad(const Replay& replay, const std::string& feature) {
    // The has and kind_of tests come first so that lookup is reached just for a name bound as a
    // feature; other names give false.
    return replay.has(feature) && replay.kind_of(feature) == "feature" &&
           hx::gen_pktpad::parms_of(static_cast<tag_t>(replay.lookup(feature, "feature"))) != nullptr;
}

void check_parms_form(const Line& line) {
    // Names outside these four attributes pass unjudged here.
    if (!is_attribute(line.arg(1))) return;
    if (line.arg_count() != 3 || line.arg(2) == "none")
        throw SessionError("feature-parms " + line.arg(1) + " takes one " +
                           (is_collector(line.arg(1)) ? "collector" : "section"));
}

void check_attribute_form(const Line& line) {
    if (!is_attribute(line.arg(1))) return;
    const bool none = line.arg_count() > 2 && line.arg(2) == "none";
    // An outline may have no value at all, which expects a profile without builders; a collector
    // may not.
    if (is_collector(line.arg(1)) && line.arg_count() != 3)
        throw SessionError(line.arg(1) + " is expected as one collector or none");
    if (none && line.arg_count() != 3) throw SessionError(line.arg(1) + ": none stands alone");
}

void write(Replay& replay, const Line& line) {
    const std::string& name = line.arg(1);
    want_attribute(name);
    // Called for its throw alone: the feature must be a live pocket or pad before keep is reached.
    parms_named(replay, line.arg(0));
    const tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
    const tag_t value = tag_of(replay, line.arg(2));
    const Side side = is_top(name) ? Side::placement : Side::floor;
    // The link not being set goes in as NULL_TAG.
    const int code = is_collector(name) ? keep(feature, side, value, NULL_TAG) : keep(feature, side, NULL_TAG, value);
    if (code != 0)
        throw SessionError("the host refused " + name + " " + line.arg(2) + ": error " + std::to_string(code));
}

std::string expect(Replay& replay, const Line& line) {
    want_attribute(line.arg(1));
    const Words found = read(parms_named(replay, line.arg(0)), line.arg(1));
    // The comparison is ordered: builders 412 413 do not match a line that says 413 412.
    if (found == expected(replay, line)) return "";
    std::string text;
    for (const auto& w : found) text += (text.empty() ? "" : " ") + w;
    return line.arg(0) + "." + line.arg(1) + " is " + (text.empty() ? "empty" : text);
}

}  // namespace hx::gen_pktpad::session
