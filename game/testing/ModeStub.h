// For tests: a scene built as the modes are, the scene base first and the card
// deck second, whose Run is the test's own body.
#pragma once

#include <functional>

#include "game/CardDeck.h"
#include "game/Scene.h"

class CModeStub : public CScene, public CCardDeck {
public:
    // The 100 x 140 deck of the modes other than the field games by default.
    explicit CModeStub(CGameHost* host, int sheetA = SHARED_CARD_FACES, int sheetB = 0,
                       int sheetC = SHARED_CARD_BACK, int w = 100, int h = 140)
        : CScene(host), CCardDeck(this, sheetA, sheetB, sheetC, w, h) {}
    ~CModeStub() override { StopReader(); }
    void Run() override {
        if (body) body();
    }
    std::function<void()> body;
};
