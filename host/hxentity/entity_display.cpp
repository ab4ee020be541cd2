// Display state of entities, kept per entity as fields.
#include "hxentity/entity_display.h"

#include <algorithm>
#include <map>
#include <optional>

#include "hxdisplay/dss_view_layers.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "hxundo/undo_log.h"

namespace {

using hx::display::EntityDisplay;

// Keeps the display attributes of entities in one map keyed by tag, and puts the host's display
// functions on top of it. A host function first opens a HostCall and returns the programmed answer
// if there is one, so neither checks nor state changes run in that case. Otherwise most writers
// check their value and go through write() to hx::display::change(), which refuses unknown
// entities and logs an undo step when that is switched on. Readers go through state_of(), which
// gives defaults for a tag with no entry. A balance check compares the map with a snapshot taken
// earlier.
struct DisplayStates {
    std::map<tag_t, EntityDisplay> entities;
    bool translucency_display = true;
    int default_grid_u = 0;
    int default_grid_v = 0;
    // Read at the moment of a change, not at undo time: a change made while this is off leaves no
    // undo step, even if it is switched on later.
    bool undo_restores = false;
    bool compare = false;
    // Snapshot of `entities` that compare_states() measures against; a tag missing here counts as
    // having had default state.
    std::map<tag_t, EntityDisplay> baseline;
    bool baseline_translucency_display = true;
    std::map<tag_t, int> free_body_colors;  // ES_write_qj_body_color on free kernel bodies
};

// The function-local static is built on first use, so static registrars can reach it whatever
// order the translation units initialise in.
DisplayStates& entity_display_state() {
    static DisplayStates s;
    return s;
}

// Assigning a fresh object clears everything at once: entries, snapshot, default grid counts, free
// body colours and both opt-in switches.
const hx::StateRegistrar reset_display_states{"entity display state", [] { entity_display_state() = DisplayStates{}; }};

// Logs how to take a change back, but only while undo restores display.
void log_display(const std::string& what, std::function<void()> revert) {
    if (entity_display_state().undo_restores) hx::undo::log_change(what, std::move(revert));
}

// Builds one line per changed attribute, and an empty list when the comparison is off or nothing
// differs.
std::vector<std::string> compare_states() {
    std::vector<std::string> problems;
    if (!entity_display_state().compare) return problems;
    // The union of both key sets, in tag order: an entity written to since the snapshot is only in
    // `entities`, and one whose entry was erased is only in `baseline`. Walking one map alone
    // would miss the other kind.
    std::map<tag_t, bool> tags;
    for (const auto& [tag, d] : entity_display_state().baseline) tags[tag] = true;
    for (const auto& [tag, d] : entity_display_state().entities) tags[tag] = true;
    for (const auto& [tag, unused] : tags) {
        auto before = entity_display_state().baseline.count(tag) ? entity_display_state().baseline.at(tag) : EntityDisplay{};
        for (const auto& line : hx::display::differences(before, hx::display::state_of(tag)))
            problems.push_back(hx::display::describe(tag) + " " + line);
    }
    // The translucency switch belongs to no entity, so the loop above cannot catch it.
    if (entity_display_state().translucency_display != entity_display_state().baseline_translucency_display)
        problems.push_back(std::string("translucency display is ") + (entity_display_state().translucency_display ? "on" : "off") +
                           ", was " + (entity_display_state().baseline_translucency_display ? "on" : "off"));
    return problems;
}

// Registers the comparison together with the step that takes its snapshot. Free kernel body
// colours and default grid counts are in neither, so changes to them are not reported.
const hx::BalanceRegistrar display_state_balance{{
    "entity display state",
    compare_states,
    [] {
        entity_display_state().baseline = entity_display_state().entities;
        entity_display_state().baseline_translucency_display = entity_display_state().translucency_display;
    },
}};

// Asks the entity model, not the display map: an existing entity may have no entry yet, and
// state_of() cannot tell that from a tag of no entity.
bool known(tag_t entity) { return hx::entity::find(entity) != nullptr; }

// Turns change()'s answer into a host error code. The edit runs before this returns, which is why
// callers can capture their arguments by reference.
int write(tag_t entity, const char* what, const std::function<void(EntityDisplay&)>& edit) {
    return hx::display::change(entity, what, edit) ? 0 : RM_ERR_NO_ENTITY;
}

// The face's own setting of a field, or its body's when the face has none (-1).
int inherited(tag_t face, int EntityDisplay::*field) {
    // Zero is a setting and ends the search; only a negative value falls through to the body. With
    // the body at 50, a face at 0 gives 0 and a face at -1 gives 50.
    int own = hx::display::state_of(face).*field;
    if (own >= 0) return own;
    const auto* e = hx::entity::find(face);
    // Without an owning body there is nothing to inherit. The -1 returned here, or a body's own
    // -1, is raised to 0 by the callers.
    if (e == nullptr || e->body == NULL_TAG) return -1;
    return hx::display::state_of(e->body).*field;
}

}  // namespace

namespace hx::display {

// Uses find rather than operator[], so reading never creates an entry. The result is a copy, and
// editing it changes nothing stored.
EntityDisplay state_of(tag_t entity) {
    auto it = entity_display_state().entities.find(entity);
    return it == entity_display_state().entities.end() ? EntityDisplay{} : it->second;
}

bool change(tag_t entity, const std::string& what, const std::function<void(EntityDisplay&)>& edit) {
    // Checked before try_emplace, so a refused write leaves no entry behind.
    if (!known(entity)) return false;
    auto& entities = entity_display_state().entities;
    // One lookup, and the state before copied once, only when undo keeps it.
    const auto [it, added] = entities.try_emplace(entity);
    if (!entity_display_state().undo_restores) {
        edit(it->second);
        return true;
    }
    // Stays empty when the entry was only just created, so that undo can tell "had default values
    // stored" from "had no entry" and erase it in the second case.
    std::optional<EntityDisplay> before;
    if (!added) before = it->second;
    edit(it->second);
    // Captures the tag rather than the iterator, since the entry may be erased and made again
    // before the undo runs. The revert writes to the map directly and so logs no further change.
    log_display(what, [entity, before = std::move(before)] {
        if (before)
            entity_display_state().entities[entity] = *before;
        else
            entity_display_state().entities.erase(entity);
    });
    return true;
}

// Like the two setters after it, writes through operator[]: the entry is created with defaults if
// absent, the tag is not looked up in the entity model, and no undo step is logged.
void set_shaded(tag_t face, bool shaded) { entity_display_state().entities[face].shaded = shaded; }
void set_normal_direction(tag_t face, int direction) { entity_display_state().entities[face].normal_direction = direction; }
void hide_in_view(tag_t entity, tag_t view) {
    auto& views = entity_display_state().entities[entity].hidden_views;
    // Keeps each view in the list once, so hiding twice in the same view does not show up as a
    // difference.
    if (std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
}

void set_undo_restores_display(bool on) { entity_display_state().undo_restores = on; }
void set_compare_display_state(bool on) { entity_display_state().compare = on; }

// Compares field by field and words each difference with the new value first. An attribute added
// to EntityDisplay needs a row or a comparison here, or its changes go unreported.
std::vector<std::string> differences(const EntityDisplay& before, const EntityDisplay& now) {
    struct Field {
        const char* name;
        int (*value)(const EntityDisplay&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr. Translucency maps -1 to 0 because both read as opaque: going from unset to 0 is
    // no difference. Surface analysis is compared raw, so going from unset to off gives "srfanl is
    // 0, was -1".
    static constexpr Field fields[] = {
        {"blank", [](const EntityDisplay& d) { return int{d.blanked}; }},
        {"color", [](const EntityDisplay& d) { return d.color; }},
        {"font", [](const EntityDisplay& d) { return d.font; }},
        {"width", [](const EntityDisplay& d) { return d.width; }},
        {"translucency", [](const EntityDisplay& d) { return d.translucency < 0 ? 0 : d.translucency; }},
        {"srfanl", [](const EntityDisplay& d) { return d.srfanl; }},
        {"shaded", [](const EntityDisplay& d) { return int{d.shaded}; }},
        {"grid-u", [](const EntityDisplay& d) { return d.grid_u; }},
        {"grid-v", [](const EntityDisplay& d) { return d.grid_v; }},
        {"layer", [](const EntityDisplay& d) { return d.layer; }},
        {"highlit", [](const EntityDisplay& d) { return int{d.highlit}; }},
        {"normal-direction", [](const EntityDisplay& d) { return d.normal_direction; }},
        {"pole-display", [](const EntityDisplay& d) { return d.pole_display; }},
        {"knot-line-display", [](const EntityDisplay& d) { return d.knot_line_display; }},
    };
    std::vector<std::string> out;
    for (const auto& f : fields)
        if (f.value(before) != f.value(now))
            out.push_back(std::string(f.name) + " is " + std::to_string(f.value(now)) + ", was " +
                          std::to_string(f.value(before)));
    // The view lists are compared as vectors, so a different order of the same views also counts
    // as a change.
    if (before.hidden_views != now.hidden_views) out.push_back("views it is hidden in changed");
    if (before.dependent_views != now.dependent_views) out.push_back("views it depends on changed");
    return out;
}

// Falls back to "entity" for a tag the model no longer knows, so a deleted entity can still be
// named. Curves other than splines are also called "entity".
std::string describe(tag_t entity) {
    const auto* e = hx::entity::find(entity);
    std::string kind = "entity";
    if (e && e->type == ENTITY_TYPE_SOLID)
        kind = e->subtype == ENTITY_SUBTYPE_BODY ? "body" : e->subtype == ENTITY_SUBTYPE_FACE ? "face" : "edge";
    else if (e && e->type == ENTITY_TYPE_SPLINE)
        kind = "curve";
    return kind + " " + std::to_string(entity);
}

}  // namespace hx::display

int ES_write_blank_status(tag_t entity, int blank) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, blank);
    if (call.programmed()) return call.result<int>();
    if (blank != 0 && blank != 1) return ES_ERR_BAD_VALUE;
    int code = write(entity, "blank status", [&](EntityDisplay& d) { d.blanked = blank != 0; });
    // Journalled only after a successful write, but also when the entity already had that status.
    if (code == 0) hx::journal().add_event(blank ? "entity.blank" : "entity.unblank", std::to_string(entity));
    return code;
}

// Needs no separate check for an unknown entity, since the default state is not blanked.
logical ES_is_blanked(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<logical>();
    return hx::display::state_of(entity).blanked;
}

int ES_write_color(tag_t entity, int color) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, color);
    if (call.programmed()) return call.result<int>();
    if (color < 0) return ES_ERR_BAD_VALUE;
    return write(entity, "colour", [&](EntityDisplay& d) { d.color = color; });
}

// Prefers the host body, where the colour becomes ordinary entity state with undo and comparison.
int ES_write_qj_body_color(tag_t kernel_body, int color) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_body, color);
    if (call.programmed()) return call.result<int>();
    if (color < 0) return ES_ERR_BAD_VALUE;
    const tag_t host = hx::entity::host_of_kernel(kernel_body);
    if (const auto* e = hx::entity::find(host); e != nullptr && e->subtype == ENTITY_SUBTYPE_BODY)
        return write(host, "colour", [&](EntityDisplay& d) { d.color = color; });
    // A tag without a host body is accepted only when the kernel geometry reports the class
    // JQ_SURF_BSURF for it.
    if (hx::kernel::geometry_class(kernel_body) != JQ_SURF_BSURF) return RM_ERR_NO_ENTITY;
    // Stored under the kernel tag, apart from the host entities, and without an undo step.
    // qj_body_color() reads it back.
    entity_display_state().free_body_colors[kernel_body] = color;
    hx::journal().add_event("display.qj-body-colour", {std::to_string(kernel_body), std::to_string(color)});
    return 0;
}

// Only confirms that the entity exists; no display state is created or changed.
int es0131(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    return known(entity) ? 0 : RM_ERR_NO_ENTITY;
}

int ES_write_font(tag_t entity, int font) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, font);
    if (call.programmed()) return call.result<int>();
    if (font < 0) return ES_ERR_BAD_VALUE;
    return write(entity, "font", [&](EntityDisplay& d) { d.font = font; });
}

int ES_write_width(tag_t entity, int width) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, width);
    if (call.programmed()) return call.result<int>();
    if (width < 0 || width > 2) return ES_ERR_BAD_VALUE;
    return write(entity, "width", [&](EntityDisplay& d) { d.width = width; });
}

int ES_ask_entity_color(tag_t entity, int* color) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, color);
    if (call.programmed()) return call.result<int>();
    // The existence check has to come first, as state_of() would otherwise answer the default
    // colour for an unknown tag.
    if (!known(entity) || color == nullptr) return RM_ERR_NO_ENTITY;
    *color = hx::display::state_of(entity).color;
    return 0;
}

// A failure answers -1: as for no entity.
const hx::AnswersOnFailure ES_read_face_color_on_failure{"ES_read_face_color", -1};

int ES_read_face_color(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    return known(face) ? hx::display::state_of(face).color : -1;
}

logical ES_read_shaded(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<logical>();
    // Shaded defaults to true, so without known() a tag of no entity would read as shaded.
    return known(face) && hx::display::state_of(face).shaded;
}

int JAX_UI_VISUAL_set_translucency(logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    if (call.programmed()) return call.result<int>();
    const bool before = entity_display_state().translucency_display;
    entity_display_state().translucency_display = on != 0;
    // This setting is not part of an entity, so change() cannot log it; the earlier value is
    // captured for undo here.
    log_display("translucency display", [before] { entity_display_state().translucency_display = before; });
    return 0;
}

logical JAX_UI_VISUAL_get_translucency() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return entity_display_state().translucency_display;
}

// Writes the entity's own value. An explicit 0 on a face makes it opaque whatever its body has,
// and no writer here sets it back to -1.
int ES_write_translucency(tag_t entity, int translucency) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, translucency);
    if (call.programmed()) return call.result<int>();
    if (translucency < 0 || translucency > 255) return ES_ERR_BAD_VALUE;
    return write(entity, "translucency", [&](EntityDisplay& d) { d.translucency = translucency; });
}

int ES_read_translucency(tag_t entity, int* translucency) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, translucency);
    if (call.programmed()) return call.result<int>();
    if (!known(entity) || translucency == nullptr) return RM_ERR_NO_ENTITY;
    *translucency = std::max(0, hx::display::state_of(entity).translucency);
    return 0;
}

// Resolves face first, then body, and reads 0 when neither has a value.
int ES_ask_translucency_with_inheritance(tag_t face, int* translucency) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, translucency);
    if (call.programmed()) return call.result<int>();
    if (!known(face) || translucency == nullptr) return RM_ERR_NO_ENTITY;
    *translucency = std::max(0, inherited(face, &EntityDisplay::translucency));
    return 0;
}

int ES_write_srfanl(tag_t entity, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, on);
    if (call.programmed()) return call.result<int>();
    return write(entity, "surface analysis", [&](EntityDisplay& d) { d.srfanl = on ? 1 : 0; });
}

// Reads the entity's own setting only: unset (-1) and off (0) both give false, even when the
// body's analysis is on.
logical ES_read_srfanl(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<logical>();
    return hx::display::state_of(entity).srfanl == 1;
}

// An unknown face gives 0 like one that is off, because inherited() answers -1 for it.
int ES_ask_face_analysis_with_inheritance(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    return std::max(0, inherited(face, &EntityDisplay::srfanl));
}

// Writes the face's own setting and leaves the body alone; after that the face no longer inherits,
// not even when 0 was written.
int ES_set_face_analysis_with_inheritance(tag_t face, int analysis) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, analysis);
    if (call.programmed()) return call.result<int>();
    if (analysis != 0 && analysis != 1) return ES_ERR_BAD_VALUE;
    return write(face, "surface analysis", [&](EntityDisplay& d) { d.srfanl = analysis; });
}

int ES_write_grid_counts(tag_t face, int u_count, int v_count) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, u_count, v_count);
    if (call.programmed()) return call.result<int>();
    // Both counts are tested before either is stored, so a bad one leaves the pair as it was.
    if (u_count < 0 || v_count < 0) return ES_ERR_BAD_VALUE;
    return write(face, "grid counts", [&](EntityDisplay& d) { d.grid_u = u_count; d.grid_v = v_count; });
}

int ES_read_grid_counts(tag_t face, int* u_count, int* v_count) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, u_count, v_count);
    if (call.programmed()) return call.result<int>();
    if (!known(face) || u_count == nullptr || v_count == nullptr) return RM_ERR_NO_ENTITY;
    auto d = hx::display::state_of(face);
    *u_count = d.grid_u;
    *v_count = d.grid_v;
    return 0;
}

// Copies the defaults as they are now. Changing them later does not alter faces already written.
int ES_write_def_grid_counts(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    return write(face, "grid counts", [](EntityDisplay& d) {
        d.grid_u = entity_display_state().default_grid_u;
        d.grid_v = entity_display_state().default_grid_v;
    });
}

int QX_ask_default_face_grid_counts(int* u_count, int* v_count) {
    hx::HostCall call(HX_CALL_SITE(__func__), u_count, v_count);
    if (call.programmed()) return call.result<int>();
    if (u_count == nullptr || v_count == nullptr) return ES_ERR_BAD_VALUE;
    *u_count = entity_display_state().default_grid_u;
    *v_count = entity_display_state().default_grid_v;
    return 0;
}

// Logs no undo step; the counts stay until set again or until a reset returns them to 0.
int QX_set_default_face_grid_counts(int u_count, int v_count) {
    hx::HostCall call(HX_CALL_SITE(__func__), u_count, v_count);
    if (call.programmed()) return call.result<int>();
    if (u_count < 0 || v_count < 0) return ES_ERR_BAD_VALUE;
    entity_display_state().default_grid_u = u_count;
    entity_display_state().default_grid_v = v_count;
    return 0;
}

// Along (1) and against (0) are both answers: a failure raises.
const hx::RaisesOnFailure QX_face_ask_normdir_raises{"QX_face_ask_normdir"};

int QX_face_ask_normdir(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    // An unknown face gives 1, the default direction.
    return hx::display::state_of(face).normal_direction;
}

// A failure answers -1: as for no entity.
const hx::AnswersOnFailure ES_set_layer_on_failure{"ES_set_layer", -1};

int ES_set_layer(tag_t entity, int layer) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, layer);
    if (call.programmed()) return call.result<int>();
    if (layer < 0) return ES_ERR_BAD_VALUE;
    return write(entity, "layer", [&](EntityDisplay& d) { d.layer = layer; });
}

int ES_ask_entity_layer(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    // Layers below 0 are refused on writing, so -1 can only mean no entity.
    return known(entity) ? hx::display::state_of(entity).layer : -1;
}

// Any one of three reasons hides the entity: blanked, its layer not visible in the view, or the
// view in its hidden list. `drawing_view` is handed to the HostCall but does not affect the
// computed answer.
logical ES_is_hidden_in_view(tag_t entity, tag_t view, logical drawing_view) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, view, drawing_view);
    if (call.programmed()) return call.result<logical>();
    if (!known(entity)) return false;
    auto d = hx::display::state_of(entity);
    return d.blanked || !hx::view::layer_visible(view, d.layer) ||
           std::find(d.hidden_views.begin(), d.hidden_views.end(), view) != d.hidden_views.end();
}

int ES_set_highlit(tag_t entity, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, on);
    if (call.programmed()) return call.result<int>();
    return write(entity, "highlight flag", [&](EntityDisplay& d) { d.highlit = on != 0; });
}

// Each output pointer may be null and is then skipped. The values are the same for every type, and
// they are not the defaults state_of() gives: colour 1 here against ES_DEFAULT_COLOR, 7.
int ES_ask_creation_display_data(int type, int* colour, int* font, int* width) {
    hx::HostCall call(HX_CALL_SITE(__func__), type, colour, font, width);
    if (call.programmed()) return call.result<int>();
    if (colour) *colour = 1;
    if (font) *font = 1;
    if (width) *width = 0;
    return 0;
}

namespace hx::display {
// Stored colours are 0 or above, so -1 is unambiguous. A body coloured through its host entity is
// not found here; its colour is in the host's display state.
int qj_body_color(tag_t kernel_body) {
    const auto& colors = entity_display_state().free_body_colors;
    auto it = colors.find(kernel_body);
    return it == colors.end() ? -1 : it->second;
}
}  // namespace hx::display
