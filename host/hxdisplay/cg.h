// The graphics layer's reset of the drawing state a preview left. Recorded.
#pragma once

void cg009();
