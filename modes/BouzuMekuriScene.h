// 坊主めくり: the player and the computer take turns turning the top card of one
// of two face-down stacks; the poet on the card decides what happens to it.
#pragma once

#include "image/Dib.h"
#include "modes/BouzuRules.h"
#include "modes/PlayModeScene.h"

class CBouzuMekuriScene : public CPlayModeScene {
public:
    explicit CBouzuMekuriScene(CGameHost* host);
    ~CBouzuMekuriScene() override;

    void ResetGame() override;

    const bouzu::CBouzuRules& Rules() const { return m_rules; }

protected:
    void RunMode() override;
    // The shuffled deck; positions 0..49 make the left stack, 50..99 the right.
    virtual void DealDeck() { ResetAndShuffle(); }

private:
    CDib* GetBackImage(int position);
    // 0 both stacks, 1 the left, 2 the right.
    void DrawStacks(int which);
    void DrawStack(int stack);
    void TakeAndTurn(int stack);
    // Whether the drawer turns again.
    bool ApplyCard(int drawer, int position);
    void AddToHand(int drawer, int poem);
    void MonkDrawn(int drawer, int poem);
    void WomanDrawn(int drawer, int poem);
    void EmperorDrawn(int drawer, int poem);
    // The reading card's picture slides in on the panel.
    void ShowPoetOnPanel(int poem);
    void FanHand(int drawer);
    void ClearHandArea(int drawer);
    void DrawOnPile(int poem);
    void SetCounter(int drawer);
    // Waits in half seconds until the tick's second count reaches endSecond.
    void PauseUntilSecond(ULONGLONG endSecond);

    bouzu::CBouzuRules m_rules;
    CDib m_aWomanBack[4];
    CDib m_aOtherBack[4];
};
