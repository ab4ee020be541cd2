// Redraw of the graphics window.
#pragma once

void DSS_REFRSH_refresh_display();
