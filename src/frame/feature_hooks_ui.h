// Registration functions of the feature hooks with behaviour of their own:
// associative basic curves, measure features, point and controlled-feature
// highlights.
#pragma once

void ABC_init_ui_method();
void MEASURE_feature_init_ui_method();
void POINT_init_ui_method();
void CF_init_ui_method();
