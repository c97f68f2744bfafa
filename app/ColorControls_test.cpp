/*
 * Tests the coloured controls on a dialog and on memory surfaces. The dialog comes from a small
 * template with two buttons, an edit and a label, and each fixture test creates its own, so
 * colours and fonts set in one test do not reach the next. Frames, labels and colour answers are
 * made by calling the drawing methods directly on a Canvas and reading back pixels or DC state;
 * other checks look at the Qt widget or cursor behind a control.
 */
#include "app/ColorControls.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/ui/WndInternal.h"

// LeakSanitizer finds this hook by its C name; the pattern drops leak reports whose stack runs
// through fontconfig.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

enum { IDD_COLORS = 9101, IDC_PUSH = 1001, IDC_CHECK = 1002, IDC_EDIT = 1003, IDC_LABEL = 1004 };

// The two buttons differ in type, which decides whether CColorButton takes over their drawing.
// BS_LEFT on the first shows whether alignment survives that change.
const ui::DialogItem kItems[] = {
    {IDC_PUSH, ui::ItemButton, WS_VISIBLE | WS_TABSTOP | BS_LEFT, 10, 10, 60, 14, "押す"},
    {IDC_CHECK, ui::ItemButton, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 30, 60, 10, "選ぶ"},
    {IDC_EDIT, ui::ItemEdit, WS_VISIBLE | WS_TABSTOP, 10, 44, 60, 12, ""},
    {IDC_LABEL, ui::ItemStatic, WS_VISIBLE | SS_NOTIFY, 10, 60, 60, 8, "リンク"},
};
// The closing 4 is the number of entries in kItems and has to follow the array.
const ui::DialogTemplate kTemplate = {IDD_COLORS, WS_POPUP | WS_CAPTION, 0, 0, 120, 80, "色", "ＭＳ Ｐゴシック", 9,
                                      kItems, 4};

class ColorDialog : public CDialog {
public:
    ColorDialog() : CDialog(IDD_COLORS) {}
    CColorButton push, check;
    CColorEdit edit;
    CColorStatic label;
    // Attaching a control runs its PreSubclassWindow, so the push button is already owner-drawn
    // when Create returns.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_PUSH, push);
        DDX_Control(dx, IDC_CHECK, check);
        DDX_Control(dx, IDC_EDIT, edit);
        DDX_Control(dx, IDC_LABEL, label);
    }
};

class ColorControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::InitializeWindowLayer();
        ui::RegisterDialogTemplates(&kTemplate, 1);
    }
    void SetUp() override { ASSERT_TRUE(dlg.Create(IDD_COLORS)); }
    ColorDialog dlg;
};

// A 32-bit surface to draw a control into.
struct Canvas {
    Canvas(int w, int h) : width(w), height(h) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc.Attach(CreateCompatibleDC(nullptr));
        old = dc.SelectObject(bitmap);
    }
    ~Canvas() {
        dc.SelectObject(old);
        dc.DeleteDC();
        DeleteObject(bitmap);
    }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
    // The box of pixels that are neither the face colour nor a ring.
    CRect InkBox(COLORREF face) const {
        // Starts inside out, so the first ink pixel sets all four edges. With no ink, left stays
        // at width and right at -1, which the test's left < right check catches.
        CRect box(width, height, -1, -1);
        // The widest frame, a focus ring plus two shaded rings, is three pixels thick, so this
        // margin skips it.
        for (int y = 3; y < height - 3; ++y)
            for (int x = 3; x < width - 3; ++x)
                if (At(x, y) != face) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    int width, height;
    void* bits = nullptr;
    HBITMAP bitmap;
    CDC dc;
    HGDIOBJ old;
};

TEST(ColorFontTest, StyleWordsSetTheFontAttributes) {
    struct Case {
        const char* face;
        int size;
        const char* style;
        bool made;
        LONG weight;
        BYTE italic, underline, strike;
    };
    // Words are looked for anywhere in the style text, so '|', a blank and a comma separate them
    // equally well; 標準 matches no word and leaves the font plain.
    const Case cases[] = {
        {"ＭＳ ゴシック", 90, "標準|下線", true, 0, 0, 1, 0},
        {"ＭＳ ゴシック", 90, "bold", true, FW_BOLD, 0, 0, 0},
        {"ＭＳ 明朝", 120, "斜体 取消し線", true, 0, 1, 0, 1},
        {"ＭＳ 明朝", 120, "Italic,StrikeOut,ボールド,アンダーライン", true, FW_BOLD, 1, 1, 1},
        {"ＭＳ Ｐゴシック", 90, "標準", true, 0, 0, 0, 0},
        {"ＭＳ Ｐゴシック", 90, "", true, 0, 0, 0, 0},
        // 31 bytes fit the face field; 32 do not and are refused, never cut.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 90, "", true, 0, 0, 0, 0},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", 90, "", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CFont* f = CColorStatic::MakeFont(c.face, c.size, c.style);
        ASSERT_EQ(f != nullptr, c.made);
        if (!f) continue;
        LOGFONT lf{};
        f->GetLogFont(&lf);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, c.italic);
        EXPECT_EQ(lf.lfUnderline, c.underline);
        EXPECT_EQ(lf.lfStrikeOut, c.strike);
        // 720 is 72 points per inch times 10, because sizes are in tenths of a point: 90 gives 12
        // pixels and 120 gives 16. The expected value assumes a screen of 96 pixels per inch.
        EXPECT_EQ(lf.lfHeight, -MulDiv(c.size, 96, 720));
        EXPECT_STREQ(lf.lfFaceName, c.face);
        delete f;
    }
}

TEST_F(ColorControlsTest, PushButtonsTurnOwnerDrawnOthersStay) {
    EXPECT_EQ(dlg.push.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(dlg.push.GetStyle() & BS_CENTER, static_cast<DWORD>(BS_LEFT));  // alignment kept
    EXPECT_EQ(dlg.check.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
}

// Samples two outer corners, one pixel further in and the middle. Raised shows 255 and 65 outside,
// then 223. Pressed has a single ring of 128, so (1, 5) is already face. Focused puts a black ring
// outside and moves the shaded ones in by one, so (1, 5) shows 255.
TEST_F(ColorControlsTest, FrameRingsFollowTheState) {
    const COLORREF face = RGB(10, 200, 30);
    dlg.push.SetFaceColor(face);
    auto grey = [](int v) { return RGB(v, v, v); };
    struct Case {
        const char* name;
        UINT state;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft, firstFace;
    };
    const Case cases[] = {
        {"raised", 0, grey(255), grey(65), grey(223), face},
        {"pressed", ODS_SELECTED, grey(128), grey(128), face, face},
        {"focused", ODS_FOCUS, grey(0), grey(0), grey(255), face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas cv(40, 20);
        dlg.push.DrawFrame(&cv.dc, CRect(0, 0, 40, 20), c.state);
        EXPECT_EQ(cv.At(0, 0), c.outerTopLeft);
        EXPECT_EQ(cv.At(39, 19), c.outerBottomRight);
        EXPECT_EQ(cv.At(1, 5), c.innerTopLeft);
        EXPECT_EQ(cv.At(20, 10), c.firstFace);
    }
}

TEST_F(ColorControlsTest, PressedLabelMovesOneRightAndDown) {
    const COLORREF face = RGB(200, 200, 200);
    dlg.push.SetFaceColor(face);
    dlg.push.SetTextColor(RGB(0, 0, 255));
    ASSERT_TRUE(dlg.push.SetFontDesc("ＭＳ ゴシック", 120, "太字"));
    CRect boxes[2];
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas cv(80, 30);
        // DrawLabel paints no background, so the face colour that InkBox compares with is laid
        // down first.
        cv.dc.FillSolidRect(0, 0, 80, 30, face);
        dlg.push.DrawLabel(&cv.dc, CRect(0, 0, 80, 30), pressed ? ODS_SELECTED : 0);
        boxes[pressed] = cv.InkBox(face);
        ASSERT_LT(boxes[pressed].left, boxes[pressed].right) << "nothing drawn";
    }
    EXPECT_EQ(boxes[1].left, boxes[0].left + 1);
    EXPECT_EQ(boxes[1].top, boxes[0].top + 1);
    // Disabled text is embossed: white below right, grey in place.
    Canvas cv(80, 30);
    cv.dc.FillSolidRect(0, 0, 80, 30, face);
    dlg.push.DrawLabel(&cv.dc, CRect(0, 0, 80, 30), ODS_DISABLED);
    // The fill is grey 200, so neither white nor 0x81 grey can come from it; finding both shows
    // that both copies of the text were drawn.
    bool white = false, grey = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            white |= cv.At(x, y) == RGB(255, 255, 255);
            grey |= cv.At(x, y) == RGB(0x81, 0x81, 0x81);
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(grey);
}

TEST_F(ColorControlsTest, BackgroundColourOrSeeThrough) {
    for (CWnd* control : {static_cast<CWnd*>(&dlg.edit), static_cast<CWnd*>(&dlg.label)}) {
        Canvas cv(4, 4);
        // Set to opaque beforehand, so that reading TRANSPARENT afterwards proves CtlColor changed
        // it.
        cv.dc.SetBkMode(OPAQUE);
        HBRUSH b = control->CtlColor(&cv.dc, CTLCOLOR_STATIC);
        EXPECT_EQ(b, GetStockObject(NULL_BRUSH));
        EXPECT_EQ(cv.dc.GetBkMode(), TRANSPARENT);
    }
    dlg.label.SetTextColor(RGB(1, 2, 3));
    dlg.label.SetBkColor(RGB(0xFF, 0xFF, 0xE8));
    Canvas cv(4, 4);
    HBRUSH b = dlg.label.CtlColor(&cv.dc, CTLCOLOR_STATIC);
    LOGBRUSH lb{};
    ASSERT_TRUE(GetObject(b, sizeof lb, &lb));
    EXPECT_EQ(lb.lbColor, RGB(0xFF, 0xFF, 0xE8));
    EXPECT_EQ(cv.dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(cv.dc.GetBkColor(), RGB(0xFF, 0xFF, 0xE8));
    // The label shows those colours.
    dlg.ShowWindow(SW_SHOW);
    QWidget* w = dlg.label.GetWidget();
    w->grab();
    EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    EXPECT_TRUE(w->autoFillBackground());
}

TEST_F(ColorControlsTest, FailedFontDescLeavesNoOwnFont) {
    ASSERT_TRUE(dlg.label.SetFontDesc("ＭＳ ゴシック", 90, "標準|下線"));
    ASSERT_NE(dlg.label.m_pFont, nullptr);
    EXPECT_EQ(dlg.label.GetFont()->m_hObject, dlg.label.m_pFont->m_hObject);
    EXPECT_TRUE(dlg.label.GetWidget()->font().underline());
    // This name has 34 bytes, over the limit of 31. The old font is deleted before the new one is
    // refused, so the pointer ends up null and does not keep the earlier font.
    EXPECT_FALSE(dlg.label.SetFontDesc("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh", 90, ""));
    EXPECT_EQ(dlg.label.m_pFont, nullptr);
}

TEST_F(ColorControlsTest, HandCursorIsBuiltOnceAndShownOverTheLink) {
    ASSERT_TRUE(CColorStatic::CreateHandCursor());
    HCURSOR first = g_hHandCursor;
    // The second call finds the global already set and succeeds without building another cursor.
    ASSERT_TRUE(CColorStatic::CreateHandCursor());
    EXPECT_EQ(g_hHandCursor, first);
    dlg.label.SetHandCursor(TRUE);
    EXPECT_TRUE(dlg.label.m_bHandCursor);
    // Starting from the arrow shows that the hand seen next was set by the message and not left
    // over.
    ui::SetCursor(ui::LoadStandardCursor(ui::CursorArrow));
    EXPECT_TRUE(dlg.label.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.label.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(ui::GetCursor(), g_hHandCursor);
    dlg.label.SetHandCursor(FALSE);
    // With the flag off the message goes on to CStatic, which brings the arrow back.
    dlg.label.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.label.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(ui::StandardCursorId(ui::GetCursor()), ui::CursorArrow);
    // The hot spot is the fingertip's corner and the picture is the hand.
    QCursor shape = ui::QtCursor(g_hHandCursor);
    EXPECT_EQ(shape.hotSpot(), QPoint(0, 0));
    QImage img = shape.pixmap().toImage();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);           // '.'
    // Row 0 of the picture begins "..###", so column 2 is black; row 1 begins "..#oo#", so column
    // 3 is white.
    EXPECT_EQ(img.pixelColor(2, 0), QColor(0, 0, 0));    // '#'
    EXPECT_EQ(img.pixelColor(3, 1), QColor(255, 255, 255));  // 'o'
}

}  // namespace
