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

void CKyougiKarutaScene::ReadToEnd(int upper, int lower, int stepMs) {
    RequestReading(upper, lower);
    WaitForReadingEnd([this] { return m_bQuit != 0; }, stepMs);
    CheckQuit();
}

BOOL CKyougiKarutaScene::PlayReading() {
    BeginPass();
    // The lower verse of the poem read last comes first; only then the end checks,
    // so that the hundredth poem's lower verse is read before the match ends.
    ReadToEnd(0, kyougi::LowerVerseBefore(m_deal.m_aOrder, m_nReadCount), kReadingStepMs);
    if (IsMatchOver(m_nReadCount, m_nPlayerCount, m_nOpponentCount)) return FALSE;
    PanelBeforeReading();

    const int p = m_deal.m_aOrder[m_nReadCount];
    RequestReading(p, 0);
    WaitForReading([this] { return m_bQuit != 0; }, kReadingStepMs);
    CheckQuit();
    CardWait wait = BeginCardWait(p);

    auto inRange = [](int n) { return n >= 1 && n <= kMaxSideCards; };
    while (inRange(m_nPlayerCount) && inRange(m_nOpponentCount)) {
        DWORD touch = 0;
        const int v = WaitForTouch(&wait, &touch);
        if (v == 0) {  // time-out
            AbortReading(FALSE);
            SlidePanelOut();
            break;
        }
        const bool byPlayer = v > 0;
        const int card = byPlayer ? v : -v;
        ShowTouch(card);

        if (card != p) {
            SaveReadingCard();
            CPoemReader::Pause();
            ShowTakePopup(card, byPlayer, true, TakeTime(touch));
            DrawTouched(card, FALSE);
            DrawTouched(m_cpu.m_nCpuTarget, FALSE);
            // A fault on the side of the card read costs nothing.
            if (kyougi::IsCardSent(m_field, p, card)) FaultSendsCard(byPlayer, wait.revealOn);
            Resume();
            if (m_nPlayerCount == 0) break;
            continue;
        }

        // A take.
        const DWORD t = TakeTime(touch);
        m_nReadingCard = 0;
        AbortReading(FALSE);
        ShowTakePopup(card, byPlayer, false, t);
        RecordTake(RECORD_KYOUGI_KARUTA, byPlayer, t);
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
