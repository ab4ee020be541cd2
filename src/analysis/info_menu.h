// The Information menu's button callbacks and the visual editor's button:
// each brackets its command in the host's interaction state, sets the
// default selection scope where the command selects, and runs the command.
#pragma once

#include "frame/brevel_export.h"

struct MB_callback_info_t;

extern "C" {
BREVEL_API void bcbCreate_Visual_Editor(int button);
BREVEL_API void bcb_Info_Expression_by_Sketch(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API void bcb_Info_Expression_all_geometric(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API void bcb_Info_Expression_by_Mating(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API void bcb_Info_Expression_by_Refs(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API void bcb_Info_Distance(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API void bcb_Info_Expression_all_exps(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API void bcb_Info_Exp_all_exps_in_assy(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API void bcb_Info_Exp_all_exps_in_sess(int button, void* client_data, MB_callback_info_t* info);
BREVEL_API void bcb_Info_Feature_Browse(int button, void* client_data, MB_callback_info_t* info);
}

namespace brevel::info_menu {

enum class Bracket { none, update_pending, special, extra_special };
enum class Command {
    visual_editor, by_sketch, all_geometric, by_mating, by_refs, distance, work_part_exps, assembly_exps,
    session_exps, feature_browse,
};

// One entry of the menu: its bracket, the default scope it sets (0 leaves
// the scope as it is) and its command.
struct Entry {
    const char* callback;
    Bracket bracket;
    int scope;
    Command command;
};

// The entry of a callback by name, null for none.
const Entry* entry_named(const char* callback);

}  // namespace brevel::info_menu
