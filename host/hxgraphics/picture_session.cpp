// Session lines of pictures: what the graphics window shows, its export as
// a picture file, and what a session states about a picture file.
//
//   picture draw line 0 0 10 0 10 5          # a polyline through (0,0) (10,0) (10,5)
//   picture draw arc 5 5 1 0 0 1 1           # centre, start vector, end vector, radius
//   picture draw text 1 1 0.5 "Width"
//   picture export "shot.cgm"                # CGME_export_cgm with the default options
//   picture clear
//   expect picture "shot.cgm" 3              # the file decodes to 3 primitives
#include <string>

#include "hxgraphics/cgm_picture.h"
#include "hxpartdisplay/cgme.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// strtod has to use up the whole word: "10mm" stops at the m and is refused. An empty word is
// tested apart, since strtod would stop on its terminating zero and pass it off as 0.
double real(const Line& line, std::size_t i) {
    const std::string& word = line.arg(i);
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0') throw SessionError("\"" + word + "\" is not a number");
    return v;
}

// Adds to a copy of the displayed picture and hands it back through show only at the end, so a bad
// number or count throws with the displayed picture unchanged.
void draw(const Line& line) {
    hx::picture::Picture shown = hx::picture::displayed();
    const std::string& kind = line.arg(1);
    // Unsigned, but it cannot wrap: check_picture_line lets a draw through only with two arguments
    // or more.
    const std::size_t values = line.arg_count() - 2;
    if (kind == "line") {
        if (values < 4 || values % 2 != 0) throw SessionError("a line takes two or more points (X Y pairs)");
        hx::picture::Polyline polyline;
        for (std::size_t i = 2; i < line.arg_count(); i += 2) polyline.points.push_back({real(line, i), real(line, i + 1)});
        shown.polylines.push_back(std::move(polyline));
    } else if (kind == "arc") {
        if (values != 7) throw SessionError("an arc takes CX CY START-DX START-DY END-DX END-DY RADIUS");
        // The order follows the fields of Arc; a braced list is evaluated left to right, so the
        // first bad number is the one reported.
        shown.arcs.push_back({real(line, 2), real(line, 3), real(line, 4), real(line, 5), real(line, 6), real(line, 7),
                              real(line, 8)});
    } else if (kind == "text") {
        if (values != 4) throw SessionError("a text takes X Y HEIGHT \"TEXT\"");
        shown.texts.push_back({real(line, 2), real(line, 3), real(line, 4), line.arg(5)});
    } else {
        throw SessionError("expected line, arc or text, got \"" + kind + "\"");
    }
    hx::picture::show(std::move(shown));
}

// Checks the shape of the line only; the kind of primitive and its numbers are left to draw.
void check_picture_line(const Line& line) {
    const std::string& action = line.arg(0);
    if (action == "draw" && line.arg_count() >= 2) return;
    if (action == "export" && line.arg_count() == 2) return;
    if (action == "clear" && line.arg_count() == 1) return;
    throw SessionError("expected draw line|arc|text VALUES..., export FILE or clear");
}

const KeywordRegistrar picture_kw{{
    "picture", "picture draw line X Y X Y... | picture draw arc CX CY SDX SDY EDX EDY R | picture draw text X Y H \"TEXT\" | picture export FILE | picture clear",
    1, 256,
    [](Replay&, const Line& line) {
        check_picture_line(line);
        const std::string& action = line.arg(0);
        if (action == "draw") return draw(line);
        // An empty Picture stands for a cleared window, the same state as after a reset.
        if (action == "clear") return hx::picture::show({});
        CGM_options_s options;
        CGME_ask_default_options(&options);
        CGME_export_cgm(5, 0, &options, true, line.arg(1).c_str());
    },
    check_picture_line,
}};

const ExpectationRegistrar picture_kind{{
    "picture", "picture FILE N", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        const long long expected = line.integer(1);
        hx::picture::Picture p;
        const int status = hx::picture::read(line.arg(0).c_str(), &p);
        if (status != 0) return "the picture is refused with code " + std::to_string(status);
        // The count is made signed before the comparison, so a negative expected number stays
        // negative instead of turning into a huge unsigned one.
        if (static_cast<long long>(p.primitives()) != expected)
            return "the picture holds " + std::to_string(p.primitives()) + " primitives";
        return "";
    },
}};

}  // namespace
}  // namespace hx::session
