#include "modes/KyougiKarutaScene.h"

#include "game/GameIds.h"
#include "modes/FieldSetup.h"
#include "modes/KyougiRules.h"
#include "platform/crt/Crt.h"

namespace {

constexpr int kOpeningStepMs = 100;
constexpr int kReadingStepMs = 50;
constexpr int kPanelX = 4, kPanelY = 7;
constexpr unsigned kPanelShowMs = 2500;

const FieldMatchStyle kStyle{
    {"競技かるた", 857, "私", "貴方", "枚", "枚", true},
    {kLevelQuestionIndented, false},
    CKyougiKarutaScene::kMemorisationSeconds,
    800,
    0,
};

}  // namespace

CKyougiKarutaScene::CKyougiKarutaScene(CGameHost* host) : CFieldMatchScene(host, CPU_KYOUGI, GAME_KYOUGI_KARUTA) {}

void CKyougiKarutaScene::RunMode() {
    SetUpMatch(kStyle);
    if (m_pHost->Options().Get(OPTION_GRAPHIC)) SlidePanelIn(&m_dibPanel, kPanelX, kPanelY);
    Pause(kPanelShowMs);

    // The opening poem, upper and lower verse.
    ReadToEnd(kyougi::kOpeningUpper, 0, kOpeningStepMs);
    ReadToEnd(0, kyougi::kOpeningLower, kOpeningStepMs);
    while (PlayReading()) {
    }
    EndMatch();
}

void CKyougiKarutaScene::AfterLevelChoice() {
    if (!m_harai.Practice()) CheckQuit();
}

int CKyougiKarutaScene::ModePollInput(int mask, int) {
    if (int code = m_harai.Measure()) return code;
    const int code = PollComputer(mask);
    m_harai.NoteCursor();
    return code;
}

int CKyougiKarutaScene::WaitCardInput(unsigned timeoutMs) {
    CHaraiTe::MeasuredWait measuring(m_harai);
    return WaitChoice(GROUP_CARDS, timeoutMs);
}

void CKyougiKarutaScene::ReadToEnd(int upper, int lower, int stepMs) {
    RequestReading(upper, lower);
    WaitForReadingEnd([this] { return m_bQuit != 0; }, stepMs);
    CheckQuit();
}

int CKyougiKarutaScene::Touched(int code, int p, bool* byPlayer, bool* swept) {
    *byPlayer = true;
    *swept = false;
    if (m_harai.IsSweep(code)) {
        int list[kMaxSideCards], nearest = 0, n;
        {
            std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
            n = m_harai.EvaluateSweep(m_field, p, list, &nearest);
        }
        *swept = n > 0;
        return kyougi::SweptTouch(list, n, nearest, p);
    }
    if (code == INPUT_QUIT || code == 0) return 0;
    *byPlayer = code > 0;
    const int card = code > 0 ? code : -code;
    if (!*byPlayer && IsHaraiOn()) {
        // The computer's take looks like a sweep too.
        std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
        m_harai.ShowCpuSweep(m_field, card, p);
        *swept = m_harai.LastSweep().count > 0;
    } else {
        ShowTouch(card);
    }
    return card;
}

void CKyougiKarutaScene::ClearAfterSweep(bool swept) {
    m_harai.RestoreFlownCards();
    // The swept cards are still in play, and the flying ones may have covered
    // their neighbours and the lines.
    if (swept) RepaintField();
}

BOOL CKyougiKarutaScene::PlayReading() {
    BeginPass();
    // The lower verse of the poem read last comes first; only then the end checks,
    // so that the hundredth poem's lower verse is read before the match ends.
    ReadToEnd(0, kyougi::LowerVerseBefore(m_deal.m_aOrder, m_nReadCount), kReadingStepMs);
    if (IsMatchOver(m_nReadCount, m_nPlayerCount, m_nOpponentCount)) return FALSE;
    PanelBeforeReading();

    const int p = m_deal.m_aOrder[m_nReadCount];
    CardWait wait = StartCardWait(p, 0, kReadingStepMs);

    while (CountsInPlay()) {
        DWORD touch = 0;
        const int v = WaitForTouch(&wait, &touch);
        if (v == 0) break;  // time-out
        bool byPlayer, swept;
        const int card = Touched(v, p, &byPlayer, &swept);
        if (card == 0) continue;  // a sweep over no card: the wait goes on

        if (card != p) {
            ShowFault(card, byPlayer, touch);
            ClearAfterSweep(swept);
            DrawTouched(card, FALSE);
            DrawTouched(m_cpu.m_nCpuTarget, FALSE);
            // A fault on the side of the card read costs nothing.
            if (kyougi::IsCardSent(m_field, p, card)) FaultSendsCard(byPlayer, wait.revealOn);
            Resume();
            if (m_nPlayerCount == 0) break;
            continue;
        }

        // A take.
        ShowTake(card, byPlayer, touch, RECORD_KYOUGI_KARUTA);
        ClearAfterSweep(swept);
        DrawTouched(m_cpu.m_nCpuTarget, FALSE);
        const int side = TakeOffField(card);
        DrawCounters();
        SaveReadingCard();
        SlidePanelOut();
        AfterTake(byPlayer, side);
        // The reading card stays on show while its lower verse is read next.
        if (wait.revealOn) SlidePanelIn(&m_dibSavedCard, kPanelX, kPanelY);
        break;
    }

    EndPass(p, 0);
    return TRUE;
}

CScene* CreateKyougiKarutaScene(CGameHost* host) { return new CKyougiKarutaScene(host); }
