// The 2D drawing contexts of the stand-in: one context draws at a time; a
// line gathers its positions until it ends; the picture a stop completes is
// what the area shows. A balance check says that every context a command
// made is deleted when it returns.
#include "hxgraphics/aw2d.h"

#include <algorithm>
#include <memory>

#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

// Keeps a module-wide list of drawing contexts, with at most one of them started. A start empties
// that context's `drawing`, the line, arc and text calls append to it, and a stop moves it to
// `shown`, so the old picture stays until the new one is complete. While a line is open it takes
// positions, and arcs, texts and a second line are refused. Each host call first asks HostCall for
// a programmed answer and, if there is one, returns it before touching this state.
struct AW2D__context_s {
    void* window = nullptr;
    AW2D_context_attributes_s attributes{};
    std::vector<unsigned char> image;
    std::vector<hx::aw2d::Primitive> shown, drawing;
};

namespace {

// An image with a longer side is skipped without an error, which bounds the copy at 8192 * 8192 *
// 4 bytes.
constexpr int kLargestImageSide = 8192;

struct Module {
    // Callers hold the raw pointers. Each context has its own heap block, so those pointers stay
    // good when the vector grows or another context is erased.
    std::vector<std::unique_ptr<AW2D__context_s>> live;
    // The number of live contexts when the balance check last took its mark.
    std::size_t baseline = 0;
    AW2D__context_s* drawing = nullptr;  // the started context
    bool in_line = false;
    // Belongs to the module, not to a context: neither start nor stop resets it, so a type set in
    // one picture carries over to the next.
    int line_type = 0;
};

// Built on first use, so code that runs during static initialisation can reach it in any order.
Module& module() {
    static Module m;
    return m;
}

// Compares addresses without dereferencing `context`, so a pointer to a deleted context may be
// asked about. Callers must test this before they read a field.
bool is_live(const AW2D__context_s* context) {
    const auto& live = module().live;
    return context != nullptr &&
           std::any_of(live.begin(), live.end(), [context](const auto& c) { return c.get() == context; });
}

// A record whose mask names the scale alone changes the scale only (the
// rest of such a record is not filled); any other record is taken whole,
// the scale when the mask names it.
void take_attributes(AW2D__context_s& c, const AW2D_context_attributes_s& a) {
    // Equality, not a bit test: mask 8 changes the scale and stops here, while mask 9 goes on and
    // takes the whole record, scale included.
    if (a.mask == AW2D_ATTR_SCALE) {
        c.attributes.scale = a.scale;
        return;
    }
    // Saved because the assignment below overwrites it. With a scale of 2 in the context, a record
    // of mask 0 and scale 5 leaves 2.
    const double scale = c.attributes.scale;
    c.attributes = a;
    if ((a.mask & AW2D_ATTR_SCALE) == 0) c.attributes.scale = scale;
    // The pixels and their size decide here; image_flag is kept but not consulted. A 2 by 3 image
    // copies 24 bytes.
    const bool has_image = a.image_pixels != nullptr && a.image_width > 0 && a.image_height > 0 &&
                           a.image_width <= kLargestImageSide && a.image_height <= kLargestImageSide;
    if (has_image)
        c.image.assign(a.image_pixels, a.image_pixels + static_cast<std::size_t>(a.image_width) * a.image_height * 4);
    // The caller's pixels may go once the call returns.
    c.attributes.image_pixels = nullptr;
}

// The open line is the last primitive because nothing else can be appended before it ends. The
// pointer holds until `drawing` next changes, so use it at once and don't store it.
hx::aw2d::Primitive* open_line() {
    Module& m = module();
    if (m.drawing == nullptr || !m.in_line || m.drawing->drawing.empty()) return nullptr;
    return &m.drawing->drawing.back();
}

// Destroys the contexts still live and sets the baseline and line type back to 0; pointers held
// from before are then no longer live.
const hx::StateRegistrar reset_contexts{"2D drawing contexts", [] { module() = Module{}; }};

// The second function takes the mark and the first compares with it. A mark of 2 with 3 live is
// reported; fewer than the mark is no problem.
const hx::BalanceRegistrar context_balance{{
    "2D drawing contexts",
    [] {
        std::vector<std::string> problems;
        if (module().live.size() > module().baseline)
            problems.push_back(std::to_string(module().live.size()) + " 2D drawing contexts live, " +
                               std::to_string(module().baseline) + " before");
        return problems;
    },
    [] { module().baseline = module().live.size(); },
}};

}  // namespace

AW2D__context_s* AW2D_create_context(void* window, const AW2D_context_attributes_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), window, attributes);
    if (call.programmed()) return call.result<AW2D__context_s*>();
    if (window == nullptr || attributes == nullptr) return nullptr;
    auto context = std::make_unique<AW2D__context_s>();
    context->window = window;
    // Must come before take_attributes, which keeps the current scale when the mask does not name
    // it; otherwise such a context would start with scale 0.
    context->attributes.scale = 1.0;
    take_attributes(*context, *attributes);
    module().live.push_back(std::move(context));
    // The list keeps ownership; the caller's pointer is good until AW2D_delete_context or a state
    // reset.
    return module().live.back().get();
}

int AW2D_set_context_attributes(AW2D__context_s* context, const AW2D_context_attributes_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), context, attributes);
    if (call.programmed()) return call.result<int>();
    if (!is_live(context)) return AW2D_ERR_NO_CONTEXT;
    if (attributes == nullptr) return AW2D_ERR_BAD_ARGUMENT;
    take_attributes(*context, *attributes);
    return 0;
}

int AW2D_start(AW2D__context_s* context) {
    hx::HostCall call(HX_CALL_SITE(__func__), context);
    if (call.programmed()) return call.result<int>();
    if (!is_live(context)) return AW2D_ERR_NO_CONTEXT;
    Module& m = module();
    // Starting the started context again is allowed: it drops what was drawn so far and any open
    // line, and `shown` stays as it was.
    if (m.drawing != nullptr && m.drawing != context) return AW2D_ERR_NOT_DRAWING;
    m.drawing = context;
    m.in_line = false;
    context->drawing.clear();
    return 0;
}

int AW2D_stop(AW2D__context_s* context) {
    hx::HostCall call(HX_CALL_SITE(__func__), context);
    if (call.programmed()) return call.result<int>();
    if (!is_live(context)) return AW2D_ERR_NO_CONTEXT;
    Module& m = module();
    if (m.drawing != context) return AW2D_ERR_NOT_DRAWING;
    // A line left open ends with the picture.
    context->shown = std::move(context->drawing);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    context->drawing.clear();
    m.drawing = nullptr;
    m.in_line = false;
    return 0;
}

int AW2D_set_line_type(int line_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), line_type);
    if (call.programmed()) return call.result<int>();
    if (module().drawing == nullptr) return AW2D_ERR_NOT_DRAWING;
    // Affects lines and arcs begun later; each primitive copies the type when it is made, so
    // changing it inside an open line leaves that line alone.
    module().line_type = line_type;
    return 0;
}

int AW2D_begin_line() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    Module& m = module();
    // Lines do not nest: a second begin is refused and the first line stays open.
    if (m.drawing == nullptr || m.in_line) return AW2D_ERR_NOT_DRAWING;
    hx::aw2d::Primitive line;
    line.line_type = m.line_type;
    m.drawing->drawing.push_back(std::move(line));
    m.in_line = true;
    return 0;
}

int AW2D_pos_real_3d(const double position[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), position);
    if (call.programmed()) return call.result<int>();
    hx::aw2d::Primitive* line = open_line();
    // Order is checked before the argument, so a null position outside a line answers
    // AW2D_ERR_NOT_DRAWING. Inside a line it is refused and the line stays open.
    if (line == nullptr) return AW2D_ERR_NOT_DRAWING;
    if (position == nullptr) return AW2D_ERR_BAD_ARGUMENT;
    line->points.push_back({position[0], position[1], position[2]});
    return 0;
}

int AW2D_end_line() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // A line ended without positions stays in the picture with no points.
    if (open_line() == nullptr) return AW2D_ERR_NOT_DRAWING;
    module().in_line = false;
    return 0;
}

int AW2D_circular_arc(const double centre[3], const double* radius, const double* start_angle,
                      const double* end_angle, int flags) {
    hx::HostCall call(HX_CALL_SITE(__func__), centre, radius, start_angle, end_angle, flags);
    if (call.programmed()) return call.result<int>();
    Module& m = module();
    if (m.drawing == nullptr || m.in_line) return AW2D_ERR_NOT_DRAWING;
    // A radius of 0 is accepted. The angles are stored as given, without being ordered or reduced
    // to one turn, and `flags` is passed to HostCall but not stored.
    if (centre == nullptr || radius == nullptr || start_angle == nullptr || end_angle == nullptr || *radius < 0)
        return AW2D_ERR_BAD_ARGUMENT;
    hx::aw2d::Primitive arc;
    arc.kind = hx::aw2d::Primitive::Kind::arc;
    arc.points.push_back({centre[0], centre[1], centre[2]});
    arc.radius = *radius;
    arc.start = *start_angle;
    arc.end = *end_angle;
    arc.line_type = m.line_type;
    m.drawing->drawing.push_back(std::move(arc));
    return 0;
}

int AW2D_text(const char* text, const double position[3], double height, double running_height) {
    hx::HostCall call(HX_CALL_SITE(__func__), text, position, height, running_height);
    if (call.programmed()) return call.result<int>();
    Module& m = module();
    if (m.drawing == nullptr || m.in_line) return AW2D_ERR_NOT_DRAWING;
    if (text == nullptr || position == nullptr) return AW2D_ERR_BAD_ARGUMENT;
    hx::aw2d::Primitive t;
    t.kind = hx::aw2d::Primitive::Kind::text;
    t.points.push_back({position[0], position[1], position[2]});
    // Copied into the primitive, so the caller's buffer may go after the call.
    t.text = text;
    t.height = height;
    t.running_height = running_height;
    m.drawing->drawing.push_back(std::move(t));
    return 0;
}

int AW2D_delete_context(AW2D__context_s* context) {
    hx::HostCall call(HX_CALL_SITE(__func__), context);
    if (call.programmed()) return call.result<int>();
    Module& m = module();
    auto it = std::find_if(m.live.begin(), m.live.end(), [context](const auto& c) { return c.get() == context; });
    if (context == nullptr || it == m.live.end()) return AW2D_ERR_NO_CONTEXT;
    // Must happen before the erase frees the context, or `drawing` would dangle. Deleting a
    // context that is not started leaves the drawing in progress alone.
    if (m.drawing == context) {
        m.drawing = nullptr;
        m.in_line = false;
    }
    m.live.erase(it);
    return 0;
}

// Deleting a context only gives back what it was handed.
const hx::GivesBack AW2D_delete_context_gives_back{"AW2D_delete_context"};

namespace hx::aw2d {

// Answers a copy, so later drawing does not change it. Between start and stop it is the unfinished
// picture, including an open line.
std::vector<Primitive> shown(const AW2D__context_s* context) {
    if (!is_live(context)) return {};
    return module().drawing == context ? context->drawing : context->shown;
}

AW2D_context_attributes_s attributes(const AW2D__context_s* context) {
    // The pixels are read through image().
    return is_live(context) ? context->attributes : AW2D_context_attributes_s{};
}

std::vector<unsigned char> image(const AW2D__context_s* context) {
    return is_live(context) ? context->image : std::vector<unsigned char>{};
}

void* window(const AW2D__context_s* context) { return is_live(context) ? context->window : nullptr; }

std::size_t live_contexts() { return module().live.size(); }

}  // namespace hx::aw2d
