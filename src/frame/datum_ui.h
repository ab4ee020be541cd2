// Edit hooks of datum planes, axes and coordinate systems: the host's
// constraint dialogs, block-style commands or classic edit menus, chosen by
// the datum's parameters class, and the question that turns a datum whose
// parents are gone into a fixed one.
#pragma once

void DATUM_init_ui_method();
void DATUM_CSYS_init_ui_method();
