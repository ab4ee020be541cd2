// Session expectations on what a bridge feature's parameters hold:
//   expect feature-attribute b1 magnitudes 1.2 1
//   expect feature-attribute b1 type 1
#include <string>
#include <vector>

#include "hxmodel/bridgesrf.h"
#include "standin/real_text.h"
#include "standin/session.h"

namespace hx::bridge::session {
namespace {

using hx::session::Line;
using hx::session::Replay;
using Words = std::vector<std::string>;

// Compares a bridge feature's parameters with the values on a session line, as lists of words.
// expect reads the stored value into words, brings the line's words to the same form and returns
// "" on a match. Otherwise it returns a text made with joined, such as "b1.type is 2".
std::string joined(const Words& words) {
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    return text.empty() ? "empty" : text;
}

// Any name other than the first three is read as continuity, so expect checks is_attribute before
// calling this.
Words read(const Norvik::BRIDGESRF_feature_parms* p, const std::string& name) {
    if (name == "type") return {std::to_string(p->bridge_type)};
    if (name == "face_count") return {std::to_string(p->face_count)};
    if (name == "magnitudes") return {hx::real_text(p->magnitudes[0]), hx::real_text(p->magnitudes[1])};
    Words out;
    for (int i = 0; i < p->n_continuity; ++i) out.push_back(std::to_string(p->continuity[i]));
    return out;
}

// The line's values as the reader writes them: reals through %.10g.
Words normalised(const std::string& name, const Words& words) {
    // Only magnitudes are reals; the others are compared as written, so "01" does not match 1.
    if (name != "magnitudes") return words;
    Words out;
    for (const auto& w : words) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        // The whole word must be consumed: "1.2x" stops at the x and is refused, while "1.20"
        // passes and compares equal to 1.2.
        if (w.empty() || *end != '\0') throw hx::session::SessionError("\"" + w + "\" is not a number");
        out.push_back(hx::real_text(v));
    }
    return out;
}

}  // namespace

bool is_attribute(const std::string& name) {
    return name == "type" || name == "face_count" || name == "continuity" || name == "magnitudes";
}

bool is_bridge(const Replay& replay, const std::string& feature) {
    // Existence and kind are tested before the lookup, so an unknown name simply gives false.
    return replay.has(feature) && replay.kind_of(feature) == "feature" &&
           hx::bridge::parms_of(static_cast<tag_t>(replay.lookup(feature, "feature"))) != nullptr;
}

std::string expect(Replay& replay, const Line& line) {
    const std::string& name = line.arg(1);
    if (!is_attribute(name)) throw hx::session::SessionError("a bridge has no attribute " + name);
    const auto* p = hx::bridge::parms_of(static_cast<tag_t>(replay.lookup(line.arg(0), "feature")));
    const Words found = read(p, name);
    // The values start at the fourth word; a missing or extra value makes the lists differ.
    if (found == normalised(name, Words(line.words.begin() + 3, line.words.end()))) return "";
    return line.arg(0) + "." + name + " is " + joined(found);
}

}  // namespace hx::bridge::session
