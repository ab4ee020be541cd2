// Session keywords and expectations of entities' display state.
//   display ENTITY blank|color|translucency|srfanl|layer VALUE   the entity shows this (as the host's writers set it)
//   display-state compare|undoable|arrows  opt in: the balance check compares display state;
//                                          undo marks take display changes back; the
//                                          balance check reports direction arrows left shown
//   expect display ENTITY blank|color|translucency|srfanl|layer VALUE
#include <string>

#include "hxdisplay/direction_arrows.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "standin/session.h"

namespace hx::session {
namespace {

using hx::display::EntityDisplay;

struct Attribute {
    const char* name;
    int low, high;  // the values it takes
    void (*set)(EntityDisplay&, int);
    int (*get)(const EntityDisplay&);
};

constexpr Attribute attributes[] = {
    {"blank", 0, 1, [](EntityDisplay& d, int v) { d.blanked = v != 0; }, [](const EntityDisplay& d) { return int{d.blanked}; }},
    {"color", 0, 1 << 20, [](EntityDisplay& d, int v) { d.color = v; }, [](const EntityDisplay& d) { return d.color; }},
    {"translucency", 0, 255, [](EntityDisplay& d, int v) { d.translucency = v; },
     [](const EntityDisplay& d) { return d.translucency < 0 ? 0 : d.translucency; }},
    {"srfanl", 0, 1, [](EntityDisplay& d, int v) { d.srfanl = v; }, [](const EntityDisplay& d) { return d.srfanl == 1 ? 1 : 0; }},
    {"layer", 0, 1 << 20, [](EntityDisplay& d, int v) { d.layer = v; }, [](const EntityDisplay& d) { return d.layer; }},
};

const Attribute* attribute_of(const std::string& name) {
    for (const auto& a : attributes)
        if (name == a.name) return &a;
    return nullptr;
}

// ENTITY ATTRIBUTE VALUE, from the first word on: the attribute and the value
// are checked when the file is read.
void check_setting(const Line& line) {
    const Attribute* a = attribute_of(line.arg(1));
    if (a == nullptr) throw SessionError("\"" + line.arg(1) + "\" is not blank, color, translucency, srfanl or layer");
    const long long v = line.integer(2);
    if (v < a->low || v > a->high)
        throw SessionError(std::string(a->name) + " takes " + std::to_string(a->low) + " to " + std::to_string(a->high));
}

tag_t entity_of(const Replay& replay, const std::string& word) {
    const tag_t entity = static_cast<tag_t>(tag_word(replay, word));
    if (hx::entity::find(entity) == nullptr) throw SessionError("\"" + word + "\" is no entity now");
    return entity;
}

const KeywordRegistrar display_kw{{
    "display", "display ENTITY blank|color|translucency|srfanl|layer VALUE", 3, 3,
    [](Replay& replay, const Line& line) {
        const tag_t entity = entity_of(replay, line.arg(0));
        const Attribute* a = attribute_of(line.arg(1));
        const int value = static_cast<int>(line.integer(2));
        hx::display::change(entity, a->name, [a, value](EntityDisplay& d) { a->set(d, value); });
    },
    check_setting,
}};

const KeywordRegistrar display_state_kw{{
    "display-state", "display-state compare|undoable|arrows", 1, 1,
    [](Replay&, const Line& line) {
        if (line.arg(0) == "compare")
            hx::display::set_compare_display_state(true);
        else if (line.arg(0) == "arrows")
            hx::arrows::check_leftovers(true);
        else
            hx::display::set_undo_restores_display(true);
    },
    [](const Line& line) {
        if (line.arg(0) != "compare" && line.arg(0) != "undoable" && line.arg(0) != "arrows")
            throw SessionError("\"" + line.arg(0) + "\" is not compare, undoable or arrows");
    },
}};

const ExpectationRegistrar display_kind{{
    "display", "display ENTITY blank|color|translucency|srfanl|layer VALUE", 3, 3,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t entity = entity_of(replay, line.arg(0));
        const Attribute* a = attribute_of(line.arg(1));
        const int now = a->get(hx::display::state_of(entity));
        return now == line.integer(2) ? "" : std::string(a->name) + " is " + std::to_string(now);
    },
    {"entity.blank", "entity.unblank"},
    check_setting,
}};

}  // namespace
}  // namespace hx::session
