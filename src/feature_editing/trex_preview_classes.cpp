// The trim-and-extend preview: the result of the dialog's data shown as a
// preview body, and the targets drawn translucent so that it shows through.
#include "feature_editing/trex_preview_classes.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "feature_editing/ui_util_delete_om_object.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/qx.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/preview_body.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/undo.h"

namespace {

// One name serves setting, dropping and undoing the mark, so all of those calls must keep passing
// this constant.
constexpr const char* kMarkName = "TREX_preview";
// Written to each face of a body target while it is drawn translucent; the value the caller
// chooses goes to the target itself.
constexpr int kFacesTranslucency = 254;
constexpr int kBadResult = 1;  // the operation gave nothing, or the target itself

// The preview's trace: only at a checking level above zero with the flag set.
void trace(const char* line) {
    // The line goes through "%s", so a percent sign in it is printed as it stands. No line end is
    // added: callers supply their own.
    if (MACH__checking_level > 0 && RDEBUG_ask_flag("TREX_preview", 1) == 1) ERROR_lprintf("%s", line);
}

// The subtype has meaning only when this returns true. It starts at -1, so a null tag or a failed
// query leaves no value of an earlier object in it.
bool is_solid(tag_t object, int* subtype) {
    int type = 0;
    *subtype = -1;
    return object != NULL_TAG && RM_ask_entity_type_and_subtype(object, &type, subtype) == 0 &&
           type == ENTITY_TYPE_SOLID;
}

// Bodies and faces only: edges, curves and other solids are no targets.
std::vector<tag_t> bodies_and_faces(int count, const tag_t* tags) {
    // Order and duplicates of the input are kept, and a null array or a count of 0 gives an empty
    // list.
    std::vector<tag_t> kept;
    for (int i = 0; tags != nullptr && i < count; ++i) {
        int subtype = -1;
        if (is_solid(tags[i], &subtype) && (subtype == ENTITY_SUBTYPE_BODY || subtype == ENTITY_SUBTYPE_FACE))
            kept.push_back(tags[i]);
    }
    return kept;
}

// Lit edges are drawn over the translucent targets: they are drawn again.
void regenerate_highlighted_edges() {
    int count = 0;
    tag_t* lit = nullptr;
    DISPLAY_ask_highlighted_objects(&count, &lit);
    // The guard copies the pointer, so it has to be made after the call above has filled it in.
    brevel::ScopeExit free_lit([lit] { SM_free(lit); });
    for (int i = 0; i < count; ++i) {
        int subtype = -1;
        if (is_solid(lit[i], &subtype) && subtype == ENTITY_SUBTYPE_EDGE) DSS_REGEN_regen_object(lit[i]);
    }
}

// The exception a preview caught, as the host's, with where it was caught;
// its code.
int logged_code(std::exception_ptr caught, int line) {
    // The inner block turns whatever was caught into a host exception, and the outer one catches
    // that by reference, so the location is added in one place for all three kinds.
    try {
        try {
            std::rethrow_exception(caught);
        } catch (const Norvik::Error::Exception&) {
            throw;
        } catch (const std::exception& e) {
            throw Norvik::Error::Severe(e);
        } catch (...) {
            throw Norvik::Error::Severe("unknown exception");
        }
    } catch (Norvik::Error::Exception& e) {
        e.addLocation(__FILE__, line);
        if (MACH__checking_level > 0 && RDEBUG_ask_flag("TREX_preview", 1) == 1)
            ERROR_lprintf("%s: %s (%d)\n", e.askLocations().c_str(), e.what(), e.askCode());
        trace("TREX_preview: Caught exception in preview\n");
        // An exception that carries code 0 would read as success, so it is answered with the
        // internal error code instead.
        return e.askCode() != 0 ? e.askCode() : ERROR_INTERNAL_CODE;
    }
}

}  // namespace

namespace Norvik {

// Holds one target of the preview with the look it had when this object was made. set() and
// reset() only write translucencies; the caller redraws the target afterwards.
BREVEL_DEFINE_PERSISTENT_CLASS(TREX_PREVIEW_target, Norvik::OM::SubObject)
Norvik::OM::AttributeId TREX_PREVIEW_target::facesAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW_target::faces_original_translucencyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW_target::targetAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW_target::translucencyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW_target::original_translucencyAttId = brevel::frame::unresolved_attribute;

// The preview's state is a preview body, the kernel body it shows and the list of targets.
// do_preview() fills the first two, delete_preview() clears them, and the targets stay listed
// until change_targets() replaces them. The kernel body's attribute is written before the preview
// body's, so after a failure it can be set alone.
BREVEL_DEFINE_PERSISTENT_CLASS(TREX_PREVIEW, Norvik::OM::TaggedObject)
Norvik::OM::AttributeId TREX_PREVIEW::ui_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW::preview_targetsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW::preview_body_jqAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW::preview_bodyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW::translucencyAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId TREX_PREVIEW::reverse_translucencyAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_DESTROY_CHAIN(TREX_PREVIEW, Norvik::OM::TaggedObject)

// ---- targets -------------------------------------------------------------------------

TREX_PREVIEW_target* TREX_PREVIEW_targetFactory::Create(tag_t target, TREX_PREVIEW_translucency_t translucency) {
    return brevel::frame::create_object<TREX_PREVIEW_target>(
        TREX_PREVIEW_targetClassId, [&](TREX_PREVIEW_target* made) { made->InitCreate(target, translucency); });
}

void TREX_PREVIEW_target::InitCreate(tag_t tag, TREX_PREVIEW_translucency_t value) {
    // The fields below are assigned directly, so the object is logged before the first of them is
    // written, unless that has already happened.
    if ((OM_ask_object_flags(this) & OM_FLAG_LOGGED) == 0) OM__log(this);
    target = tag;
    translucency = value;
    int original = 0;
    // The present value is taken as the original, so the target must not be showing a preview
    // translucency when this object is made. A read that gives nothing leaves 0.
    ES_read_translucency(tag, &original);
    original_translucency = original;
    int subtype = -1;
    // A face target stops here with both face lists empty, so set() and reset() touch just the
    // face itself.
    if (!is_solid(tag, &subtype) || subtype != ENTITY_SUBTYPE_BODY) return;
    int count = 0;
    tag_t* body_faces = nullptr;
    QX_body_ask_faces_sm(tag, &count, &body_faces);
    brevel::ScopeExit free_faces([body_faces] { SM_free(body_faces); });
    // A negative count would become a huge size in the cast, so it is raised to 0 first.
    std::vector<int> inherited(static_cast<std::size_t>(std::max(count, 0)), 0);
    // The value recorded is the one the face shows, including what it inherits. The two arrays
    // written below are paired by index: originals[i] belongs to face i.
    for (int i = 0; i < count; ++i) ES_ask_translucency_with_inheritance(body_faces[i], &inherited[i]);
    OM_set_tags(this, facesAttId, count, body_faces);
    OM_set_ints(this, faces_original_translucencyAttId, count, inherited.data());
}

// With two faces recorded at 0 and 30, both get kFacesTranslucency here and the body gets its own
// chosen value; reset() writes 0 and 30 back.
void TREX_PREVIEW_target::set() {
    const auto* face_tags = static_cast<const tag_t*>(faces.elements);
    for (int i = 0; i < faces.length; ++i) ES_write_translucency(face_tags[i], kFacesTranslucency);
    ES_write_translucency(target, translucency);
}

tag_t TREX_PREVIEW_target::get() { return target; }

void TREX_PREVIEW_target::reset() {
    const auto* face_tags = static_cast<const tag_t*>(faces.elements);
    const auto* originals = static_cast<const int*>(faces_original_translucency.elements);
    // Both lengths bound the loop, so a face without a recorded original is left alone instead of
    // reading past the shorter array.
    for (int i = 0; i < faces.length && i < faces_original_translucency.length; ++i)
        ES_write_translucency(face_tags[i], originals[i]);
    ES_write_translucency(target, original_translucency);
}

// ---- the preview ---------------------------------------------------------------------

TREX_PREVIEW* TREX_PREVIEWFactory::object(TREX_ui_data_s* ui_data) {
    return brevel::frame::create_object<TREX_PREVIEW>(TREX_PREVIEWClassId,
                                                     [&](TREX_PREVIEW* made) { made->init_object(ui_data); });
}

void TREX_PREVIEW::init_object(TREX_ui_data_s* record) {
    // The dialog's record lives with the dialog, not the model: written
    // without an undo log, so no undo ever brings back a record the dialog
    // has freed.
    ui_data = record;
    // These values stand for "no preview yet": is_object_in_preview(), display_or_hide_preview()
    // and delete_preview() all test for them.
    OM_set_tag(this, preview_bodyAttId, NULL_TAG);
    OM_set_int(this, preview_body_jqAttId, 0);
    // The session's translucency setting is remembered here because run_operation() turns it on;
    // delete_preview() puts this value back.
    OM_set_logical(this, translucencyAttId, JAX_UI_VISUAL_get_translucency());
    trace("TREX_preview: Preview object initialized\n");
}

void TREX_PREVIEW::implement_destroy() {
    // The object goes whatever the host answers: an error is kept for the
    // delete that runs this chain.
    try {
        delete_preview();
    } catch (...) {
        brevel::keep_destroy_error();
    }
    // do_preview() tests this pointer for null before it reads the dialog's record. The record
    // itself is not freed here, as the dialog owns it.
    ui_data = nullptr;
    trace("TREX_preview: Preview object destroyed\n");
}

// The kernel body's tag is kept in an integer attribute; this cast reverses the one in
// run_operation().
tag_t TREX_PREVIEW::kernel_body_shown() const { return static_cast<tag_t>(preview_body_jq); }

TREX_PREVIEW_target* TREX_PREVIEW::target_at(int index) const {
    // The index is not checked and must be below preview_targets.length. The result can be null,
    // because a slot whose assignment failed in change_targets() stays in the array.
    return static_cast<TREX_PREVIEW_target* const*>(preview_targets.elements)[index];
}

bool TREX_PREVIEW::is_object_in_preview(tag_t object) {
    // Without this test, an object whose body query answers NULL_TAG would count as part of a
    // preview that does not exist.
    if (preview_body == NULL_TAG) return false;
    int subtype = -1;
    if (!is_solid(object, &subtype)) return false;
    switch (subtype) {
        // A face or an edge belongs to the preview through its body, so picks on any part of the
        // preview geometry are recognised.
        case ENTITY_SUBTYPE_BODY: return object == preview_body;
        case ENTITY_SUBTYPE_FACE: return QX_face_ask_body_sm(object) == preview_body;
        case ENTITY_SUBTYPE_EDGE: return QX_edge_ask_body_sm(object) == preview_body;
        default: return false;
    }
}

void TREX_PREVIEW::apply_to_targets(bool apply) {
    for (int i = 0; i < preview_targets.length; ++i) {
        TREX_PREVIEW_target* target = target_at(i);
        if (target == nullptr) continue;
        if (apply)
            target->set();
        else
            target->reset();
        // Redrawn after its translucency is written, so the new value is what gets drawn. The lit
        // edges follow once, after the last target, or a later target would cover them again.
        DSS_REGEN_regen_object(target->get());
    }
    regenerate_highlighted_edges();
}

void TREX_PREVIEW::change_targets(int count, const tag_t* tags, TREX_PREVIEW_translucency_t value, bool extend) {
    const std::vector<tag_t> kept = bodies_and_faces(count, tags);
    // The tag set only answers which old targets are wanted again; the new slots are filled from
    // the kept list, in its order.
    Norvik::OM::Set* wanted = OM_create_tag_set();
    brevel::ScopeExit delete_set([wanted] { OM_delete_object(wanted); });
    for (tag_t tag : kept) OM_insert_into_tag_set(wanted, tag);

    // With 3 targets held and 2 new ones, extending starts at slot 3 and makes the length 5;
    // replacing sets this back to 0 and makes the length 2.
    int first = preview_targets.length;
    if (!extend) {
        for (int i = 0; i < preview_targets.length; ++i) {
            TREX_PREVIEW_target* old = target_at(i);
            if (old == nullptr) continue;
            // Old targets are reset before any new one is made. A body in both lists would
            // otherwise have its preview translucency recorded as its original, and could never
            // get its own look back.
            old->reset();
            // A target that stays is not drawn here, as the loop below draws it after set() when
            // the reversal is on.
            if (!OM_is_member_of_tag_set(wanted, old->get())) DSS_REGEN_regen_object(old->get());
        }
        if (preview_targets.length > 0) OM_remove_elems(this, preview_targetsAttId, 0, preview_targets.length);
        first = 0;
    }
    OM_set_array_length(this, preview_targetsAttId, first + static_cast<int>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        TREX_PREVIEW_target* made = TREX_PREVIEW_targetFactory::Create(kept[i], value);
        const int slot = first + static_cast<int>(i);
        // Once the assignment succeeds, the array holds the new target. If it fails, the object is
        // deleted here and its slot is left, which is why users of target_at() test for null.
        if (OM_set_pointer_elem(this, preview_targetsAttId, made, 1, &slot) != 0) {
            OM_delete_object(made);
            continue;
        }
        // Targets added while the reversal is on get the translucent look at once; otherwise they
        // wait for set_reverse_translucency().
        if (reverse_translucency) {
            made->set();
            DSS_REGEN_regen_object(kept[i]);
        }
    }
    delete_set.end();
    regenerate_highlighted_edges();
}

void TREX_PREVIEW::set_targets(int count, const tag_t* tags, TREX_PREVIEW_translucency_t value) {
    change_targets(count, tags, value, false);
}

void TREX_PREVIEW::add_targets(int count, const tag_t* tags, TREX_PREVIEW_translucency_t value) {
    change_targets(count, tags, value, true);
}

void TREX_PREVIEW::set_reverse_translucency(bool reverse) {
    // The flag is stored as well as applied, since change_targets() and is_reversed() read it
    // later.
    OM_set_logical(this, reverse_translucencyAttId, reverse);
    apply_to_targets(reverse);
}

bool TREX_PREVIEW::ask_reverse_translucency() { return reverse_translucency; }

// The flag alone is not enough: with no targets listed, nothing is drawn translucent and
// finish_preview() leaves the preview body's look as it is.
bool TREX_PREVIEW::is_reversed() { return reverse_translucency && preview_targets.length > 0; }

void TREX_PREVIEW::display_or_hide_preview(bool show) {
    if (preview_body == NULL_TAG) return;
    if (show) {
        ASSO_blank_or_unblank_preview_body(preview_body, 0);
        trace("TREX_preview: Displayed preview body\n");
        return;
    }
    ASSO_blank_or_unblank_preview_body(preview_body, 1);
    trace("TREX_preview: Preview body is hidden\n");
    // Hiding gives the targets their own look back as well, but reverse_translucency keeps its
    // value.
    apply_to_targets(false);
}

void TREX_PREVIEW::delete_preview() {
    // Each step runs whatever the one before answered, so that no preview
    // body outlives a host error; the first error is passed on at the end.
    std::exception_ptr first_error;
    // Runs one action and keeps only the first exception, so if steps two and four both throw, the
    // caller sees that of step two.
    auto step = [&first_error](auto&& action) {
        try {
            action();
        } catch (...) {
            if (!first_error) first_error = std::current_exception();
        }
    };
    step([this] { JAX_UI_VISUAL_set_translucency(translucency); });
    if (preview_body != NULL_TAG) {
        step([this] { ASSO_blank_or_unblank_preview_body(preview_body, 1); });
        step([this] {
            ASSO_delete_preview_body(preview_body);
            trace("TREX_preview: Deleted preview body\n");
        });
    }
    // The host keeps the kernel body a deleted preview body showed: it goes
    // here too, so no preview geometry outlives the preview.
    step([this] {
        // The tag is tested for life first, because deleting the preview body or an undo may
        // already have taken the kernel body away.
        if (tag_t kernel_body = kernel_body_shown(); kernel_body != NULL_TAG && JQ_ENTITY_is(kernel_body)) {
            JQ_ENTITY_delete(1, &kernel_body);
            if (preview_body == NULL_TAG) trace("TREX_preview: Deleted target keldon body\n");
        }
    });
    // The attributes are cleared only after the steps above have read them. Clearing earlier would
    // lose the tags of the bodies to delete.
    step([this] {
        OM_set_tag(this, preview_bodyAttId, NULL_TAG);
        OM_set_int(this, preview_body_jqAttId, 0);
    });
    step([this] { apply_to_targets(false); });
    step([] { mtClearStatusArea(); });
    if (first_error) std::rethrow_exception(first_error);
}

// Step 4: the expression field in use is evaluated into its record.
static void evaluate_current_expression(TREX_ui_data_s& ui) {
    // Only 0 and 1 name a field; any other value, or a field without a record, means there is
    // nothing to evaluate.
    const int which = ui.current_expression;
    if (which < 0 || which > 1 || ui.expression_items[which] == nullptr || *ui.expression_items[which] == nullptr)
        return;
    TREX_exp_item_s* item = *ui.expression_items[which];
    EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), item->text, &item->value);
}

// Steps 6 and 7: the operation on the fake feature record (the operation
// reads a feature record's part and labels: no other object may stand in
// for one). The dialog's feature comes back whatever happens. The code;
// *result the new kernel body.
int TREX_PREVIEW::run_operation(FEATURE_RECORD* fake, tag_t* result) {
    auto* ui = static_cast<TREX_ui_data_s*>(ui_data);
    FEATURE_RECORD* remembered = ui->appl.feature;
    brevel::ScopeExit restore([ui, remembered] { ui->appl.feature = remembered; });
    // This changes a setting of the session, not of the preview, and it stays on until
    // delete_preview() restores the remembered value.
    JAX_UI_VISUAL_set_translucency(true);
    // The target is asked for before the feature is swapped, so the answer comes from the dialog's
    // own feature.
    const tag_t target = TREX_get_target_body(&ui->appl);
    ui->appl.feature = fake;
    int code = TREX_create_trim_extend(&ui->appl, result, 1, 0, 0);
    restore.end();
    // A call that reports success can still give no new body. Such a result gets a code of its
    // own, so that do_preview() goes to its cleanup, which leaves the target body alone.
    if (code == 0 && (*result == NULL_TAG || *result == target)) code = kBadResult;
    if (code != 0) return code;
    trace("TREX_preview: Created preview kernel body\n");
    return OM_set_int(this, preview_body_jqAttId, static_cast<int>(*result));
}

// Step 9 on: the new kernel body becomes what the preview body shows, the
// mark is dropped keeping the changes, and the preview is drawn.
int TREX_PREVIEW::finish_preview(tag_t result, tag_t old_kernel_body, FEATURE_RECORD* fake, int* mark) {
    trace("TREX_preview: Operation succeded\n");
    // The labels need the fake record, so this has to come before the record is deleted further
    // down.
    TREX_create_dummy_labels(result, fake, true);
    tag_t shown = preview_body;
    // The answer goes into a local first: on an error the attribute still names the earlier
    // preview body, which the cleanup can then delete.
    if (const int code = ASSO_reassign_priview_body(old_kernel_body, result, &shown); code != 0) return code;
    OM_set_tag(this, preview_bodyAttId, shown);
    // The old kernel body goes only after the preview body has been moved to the new one. When
    // both are the same body it must stay, as it is the one now shown.
    if (old_kernel_body != NULL_TAG && old_kernel_body != result && JQ_ENTITY_is(old_kernel_body)) {
        JQ_ENTITY_delete(1, &old_kernel_body);
        trace("TREX_preview: Deleted previous preview body\n");
    }
    OM_delete_object(fake);
    // The preview keeps its changes either way: a mark the host could not
    // drop with the later ones is deleted alone, so none is left behind.
    bool dropped = false;
    try {
        dropped = UNDO_QJ_delete_to_mark(*mark, kMarkName) == 0;
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    if (!dropped) UNDO_QJ_delete_mark(*mark, kMarkName);
    *mark = 0;
    // Over translucent targets the preview body gets show-through, and its kernel body takes the
    // target's colour. If the colour cannot be read, the body keeps its own.
    if (is_reversed()) {
        ES_write_translucency(preview_body, 0);
        DSS_ATTR_set_show_through(preview_body, 1, false);
        int color = 0;
        if (ES_ask_entity_color(qxlook(TREX_get_target_body(&static_cast<TREX_ui_data_s*>(ui_data)->appl)), &color) == 0)
            ES_write_qj_body_color(result, color);
    }
    display_or_hide_preview(true);
    return 0;
}

// Returns true only when a preview body is there to see. On a failure it rolls back to the mark
// and removes the earlier preview too, so no outdated result stays on screen.
bool TREX_PREVIEW::do_preview() {
    auto* ui = static_cast<TREX_ui_data_s*>(ui_data);
    if (ui == nullptr) return false;  // the dialog's record is gone: nothing to preview
    if (PART_ask_cm_part_of_part(CONTEXT_ask_work_part()) == NULL_TAG) {
        trace("TREX_preview: Cannot find cm part for createing fake frec\n");
        return false;
    }
    trace("TREX_preview: Starting preview\n");
    // With unchanged data the operation is not run again. If there is no preview body to show
    // either, the answer is false.
    if (!ui->data_changed) {
        display_or_hide_preview(true);
        trace("TREX_preview: Preview data not changed, exiting preview\n");
        return preview_body != NULL_TAG;
    }
    int mark = 0;
    tag_t result = NULL_TAG;
    FEATURE_RECORD* fake = nullptr;
    int code = 0;
    try {
        evaluate_current_expression(*ui);
        // Asked before the operation runs, while the preview body still shows the old kernel body;
        // finish_preview() needs it to reassign and then delete.
        const tag_t old_kernel_body = preview_body != NULL_TAG ? ES_solid_ask_keldon_tag(preview_body) : NULL_TAG;
        // The mark is set before the fake record and the result are made, so undoing to it can
        // take both back.
        CMERR_set_temp_undo_mark(&mark, kMarkName);
        ui->preview_in_progress = 1;
        fake = static_cast<FEATURE_RECORD*>(OM_create_object(FEATURE_RECORDClassId));
        code = run_operation(fake, &result);
        ui->preview_in_progress = 0;
        if (code == 0) code = finish_preview(result, old_kernel_body, fake, &mark);
        if (code == 0) return true;
    } catch (...) {
        // An exception skips the line that lowers the flag after the operation, so it is lowered
        // here too; the dialog's record would otherwise stay marked as busy.
        ui->preview_in_progress = 0;
        code = logged_code(std::current_exception(), __LINE__);
    }
    trace("TREX_preview: Preview error, calling cleanup\n");
    try {
        // A mark of 0 means it was never set or finish_preview() has already dropped it, so there
        // is nothing to roll back.
        if (mark != 0) CMERR_undo_and_delete_mark(&mark, kMarkName);
        // The undo above or finish_preview() may already have deleted the record, so the pointer
        // is checked before it is deleted.
        if (fake != nullptr && OM_valid_pointer(fake)) OM_delete_object(fake);
        // A result the mark did not take back is no preview's.
        if (result != NULL_TAG && result != kernel_body_shown() && JQ_ENTITY_is(result) &&
            result != TREX_get_target_body(&ui->appl))
            JQ_ENTITY_delete(1, &result);
        // Comes last, so that it works on the attributes as they stand after the undo. Errors of
        // the cleanup are logged and not thrown, and the caller just gets false.
        delete_preview();
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    return false;
}

}  // namespace Norvik
