// The host's user-defined objects.
#pragma once

// The host's own feature-method registration of user-defined-object features.
void UDOBJ_init_udo_feature_ui_methods();
