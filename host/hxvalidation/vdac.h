// The host's model checker engine (VDAC_*): the checker's options and
// configuration, its configuration and comply-error files, the geometry
// sets of the check classes, the check steps and the results a check
// leaves (violations per criterion, failed objects with their errors and
// neighbours), the engine's own memory heads and lists, its error texts and
// its debug switches. The interactive checker drives it; what a step finds
// is what a test or a session seeds (hx::checker, session `checker-*`).
//
// Every block the engine hands out comes from one of its memory heads and
// is freed with it; the balance check "checker memory" reports a block of
// the engine still live after a command.
#pragma once

#include <cstddef>

#include "hxcore/types.h"
#include "hxmath/point3.h"

// ---- Engine memory: heads, lists and line lists ----------------------------

struct VDAC_sm_block_s;
// A memory head: every block drawn from it is freed with it.
struct VDAC_sm_head_s {
    VDAC_sm_block_s* first_block;
    int block_count;
};

// A member of a tag list; a geometry-set scratch list also keeps the two
// short values and the layer of the selected object.
struct VDAC_sm_list_member_s {
    VDAC_sm_list_member_s* next;
    tag_t tag;
    short value_1;
    short value_2;
    int layer;
};
struct VDAC_sm_list_lh_s {
    VDAC_sm_head_s* sm_head;
    VDAC_sm_list_member_s* first;
    VDAC_sm_list_member_s* last;
    int count;
};
typedef VDAC_sm_list_lh_s VDAC_ce_tag_list_lh_s;

struct VDAC_sm_line_s {
    VDAC_sm_line_s* next;
    char* text;
    int length;
};
struct VDAC_sm_line_list_s {
    VDAC_sm_head_s* sm_head;
    VDAC_sm_line_s* first;
    int count;
};

// ---- Criteria -----------------------------------------------------------

union QF_VDAC_item_u {
    double real;
    int integer;
};
static_assert(sizeof(QF_VDAC_item_u) == 8);

// Item flag bits.
enum : unsigned {
    VDAC_ITEM_ACTIVE = 1u << 0,
    VDAC_ITEM_FULL_LOG = 1u << 1,
    VDAC_ITEM_INTEGER = 1u << 3,
    VDAC_ITEM_NO_EMBED = 1u << 29,
    VDAC_ITEM_SPIKE_CUT = 1u << 30,
};

// One check criterion or one numeric parameter.
struct VDAC_item_s {
    const char* name;
    const char* alt_name;
    const char* const* codes;  // vda, vda_alt, sasig; null for a parameter
    unsigned flags;
    QF_VDAC_item_u value;
    int min_int;
    int max_int;
    double min;
    double max;
};

enum { VDAC_CURVE_ITEMS = 12, VDAC_FACE_ITEMS = 36, VDAC_SOLID_ITEMS = 10, VDAC_DRAWING_ITEMS = 4 };

struct VDAC_curve_criteria_s {
    VDAC_item_s items[VDAC_CURVE_ITEMS];
    VDAC_item_s param_0;  // integer
    const char* param_caption;
    VDAC_item_s param_1, param_2, param_3;  // real
    int edge_curve_check;
    int segment_check;
};

struct VDAC_face_criteria_s {
    VDAC_item_s items[VDAC_FACE_ITEMS];
    VDAC_item_s param_0, param_1;  // integer
    const char* param_caption;
    VDAC_item_s param_2, param_3, param_4;  // real
    VDAC_item_s param_5;  // integer
    VDAC_item_s param_6;  // real
    int segment_check;
};

struct VDAC_solid_criteria_s {
    VDAC_item_s items[VDAC_SOLID_ITEMS];
    int apply_brep_checks;
};

struct VDAC_drawing_criteria_s {
    VDAC_sm_line_list_s valid_fonts;
    VDAC_item_s items[VDAC_DRAWING_ITEMS];
};

// A check class's selection filter: bit sets copied one to one into the
// host's selection record.
struct VDAC_cfg_sel_criteria_s {
    unsigned words[33];
};

// Check classes; the fifth holds the model errors.
enum VDAC_class_e_t { VDAC_class_curves = 0, VDAC_class_faces, VDAC_class_solids, VDAC_class_drawings, VDAC_class_model };

enum { VDAC_TEXT_SIZE = 257 };

struct VDAC_cfg_s {
    VDAC_sm_head_s* sm_head;
    char** class_names;  // five, in VDAC_class_e_t order
    VDAC_curve_criteria_s curve_criteria;
    VDAC_face_criteria_s face_criteria;
    VDAC_solid_criteria_s solid_criteria;
    VDAC_drawing_criteria_s drawing_criteria;
    unsigned flags;  // bits 0-3 classes, 5 log details, 8 criteria code SASIG-PDQ
    VDAC_sm_line_list_s header_lines_3, header_lines_2, header_lines_1;
    int file_size;
    char cad_system[VDAC_TEXT_SIZE];
    char header_caption_3[VDAC_TEXT_SIZE];
    char last_change[VDAC_TEXT_SIZE];
    char node[VDAC_TEXT_SIZE];
    char operating_system[VDAC_TEXT_SIZE];
    char header_caption_2[VDAC_TEXT_SIZE];
    char header_caption_1[VDAC_TEXT_SIZE];
    char user[VDAC_TEXT_SIZE];
    VDAC_cfg_sel_criteria_s sel_criteria[4];
};

// The drawing checks' root: the engine's fonts, on the run's memory head.
struct VDAC_dr_root_s {
    VDAC_sm_head_s* sm_head;
    VDAC_sm_line_list_s fonts;
};

// The engine's description of the work part.
struct VDAC_part_s {
    tag_t part;
};

struct UI_VDAC_options_s {
    VDAC_cfg_s cfg;
    const char* cue;
    char* message;  // VDAC_TEXT_SIZE characters
    VDAC_sm_line_list_s result_lines_last, result_lines_first, result_lines_details, result_lines_body;
    bool solids_need_list_1, solids_need_list_2;
    bool display_topology, all_in_partfile;
    char comply_file[VDAC_TEXT_SIZE];
    char config_file[VDAC_TEXT_SIZE];
    char default_config_file[VDAC_TEXT_SIZE];
    VDAC_cfg_s default_cfg;
    VDAC_cfg_s saved_cfg;
    unsigned run_flags;
    VDAC_part_s* part;
    bool restrict_curve_criteria, restrict_face_criteria, restrict_solid_criteria;
    int curve_criterion_enabled[VDAC_CURVE_ITEMS];
    int face_criterion_enabled[VDAC_FACE_ITEMS];
    int solid_criterion_enabled[VDAC_SOLID_ITEMS];
};

// ---- Geometry sets ----------------------------------------------------------

struct VDAC_sel_object_s {
    VDAC_sel_object_s* next;
    tag_t tag;
    short value_1;
    short value_2;
    int layer;
};
struct VDAC_sel_object_lh_s {
    VDAC_sm_head_s* sm_head;
    VDAC_sel_object_s* first;
    int count;
};
// What the selection knows of an object beside its tag.
struct VDAC_sel_display_s {
    int layer;
};
struct VDAC_sel_class_head_s {
    VDAC_sm_list_lh_s* scratch;
    VDAC_sel_object_lh_s set;
    int class_index;
    unsigned flags;  // bit 0 objects selected, bit 1 set (or drawing filter) changed
};

// ---- Results --------------------------------------------------------------

// One criterion of a class that has results.
struct VDAC_ce_item_info_s {
    int class_index;
    int criterion;
};
struct VDAC_ce_item_names_s {
    const char* unused;
    const char* vda;
    const char* sasig;
    const char* description;
};

// Violation flag bits.
enum : unsigned {
    VDAC_CE_NO_VALUE = 1u << 2,
    VDAC_CE_INTEGER = 1u << 3,
    VDAC_CE_OBJECT_2 = 1u << 19,
    VDAC_CE_FEATURE_FACE = 1u << 21,
    VDAC_CE_VALUE_2 = 1u << 22,
    VDAC_CE_TWO_POINTS = 1u << 24,
    VDAC_CE_ONE_POINT = 1u << 25,
    VDAC_CE_DIRECTIONS = 1u << 27,
    VDAC_CE_MODEL_ERROR = 1u << 28,
};

struct VDAC_ce_item_s {
    tag_t object_1;
    tag_t object_2;
    QF_VDAC_item_u value_1;
    QF_VDAC_item_u value_2;
    unsigned flags;
    double point_1[3];
    double direction_1[3];
    tag_t entity_id_1;
    int error_class;
    int criterion;
    double point_2[3];
    double direction_2[3];
    tag_t entity_id_2;
};

// An entry of a violation list: names one violation of the engine's results.
struct VDAC_ce_item_list_s {
    VDAC_ce_item_list_s* next;
    int violation;
};
struct VDAC_ceo_item_list_lh_s {
    VDAC_sm_head_s* sm_head;
    VDAC_ce_item_list_s* first;
    int count;
};

// The errors of one failed object, and its neighbours.
struct VDAC_fo_ce_s {
    VDAC_fo_ce_s* next;
    VDAC_ce_item_list_s error;
    const VDAC_ce_item_info_s* info;
};
struct VDAC_fo_neighbors_s {
    VDAC_fo_neighbors_s* next;
    tag_t tag;
};

// Sort kinds of VDAC_ce_ask_criterion_errors.
enum VDAC_el_sort_e_t {
    VDAC_el_sort_all_by_value = 0,
    VDAC_el_sort_all_original = 2,
    VDAC_el_sort_first_by_value = 3,
    VDAC_el_sort_first_original = 5,
};

struct QF_VDAC_point_s {
    double x, y, z;
};
typedef int VDAC_tdm_e_t;  // marker kind

// Engine state items.
enum VDAC_state_items_e_t {
    VDAC_state_read_config = 1,
    VDAC_state_prepare_check = 5,
    VDAC_state_remove_curves = 6,
    VDAC_state_remove_faces = 7,
    VDAC_state_remove_solids = 8,
    VDAC_state_topology = 9,
    VDAC_state_check = 10,
};

enum { VDAC_DEBUG_SWITCHES = 17 };
struct VDAC_module_debug_s {
    int switches[VDAC_DEBUG_SWITCHES];
};

// Codes.
enum {
    VDAC_ERR_STEP_FAILED = 3035007,
    VDAC_ERR_NULL_ARGUMENT = 3035101,
    VDAC_ERR_BAD_CLASS = 3035102,
    VDAC_ERR_BAD_INDEX = 3035103,
    VDAC_ERR_BAD_VALUE = 3035104,
    VDAC_ERR_NO_FILE = 3035105,
    VDAC_ERR_BAD_FILE = 3035106,
    VDAC_ERR_NO_MEMORY = 3035107,
    VDAC_ERR_NO_MARK = 3035108,
    VDAC_ERR_NO_DATA = 3035109,
};

typedef void (*VDAC_status_area_fn_t)(const char* text);
typedef void (*VDAC_conehead_fn_t)(Norvik::Math::Point3* point, const Norvik::Math::Vector3* direction);
typedef void (*VDAC_markers_fn_t)(QF_VDAC_point_s* points, VDAC_tdm_e_t kind, int count);

// ---- Run ----------------------------------------------------------------
int VDAC_module_init_data();
int VDAC_module_undo_to_markpoint(int status);
tag_t VDAC_ask_work_part();
int VDAC_module_set_defaults(tag_t part, const char* config_file, const char* comply_file, const char* log_file,
                             logical read_files, UI_VDAC_options_s** options);
int VDAC_module_delete_data(int status);
int VDAC_module_set_state(VDAC_state_items_e_t item);
int VDAC_module_do_step(bool* success);
void VDAC_register_set_status_area(VDAC_status_area_fn_t routine);
void VDAC_register_display_conehead(VDAC_conehead_fn_t routine);
void VDAC_register_display_markers(VDAC_markers_fn_t routine);

// ---- Configuration ----------------------------------------------------------
bool VDAC_cfg_validate(UI_VDAC_options_s* options);
bool VDAC_cfg_validate_curves(const VDAC_curve_criteria_s* block, const VDAC_part_s* part);
bool VDAC_cfg_validate_faces(const VDAC_face_criteria_s* block, const VDAC_part_s* part);
bool VDAC_cfg_validate_solids(const VDAC_solid_criteria_s* block, const VDAC_face_criteria_s* faces, const VDAC_part_s* part);
bool VDAC_cfg_validate_drawings(const VDAC_drawing_criteria_s* block);
bool VDAC_cfg_is_item_value_in_range(QF_VDAC_item_u value, const VDAC_item_s* item);
int VDAC_cfg_copy(const VDAC_cfg_s* source, VDAC_cfg_s* target);
int VDAC_cfg_write_file(UI_VDAC_options_s* options);
int VDAC_cfg_ask_solid_lists(const VDAC_cfg_s* cfg, bool* need_list_1, bool* need_list_2);
VDAC_item_s* VDAC_cfg_ask_criterion_ptr(VDAC_cfg_s* cfg, int class_index, int index);

// ---- Results and comply errors ---------------------------------------------------
bool VDAC_ceo_load_file(const char* path, UI_VDAC_options_s* options);
int VDAC_ce_ask_class_item_infos(int class_index, int capacity, const VDAC_ce_item_info_s** infos);
const VDAC_ce_item_names_s* VDAC_ce_ask_item_names(const VDAC_ce_item_info_s* info);
int VDAC_ce_ask_criterion_errors(const VDAC_ce_item_info_s* info, VDAC_el_sort_e_t sort, VDAC_ceo_item_list_lh_s* list);
bool VDAC_ce_ask_item(const VDAC_ce_item_list_s* entry, VDAC_ce_item_s* item);
VDAC_fo_ce_s* VDAC_ce_ask_fo_cckey_errors(tag_t object);
VDAC_fo_neighbors_s* VDAC_ce_ask_fo_neighbors(tag_t object);
void VDAC_ce_ask_fo_counts(int* max_errors, int* max_neighbors);
int VDAC_ce_add_model_error(int code, tag_t object, int error_class, int criterion, const double* point);
// Adds the faces the feature made on the body (the stand-in: every face of
// the body) to the tag list, each once. 0, VDAC_ERR_NULL_ARGUMENT for a
// null list, VDAC_ERR_NO_DATA for no feature or a body without faces,
// VDAC_ERR_NO_MEMORY (the faces added so far stay).
int VDAC_ce_add_feature_face_tags(tag_t feature, tag_t body, VDAC_ce_tag_list_lh_s* tags);
VDAC_ce_tag_list_lh_s* VDAC_ceo_delete_thread_objects(VDAC_sm_head_s* sm_head);
void VDAC_ceo_init_ceo_item_list(VDAC_sm_head_s* sm_head, VDAC_ceo_item_list_lh_s* list);
VDAC_ce_tag_list_lh_s* VDAC_ceo_init_tag_list(VDAC_ce_tag_list_lh_s* list);
void* VDAC_ceo_ask_buffer(std::size_t size, VDAC_sm_head_s* sm_head);
VDAC_dr_root_s* VDAC_module_ask_dr_root();
const VDAC_sm_line_list_s* VDAC_dr_ask_font_list(const VDAC_dr_root_s* root);

// ---- Geometry sets ------------------------------------------------------------
VDAC_sel_class_head_s* VDAC_module_ask_working_set_ptr(int class_index);
bool VDAC_sel_ask_valid_object(int class_index, tag_t object);
int VDAC_sel_add_object(tag_t object, short value_1, short value_2, const VDAC_sel_display_s* display,
                        VDAC_sm_list_lh_s* scratch);
int VDAC_sel_sort_class_objects(VDAC_sm_list_lh_s* scratch);
bool VDAC_sel_ask_lists_identical(const VDAC_sm_list_lh_s* scratch, const VDAC_sel_object_lh_s* set);
unsigned VDAC_sel_move_objects(VDAC_sm_list_lh_s* scratch, VDAC_sel_class_head_s* head);
int VDAC_sel_ask_object(const VDAC_sel_class_head_s* head, int index, tag_t* object);

// ---- Engine memory ---------------------------------------------------------------
void VDAC_sm_init_list(VDAC_sm_head_s* sm_head, VDAC_sm_list_lh_s* list);
VDAC_sm_list_member_s* VDAC_sm_new_list_member(VDAC_sm_list_lh_s* list);
void VDAC_sm_delete_list_members(VDAC_sm_list_lh_s* list);
void VDAC_sm_init_line_list(VDAC_sm_head_s* sm_head, VDAC_sm_line_list_s* list);
char* VDAC_sm_add_line(VDAC_sm_line_list_s* list, const char* text, int* length);
void VDAC_sm_delete_line_list(VDAC_sm_line_list_s* list);
VDAC_sm_head_s* VDAC_sm_get_sm_head_ptr(const VDAC_dr_root_s* owner);
void* VDAC_module_ask_reusable_buffer(std::size_t size);

// ---- Errors and debug -----------------------------------------------------------------
void VDAC_report_error(const char* text);
void VDAC_report_new_error(int code);
const char* VDAC_ask_error_text(int code);
bool VDAC_has_failure_changed(int code);
void VDAC_ask_debug(VDAC_module_debug_s* debug);
void VDAC_set_debug(const VDAC_module_debug_s* debug);
