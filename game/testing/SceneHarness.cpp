#include "game/testing/SceneHarness.h"

#include <stdlib.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "image/ImageCache.h"
#include "platform/crt/Crt.h"
#include "platform/files/NativePath.h"
#include "platform/registry/TestConfigHome.h"
#include "res/Assets.h"

namespace {

// One image cache for the whole test program: decoding the big sheets once is
// enough, and the files are checked before every use anyway.
std::string g_cacheFolder;

void RemoveCacheFolder() {
    if (!g_cacheFolder.empty()) std::filesystem::remove_all(g_cacheFolder);
}

void PrepareOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    ui::InitializeWindowLayer();
    RegisterAssetResources();
    char pattern[] = "/tmp/kasumino-scene-XXXXXX";
    if (mkdtemp(pattern)) {
        g_cacheFolder = pattern;
        std::filesystem::create_directory(g_cacheFolder + "/Data");
        std::atexit(RemoveCacheFolder);
    }
}

// The view as the game view is to the host: a 980 x 600 window with a surface.
class HarnessView : public CWnd {};

}  // namespace

CSceneHarness::CSceneHarness() : m_config(std::make_unique<TestConfigHome>()) {
    PrepareOnce();
    crt::ClearStopRequest();
    crt::SetVirtualTime(true);
    CString folder;
    if (!g_cacheFolder.empty() && files::FromNativePath(g_cacheFolder, folder)) SetImageCacheFolder(folder);

    m_view = std::make_unique<HarnessView>();
    m_view->CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 980, 600), nullptr, 0);
    m_view->ShowWindow(SW_SHOW);
    ui::ProcessEventsUntil([] { return false; }, 20);
    m_host = std::make_unique<CGameHost>();
    m_host->SetTopScene(CreateTitleScene);
    m_host->Init(m_view.get(), 980, 600);
    m_host->SetCursorPosSource([this](POINT* p) {
        *p = m_pointer;
        return m_pointer.x >= 0 ? TRUE : FALSE;
    });
}

CSceneHarness::~CSceneHarness() {
    crt::RequestStop();
    m_host->EndGameThread();
    m_host->Shutdown();
    m_host.reset();
    ui::ProcessEventsUntil([] { return false; }, 10);
    m_view->DestroyWindow();
    m_view.reset();
    crt::ClearStopRequest();
    crt::SetVirtualTime(false);
    SetImageCacheFolder(CString(""));
}

CTitleScene* CSceneHarness::Title() { return static_cast<CTitleScene*>(m_host->m_pScene); }

CSceneHarness& CSceneHarness::AtTime(DWORD ms, Action action, const char* what) {
    m_steps.push_back(Step{false, ms, 0, std::move(action), what});
    return *this;
}

CSceneHarness& CSceneHarness::AtWait(int k, Action action, const char* what) {
    m_steps.push_back(Step{true, 0, k, std::move(action), what});
    return *this;
}

CSceneHarness::Action CSceneHarness::Click(int x, int y) {
    return [this, x, y] {
        ui::Invoke([this, x, y] {
            m_host->OnLButtonDown(MK_LBUTTON, x, y);
            m_host->OnLButtonUp(0, x, y);
        });
    };
}

CSceneHarness::Action CSceneHarness::RightClick(int x, int y) {
    return [this, x, y] {
        ui::Invoke([this, x, y] {
            m_host->OnRButtonDown(MK_RBUTTON, x, y);
            m_host->OnRButtonUp(0, x, y);
        });
    };
}

CSceneHarness::Action CSceneHarness::Move(int x, int y) {
    return [this, x, y] {
        ui::Invoke([this, x, y] {
            m_pointer = POINT{x, y};
            m_host->OnMouseMove(0, x, y);
            m_host->OnSetCursor(m_view.get(), HTCLIENT, WM_MOUSEMOVE);
        });
    };
}

CSceneHarness::Action CSceneHarness::Key(UINT vk) {
    return [this, vk] { ui::Invoke([this, vk] { m_host->OnKeyDown(vk, 1, 0); }); };
}

CSceneHarness::Action CSceneHarness::Tick(UINT id) {
    return [this, id] { ui::Invoke([this, id] { m_host->OnTimer(id); }); };
}

CSceneHarness::Action CSceneHarness::Stop() {
    return [] { crt::RequestStop(); };
}

DWORD CSceneHarness::Elapsed() const { return GetTickCount() - m_start; }

int CSceneHarness::PendingSteps() const { return static_cast<int>(m_steps.size() - m_next); }

void CSceneHarness::Fail(const std::string& why) {
    if (m_failure.empty()) m_failure = why;
    crt::RequestStop();
}

void CSceneHarness::OnSlice() {
    if (crt::IsStopRequested()) return;
    if (Elapsed() > m_budget) {
        Fail("virtual time budget spent at step " + std::to_string(m_next) + " of " +
             std::to_string(m_steps.size()));
        return;
    }
    const int waits = m_host->InputWaitCount() - m_waitBase;
    while (m_next < m_steps.size() && !crt::IsStopRequested()) {
        const Step& s = m_steps[m_next];
        bool due = s.atWait ? waits >= s.wait : Elapsed() >= s.ms;
        if (!due) break;
        ++m_next;
        s.action();
    }
}

void CSceneHarness::BeginRun(DWORD virtualBudgetMs) {
    m_failure.clear();
    m_next = 0;
    m_budget = virtualBudgetMs;
    m_start = GetTickCount();
    m_waitBase = m_host->InputWaitCount();
    crt::ClearStopRequest();
    m_host->SetWaitSliceHook([this] { OnSlice(); });
}

bool CSceneHarness::Finish(const std::function<bool()>& ended, int realBudgetMs) {
    if (!ui::ProcessEventsUntil(ended, realBudgetMs)) {
        Fail("real time budget spent at step " + std::to_string(m_next) + " of " + std::to_string(m_steps.size()));
        ui::ProcessEventsUntil(ended, 10000);
    }
    m_host->SetWaitSliceHook(nullptr);
    return m_failure.empty();
}

bool CSceneHarness::RunTitle(DWORD virtualBudgetMs, int realBudgetMs) {
    BeginRun(virtualBudgetMs);
    m_host->StartGameThread();
    bool ok = Finish([] { return g_hGameThread.load() == nullptr; }, realBudgetMs);
    m_host->EndGameThread();
    crt::ClearStopRequest();
    return ok;
}

bool CSceneHarness::RunScene(CScene& scene, DWORD virtualBudgetMs, int realBudgetMs) {
    BeginRun(virtualBudgetMs);
    std::atomic<bool> ended{false};
    std::string thrown;
    Title()->SetMode(&scene);
    std::thread thread([&] {
        static int token;
        g_hGameThread = &token;
        try {
            scene.Run();
        } catch (const CSceneStop&) {
        } catch (const std::exception& e) {
            thrown = e.what();
        } catch (...) {
            thrown = "an exception";
        }
        g_hGameThread = nullptr;
        ended = true;
    });
    bool ok = Finish([&] { return ended.load(); }, realBudgetMs);
    thread.join();
    Title()->SetMode(nullptr);
    crt::ClearStopRequest();
    if (!thrown.empty()) {
        m_failure = "the scene threw " + thrown;
        ok = false;
    }
    return ok;
}

COLORREF CSceneHarness::ViewPixel(int x, int y) {
    HDC dc = ::GetDC(m_view->GetSafeHwnd());
    if (!dc) return CLR_INVALID;
    COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(m_view->GetSafeHwnd(), dc);
    return c;
}

bool CSceneHarness::ViewMatchesBackBuffer(int x, int y, int w, int h) {
    HWND hwnd = m_view->GetSafeHwnd();
    HDC hdc = ::GetDC(hwnd);
    if (!hdc) return false;
    CDib shot(24, w, h, DIB_NO_KEY);
    {
        CDC dc;
        dc.Attach(hdc);
        shot.BitBltFrom(&dc, 0, 0, w, h, x, y, SRCCOPY);
        dc.Detach();
    }
    ::ReleaseDC(hwnd, hdc);
    CDib& back = m_host->m_dibBackBuffer;
    for (int j = 0; j < h; ++j) {
        const BYTE* a = shot.GetPixelAddress(0, j);
        const BYTE* b = back.GetPixelAddress(x, y + j);
        if (!a || !b) return false;
        if (std::memcmp(a, b, static_cast<size_t>(w) * 3) == 0) continue;
        int i = 0;
        while (i < w && std::memcmp(a + 3 * i, b + 3 * i, 3) == 0) ++i;
        std::fprintf(stderr, "view differs at (%d, %d): %06lX, back buffer %06lX\n", x + i, y + j,
                     static_cast<unsigned long>(shot.GetPixel(i, j)), static_cast<unsigned long>(BackPixel(x + i, y + j)));
        return false;
    }
    return true;
}
