// 競技かるた: competition karuta against the computer. The deal, the grids, the
// sending and the end of the match are those of 源平合戦; the reading order
// joins each lower verse to the next upper verse after the opening poem, a
// fault on the side of the card read sends nothing, and with harai-te on a fast
// stroke of the mouse sweeps cards off the field, as the computer's takes do.
#pragma once

#include "modes/FieldMatchScene.h"
#include "modes/HaraiPractice.h"

class CKyougiKarutaScene : public CFieldMatchScene {
public:
    static constexpr int kMemorisationSeconds = 900;

    explicit CKyougiKarutaScene(CGameHost* host);

    // One of the 50 cards laid out at the start.
    BOOL IsInPlay(int poem) const { return m_deal.IsInPlay(poem); }
    CHaraiTe& Harai() { return m_harai; }

protected:
    void RunMode() override;
    void AfterLevelChoice() override;
    int ModePollInput(int mask, int elapsedMs) override;
    int WaitCardInput(unsigned timeoutMs) override;

private:
    // A request of the reader, waited for to its end in steps of stepMs.
    void ReadToEnd(int upper, int lower, int stepMs);
    // One pass of the card loop; FALSE when the match is over before its reading.
    BOOL PlayReading();
    // The card a wait's code touched, shown as a click or a sweep; 0 when the
    // code touched nothing (a sweep over no card).
    int Touched(int code, int p, bool* byPlayer, bool* swept);
    // After a popup: the cards blown away are gone, and what they covered is
    // drawn again when there was a sweep.
    void ClearAfterSweep(bool swept);

    CHaraiTe m_harai{*this};
};

CScene* CreateKyougiKarutaScene(CGameHost* host);
