#include "battleui/hud.h"

// The launch button is built with the battle buttons; until then there is
// nothing to slide.
void SlideLaunchButton() {}
