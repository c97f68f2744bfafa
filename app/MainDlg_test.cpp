// The main window on the offscreen platform, with the real host and title scene.
// The program writes beside itself (the image cache), so the test binary first
// copies itself into a fresh folder and runs from there.
#include "app/MainDlg.h"

#include "app/GameApp.h"
#include "app/SplashDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "game/PoemReader.h"
#include "game/TitleScene.h"
#include "platform/crt/Crt.h"
#include "platform/ui/WinApp.h"
#include "res/Assets.h"
#include "res/Dialogs.h"
#include "res/PoemStrings.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

namespace fs = std::filesystem;

CWinApp& g_app = theApp;

// Records the system commands the window gets.
class TestMainDlg : public CMainDlg {
public:
    std::vector<std::pair<UINT, LPARAM>> sysCommands;
    void OnSysCommand(UINT id, LPARAM lParam) override {
        sysCommands.emplace_back(id, lParam);
        CMainDlg::OnSysCommand(id, lParam);
    }
};

class MainDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        crt::ClearStopRequest();
        ui::SetScreenForTest(RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 994});
    }
    void TearDown() override { crt::ClearStopRequest(); }

    // Runs the window modally; check runs once the title scene is running, then
    // closes it with close (or leaves that to check when close is empty).
    INT_PTR Run(TestMainDlg& dlg, const std::function<void()>& check, const std::function<void()>& close,
                qint64* closeMs = nullptr) {
        auto clock = std::make_shared<QElapsedTimer>();
        // The splash lets queued events run during the initialisation: the check
        // starts once the title scene runs, from the dialog's own loop.
        QTimer start;
        QObject::connect(&start, &QTimer::timeout, [&, clock] {
            if (!g_hGameThread.load() || !dlg.m_hWnd) return;
            start.stop();
            ui::ProcessEventsUntil([] { return false; }, 300);  // the first frames
            check();
            clock->start();
            if (close) close();
        });
        start.start(5);
        // A failed check must not leave the window open for ever.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] { ui::PostMessage(dlg.m_hWnd, WM_CLOSE, 0, 0); });
        guard.start(20000);
        g_app.m_pMainWnd = &dlg;
        INT_PTR r = dlg.DoModal();
        g_app.m_pMainWnd = nullptr;
        if (closeMs) *closeMs = clock->isValid() ? clock->elapsed() : -1;
        return r;
    }
};

TEST_F(MainDlgTest, StartsUpToTheRunningTitleScene) {
    TestMainDlg dlg;
    INT_PTR result = Run(
        dlg,
        [&] {
            CRect r;
            dlg.GetWindowRect(&r);
            EXPECT_EQ(r, CRect(0, 0, 984, 628));
            EXPECT_TRUE(dlg.GetWidget()->windowFlags() & Qt::FramelessWindowHint);
            EXPECT_EQ(dlg.m_nShortX, 0);
            EXPECT_EQ(dlg.m_nShortY, 0);
            // Frame below the band inside the borders, the view filling it.
            EXPECT_EQ(dlg.m_wndClient.GetWidget()->geometry(), QRect(2, 26, 980, 600));
            EXPECT_EQ(dlg.m_dlgView.GetWidget()->geometry(), QRect(0, 0, 980, 600));
            EXPECT_TRUE(dlg.m_dlgView.IsWindowVisible());
            EXPECT_FALSE(dlg.m_dlgAnswer.IsWindowVisible());
            EXPECT_EQ(dlg.m_dlgView.m_pMainDlg, &dlg);
            EXPECT_EQ(dlg.m_dlgView.m_pHost, &dlg.m_host);
            EXPECT_EQ(dlg.m_wndClient.m_pHost, &dlg.m_host);
            EXPECT_EQ(dlg.m_host.MainWindow(), &dlg);
            EXPECT_EQ(dlg.m_host.GetAnswerBox(), static_cast<IAnswerBox*>(&dlg.m_dlgAnswer));
            EXPECT_TRUE(dlg.m_host.m_bActive);
            // The splash went with the initialisation.
            EXPECT_EQ(CSplashDlg::LiveCount(), 0);
            CString title;
            dlg.GetWindowText(title);
            EXPECT_STREQ(title, "霞野（彩遊シリーズ）version 1.0");
            EXPECT_EQ(title, dlg.m_strTitle);
            // Icon 128 of the resources is the window's icon.
            ASSERT_NE(dlg.m_hIcon, nullptr);
            EXPECT_FALSE(dlg.GetWidget()->windowIcon().isNull());
            // The system menu ends with the two items after a separator.
            CMenu* menu = dlg.GetSystemMenu(FALSE);
            ASSERT_NE(menu, nullptr);
            int n = menu->GetMenuItemCount();
            ASSERT_GE(n, 3);
            EXPECT_TRUE(menu->Items()[static_cast<size_t>(n - 3)].flags & MF_SEPARATOR);
            EXPECT_EQ(menu->GetMenuItemID(n - 2), static_cast<UINT>(IDM_WELCOME));
            EXPECT_EQ(menu->GetMenuItemID(n - 1), static_cast<UINT>(IDM_ABOUTBOX));
            CString about;
            menu->GetMenuString(IDM_ABOUTBOX, about, MF_BYCOMMAND);
            EXPECT_STREQ(about, "霞野（彩遊シリーズ）のﾊﾞｰｼﾞｮﾝ情報(&A)...");
            // The title scene waits for a choice, its menu on the view.
            ASSERT_TRUE(ui::ProcessEventsUntil([&] { return dlg.m_host.InputWaitCount() > 0; }, 30000));
            ui::ProcessEventsUntil([] { return false; }, 100);
            QImage shot = dlg.m_dlgView.GetWidget()->grab().toImage();
            std::set<QRgb> colours;
            for (int y = 0; y < 600; y += 7)
                for (int x = 0; x < 980; x += 7) colours.insert(shot.pixel(x, y));
            EXPECT_GT(colours.size(), 50u);
        },
        [&] { dlg.PostMessage(WM_CLOSE); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dlg.m_nShutdowns, 1);
    EXPECT_EQ(g_hGameThread.load(), nullptr);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(MainDlgTest, ShortWorkAreaSizesTheWindowAndScrollsTheView) {
    ui::SetScreenForTest(RECT{0, 0, 1024, 600}, RECT{0, 0, 1024, 600});
    TestMainDlg dlg;
    Run(
        dlg,
        [&] {
            CRect r;
            dlg.GetWindowRect(&r);
            EXPECT_EQ(r, CRect(0, 0, 980, 600));
            EXPECT_EQ(dlg.m_nShortX, 4);
            EXPECT_EQ(dlg.m_nShortY, 28);
            EXPECT_EQ(dlg.m_wndClient.GetWidget()->geometry(), QRect(2, 26, 976, 572));
            // The mouse at the frame's right edge brings the view left, at most to -4.
            for (int i = 0; i < 5; ++i) dlg.AutoScrollView(979, 300);
            EXPECT_EQ(dlg.m_nViewX, -4);
            EXPECT_EQ(dlg.m_dlgView.GetWidget()->pos(), QPoint(-4, 0));
            for (int i = 0; i < 20; ++i) dlg.AutoScrollView(0, 599);
            EXPECT_EQ(dlg.m_nViewX, 0);
            EXPECT_EQ(dlg.m_nViewY, -28);
        },
        [&] { dlg.PostMessage(WM_CLOSE); });
}

TEST_F(MainDlgTest, EnterEscapeAndCommandsKeepTheWindowOpen) {
    TestMainDlg dlg;
    bool stillOpen = false;
    Run(
        dlg,
        [&] {
            QTest::keyClick(dlg.GetWidget(), Qt::Key_Return);
            QTest::keyClick(dlg.GetWidget(), Qt::Key_Escape);
            QTest::keyClick(dlg.GetWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            dlg.SendMessage(WM_COMMAND, IDOK, 0);
            dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
            ui::ProcessEventsUntil([] { return false; }, 100);
            stillOpen = dlg.IsWindowVisible() && dlg.m_nShutdowns == 0;
            // The navigator's notice is compared on the whole wParam.
            EXPECT_EQ(dlg.SendMessage(WM_COMMAND, ID_NAVI_SHOWN, 1), 1);
            EXPECT_TRUE(dlg.m_bNaviShown);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(ID_NAVI_SHOWN, 1), 0);
            EXPECT_TRUE(dlg.m_bNaviShown);
            EXPECT_EQ(dlg.SendMessage(WM_COMMAND, ID_NAVI_SHOWN, 0), 1);
            EXPECT_FALSE(dlg.m_bNaviShown);
            EXPECT_EQ(dlg.SendMessage(WM_COMMAND, ID_NAVI_TAKEN, 17), 1);
        },
        // Alt+F4 closes it like the close message.
        [&] { QTest::keyClick(dlg.GetWidget(), Qt::Key_F4, Qt::AltModifier); });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dlg.m_nShutdowns, 1);
}

// Counts the key-downs that reach the running mode through the host.
class KeyCountingScene : public CScene {
public:
    explicit KeyCountingScene(CGameHost* host) : CScene(host) {}
    void OnKeyDown(UINT vk, UINT, LPARAM) override { keys.push_back(vk); }
    std::vector<UINT> keys;
};

TEST_F(MainDlgTest, EachKeyPressReachesTheSceneOnce) {
    TestMainDlg dlg;
    KeyCountingScene counter(nullptr);
    std::vector<std::vector<UINT>> got;
    Run(
        dlg,
        [&] {
            auto* title = dynamic_cast<CTitleScene*>(dlg.m_host.m_pScene);
            ASSERT_NE(title, nullptr);
            title->SetMode(&counter);
            dlg.m_dlgAnswer.MoveBox(100, 100, 200, 24);
            QWidget* targets[] = {dlg.m_dlgAnswer.GetEdit().GetWidget(), dlg.m_dlgView.GetWidget(),
                                  dlg.m_wndClient.GetWidget(), dlg.GetWidget()};
            for (QWidget* w : targets) {
                counter.keys.clear();
                QTest::keyClick(w, Qt::Key_A);
                ui::ProcessEventsUntil([] { return false; }, 100);  // the answer box's copy is posted
                got.push_back(counter.keys);
            }
            dlg.m_dlgAnswer.HideBox();
            title->SetMode(nullptr);
        },
        [&] { dlg.PostMessage(WM_CLOSE); });
    ASSERT_EQ(got.size(), 4u);
    const char* names[] = {"answer box", "game view", "client frame", "main window"};
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], std::vector<UINT>{'A'}) << names[i];
}

TEST_F(MainDlgTest, StartupTimerWaitsForTheGreeting) {
    TestMainDlg dlg;
    Run(
        dlg,
        [&] {
            // The greeting still shows: ticks do nothing. A slow start (under a
            // sanitizer) may have used the timer up already: once the title has
            // decided on its greeting, the timer is started again, and what it
            // posted before is let through first.
            ASSERT_TRUE(ui::ProcessEventsUntil([&] { return dlg.m_host.InputWaitCount() > 0; }, 20000));
            g_bGreetingPending = 1;
            dlg.SetTimer(IDT_STARTUP, 1000);
            ui::ProcessEventsUntil([] { return false; }, 50);
            dlg.sysCommands.clear();
            ui::ProcessEventsUntil([] { return false; }, 1300);
            EXPECT_TRUE(dlg.sysCommands.empty());
            // Within a second of its end the welcome window is asked for, once.
            g_bGreetingPending = 0;
            ASSERT_TRUE(ui::ProcessEventsUntil([&] { return !dlg.sysCommands.empty(); }, 1300));
            EXPECT_EQ(dlg.sysCommands[0].first, static_cast<UINT>(IDM_WELCOME));
            EXPECT_EQ(dlg.sysCommands[0].second, WELCOME_AT_STARTUP);
            ui::ProcessEventsUntil([] { return false; }, 1300);
            EXPECT_EQ(dlg.sysCommands.size(), 1u);
        },
        [&] { dlg.PostMessage(WM_CLOSE); });
}

// The top-level window with this caption while it is shown, else NULL.
QWidget* ShownWindow(const char16_t* caption) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf16(caption)) return w;
    return nullptr;
}

// Clicks the button with this text in the window of that caption once it shows;
// checks, when given, receives the states of its check boxes.
void CloseWhenShown(const char16_t* caption, const char16_t* button, std::vector<bool>* checks = nullptr) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* w = ShownWindow(caption);
        if (!w) return;
        timer->stop();
        timer->deleteLater();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (checks && b->isCheckable()) checks->push_back(b->isChecked());
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->text() == QString::fromUtf16(button)) {
                b->click();
                return;
            }
    });
    timer->start(20);
}

TEST_F(MainDlgTest, SystemMenuAndTheStartOpenTheVersionAndWelcomeWindows) {
    TestMainDlg dlg;
    const fs::path marker = fs::canonical("/proc/self/exe").parent_path() / "startup.ini";
    Run(
        dlg,
        [&] {
            CloseWhenShown(u"霞野のﾊﾞｰｼﾞｮﾝ情報", u"OK");
            dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
            // From the menu the welcome window shows the stored switch.
            std::vector<bool> checks;
            CloseWhenShown(u"ようこそ霞野（彩遊シリーズ）へ", u"閉じる", &checks);
            dlg.SendMessage(WM_SYSCOMMAND, IDM_WELCOME, 0);
            EXPECT_EQ(checks, std::vector<bool>{true});
            // At the start it shows only without the marker.
            dlg.SendMessage(WM_SYSCOMMAND, IDM_WELCOME, WELCOME_AT_STARTUP);
            fs::remove(marker);
            checks.clear();
            CloseWhenShown(u"ようこそ霞野（彩遊シリーズ）へ", u"閉じる", &checks);
            dlg.SendMessage(WM_SYSCOMMAND, IDM_WELCOME, WELCOME_AT_STARTUP);
            EXPECT_EQ(checks, std::vector<bool>{false});
            { std::ofstream(marker, std::ios::binary) << "NoWelcome"; }
        },
        [&] { dlg.PostMessage(WM_CLOSE); });
    EXPECT_TRUE(fs::exists(marker));
}

TEST_F(MainDlgTest, NavigatorFollowsTheGamesNoticesAndItsCaptionButton) {
    TestMainDlg dlg;
    Run(
        dlg,
        [&] {
            ASSERT_NE(dlg.m_dlgNavi.m_hWnd, nullptr);
            EXPECT_FALSE(dlg.m_dlgNavi.IsWindowVisible());
            EXPECT_EQ(dlg.m_dlgNavi.m_pOwner, &dlg);
            RECT r;
            dlg.m_dlgNavi.GetWindowRect(&r);
            EXPECT_EQ(r.left, 760);
            EXPECT_EQ(r.top, 250);
            // The games' notices pass through to the navigator.
            dlg.PostMessage(WM_COMMAND, ID_NAVI_TAKEN, 79);
            ASSERT_TRUE(ui::ProcessEventsUntil([&] { return !dlg.m_dlgNavi.m_abInPlay[78]; }, 2000));
            dlg.PostMessage(WM_COMMAND, ID_NAVI_RESET, 0);
            ASSERT_TRUE(ui::ProcessEventsUntil([&] { return dlg.m_dlgNavi.m_abInPlay[78] != FALSE; }, 2000));
            // The caption button shows it; its own close box releases the button.
            const RECT navi = dlg.m_rcNavi;
            dlg.OnLButtonUp(0, CPoint((navi.left + navi.right) / 2, (navi.top + navi.bottom) / 2));
            EXPECT_TRUE(dlg.m_dlgNavi.IsWindowVisible());
            EXPECT_TRUE(dlg.m_bNaviShown);
            // Its band (and the close box with it) comes with its first paint.
            ASSERT_TRUE(ui::ProcessEventsUntil([&] { return dlg.m_dlgNavi.m_rcClose.right != 0; }, 2000));
            dlg.m_dlgNavi.OnLButtonUp(0, CPoint(dlg.m_dlgNavi.m_rcClose.left + 4, dlg.m_dlgNavi.m_rcClose.top + 4));
            EXPECT_FALSE(dlg.m_dlgNavi.IsWindowVisible());
            ASSERT_TRUE(ui::ProcessEventsUntil([&] { return !dlg.m_bNaviShown; }, 2000));
        },
        [&] { dlg.PostMessage(WM_CLOSE); });
}

TEST_F(MainDlgTest, ShutdownEndsPromptlyFromTheTitleScreenAndAModalDialog) {
    // Nothing waits but the threads' stop; the budget leaves room for a slow machine.
    const qint64 budgetMs = 2000;
    {
        TestMainDlg dlg;
        qint64 ms = 0;
        EXPECT_EQ(Run(dlg, [] {}, [&] { dlg.PostMessage(WM_CLOSE); }, &ms), 1);
        EXPECT_LT(ms, budgetMs);
    }
    crt::ClearStopRequest();
    {
        // A modal dialog owned by the main window is open when the close comes.
        TestMainDlg dlg;
        qint64 ms = 0;
        INT_PTR inner = 0;
        Run(
            dlg, [] {},
            [&] {
                QTimer::singleShot(50, qApp, [&] { ui::PostMessage(dlg.m_hWnd, WM_CLOSE, 0, 0); });
                CDialog modal(IDD_MESSAGEBOX, &dlg);
                inner = modal.DoModal();
            },
            &ms);
        EXPECT_EQ(dlg.m_nShutdowns, 1);
        EXPECT_EQ(inner, IDCANCEL);
        EXPECT_LT(ms, budgetMs);
    }
}

// A close hides the window first, while the game thread still runs; the threads
// are stopped and joined behind it.
TEST_F(MainDlgTest, CloseHidesTheWindowBeforeTheThreadsAreJoined) {
    struct HidingDlg : TestMainDlg {
        int hides = 0;
        bool threadRanAtHide = false;
        void OnShowWindow(BOOL show, UINT status) override {
            if (!show && hides++ == 0) threadRanAtHide = g_hGameThread.load() != nullptr && !crt::IsStopRequested();
            TestMainDlg::OnShowWindow(show, status);
        }
    } dlg;
    EXPECT_EQ(Run(dlg, [] {}, [&] { dlg.PostMessage(WM_CLOSE); }), 1);
    EXPECT_GE(dlg.hides, 1);
    EXPECT_TRUE(dlg.threadRanAtHide);
    EXPECT_EQ(g_hGameThread.load(), nullptr);
}

// The main window destroyed from outside (a window manager's kill) while the
// title waits ends the program as a close does: threads stopped and joined,
// windows destroyed, the modal loop over.
TEST_F(MainDlgTest, DestroyedFromOutsideWhileTheTitleWaitsEndsTheProgram) {
    TestMainDlg dlg;
    INT_PTR result = Run(
        dlg, [&] { ASSERT_TRUE(ui::ProcessEventsUntil([&] { return dlg.m_host.InputWaitCount() > 0; }, 30000)); },
        [&] { EXPECT_TRUE(ui::NativeWindowDestroyed(dlg.GetWidget()->winId())); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(dlg.m_nShutdowns, 1);
    EXPECT_EQ(g_hGameThread.load(), nullptr);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_dlgView.m_hWnd, nullptr);
}

// A reader that reveals its card without drawing: a reading that is under way.
class SilentReader : public CPoemReader {
public:
    ~SilentReader() override { StopReader(); }
    std::atomic<int> blocks{0};

protected:
    BOOL ReaderSpeaks() override { return FALSE; }
    BOOL ReaderGraphic() override { return TRUE; }
    void ReaderLoadVoice(CSound*, const CString&) override {}
    void ReaderPrepareCard(int, BOOL) override {}
    void ReaderShowTurnFrame(int) override {}
    void ReaderDrawFace() override {}
    void ReaderRevealBlock(int, int, int) override { ++blocks; }
    void ReaderDrawCard() override {}
    void ReaderReleaseCard() override {}
};

TEST_F(MainDlgTest, ShutdownDuringAReadingJoinsTheReader) {
    TestMainDlg dlg;
    SilentReader reader;
    qint64 ms = 0;
    Run(
        dlg,
        [&] {
            reader.StartReader();
            reader.RequestReading(1, 1);
            ASSERT_TRUE(ui::ProcessEventsUntil([&] { return reader.blocks > 0; }, 30000));
            EXPECT_NE(g_hReaderThread.load(), nullptr);
        },
        [&] { dlg.PostMessage(WM_CLOSE); }, &ms);
    EXPECT_EQ(g_hReaderThread.load(), nullptr);
    EXPECT_EQ(reader.m_nReaderState, CPoemReader::READER_STOPPED);
    EXPECT_LT(ms, 2000);
}

TEST_F(MainDlgTest, CacheBuildReportsWhetherEveryFileWasWritten) {
    fs::path data = fs::canonical("/proc/self/exe").parent_path() / "Data";
    fs::create_directories(data);
    theApp.m_arguments = {"-x", "/regist"};
    EXPECT_FALSE(theApp.InitInstance());  // no window, the program ends
    EXPECT_EQ(theApp.ExitInstance(), 0);
    EXPECT_TRUE(fs::exists(data / "00000124.dat"));
    // A Data that is a file takes no cache files.
    fs::rename(data, data.string() + ".keep");
    { std::ofstream(data.string()) << "x"; }
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(theApp.ExitInstance(), 1);
    fs::remove(data);
    fs::rename(data.string() + ".keep", data);
    theApp.m_arguments.clear();
}

}  // namespace

int main(int argc, char** argv) {
    // Run from a copy in a fresh folder: the program's files go beside it.
    if (!std::getenv("KASUMINO_TEST_COPY")) {
        char tmpl[] = "/tmp/kasumino-mainwnd-XXXXXX";
        if (!mkdtemp(tmpl)) return 1;
        fs::path dir(tmpl);
        fs::copy_file("/proc/self/exe", dir / "mainwnd_tests");
        fs::permissions(dir / "mainwnd_tests", fs::perms::owner_all);
        fs::create_directories(dir / "config");
        // The welcome window stays off unless a test asks for it.
        { std::ofstream(dir / "startup.ini", std::ios::binary) << "NoWelcome"; }
        setenv("KASUMINO_TEST_COPY", "1", 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        pid_t child = fork();
        if (child == 0) {
            std::string exe = (dir / "mainwnd_tests").string();
            argv[0] = exe.data();
            execv(exe.c_str(), argv);
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        fs::remove_all(dir);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::PrepareQtEnvironment();
    QApplication app(argc, argv);
    ui::InitializeUiThread();
    ui::InitializeWindowLayer();
    RegisterAssetResources();
    RegisterPoemStrings();
    RegisterDialogResources();
    return RUN_ALL_TESTS();
}
