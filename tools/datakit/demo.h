// The demo data set the game runs on: built from code, one part per feature.
#pragma once

#include <string>

#include "tools/datakit/archive_writer.h"

namespace datakit {

struct DemoSet {
    ArchiveWriter lang;   // language-dependent entries (texts)
    ArchiveWriter main;   // everything else
};

void AddDemoTexts(DemoSet& set);   // texts.dat
void AddDemoItems(DemoSet& set);   // objects.dat (the full table), loftemps.dat, the tile sets' .mc1
void AddDemoArt(DemoSet& set);     // palettes, pictures, sprite sets, font, fontsize.dat
void AddDemoHudArt(DemoSet& set);  // the battle HUD: panel, digits, buttons, launch button
void AddDemoSound(DemoSet& set);   // sound effects and music
void AddDemoUnits(DemoSet& set);   // unitloft.dat, the unit sprite sets
void AddDemoMaps(DemoSet& set);    // map blocks, route nodes and the tile sets' sprites
void AddDemoBattle(DemoSet& set);  // lightmap.dat, showship.dat, the battle-view sprites

DemoSet BuildDemoSet();
bool WriteDemoSet(const std::string& dir);

}  // namespace datakit
