#include "app/WelcomeDlg.h"

#include <cstring>

#include "app/AboutDlg.h"
#include "res/Dialogs.h"
#include "util/FileUtil.h"
#include "util/ProgramFolders.h"

namespace {
// Enough for the marker and any note around it; a huge file is not read on.
const DWORD kMarkerReadLimit = 4096;
const char kMarker[] = "NoWelcome";
}  // namespace

const char WelcomeText[] =
    "このたびは霞野（彩遊シリーズ）をお使いいただき、まことにありがとうございます。"
    "彩遊シリーズは、昔から親しまれてきた日本の遊びを、パソコンで気軽に楽しんでいた"
    "だきたいと願って作っている作品群です。\n"
    "\n"
    "霞野は小倉百人一首のかるた遊びです。百首の読み上げには、この作品のために音声合成"
    "で作った声を使っています。上の句と下の句をはっきり読み分けていますので、札を取る"
    "耳ならしにもお役立てください。\n"
    "\n"
    "遊び方は次のとおりです。\n"
    "・源平合戦　二組に分かれて札を取り合う、昔ながらの遊び方です。\n"
    "・ちらし取り　散らした札の中から、読まれた札を探して取ります。\n"
    "・競技かるた　競技の決まりにならい、一対一で札を取り合います。\n"
    "・坊主めくり　札をめくって絵柄で競う、運だめしの遊びです。\n"
    "・和歌の暗記　歌を覚える学習と、覚えたかを確かめるテストです。\n"
    "・和歌の詠み上げ　百首を好きな順に読み上げます。\n"
    "札を取り合う遊びでは、決まり字ナビゲーターで、まだ読まれていない札の決まり字を"
    "確かめながら遊ぶこともできます。\n"
    "\n"
    "操作に迷ったときは、画面右上のヘルプボタンを押してください。そのときの画面の説明"
    "が「虎の巻」に表示されます。また、左上のアイコンから開くメニューの「バージョン"
    "情報」では、作品の版を確かめられるほか、ホームページを開くこともできます。\n"
    "\n"
    "彩遊シリーズでは、ほかにも昔ながらの遊びを題材にした作品を順にお届けしてまいり"
    "ます。くわしくはホームページをご覧ください。\n"
    "\n"
    "それでは、百人一首の世界をごゆっくりお楽しみください。\n";

// Only where the game writes it: a marker that came with the program could never
// be taken back by the check box.
CString WelcomeMarkerPath() { return WritableFilePath("startup.ini"); }

BOOL IsWelcomeSwitchedOff(const CString& path) {
    if (!FileExists(path) || IsDirectory(path)) return FALSE;
    char buffer[kMarkerReadLimit + 1];
    DWORD got = ReadFilePart(path, buffer, 0, kMarkerReadLimit);
    // Carriage returns may split nothing of the marker, but are dropped as the
    // text reader drops them.
    DWORD kept = 0;
    for (DWORD i = 0; i < got; ++i)
        if (buffer[i] != '\r') buffer[kept++] = buffer[i];
    for (DWORD i = 0; i + sizeof kMarker - 1 <= kept; ++i)
        if (std::memcmp(buffer + i, kMarker, sizeof kMarker - 1) == 0) return TRUE;
    return FALSE;
}

BOOL SwitchWelcome(const CString& path, BOOL off) {
    if (off) return WriteTextFile(path, kMarker);
    return DeleteFileEx(path);
}

CWelcomeDlg::CWelcomeDlg(CWnd* parent, CString marker) : CDialog(IDD_WELCOME, parent), m_strMarker(marker) {}

CWelcomeDlg::~CWelcomeDlg() = default;

void CWelcomeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_WELCOME_TEXT, m_stcText);
    DDX_Text(dx, IDC_WELCOME_TEXT, m_strText);
    DDX_Control(dx, IDC_HOMEPAGE_LINK, m_stcLink);
    DDX_Check(dx, IDC_NO_WELCOME, m_bNoWelcome);
}

BOOL CWelcomeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const BOOL off = IsWelcomeSwitchedOff(m_strMarker);
    if (m_bFromMenu) {
        m_bNoWelcome = off;
    } else if (off) {
        // At start-up a switched-off window never shows.
        EndDialog(1);
        return FALSE;
    }
    m_stcText.SetBkColor(0xE0FFFF);
    m_stcText.SetTextColor(0x000000);
    m_stcLink.SetBkColor(0xE0FFFF);
    StyleLinkLabel(m_stcLink);
    m_strText = WelcomeText;
    UpdateData(FALSE);
    return TRUE;
}

BOOL CWelcomeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_NO_WELCOME) {
        OnNoWelcomeClicked();
        return TRUE;
    }
    if (HIWORD(wParam) == STN_CLICKED && LOWORD(wParam) == IDC_HOMEPAGE_LINK) {
        CAboutDlg::OnLinkClicked();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CWelcomeDlg::OnNoWelcomeClicked() {
    UpdateData(TRUE);
    SwitchWelcome(m_strMarker, m_bNoWelcome);
    // The box shows what is stored, also when the write or delete failed.
    m_bNoWelcome = IsWelcomeSwitchedOff(m_strMarker);
    UpdateData(FALSE);
}
