// A module definition made or redefined from the module record: the
// definition feature with the module's selected expressions and its
// references with their encoded prompts, its module extension (target
// prompts and objects, prefix and suffix), and, for a new module, the
// module's part files saved in the chosen library. A failure is shown and
// the session goes back to where it was.
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/text.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "udf/udfcm_module.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"

namespace {

constexpr int kNoDefinitionMade = 670270;

Norvik::OM::Object* object_of(tag_t tag) { return static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(tag)); }

std::vector<tag_t> tags_of(Norvik::OM::Object* object, const Norvik::OM::AttributeId& att) {
    int n = 0;
    if (object == nullptr || OM_ask_array_length(object, att, &n) != 0 || n <= 0) return {};
    std::vector<tag_t> tags(static_cast<std::size_t>(n));
    if (OM_ask_tags(object, att, tags.data()) != 0) return {};
    return tags;
}

const char* text_of(const TEXT_s* text) { return text ? TEXT_ask_string(text) : ""; }

// The definition's module extension, made and hung on it when it has none.
Norvik::OM::Object* extension_of(Norvik::FEATURE_RECORD* definition) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(definition);
    tag_t ext = NULL_TAG;
    OM_ask_tag(parms, Norvik::UDFS_def_parms::module_ext_objectAttId, &ext);
    if (Norvik::OM::Object* object = object_of(ext); object != nullptr) return object;
    Norvik::OM::Object* made = OM_create_object(Norvik::UDFS_module_ext_parmsClassId);
    OM_set_tag(parms, Norvik::UDFS_def_parms::module_ext_objectAttId, OM_ask_object_tag(made));
    return made;
}

void write_extension(const UDFCM_data_ui_s* d, Norvik::FEATURE_RECORD* definition) {
    using Ext = Norvik::UDFS_module_ext_parms;
    Norvik::OM::Object* ext = extension_of(definition);
    // The old prompts go; each target's tag list object is reused by
    // position, those past the new targets go.
    for (tag_t old : tags_of(ext, Ext::prompt_targetAttId)) OM_delete_object(object_of(old));
    std::vector<tag_t> lists = tags_of(ext, Ext::target_tagsAttId);
    for (std::size_t i = static_cast<std::size_t>(d->target_count); i < lists.size(); ++i)
        OM_delete_object(object_of(lists[i]));
    lists.resize(static_cast<std::size_t>(d->target_count), NULL_TAG);
    OM_set_tags(ext, Ext::prompt_targetAttId, 0, nullptr);
    OM_set_tags(ext, Ext::target_tagsAttId, 0, nullptr);
    std::vector<tag_t> prompts;
    for (int i = 0; i < d->target_count; ++i) {
        Norvik::OM::Object* prompt = OM_create_object(Norvik::UDFS_module_textClassId);
        OM_set_string(prompt, Norvik::UDFS_module_text::textAttId, text_of(d->target_prompts[i]));
        prompts.push_back(OM_ask_object_tag(prompt));
        tag_t& list = lists[static_cast<std::size_t>(i)];
        if (object_of(list) == nullptr) list = OM_ask_object_tag(OM_create_object(Norvik::UDFS_module_tagsClassId));
        const UDFCM_target_tags_s& objects = d->target_objects[i];
        OM_set_tags(object_of(list), Norvik::UDFS_module_tags::array_of_tagsAttId, objects.count, objects.tags);
    }
    OM_set_tags(ext, Ext::prompt_targetAttId, static_cast<int>(prompts.size()), prompts.data());
    OM_set_tags(ext, Ext::target_tagsAttId, static_cast<int>(lists.size()), lists.data());
    OM_set_string(ext, Ext::prompt_prefixAttId, text_of(d->prefix_prompt));
    OM_set_string(ext, Ext::prompt_suffixAttId, text_of(d->suffix_prompt));
}

// One encoded prompt per reference, freed with it.
struct EncodedPrompts {
    std::vector<char*> prompts;
    ~EncodedPrompts() {
        for (char* p : prompts) SM_free(p);
    }
};

}  // namespace

void UDFCM__populate_feature(UDFCM_data_ui_s* data) {
    const bool create = data->mode == UDFCM_MODE_CREATE;
    UDFCM__UTIL_ask_undo_ok(true, true);
    int temporary = 0;
    CMERR_set_temp_undo_mark(&temporary, nullptr);
    // Back to where the session was, or the temporary mark goes with the
    // changes kept (no invisible mark is left behind), on every way out.
    brevel::ScopeExit end_temporary([&temporary] {
        if (UDFCM__UTIL_ask_undo_ok(false, false))
            CMERR_undo_and_delete_mark(&temporary);
        else
            UNDO_QJ_delete_mark(temporary, nullptr);
    });
    CMERR_set_undo_mark(create ? "UDFCM_create" : "UDFCM_edit");
    int result = 0;
    try {
        EncodedPrompts encoded;
        for (int i = 0; i < data->ref_count; ++i) {
            char* prompt = nullptr;
            UDFCM__UTIL_encode_prompt(data->ref_parent_tags[i], data->ref_prompts ? data->ref_prompts[i] : nullptr,
                                      data->ref_names ? data->ref_names[i] : nullptr, UDFCM_PROMPT_BUFFER, &prompt);
            encoded.prompts.push_back(prompt);
        }
        std::vector<UDFS_exp_t*> exps;
        for (int i = 0; i < data->exp_count; ++i) {
            UDFCM_exp_row_s& row = data->exp_rows[i];
            if (!row.selected || row.exp == nullptr) continue;
            if (TEXT_count_characters(row.new_name) > 0)
                std::snprintf(row.exp->prompt, sizeof row.exp->prompt, "%s", TEXT_ask_string(row.new_name));
            exps.push_back(row.exp);
        }
        const int exp_count = static_cast<int>(exps.size());
        if (!create) {
            result = UDFS_redefine_def(data->def_frec, nullptr, 0, exps.data(), exp_count, data->ref_link_tags,
                                       encoded.prompts.data(), data->ref_count, 0);
            if (result == 0) {
                write_extension(data, data->def_frec);
                UDFCM__UTIL_ask_undo_ok(true, false);  // the redefinition stays
            }
        } else {
            Norvik::FEATURE_RECORD* definition =
                UDFS_create_def(nullptr, 0, exps.data(), exp_count, data->ref_link_tags, encoded.prompts.data(),
                                data->ref_count, text_of(data->module_name), 0);
            if (definition == nullptr) {
                result = kNoDefinitionMade;
            } else {
                data->def_frec = definition;
                write_extension(data, definition);
                result = UDFCM__UTIL_save_in_library(data);
                // Nothing saved: the new feature goes again.
                if (UDFCM__UTIL_ask_undo_ok(false, false)) {
                    UPDATE_log_entity_to_delete(definition->Tag());
                    UPDATE_do_update_no_message();
                }
            }
        }
    } catch (const Norvik::Error::Exception& error) {
        ERROR_lprintf("udfcm_proc_ui: host error %d\n", error.askCode());
        result = error.askCode();
    }
    if (result != 0) {
        char text[256] = {};
        std::snprintf(text, sizeof text, "%s", ERROR_decode(result));
        UDFCM__UTIL_my_msgs(0, 0, 7, 0, text, nullptr);
    }
    end_temporary.end();
}
