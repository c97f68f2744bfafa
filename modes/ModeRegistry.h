// The one place the modes meet the menu: each built mode's scene factory goes
// into its entry of the title scene's table. The application calls it once at
// start, before the host makes the title scene.
#pragma once

#include "game/TitleScene.h"

void RegisterModes(ModeEntry* table = ModeTable);
