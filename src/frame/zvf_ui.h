// Edit, inquire and highlight hooks of rule-language features, driven by
// the rules of the feature's knowledge instance.
#pragma once

void ZVF_init_ui_method();
