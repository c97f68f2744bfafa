/*
 * Plays a match: RunMode sets it up, calls PlayReading until a hundred poems are read or a pass
 * reports the match over, then ends it. A reading loops over touches, positive for the player and
 * negative for the computer. A fault moves a card and goes back to the same wait; a take or the
 * time-out leaves the loop and closes the pass.
 */
#include "modes/GenpeiGassenScene.h"

#include "game/GameIds.h"
#include "modes/FieldSetup.h"
#include "platform/crt/Crt.h"

namespace {

constexpr int kMemorisationSeconds = 300;
constexpr int kEndOfReadingPauseMs = 1000;
constexpr int kReadingStepMs = 100;

const FieldMatchStyle kStyle{
    {"源平合戦", 857, "私", "貴方", "枚", "枚", true},
    {kLevelQuestion, true},
    kMemorisationSeconds,
    2000,
    1000,
};

}  // namespace

CGenpeiGassenScene::CGenpeiGassenScene(CGameHost* host) : CFieldMatchScene(host, CPU_GENPEI, GAME_GENPEI_GASSEN) {}

void CGenpeiGassenScene::OnStop() {
    CPlayModeScene::OnStop();
    // Taken after the base class has stopped, so that its OnStop runs without this lock being held
    // here.
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    m_dibDrag.Release();
}

void CGenpeiGassenScene::RunMode() {
    SetUpMatch(kStyle);
    while (m_nReadCount < 100)
        if (!PlayReading()) break;
    EndMatch();
}

BOOL CGenpeiGassenScene::PlayReading() {
    BeginPass();
    if (IsMatchOver(m_nReadCount, m_nPlayerCount, m_nOpponentCount)) return FALSE;
    PanelBeforeReading();

    const int p = m_deal.m_aOrder[m_nReadCount];
    CardWait wait = StartCardWait(p, p, kReadingStepMs);

    while (CountsInPlay()) {
        DWORD touch = 0;
        const int v = WaitForTouch(&wait, &touch);
        if (v == 0) break;  // time-out
        const bool byPlayer = v > 0;
        // A touch of -37 is the computer's on card 37.
        const int card = byPlayer ? v : -v;
        ShowTouch(card);

        if (card != p) {
            // A fault: the faulter receives a card, and the reading goes on.
            ShowFault(card, byPlayer, touch);
            DrawTouched(card, FALSE);
            DrawTouched(m_cpu.m_nCpuTarget, FALSE);
            FaultSendsCard(byPlayer, wait.revealOn);
            Resume();
            // A computer's fault takes a card from the player, perhaps the last one; the pass then
            // closes without another wait.
            if (m_nPlayerCount == 0) break;
            continue;
        }

        // A take.
        ShowTake(card, byPlayer, touch, RECORD_GENPEI_GASSEN);
        DrawTouched(m_cpu.m_nCpuTarget, FALSE);
        const int side = TakeOffField(card);
        SlidePanelOut();
        AfterTake(byPlayer, side);
        break;
    }

    EndPass(p, kEndOfReadingPauseMs);
    return TRUE;
}

CScene* CreateGenpeiGassenScene(CGameHost* host) { return new CGenpeiGassenScene(host); }
