// For the caption windows' tests: the window layer and the real templates, an
// application object whose main window records what is posted to it.
#pragma once

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/crt/Crt.h"
#include "platform/ui/WinApp.h"
#include "res/Assets.h"
#include "res/Dialogs.h"

// fontconfig keeps its configuration in global caches that are never freed.
extern "C" inline const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace captiontest {

enum { IDD_TEST_MAIN = 9101 };

inline void RegisterTestTemplates() {
    static const ui::DialogTemplate kMain[] = {
        {IDD_TEST_MAIN, WS_POPUP | WS_SYSMENU, 0, 0, 319, 200, "主", "ＭＳ Ｐゴシック", 9, nullptr, 0},
    };
    static bool done = false;
    if (done) return;
    done = true;
    ui::InitializeWindowLayer();
    RegisterDialogResources();
    ui::RegisterDialogTemplates(kMain, 1);
}

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The main window stand-in: records every message posted to it.
class RecordingMain : public CDialog {
public:
    RecordingMain() : CDialog(IDD_TEST_MAIN) {}
    std::vector<Posted> messages;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back({message, wParam, lParam});
        return CDialog::OnMessage(message, wParam, lParam);
    }
    // As the real main window: Enter and Escape never end it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (wParam == IDOK || wParam == IDCANCEL) return TRUE;
        return CDialog::OnCommand(wParam, lParam);
    }
    int Count(UINT message) const {
        int n = 0;
        for (const Posted& p : messages) n += p.message == message;
        return n;
    }
};

// Runs the queued events for a moment, so that posted messages arrive.
inline void Drain(int ms = 50) {
    ui::ProcessEventsUntil([] { return false; }, ms);
}

class CaptionUiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTestTemplates(); }
    void SetUp() override {
        ASSERT_TRUE(main.Create(IDD_TEST_MAIN));
        main.SetWindowPos(nullptr, 100, 50, 988, 632, SWP_NOZORDER);
        main.ShowWindow(SW_SHOW);
        app.m_pMainWnd = &main;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        crt::ClearStopRequest();
    }
    CWinApp app;
    RecordingMain main;
};

// The same with the generated pictures registered.
class AssetUiTest : public CaptionUiTest {
protected:
    static void SetUpTestSuite() {
        CaptionUiTest::SetUpTestSuite();
        RegisterAssetResources();
    }
};

}  // namespace captiontest
