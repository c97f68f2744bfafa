// The dialog templates of the resource script, in dialog units.
#include "res/Dialogs.h"

#include "platform/resources/ResourceTypes.h"
#include "platform/ui/Wnd.h"

using ui::DialogItem;
using ui::DialogTemplate;
using ui::ItemButton;
using ui::ItemEdit;
using ui::ItemListBox;
using ui::ItemStatic;
using ui::ItemUpDown;

namespace {

// The full-width letters and space belong to the font's Japanese face name, so a half-width
// spelling would name a different face. Every template with a font uses it except IDD_CLIENT.
const char kPGothic[] = "ＭＳ Ｐゴシック";
const DWORD kVis = WS_VISIBLE;
// As in any Windows dialog, Tab visits the controls with this style in the order of their item
// array, so moving an entry also moves its place in the keyboard order.
const DWORD kTab = WS_VISIBLE | WS_TABSTOP;

// A text of "#" and a number on an SS_ICON item names an icon resource: "#128" is IDI_PROGRAM.
// Items with id -1 are fixed decoration that cannot be told apart by id. SS_NOTIFY lets the link
// text report clicks, which a plain static does not.
const DialogItem kAbout[] = {
    {-1, ItemStatic, kVis | SS_ICON, 7, 7, 20, 20, "#128"},
    {IDC_VERSION, ItemStatic, kVis | SS_CENTER | SS_NOPREFIX, 43, 7, 90, 17, "彩遊シリーズ\n霞野 Version x.x"},
    {-1, ItemStatic, kVis, 7, 31, 164, 8, "Copyright (C) 2002-2007 NOVA-FERN"},
    {IDC_MAKER_LINK, ItemStatic, kVis | SS_CENTER | SS_NOTIFY, 7, 42, 164, 8, "NOVA-FERNホームページ"},
    {-1, ItemStatic, kVis, 7, 60, 164, 8, "音声協力"},
    {-1, ItemStatic, kVis, 7, 72, 164, 8, "合成音声 Open JTalk（HTS voice m001）"},
    {-1, ItemStatic, kVis, 7, 91, 164, 8, "霞野　イラスト　NOVA-FERN"},
    {-1, ItemStatic, kVis, 7, 113, 164, 8, "絵と音声の無断転載・複製を禁じます。"},
    {IDOK, ItemButton, kTab | BS_DEFPUSHBUTTON, 144, 7, 27, 14, "OK"},
};

// The check box is a bare 8 x 8 square without text. Its caption is a separate static with
// SS_NOTIFY, so a click on the words arrives under its own id and does not toggle the box by
// itself. The path and the browse button start disabled.
const DialogItem kTestStart[] = {
    {IDC_TESTSTART_TEXT, ItemStatic, kVis, 35, 7, 145, 56, ""},
    {IDC_TESTSTART_NOTE, ItemStatic, kVis, 7, 97, 204, 16,
     "テストの成績をファイルに保存しておくと、正解率の統計をとり、より効果的な出題が行われるようになります。"},
    {IDC_TESTSTART_SAVE, ItemButton, kTab | BS_AUTOCHECKBOX, 7, 117, 8, 8, ""},
    {IDC_TESTSTART_SAVE_LABEL, ItemStatic, kVis | SS_NOTIFY, 17, 117, 98, 8, "テスト成績をファイルに保存する。"},
    {IDC_TESTSTART_PATH, ItemEdit, kTab | WS_BORDER | ES_AUTOHSCROLL | WS_DISABLED, 7, 134, 158, 14, ""},
    {IDC_TESTSTART_BROWSE, ItemButton, kTab | WS_DISABLED, 166, 134, 13, 14, "..."},
    {IDOK, ItemButton, kTab | BS_DEFPUSHBUTTON, 7, 154, 50, 14, "開 始"},
    {IDCANCEL, ItemButton, kTab, 130, 154, 50, 14, "ｷｬﾝｾﾙ"},
};

// Both icons start visible in the same rectangle, so one has to be hidden before the box is shown.
// "#247" is IDI_RIGHT and "#248" is IDI_WRONG.
const DialogItem kMessageBox[] = {
    {IDOK, ItemButton, kTab | BS_DEFPUSHBUTTON, 65, 72, 26, 14, "OK"},
    {IDC_MESSAGE, ItemStatic, kVis | SS_LEFT, 33, 7, 126, 44, ""},
    {IDC_ICON_RIGHT, ItemStatic, kVis | SS_ICON, 7, 7, 18, 21, "#247"},
    {IDC_ICON_WRONG, ItemStatic, kVis | SS_ICON, 7, 7, 18, 21, "#248"},
};

// The link covers x 199-301 and y 276-284, inside the text's 7-306 and 7-290, so a change to the
// text's size or length can run under it.
const DialogItem kWelcome[] = {
    {IDOK, ItemButton, kTab | BS_DEFPUSHBUTTON, 311, 7, 37, 14, "閉じる"},
    {IDC_WELCOME_TEXT, ItemStatic, kVis | SS_SUNKEN, 7, 7, 299, 283, ""},
    {-1, ItemStatic, kVis | SS_ICON, 318, 39, 18, 21, "#128"},
    {IDC_NO_WELCOME, ItemButton, kTab | BS_AUTOCHECKBOX, 7, 295, 157, 10, "今後このメッセージを表示しない。"},
    // After the text so that it lies on top of it.
    {IDC_HOMEPAGE_LINK, ItemStatic, kVis | SS_NOTIFY, 199, 276, 102, 8, "NOVA-FERNホームページはこちら"},
};

// WS_GROUP on the first radio button opens the group in which checking one clears the other. The
// list is owner-drawn but keeps its strings, so drawing code can ask it for an item's text.
// LBS_NOINTEGRALHEIGHT holds the height at exactly 257, ending at 13 + 257 = 270 of the window's
// 272 units.
const DialogItem kNavigator[] = {
    {IDC_ORDER_NUMBER, ItemButton, kTab | WS_GROUP | BS_AUTORADIOBUTTON, 1, 2, 39, 10, "百首順"},
    {IDC_ORDER_READING, ItemButton, kTab | BS_AUTORADIOBUTTON, 45, 2, 37, 10, "読み順"},
    {IDC_NAVI_LIST, ItemListBox,
     kTab | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
         LBS_DISABLENOSCROLL | LBS_NOSEL,
     0, 13, 122, 257, ""},
};

// The edit has the same 110 x 19 size as IDD_ANSWER and so fills it; change both together.
const DialogItem kAnswer[] = {
    {IDC_ANSWER_EDIT, ItemEdit, kTab | ES_AUTOHSCROLL, 0, 0, 110, 19, ""},
};

// IDC_TIP_TEXT shares the value 1003 with controls of other dialogs, which works because an id
// need only be unique within its own dialog.
const DialogItem kToolTip[] = {
    {IDC_TIP_TEXT, ItemStatic, kVis | SS_CENTER, 0, 0, 40, 10, ""},
};

// Each up-down must directly follow its edit: UDS_AUTOBUDDY takes the preceding control as the
// buddy, and UDS_SETBUDDYINT writes the position there. An entry put between them would receive
// the numbers instead.
const DialogItem kTestRange[] = {
    {IDC_RANGE_PROMPT, ItemStatic, kVis | SS_CENTER, 44, 13, 162, 20, "  出題する範囲を選択して下さい。"},
    {IDC_RANGE_1_20, ItemButton, kTab, 7, 43, 44, 14, "１～２０番"},
    {IDC_RANGE_21_40, ItemButton, kTab, 55, 43, 44, 14, "２１～４０番"},
    {IDC_RANGE_41_60, ItemButton, kTab, 103, 43, 44, 14, "４１～６０番"},
    {IDC_RANGE_61_80, ItemButton, kTab, 151, 43, 44, 14, "６１～８０番"},
    {IDC_RANGE_81_100, ItemButton, kTab, 199, 43, 44, 14, "８１～１００番"},
    {IDC_RANGE_FIRST, ItemEdit, kTab | WS_BORDER | ES_NUMBER, 64, 71, 24, 14, ""},
    {IDC_RANGE_FIRST_SPIN, ItemUpDown, kVis | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_ALIGNRIGHT, 77, 71, 9, 14, ""},
    {IDC_RANGE_TO, ItemStatic, kVis | SS_CENTER, 91, 74, 14, 9, "から"},
    {IDC_RANGE_LAST, ItemEdit, kTab | WS_BORDER | ES_NUMBER, 109, 71, 24, 14, ""},
    {IDC_RANGE_LAST_SPIN, ItemUpDown, kVis | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_ALIGNRIGHT, 122, 71, 9, 14, ""},
    {IDC_RANGE_TAIL, ItemStatic, kVis, 136, 74, 68, 8, "までの範囲で出題。"},
    {IDOK, ItemButton, kTab, 100, 100, 50, 14, "決  定"},
};

// Gives two initializers, the item pointer and the item count. The argument must be a real array,
// since sizeof on a pointer would yield a wrong count.
#define ITEMS(a) a, sizeof(a) / sizeof(a[0])

// Dialog units scale with the template's font, so changing a face or size resizes the window and
// all its controls. Only IDD_MAIN and IDD_SPLASH carry WS_VISIBLE. The WS_CHILD entries need a
// parent window when they are created.
const DialogTemplate kTemplates[] = {
    {IDD_ABOUTBOX, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 178, 135, "霞野のﾊﾞｰｼﾞｮﾝ情報", kPGothic, 9,
     ITEMS(kAbout)},
    {IDD_MAIN, WS_POPUP | WS_VISIBLE | WS_SYSMENU, 0, 0, 319, 200, "霞野", kPGothic, 9, nullptr, 0},
    {IDD_GUIDEBOOK, WS_POPUP | WS_SYSMENU, 0, 0, 319, 201, "霞野 ガイドブック", kPGothic, 9, nullptr, 0},
    {IDD_SPLASH, WS_POPUP | WS_VISIBLE, 0, 0, 187, 93, nullptr, nullptr, 0, nullptr, 0},
    {IDD_TESTSTART, DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 219, 182, "霞野", kPGothic, 9, ITEMS(kTestStart)},
    {IDD_MESSAGEBOX, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFOREGROUND, 0, 0, 187, 93, "霞野", kPGothic, 9,
     ITEMS(kMessageBox)},
    {IDD_WELCOME, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 355, 312, "ようこそ霞野（彩遊シリーズ）へ",
     kPGothic, 9, ITEMS(kWelcome)},
    {IDD_GAMEVIEW, WS_CHILD, 0, 0, 187, 93, nullptr, nullptr, 0, nullptr, 0},
    {IDD_NAVIGATOR, WS_POPUP | WS_SYSMENU, 0, 0, 123, 272, "決まり字ナビゲーション", kPGothic, 9, ITEMS(kNavigator)},
    {IDD_ANSWER, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 110, 19, nullptr, kPGothic, 9, ITEMS(kAnswer)},
    {IDD_TOOLTIP, WS_POPUP | WS_BORDER | DS_SETFOREGROUND, 0, 0, 40, 10, nullptr, kPGothic, 9, ITEMS(kToolTip)},
    {IDD_TESTRANGE, DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 251, 124, " 歌番順テスト 出題範囲設定", kPGothic, 9,
     ITEMS(kTestRange)},
    {IDD_CLIENT, WS_CHILD | WS_SYSMENU, 0, 0, 186, 90, nullptr, "MS Shell Dlg", 8, nullptr, 0},
};

// In a menu the ampersand makes A the access key and is not drawn.
const ResStringEntry kStrings[] = {
    {IDS_ABOUTBOX, "霞野（彩遊シリーズ）のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
};

}  // namespace

// Repeated calls do nothing after the first. The flag is a plain bool, so calls should come from
// one thread.
void RegisterDialogResources() {
    static bool done = false;
    if (done) return;
    // Set before registering, so a call arriving during the registration returns at once.
    done = true;
    // The tables have static storage, so these pointers stay valid for the whole run.
    ui::RegisterDialogTemplates(kTemplates, sizeof(kTemplates) / sizeof(kTemplates[0]));
    RegisterResourceStrings(kStrings, sizeof(kStrings) / sizeof(kStrings[0]));
}
