#include "modes/HaraiPractice.h"

#include "modes/PlayModeScene.h"

const POINT HaraiDemoPath[kHaraiDemoPoints + 1] = {};

CHaraiTe::CHaraiTe(CPlayModeScene& scene) : m_scene(scene), m_strPath(HaraiFilePath()) {}

BOOL CHaraiTe::Practice() {
    m_bLoaded = LoadHaraiCalibration(m_strPath, &m_calibration);
    return TRUE;
}

void CHaraiTe::BeginWait() { m_bMeasuring = TRUE; }
void CHaraiTe::EndWait() { m_bMeasuring = FALSE; }
int CHaraiTe::Measure() { return 0; }
void CHaraiTe::NoteCursor() {}
BOOL CHaraiTe::IsSweep(int code) const { return code == INPUT_QUIT && IsSweeping() && !m_scene.IsQuitting(); }
int CHaraiTe::EvaluateSweep(const CKarutaField&, int, int*, int* nearest) {
    *nearest = 0;
    return 0;
}
void CHaraiTe::ShowCpuSweep(const CKarutaField&, int, int) {}
void CHaraiTe::RestoreFlownCards() {}
