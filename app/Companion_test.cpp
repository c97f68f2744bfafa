// The splash, version and welcome windows on the offscreen platform.
#include <QAbstractButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "app/AboutDlg.h"
#include "app/CaptionUiTestUtil.h"
#include "app/SplashDlg.h"
#include "app/WelcomeDlg.h"
#include "platform/ui/Shell.h"
#include "res/Assets.h"
#include "util/VersionInfo.h"

namespace {

namespace fs = std::filesystem;
using captiontest::AssetUiTest;
using captiontest::Drain;

// Only the separators change, so "/tmp/a/startup.ini" becomes "\tmp\a\startup.ini" and no drive
// letter is added.
CString WinPath(const fs::path& p) {
    std::string s = p.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return CString(s.c_str());
}

// Binary mode keeps carriage returns and line feeds as stored. A file that cannot be opened reads
// as an empty string, so a test for absence has to ask fs::exists instead.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CompanionTest : public AssetUiTest {
protected:
    void SetUp() override {
        AssetUiTest::SetUp();
        // The splash test's expected position rests on these numbers: the width of 1280 and the
        // second rectangle's height of 994, not the full 1024.
        ui::SetScreenForTest(RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 994});
        // The process id keeps test runs that overlap in time out of each other's folder. Ids get
        // reused, so whatever an aborted run left under the same name is removed first.
        folder = fs::temp_directory_path() / ("kasumino-companion-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // This is only a path; no file exists there until WriteMarker or a window creates it.
        marker = folder / "startup.ini";
    }
    void TearDown() override {
        fs::remove_all(folder);
        // The opener set by the version test refers to a local vector of that test, so it must not
        // stay installed after the test ends.
        ui::SetWebAddressOpener(nullptr);
        AssetUiTest::TearDown();
    }
    // The stream closes when the function returns, so the bytes can be read back as soon as the
    // caller goes on.
    void WriteMarker(const std::string& bytes) {
        std::ofstream out(marker, std::ios::binary);
        out << bytes;
    }
    fs::path folder, marker;
};

TEST_F(CompanionTest, SplashShowsItsPictureTopMostAndCentredUntilItsHolderCloses) {
    {
        CSplashHolder splash;
        ASSERT_NE(splash.Get(), nullptr);
        EXPECT_EQ(CSplashDlg::LiveCount(), 1);
        EXPECT_TRUE(splash.Get()->IsWindowVisible());
        EXPECT_TRUE(splash.Get()->GetWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
        RECT r;
        splash.Get()->GetWindowRect(&r);
        EXPECT_EQ(r.right - r.left, 300);
        EXPECT_EQ(r.bottom - r.top, 191);
        EXPECT_EQ(r.left, (1280 - 300) / 2);
        // The two halves are rounded down separately: 497 - 95 gives 402, while (994 - 191) / 2
        // would give 401.
        EXPECT_EQ(r.top, 994 / 2 - 191 / 2);
        splash.Close();
        EXPECT_EQ(CSplashDlg::LiveCount(), 0);
    }
    // An initialisation that fails by throwing still takes the splash away.
    try {
        CSplashHolder splash;
        EXPECT_EQ(CSplashDlg::LiveCount(), 1);
        // Unwinding destroys the holder before the handler is entered, which is what brings the
        // live count back to 0 without a call to Close.
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(CSplashDlg::LiveCount(), 0);
}

TEST_F(CompanionTest, VersionWindowShowsTheFirstTwoNumbersAndItsLinkOpensThePageOnce) {
    int v[4];
    ParseVersionNumbers("10, 0, 0, 1", v);
    EXPECT_STREQ(FormatAboutVersion(v), "彩遊シリーズ\n霞野 Version 10.0");
    EXPECT_TRUE(ui::IsWebAddress(MakerHomePage));

    std::vector<std::string> opened;
    ui::SetWebAddressOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    CAboutDlg about;
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX, &main));
    about.ShowWindow(SW_SHOW);
    Drain();
    CString shown;
    about.GetDlgItem(IDC_VERSION)->GetWindowText(shown);
    // The expected text comes from the program's own version numbers, so this check need not
    // change with each release; the fixed "10.0" above tests the formatting alone.
    int own[4];
    ReadProgramVersion(own);
    EXPECT_STREQ(shown, FormatAboutVersion(own));
    QTest::mouseClick(about.m_stcLink.GetWidget(), Qt::LeftButton);
    // An assertion rather than an expectation, because the next line indexes the vector and must
    // not run when it is empty.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], MakerHomePage);
    about.DestroyWindow();
}

// The welcome window, opened modally; inspect runs while it is open (it is then
// closed), and the result tells how it ended.
class InspectedWelcome : public CWelcomeDlg {
public:
    using CWelcomeDlg::CWelcomeDlg;
    int shows = 0;
    std::function<void(InspectedWelcome&)> inspect;
    void OnShowWindow(BOOL show, UINT status) override {
        if (show) {
            ++shows;
            // The zero timer fires only when the modal loop handles events, after this handler has
            // returned. Inspecting or ending the dialog right here would come before the base
            // class has handled the showing.
            QTimer::singleShot(0, qApp, [this] {
                if (inspect) inspect(*this);
                EndDialog(IDOK);
            });
        }
        CWelcomeDlg::OnShowWindow(show, status);
    }
    int Checked() { return static_cast<int>(GetDlgItem(IDC_NO_WELCOME)->SendMessage(BM_GETCHECK)); }
};

TEST_F(CompanionTest, WelcomeFollowsTheMarkerAtStartAndShowsItFromTheMenu) {
    // The field present tells a missing file from one with contents, and off is the expected
    // answer. A carriage return inside the word is ignored, but a word that starts after 8192
    // other bytes is not found.
    struct Case {
        const char* name;
        bool present;
        std::string bytes;
        bool off;
    } cases[] = {
        {"absent", false, "", false},
        {"marker", true, "NoWelcome", true},
        {"among other text", true, "abc NoWelcome\r\n", true},
        {"split by a carriage return", true, "NoWel\rcome", true},
        {"other text", true, "Welcome", false},
        {"past the first kilobytes", true, std::string(8192, 'a') + "NoWelcome", false},
    };
    for (const Case& c : cases) {
        // Each case starts without a file, so the result does not depend on what the case before
        // it wrote.
        fs::remove(marker);
        if (c.present) WriteMarker(c.bytes);
        EXPECT_EQ(IsWelcomeSwitchedOff(WinPath(marker)), c.off ? TRUE : FALSE) << c.name;

        InspectedWelcome atStart(&main, WinPath(marker));
        // -1 is no check state, so the comparison fails if inspect did not run.
        int startBox = -1;
        atStart.inspect = [&](InspectedWelcome& w) { startBox = w.Checked(); };
        // IDOK is 1 in the Windows API, so the return value cannot tell a skipped window from one
        // closed with OK; the count of shows does.
        EXPECT_EQ(atStart.DoModal(), c.off ? 1 : IDOK) << c.name;
        EXPECT_EQ(atStart.shows, c.off ? 0 : 1) << c.name;
        if (!c.off) {
            EXPECT_EQ(startBox, BST_UNCHECKED) << c.name;
        }

        InspectedWelcome fromMenu(&main, WinPath(marker));
        // With this flag the window opens even when the marker switches it off, and its box then
        // shows the stored state.
        fromMenu.m_bFromMenu = TRUE;
        int menuBox = -1;
        CString text;
        fromMenu.inspect = [&](InspectedWelcome& w) {
            menuBox = w.Checked();
            // The text is copied while the window is open, because the controls cannot be relied
            // on after DoModal returns.
            w.GetDlgItem(IDC_WELCOME_TEXT)->GetWindowText(text);
        };
        EXPECT_EQ(fromMenu.DoModal(), IDOK) << c.name;
        EXPECT_EQ(fromMenu.shows, 1) << c.name;
        EXPECT_EQ(menuBox, c.off ? BST_CHECKED : BST_UNCHECKED) << c.name;
        EXPECT_STREQ(text, WelcomeText) << c.name;
    }
}

TEST_F(CompanionTest, WelcomeBoxWritesNineBytesRemovesThemAndShowsWhatIsStored) {
    fs::remove(marker);
    InspectedWelcome w(&main, WinPath(marker));
    w.m_bFromMenu = TRUE;
    std::string written;
    bool goneAfter = false;
    int boxAfterFailure = -1;
    w.inspect = [&](InspectedWelcome& d) {
        // The file is read directly after the click, with the dialog still open, so the box has to
        // write at once and not on closing.
        d.GetDlgItem(IDC_NO_WELCOME)->SendMessage(BM_CLICK);
        written = ReadBytes(marker);
        d.GetDlgItem(IDC_NO_WELCOME)->SendMessage(BM_CLICK);
        goneAfter = !fs::exists(marker);
        // A marker that cannot be written leaves the box as the file says.
        d.m_strMarker = WinPath(folder / "missing" / "startup.ini");
        // The folder "missing" was not created, so the marker cannot be written there and the
        // click must not leave the box checked.
        d.GetDlgItem(IDC_NO_WELCOME)->SendMessage(BM_CLICK);
        boxAfterFailure = d.Checked();
    };
    EXPECT_EQ(w.DoModal(), IDOK);
    EXPECT_EQ(written, "NoWelcome");
    EXPECT_TRUE(goneAfter);
    EXPECT_EQ(boxAfterFailure, BST_UNCHECKED);
}

}  // namespace
