// The battle HUD and the buttons drawn over the map.
#pragma once

// One animation step of the guided-launch button sliding in from the left.
void SlideLaunchButton();
