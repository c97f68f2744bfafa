// The places where the tests of the memorisation scene join its command loop.
// Until the tests are built a test button does nothing and no statistics exist.
#include "learning/AnkiScene.h"

void CAnkiScene::StartTest(int button) {
    // Pressing the button of the test already running does nothing.
    if (m_nKind.load() == button - ANKI_TEST_IN_ORDER) return;
}

void CAnkiScene::PresentQuestion() {}

void CAnkiScene::JudgeCommand(int) {}

void CAnkiScene::SaveStats() {}

BOOL CAnkiScene::CheckAnswer(const CString&) { return FALSE; }
