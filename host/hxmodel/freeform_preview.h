// The free-form editor's preview builder: while a free-form edit previews
// its faces the host keeps one builder, which other tools tell when the
// face-analysis settings they applied change what the preview shows.
#pragma once

#include <vector>

namespace Norvik::ModlUtils {

class FreeFormPreviewBuilder {
public:
    virtual ~FreeFormPreviewBuilder() = default;
    // The host's notification: the preview's analysis display is to be
    // refreshed (true) or not. Journaled as event `freeform.notify` {flag}.
    virtual void Notify(bool refresh);
};

}  // namespace Norvik::ModlUtils

// The live preview builder, null when no free-form edit previews.
Norvik::ModlUtils::FreeFormPreviewBuilder* GetFreeFormBuilder();

namespace hx::freeform_preview {
// Makes a builder live (or ends it); a reset ends it.
void set_live(bool live);
// The notifications the live builder was given, in order.
const std::vector<bool>& notifications();
}  // namespace hx::freeform_preview
