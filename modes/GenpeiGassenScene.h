// 源平合戦: team karuta against the computer. 25 cards a side, all hundred
// poems read in a random order; whoever touches the card read first takes it,
// a take from the other side and every fault send one card across, and the side
// that empties first wins.
#pragma once

#include "modes/FieldMatchScene.h"

class CGenpeiGassenScene : public CFieldMatchScene {
public:
    explicit CGenpeiGassenScene(CGameHost* host);

    void OnStop() override;

protected:
    void RunMode() override;

private:
    // One pass of the card loop; FALSE when the match is over before its reading.
    BOOL PlayReading();
};

// The menu's factory of the mode.
CScene* CreateGenpeiGassenScene(CGameHost* host);
