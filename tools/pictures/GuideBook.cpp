// The guidebook: its page, header arrows, page buttons and illustrations.
// Drawn in colours of the page image's fixed palette (steps of 51), since
// everything here is remapped to it when the page is drawn.
#include <QPainterPath>

#include "res/AssetIds.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Cards.h"
#include "tools/pictures/Catalog.h"
#include "tools/pictures/Poems.h"
#include "tools/pictures/Widgets.h"

namespace pictures {
namespace {

// The components are multiples of 51, and a new colour here should be too, so that the remapping
// leaves it unchanged. kPage has a second job: it is the colour handed to FlattenToKey for the
// page buttons and illustrations, so it has to stay the colour DrawPage fills the page with.
const QColor kBand(51, 51, 102);
const QColor kPage(255, 255, 204);
const QColor kPageEdge(204, 204, 153);
const QColor kGoldish(255, 204, 51);
const QColor kInk(0, 0, 51);

// Paints from back to front on a 640 by 400 canvas: header band in rows 0 to 55, gold rule in rows
// 56 to 58, then the page body from row 59 down. The chapter tabs come last because they lie on
// the band.
void DrawPage(Catalog& c) {
    QImage img = NewCanvas(640, 400, kPage);
    QPainter p;
    BeginPainter(p, img, false);
    p.fillRect(QRect(0, 0, 640, 56), kBand);
    p.fillRect(QRect(0, 56, 640, 3), kGoldish);
    // Light box for the chapter title.
    p.fillRect(QRect(383, 11, 147, 37), kPage);
    p.setPen(kGoldish);
    // A one-pixel outline drawn by drawRect reaches one pixel past the given width and height.
    // This one covers columns 382 to 530 and rows 10 to 48, exactly round the box filled at 383 to
    // 529 and 11 to 47.
    p.drawRect(QRect(382, 10, 148, 38));
    // Bound edge of a stitched book on the left.
    p.fillRect(QRect(0, 59, 30, 341), kPageEdge);
    p.setPen(QColor(153, 102, 51));
    p.drawLine(30, 59, 30, 399);
    p.setBrush(QColor(102, 51, 0));
    // Four stitches, 85 rows apart, with holes at y 95, 180, 265 and 350. The thread runs 14
    // pixels above and below each six-pixel hole.
    for (int i = 0; i < 4; ++i) {
        const int y = 95 + i * 85;
        p.drawEllipse(QRect(12, y, 6, 6));
        p.drawLine(15, y - 14, 15, y);
        p.drawLine(15, y + 6, 15, y + 20);
    }
    p.setPen(kPageEdge);
    // The brown brush of the stitches is still set here. Without clearing it the frame would be
    // filled and cover the page.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(34, 62, 602, 334));
    // Chapter tabs with their labels; the first is wider and lies under the second.
    struct Tab {
        // Pixel columns on the page, right being exclusive: 575 to 586 is a tab 11 columns wide,
        // ending at column 585.
        int left, right;
        const char16_t* label;
        QColor colour;
    };
    // Painted in this order, so the second tab covers the first from column 575 on. TabsPicture
    // repeats the labels and colours in the same order, so a change here belongs there too.
    static const Tab tabs[] = {{559, 580, u"霞野", QColor(204, 51, 51)},
                               {575, 586, u"源平", QColor(51, 102, 153)},
                               {591, 602, u"ちらし", QColor(51, 153, 102)},
                               {607, 618, u"競技", QColor(153, 102, 51)},
                               {623, 634, u"坊主", QColor(102, 51, 153)}};
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Tab& t : tabs) {
        const QRect r(t.left, 3, t.right - t.left, 48);
        p.setPen(QColor(255, 255, 255));
        p.setBrush(t.colour);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(Qt::white);
        // The first label is centred on the part left visible, columns 559 to 574, whose middle is
        // 567. The other tabs use their own middle, such as 580.5 for 575 to 586.
        const double cx = t.left == 559 ? 567 : (t.left + t.right) / 2.0;
        DrawVertical(p, U(t.label), cx, 6, 11, Mincho(10, true));
        c.Note("IMG", IDR_IMG_GUIDE_PAGE, 0, 0, "tab", U(t.label));
    }
    // Ends painting before the image is handed to the catalog, since the painter would otherwise
    // stay active on it until the function returns.
    p.end();
    c.AddImg(IDR_IMG_GUIDE_PAGE, img, 32);
}

// Drawn on the opaque band colour, so the arrow merges with the header band and is stored without
// a transparent key. The two brightness levels share one shape, so swapping them changes nothing
// but the triangle's colour.
QImage Arrow(bool next, bool bright) {
    QImage img = NewCanvas(12, 35, kBand);
    QPainter p;
    BeginPainter(p, img);
    p.setPen(Qt::NoPen);
    p.setBrush(bright ? QColor(255, 255, 153) : kGoldish);
    // The two triangles mirror each other about x 6, half the width: 2 becomes 10 and 11 becomes
    // 1.
    QPolygonF t;
    if (next)
        t << QPointF(2, 6) << QPointF(11, 17.5) << QPointF(2, 29);
    else
        t << QPointF(10, 6) << QPointF(1, 17.5) << QPointF(10, 29);
    p.drawPolygon(t);
    return img;
}

// Unlike the arrows this has transparent corners, so the caller must flatten it to the key before
// storing it. The disabled look swaps the three colours for greys and keeps the shape.
QImage PageButton(bool next, bool enabled) {
    QImage img = NewCanvas(29, 25, Qt::transparent);
    QPainter p;
    BeginPainter(p, img);
    p.setPen(QPen(enabled ? QColor(102, 51, 0) : QColor(153, 153, 153), 1));
    p.setBrush(enabled ? QColor(255, 204, 102) : QColor(204, 204, 204));
    // The half-pixel offset centres the one-pixel pen on pixel centres, so the outline fills
    // columns 0 to 28 and rows 0 to 24, the whole canvas, without blurring over two pixels.
    p.drawRoundedRect(QRectF(0.5, 0.5, 28, 24), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(102, 0, 0) : QColor(153, 153, 153));
    QPolygonF t;
    if (next)
        t << QPointF(10, 6) << QPointF(20, 12.5) << QPointF(10, 19);
    else
        t << QPointF(19, 6) << QPointF(9, 12.5) << QPointF(19, 19);
    p.drawPolygon(t);
    return img;
}

// Adding 0.5 before the cut rounds to the nearest pixel: a height of 212 at two thirds gives
// 141.83 and so 141. Both results must be at least 1, as QImage::scaled returns a null image for
// an empty size.
QImage Scaled(const QImage& img, double f) {
    return img.scaled(int(img.width() * f + 0.5), int(img.height() * f + 0.5), Qt::IgnoreAspectRatio,
                      Qt::SmoothTransformation);
}

// An illustration: the picture with a soft shadow, on the key colour.
QImage WithShadow(const QImage& picture) {
    // Four extra columns and rows make room for the shadow's offset. The top right and bottom left
    // corners stay transparent.
    QImage img = NewCanvas(picture.width() + 4, picture.height() + 4, Qt::transparent);
    QPainter p(&img);
    // The shadow has to go first: the picture then covers it except for a strip four pixels wide
    // on the right and at the bottom.
    p.fillRect(QRect(4, 4, picture.width(), picture.height()), QColor(102, 102, 102));
    p.drawImage(0, 0, picture);
    return img;
}

// The common way in for pictures set on the page, with the same flattening and key as the page
// buttons. The picture tests hold guidebook illustrations to 590 by 335 pixels, so check that
// limit when enlarging one.
void AddIllustration(Catalog& c, unsigned id, const QImage& picture) {
    c.AddBitmap(id, FlattenToKey(picture, kPage), 8, true);
}

QImage HandPicture() {
    QImage img = NewCanvas(32, 32, Qt::transparent);
    QPainter p;
    BeginPainter(p, img);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    QPainterPath h;
    // The outline starts at the fingertip and runs clockwise. closeSubpath draws the last edge,
    // the left side of the finger from (9, 18) back to (9, 2), which the pen would otherwise leave
    // open.
    h.moveTo(9, 2);
    h.lineTo(13, 2);
    h.lineTo(13, 13);
    h.lineTo(24, 15);
    h.lineTo(24, 26);
    h.lineTo(19, 30);
    h.lineTo(10, 30);
    h.lineTo(4, 19);
    h.lineTo(6, 16);
    h.lineTo(9, 18);
    h.closeSubpath();
    p.drawPath(h);
    return img;
}

QImage TabsPicture() {
    QImage img = NewCanvas(90, 52, kBand);
    QPainter p;
    BeginPainter(p, img, false);
    static const QColor colours[] = {QColor(204, 51, 51), QColor(51, 102, 153), QColor(51, 153, 102),
                                     QColor(153, 102, 51), QColor(102, 51, 153)};
    static const char16_t* labels[] = {u"霞野", u"源平", u"ちらし", u"競技", u"坊主"};
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (int i = 0; i < 5; ++i) {
        // Tabs 14 wide at a step of 16 start at x 6, 22, 38, 54 and 70. The last ends at 84, which
        // leaves the same margin of 6 on both sides. They don't overlap as they do on the page.
        const QRect r(6 + i * 16, 2, 14, 48);
        p.setPen(Qt::white);
        p.setBrush(colours[i]);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        DrawVertical(p, U(labels[i]), r.center().x() + 0.5, 5, 12, Mincho(11, true));
    }
    return img;
}

QImage RankingPicture() {
    QImage img = NewCanvas(160, 100, QColor(51, 0, 0));
    QPainter p;
    BeginPainter(p, img);
    p.setPen(QPen(kGoldish, 2));
    p.drawRect(QRectF(2, 2, 156, 96));
    p.setFont(Gothic(12, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 6, 160, 18), Qt::AlignCenter, U(u"ランキング"));
    p.setFont(Gothic(10));
    // Made-up results: places 1 to 5 with 100, 93, 86, 79 and 72 cards. The rows are 13 high from
    // y 28, so the last ends at 93, inside the frame.
    for (int i = 0; i < 5; ++i)
        p.drawText(QRectF(14, 28 + i * 13, 140, 13), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(i + 1) + U(u"位　") + QString::number(100 - i * 7) + U(u"枚"));
    return img;
}

// Scenes for the rules: the competitive layout, and the teams' example layout.
QImage FieldScene(int w, int h, bool teams) {
    QImage img = NewCanvas(w, h, QColor(204, 204, 153));
    QPainter p;
    BeginPainter(p, img, false);
    p.setPen(QColor(153, 153, 102));
    for (int y = 0; y < h; y += 4) p.drawLine(0, y, w - 1, y);
    const int cw = 16, ch = 22, gap = 3;
    const int cols = teams ? 10 : 9;
    // Centres the block of cards, counting one gap after the last column: for 361 wide and ten
    // columns, (361 - 190) / 2 gives 85.
    const int left = (w - cols * (cw + gap)) / 2;
    const QColor card(255, 255, 204);
    for (int side = 0; side < 2; ++side) {
        const int rows = teams ? (side ? 5 : 4) : 3;
        const int top = side == 0 ? 22 : h / 2 + 12;
        // A row is drawn only if it ends, gap included, above the image's bottom edge. In the
        // lower half at height 260 rows end at 167, 192, 217 and 242; one ending at 267 is
        // refused.
        for (int r = 0; r < rows && top + (r + 1) * (ch + gap) < h; ++r)
            for (int col = 0; col < cols; ++col) {
                // Leaves gaps in the competitive layout in a fixed pattern, so each run draws the
                // same picture. In the upper half row 0 skips columns 0, 4 and 8 and row 1 skips 1
                // and 5; adding side shifts the pattern for the lower half.
                if (!teams && ((r + col * 3 + side) % 4 == 0)) continue;
                const QRect rc(left + col * (cw + gap), top + r * (ch + gap) - (side == 0 ? 0 : 0), cw, ch);
                p.setPen(QColor(102, 51, 0));
                p.setBrush(card);
                p.drawRect(rc);
                p.setPen(QColor(0, 0, 0));
                p.drawLine(rc.left() + 5, rc.top() + 4, rc.left() + 5, rc.bottom() - 5);
                p.drawLine(rc.left() + 10, rc.top() + 4, rc.left() + 10, rc.bottom() - 4);
            }
    }
    p.setPen(QPen(teams ? QColor(255, 0, 0) : QColor(0, 0, 0), 2));
    // With h 260 the line lies at y 132, midway between the end of a fourth upper row at 122 and
    // the first lower row at 142.
    p.drawLine(6, h / 2 + 2, w - 6, h / 2 + 2);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(Mincho(13, true));
    const QString top = teams ? U(u"平家（相手）") : U(u"相手の陣");
    const QString bottom = teams ? U(u"源氏（あなた）") : U(u"自分の陣");
    p.setPen(teams ? QColor(204, 0, 0) : QColor(0, 0, 0));
    p.drawText(QRectF(0, 2, w, 18), Qt::AlignCenter, top);
    p.setPen(teams ? QColor(255, 255, 255) : QColor(0, 0, 0));
    // The caption starts at h - 19, which is 241 for height 260, just below the fourth lower row,
    // whose cards end at about 239.
    p.drawText(QRectF(0, h - 19, w, 18), Qt::AlignCenter, bottom);
    return img;
}

}  // namespace

// Arrows go in opaque because they sit on the header band; page buttons and illustrations are
// keyed because they sit on the page. The two field scenes are IMG pictures with eight colours,
// and their sizes are fixed by the tests' inventory.
void DrawGuideBook(Catalog& c) {
    DrawPage(c);
    c.AddBitmap(IDB_GUIDE_NEXT, Arrow(true, false), 8);
    c.AddBitmap(IDB_GUIDE_PREV, Arrow(false, false), 8);
    c.AddBitmap(IDB_GUIDE_NEXT_BLINK, Arrow(true, true), 8);
    c.AddBitmap(IDB_GUIDE_PREV_BLINK, Arrow(false, true), 8);
    c.AddBitmap(IDB_GUIDE_BACK, FlattenToKey(PageButton(false, true), kPage), 8, true);
    c.AddBitmap(IDB_GUIDE_BACK_OFF, FlattenToKey(PageButton(false, false), kPage), 8, true);
    c.AddBitmap(IDB_GUIDE_PAGE, FlattenToKey(PageButton(true, true), kPage), 8, true);
    c.AddBitmap(IDB_GUIDE_PAGE_OFF, FlattenToKey(PageButton(true, false), kPage), 8, true);

    // The two kinds of cards: 231 the reading card, 230 a field card.
    AddIllustration(c, IDB_GUIDE_READING_CARD, WithShadow(Scaled(ReadingPicture(Poems()[1]), 2.0 / 3.0)));
    AddIllustration(c, IDB_GUIDE_FIELD_CARD, WithShadow(Scaled(FieldCard(1), 1.5)));
    // The game's controls: hand cursor, markers, caption buttons, choice
    // buttons, quit button, a mode button.
    AddIllustration(c, IDB_GUIDE_HAND, HandPicture());
    {
        // The second marker starts at x 40, which leaves it 32 columns of the 72.
        QImage m = NewCanvas(72, 32, Qt::transparent);
        QPainter p(&m);
        p.drawImage(0, 0, Marker(QColor(204, 0, 0), u'A'));
        p.drawImage(40, 0, Marker(QColor(204, 0, 0), u'B'));
        p.end();
        AddIllustration(c, IDB_GUIDE_MARKERS, m);
    }
    AddIllustration(c, IDB_GUIDE_CAPTION, CaptionButtons().copy(0, 0, 144, 14));
    AddIllustration(c, IDB_GUIDE_CHOICES, ChoiceButtons().copy(0, 0, 96, 32));
    AddIllustration(c, IDB_GUIDE_QUIT, Scaled(QuitButton(false), 2));
    {
        QImage m = NewCanvas(90, 66, Qt::transparent);
        QPainter p;
        BeginPainter(p, m);
        p.setPen(QPen(QColor(204, 153, 51), 2));
        p.setBrush(QColor(153, 0, 0));
        // The pen is two pixels wide, so insetting the rectangle by one keeps the whole border on
        // the canvas.
        p.drawRoundedRect(QRectF(1, 1, 88, 64), 8, 8);
        p.setFont(Mincho(18, true));
        p.setPen(QColor(255, 255, 204));
        p.drawText(QRectF(0, 0, 90, 66), Qt::AlignCenter, U(u"源平合戦"));
        p.end();
        AddIllustration(c, IDB_GUIDE_MODE_BUTTON, m);
    }
    // Operating the guidebook: the close box and the tabs.
    {
        // Takes the first 16 by 14 cell of the caption buttons and enlarges it to 48 by 42.
        QImage close = Scaled(CaptionButtons().copy(0, 0, 16, 14), 3);
        AddIllustration(c, IDB_GUIDE_CLOSE, close);
    }
    AddIllustration(c, IDB_GUIDE_TABS, TabsPicture());
    AddIllustration(c, IDB_GUIDE_RANKING, RankingPicture());

    c.AddImg(IDR_IMG_GUIDE_COMPETITION, FieldScene(352, 260, false), 8);
    c.AddImg(IDR_IMG_GUIDE_TEAMS, FieldScene(361, 260, true), 8);
}

}  // namespace pictures
