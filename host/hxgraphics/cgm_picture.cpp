// The picture files of the stand-in: written whole or not at all, read
// whole or refused, and decoded into host blocks without leaving any behind
// when a file or an allocation fails.
#include "hxgraphics/cgm_picture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/real_text.h"

namespace {

// Moves a picture between three forms: text lines in a file, a Picture value, and linked blocks
// from SM_alloc. Writing goes through lines_of; reading goes through read and parse, and decode
// then calls build to make the blocks. The text form is this first line, a header, one line for
// each primitive and an end line with their count. Results are built aside and handed over on
// success, so a failed read or allocation leaves the caller's output as it was.
constexpr const char* kMagic = "brevel-picture 1";

// The one picture the process displays: show replaces it, displayed reads it and the state reset
// empties it.
hx::picture::Picture& display() {
    static hx::picture::Picture p;
    return p;
}

const hx::StateRegistrar reset_display{"graphics window picture", [] { display() = {}; }};

// Exact: the text reads back to the same double.
std::string number(double v) { return hx::real_text(v, 17); }

// Keeps a text on one line of the file, where a raw newline would split its primitive in two.
// Backslashes are doubled so that a typed backslash followed by n is not read back as a newline.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Undoes escaped. Any other escape is refused, and so is a lone backslash at the end: there the
// step lands on the terminator and the function returns before the loop could run past it.
bool unescaped(const char* text, std::string* out) {
    out->clear();
    for (const char* p = text; *p; ++p) {
        if (*p != '\\') {
            *out += *p;
            continue;
        }
        ++p;
        if (*p == '\\') *out += '\\';
        else if (*p == 'n') *out += '\n';
        else return false;
    }
    return true;
}

// Reads the numbers of a line one after another; a word that is no finite
// number stops the reader.
struct Numbers {
    // Points into the caller's line, which must outlive the reader.
    const char* at;
    // Once false it stays false, so a caller can read several numbers and test once at the end.
    bool ok = true;
    double next() {
        char* end = nullptr;
        const double v = std::strtod(at, &end);
        // strtod also accepts "inf" and "nan" and turns an overflow such as 1e999 into infinity;
        // the finite test refuses all of these.
        if (end == at || !std::isfinite(v)) ok = false;
        at = end;
        return v;
    }
    // Spaces may trail the last number; anything else means the line holds more than it should.
    bool at_end() const {
        const char* p = at;
        while (*p == ' ') ++p;
        return *p == '\0';
    }
};

// The word must be followed by a space, so "arc" alone or "arcs 1" does not match. `rest` points
// into `line` and is good while that string is unchanged; it is set on a match and otherwise left
// alone.
bool starts_with(const std::string& line, const char* word, const char** rest) {
    const std::size_t n = std::strlen(word);
    if (line.compare(0, n, word) != 0 || line.size() <= n || line[n] != ' ') return false;
    *rest = line.c_str() + n + 1;
    return true;
}

bool parse_line(const std::string& line, hx::picture::Picture* p) {
    const char* rest = nullptr;
    if (starts_with(line, "polyline", &rest)) {
        char* end = nullptr;
        const long n = std::strtol(rest, &end, 10);
        // The count comes from the file, so it is bounded before it sizes the reserve below.
        if (end == rest || n < 1 || n > 1000000) return false;
        Numbers in{end};
        hx::picture::Polyline polyline;
        polyline.points.reserve(static_cast<std::size_t>(n));
        // "polyline 2 0 0 5 5" gives the points (0, 0) and (5, 5). With a number too few the
        // reader fails and the loop stops; with one too many at_end refuses the line. Either way
        // the local polyline is dropped and `p` is unchanged.
        for (long i = 0; i < n && in.ok; ++i) {
            const double x = in.next();
            const double y = in.next();
            polyline.points.push_back({x, y});
        }
        if (!in.ok || !in.at_end()) return false;
        p->polylines.push_back(std::move(polyline));
        return true;
    }
    if (starts_with(line, "arc", &rest)) {
        Numbers in{rest};
        hx::picture::Arc a;
        a.centre_x = in.next();
        a.centre_y = in.next();
        a.start_dx = in.next();
        a.start_dy = in.next();
        a.end_dx = in.next();
        a.end_dy = in.next();
        a.radius = in.next();
        if (!in.ok || !in.at_end() || a.radius < 0) return false;
        p->arcs.push_back(a);
        return true;
    }
    if (starts_with(line, "text", &rest)) {
        Numbers in{rest};
        hx::picture::Text t;
        t.x = in.next();
        t.y = in.next();
        t.height = in.next();
        // One space ends the height and the rest is the text as it stands, so further leading
        // spaces belong to it. An empty text still needs that space.
        if (!in.ok || *in.at != ' ' || !unescaped(in.at + 1, &t.text)) return false;
        p->texts.push_back(std::move(t));
        return true;
    }
    // An unknown word fails the line, and with it the whole file.
    return false;
}

// The block comes back unfilled, or null on failure. Callers assign the whole struct before
// linking it, so that no wild link is left for free_decoded to follow.
template <typename T>
T* block() {
    return static_cast<T*>(SM_alloc(sizeof(T)));
}

// Builds the host blocks of a picture; on a failed allocation what was
// built so far goes back and null is answered.
VISED_cgm_t* build(const hx::picture::Picture& p) {
    VISED_cgm_t* out = block<VISED_cgm_t>();
    if (out == nullptr) return nullptr;
    *out = VISED_cgm_t{p.origin, p.width, p.height, 0, nullptr, nullptr, nullptr};
    // The address of the link to fill next: first the list head, then each node's `next`. This
    // appends in order with no special case for the first node.
    VISED_cgm_text_s** text_tail = &out->texts;
    for (const hx::picture::Text& t : p.texts) {
        VISED_cgm_text_s* node = block<VISED_cgm_text_s>();
        // Without a node the copy is not attempted, so the one null test below covers both
        // failures. The extra byte is the terminator.
        char* copy = node ? static_cast<char*>(SM_alloc(t.text.size() + 1)) : nullptr;
        if (copy == nullptr) {
            // The node is not linked yet, so free_decoded would miss it; it goes back here.
            SM_free(node);
            hx::picture::free_decoded(out);
            return nullptr;
        }
        std::memcpy(copy, t.text.c_str(), t.text.size() + 1);
        *node = VISED_cgm_text_s{t.x, t.y, t.height, copy, nullptr};
        *text_tail = node;
        text_tail = &node->next;
        ++out->text_count;
    }
    VISED_cgm_polyline_s** line_tail = &out->polylines;
    for (const hx::picture::Polyline& l : p.polylines) {
        VISED_cgm_polyline_s* line = block<VISED_cgm_polyline_s>();
        if (line == nullptr) {
            hx::picture::free_decoded(out);
            return nullptr;
        }
        *line = VISED_cgm_polyline_s{nullptr, nullptr};
        *line_tail = line;
        // The line is linked before its points are made, so if a point fails, free_decoded finds
        // the line and the points already attached.
        line_tail = &line->next;
        VISED_cgm_point_s** point_tail = &line->points;
        for (const auto& xy : l.points) {
            VISED_cgm_point_s* point = block<VISED_cgm_point_s>();
            if (point == nullptr) {
                hx::picture::free_decoded(out);
                return nullptr;
            }
            *point = VISED_cgm_point_s{xy[0], xy[1], nullptr};
            *point_tail = point;
            point_tail = &point->next;
        }
    }
    VISED_cgm_arc_s** arc_tail = &out->arcs;
    for (const hx::picture::Arc& a : p.arcs) {
        VISED_cgm_arc_s* arc = block<VISED_cgm_arc_s>();
        if (arc == nullptr) {
            hx::picture::free_decoded(out);
            return nullptr;
        }
        *arc = VISED_cgm_arc_s{a.centre_x, a.centre_y, a.start_dx, a.start_dy, a.end_dx, a.end_dy, a.radius, nullptr};
        *arc_tail = arc;
        arc_tail = &arc->next;
    }
    return out;
}

}  // namespace

int VISED_decode_cgm(VISED_sheet_s* sheet, const char* file) {
    hx::HostCall call(HX_CALL_SITE(__func__), sheet, file);
    if (call.programmed()) return call.result<int>();
    if (sheet == nullptr) return VISED_ERR_BAD_ARGUMENT;
    VISED_cgm_t* picture = nullptr;
    const int status = hx::picture::decode(file, &picture);
    if (status != 0) return status;
    // The old picture goes after the new one is decoded; on a failure above, the sheet keeps what
    // it had. The sheet then holds the new blocks.
    hx::picture::free_decoded(sheet->picture);
    sheet->picture = picture;
    return 0;
}

namespace hx::picture {

// Primitives are grouped as texts, polylines and arcs, each in its own order. The 3 extra lines
// are the first line, the header and the end.
std::vector<std::string> lines_of(const Picture& p) {
    std::vector<std::string> lines;
    lines.reserve(p.primitives() + 3);
    lines.emplace_back(kMagic);
    lines.push_back("header " + number(p.origin) + " " + number(p.width) + " " + number(p.height));
    for (const Text& t : p.texts)
        lines.push_back("text " + number(t.x) + " " + number(t.y) + " " + number(t.height) + " " + escaped(t.text));
    for (const Polyline& l : p.polylines) {
        std::string line = "polyline " + std::to_string(l.points.size());
        for (const auto& xy : l.points) line += " " + number(xy[0]) + " " + number(xy[1]);
        lines.push_back(std::move(line));
    }
    for (const Arc& a : p.arcs)
        lines.push_back("arc " + number(a.centre_x) + " " + number(a.centre_y) + " " + number(a.start_dx) + " " +
                        number(a.start_dy) + " " + number(a.end_dx) + " " + number(a.end_dy) + " " + number(a.radius));
    lines.push_back("end " + std::to_string(p.primitives()));
    return lines;
}

bool write(const std::string& path, const Picture& p) { return hx::files::write_lines(path, lines_of(p)); }

// Reads into a local picture and moves it to `out` after the last check, so a refused file leaves
// `out` untouched. Three lines are the least: with no primitives the loop below does not run and
// the count must be 0.
int parse(const std::vector<std::string>& lines, Picture* out) {
    if (lines.size() < 3 || lines.front() != kMagic) return VISED_ERR_BAD_PICTURE;
    Picture p;
    const char* rest = nullptr;
    Numbers header{""};
    if (!starts_with(lines[1], "header", &rest)) return VISED_ERR_BAD_PICTURE;
    header.at = rest;
    p.origin = header.next();
    p.width = header.next();
    p.height = header.next();
    if (!header.ok || !header.at_end()) return VISED_ERR_BAD_PICTURE;
    // Stops before the last line, which is checked as the end line.
    for (std::size_t i = 2; i + 1 < lines.size(); ++i)
        if (!parse_line(lines[i], &p)) return VISED_ERR_BAD_PICTURE;
    // The count at the end tells a whole file from one cut short.
    if (!starts_with(lines.back(), "end", &rest)) return VISED_ERR_BAD_PICTURE;
    char* end = nullptr;
    const unsigned long long count = std::strtoull(rest, &end, 10);
    // The count must be the whole rest of the line: "end 3" passes with three primitives read,
    // while "end 3x" or "end 2" is refused.
    if (end == rest || *end != '\0' || count != p.primitives()) return VISED_ERR_BAD_PICTURE;
    *out = std::move(p);
    return 0;
}

// A name that does not resolve and a file that can't be read give the same error; bad content
// gives the one from parse.
int read(const char* file, Picture* out) {
    std::string path;
    std::vector<std::string> lines;
    if (hx::files::resolve(file, &path) != 0 || !hx::files::read_lines(path, &lines)) return VISED_ERR_NO_PICTURE_FILE;
    return parse(lines, out);
}

// On success the caller owns the blocks and gives them back with free_decoded; on an error `*out`
// is not written.
int decode(const char* file, VISED_cgm_t** out) {
    if (out == nullptr) return VISED_ERR_BAD_ARGUMENT;
    Picture p;
    const int status = read(file, &p);
    if (status != 0) return status;
    VISED_cgm_t* built = build(p);
    if (built == nullptr) return VISED_ERR_NO_MEMORY;
    *out = built;
    return 0;
}

// Null when an allocation failed; otherwise the caller frees the result with free_decoded.
VISED_cgm_t* blocks_of(const Picture& picture) { return build(picture); }

// Also takes the partly built pictures of build, whose unfilled links are null. Each `next` is
// read before its node is freed, and a node's text or points go before the node itself.
void free_decoded(VISED_cgm_t* picture) {
    if (picture == nullptr) return;
    for (VISED_cgm_text_s* t = picture->texts; t != nullptr;) {
        VISED_cgm_text_s* next = t->next;
        SM_free(t->text);
        SM_free(t);
        t = next;
    }
    for (VISED_cgm_polyline_s* l = picture->polylines; l != nullptr;) {
        VISED_cgm_polyline_s* next = l->next;
        for (VISED_cgm_point_s* p = l->points; p != nullptr;) {
            VISED_cgm_point_s* next_point = p->next;
            SM_free(p);
            p = next_point;
        }
        SM_free(l);
        l = next;
    }
    for (VISED_cgm_arc_s* a = picture->arcs; a != nullptr;) {
        VISED_cgm_arc_s* next = a->next;
        SM_free(a);
        a = next;
    }
    SM_free(picture);
}

// The reverse of build: a deep copy that leaves the blocks with their owner. It follows the links
// and does not use text_count; a null text becomes an empty string and a null picture a default
// one.
Picture of(const VISED_cgm_t* picture) {
    Picture p;
    if (picture == nullptr) return p;
    p.origin = picture->origin;
    p.width = picture->width;
    p.height = picture->height;
    for (const VISED_cgm_text_s* t = picture->texts; t; t = t->next) p.texts.push_back({t->x, t->y, t->height, t->text ? t->text : ""});
    for (const VISED_cgm_polyline_s* l = picture->polylines; l; l = l->next) {
        Polyline line;
        for (const VISED_cgm_point_s* pt = l->points; pt; pt = pt->next) line.points.push_back({pt->x, pt->y});
        p.polylines.push_back(std::move(line));
    }
    for (const VISED_cgm_arc_s* a = picture->arcs; a; a = a->next)
        p.arcs.push_back({a->centre_x, a->centre_y, a->start_dx, a->start_dy, a->end_dx, a->end_dy, a->radius});
    return p;
}

void show(Picture picture) { display() = std::move(picture); }

// Refers to the shared picture itself, so its content changes with the next show or reset; copy it
// to keep it.
const Picture& displayed() { return display(); }

}  // namespace hx::picture
