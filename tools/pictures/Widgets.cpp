// Small parts of the screens: caption band cells, markers, buttons, frames of
// the learning modes, check boxes and the dialogs' pictures.
#include <QPainterPath>
#include <cmath>

#include "res/AssetIds.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Catalog.h"
#include "tools/pictures/Widgets.h"

namespace pictures {
namespace {

// Draws the small interface pictures in code and registers them with the catalogue under their
// resource ids. Control starts in DrawWidgets at the end: it calls the drawing functions one after
// another, and they share no state beyond this gold colour. A drawing function typically makes a
// canvas, opens a painter on it and returns the finished image. States such as pressed or active
// are either separate images chosen by a bool or cells on a fixed grid in one sheet. Bevel and
// CaptionSymbol instead paint into a painter that the caller owns.
const QColor kGold(212, 172, 72);

// A lacquer frame of even width round a white interior; every slice along
// an edge is the same, so the frame can be cut and stretched.
QImage Frame(int w, int h, int border) {
    QImage img = NewCanvas(w, h, Qt::white);
    QPainter p;
    BeginPainter(p, img, false);
    for (int i = 0; i < border; ++i) {
        // The brown brightens towards the middle of the border and darkens again. With border 30
        // the factor is 100 at i = 0, 190 at i = 15 and 106 at i = 29.
        QColor c = QColor(70, 40, 26).lighter(100 + (i < border / 2 ? i : border - i) * 6);
        // Two gold lines run inside the lacquer, at i = 3 and i = 25 for a border of 30. They
        // replace the shaded colour, so they stay the same gold at any depth.
        if (i == 3 || i == border - 5) c = kGold;
        p.setPen(c);
        // A one-pixel outline covers one pixel more than the rectangle's width and height, hence
        // the extra -1. For w = 400, ring 0 runs from column 0 to 399 and ring 29 from 29 to 370,
        // which leaves columns 30 to 370 white.
        p.drawRect(QRect(i, i, w - 1 - 2 * i, h - 1 - 2 * i));
    }
    return img;
}

}  // namespace

// Paints the face, a dark outline and two bevel edges just inside it. The painter's state is saved
// and restored, so the caller's pen and antialiasing survive. The brush is not set here: the
// outline uses whatever the caller left, so p should arrive without one or the face is painted
// over.
void Bevel(QPainter& p, const QRect& r, bool pressed, QColor face) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, pressed ? face.darker(112) : face);
    // Pressing swaps the light and dark edges, so the light seems to fall into the key instead of
    // onto it; the face also gets a little darker.
    const QColor hi = pressed ? QColor(120, 100, 70) : QColor(255, 252, 240);
    const QColor lo = pressed ? QColor(255, 252, 240) : QColor(120, 100, 70);
    p.setPen(QColor(60, 44, 30));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(hi);
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    // The dark pair is drawn second and therefore owns the two corners it shares with the light
    // pair, bottom left and top right. For a 48-pixel key at 0 the bevel lies on 1 and 46, since
    // right() is 47.
    p.setPen(lo);
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    p.restore();
}

// Draws one symbol round the centre of r, at a fixed size that does not scale with r. Shapes are
// offsets from the centre, while the two text symbols are centred in the whole of r, so r should
// be the full cell. Any column outside 0 to 7 gets the double chevron, which CaptionButtons uses
// for column 8.
void CaptionSymbol(QPainter& p, int column, const QRectF& r, QColor ink) {
    p.save();
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    switch (column) {
    case 0:
        p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
        p.drawLine(c + QPointF(3.5, -3.5), c + QPointF(-3.5, 3.5));
        break;
    case 1:
        // The box has its own thinner and darker pen; the pen set above serves the line symbols.
        p.setPen(QPen(ink.darker(160), 1));
        p.drawRect(QRectF(c.x() - 4, c.y() - 3.5, 8, 7));
        break;
    case 2: p.drawLine(c + QPointF(-4, 3), c + QPointF(4, 3)); break;
    case 3:
        p.setFont(Gothic(11, true));
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    case 4:
        p.setFont(Gothic(10, true));
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, U(u"決"));
        break;
    case 5: {
        QPolygonF s;
        s << c + QPointF(-5, -1.5) << c + QPointF(-2.5, -1.5) << c + QPointF(0.5, -4.5) << c + QPointF(0.5, 4.5)
          << c + QPointF(-2.5, 1.5) << c + QPointF(-5, 1.5);
        p.setBrush(ink);
        p.drawPolygon(s);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at -60 and spanning 120 degrees gives a curve that bulges to the right; Speaker
        // uses the same numbers.
        p.drawArc(QRectF(c.x() - 2, c.y() - 3.5, 6, 7), -60 * 16, 120 * 16);
        break;
    }
    case 6:
        p.drawRect(QRectF(c.x() - 3, c.y() - 4.5, 6, 9));
        p.drawLine(c + QPointF(0.5, -2.5), c + QPointF(0.5, 2.5));
        break;
    case 7:
        p.setBrush(ink);
        p.drawEllipse(QRectF(c.x() - 4, c.y() + 1, 4, 3));
        p.drawLine(c + QPointF(0, 2.5), c + QPointF(0, -4.5));
        p.drawLine(c + QPointF(0, -4.5), c + QPointF(3.5, -2.5));
        break;
    default:
        p.drawLine(c + QPointF(-5, -3), c + QPointF(-1, 0));
        p.drawLine(c + QPointF(-1, 0), c + QPointF(-5, 3));
        p.drawLine(c + QPointF(0, -3), c + QPointF(4, 0));
        p.drawLine(c + QPointF(4, 0), c + QPointF(0, 3));
        break;
    }
    p.restore();
}

// Makes a sheet of nine columns and four rows, in cells of 16 by 14 pixels. Column 4 of row 3, for
// example, starts at (64, 42). The column number goes straight to CaptionSymbol, so the order of
// its cases is the order of the cells.
QImage CaptionButtons() {
    QImage img = NewCanvas(144, 56, Qt::black);
    QPainter p;
    BeginPainter(p, img);
    for (int row = 0; row < 4; ++row) {
        // The rows run active off, active on, inactive off, inactive on: the upper two are active
        // and the odd ones are on.
        const bool active = row < 2, on = row % 2 == 1;
        const QColor band = active ? QColor(0, 0, 0) : QColor(128, 128, 128);
        for (int col = 0; col < 9; ++col) {
            const QRect cell(col * 16, row * 14, 16, 14);
            p.fillRect(cell, band);
            // The half-pixel offsets put the one-pixel outline on whole pixels, so antialiasing
            // does not smear its straight sides over two.
            const QRectF box(cell.left() + 1.5, cell.top() + 1.5, 13, 11);
            p.setPen(QPen(active ? QColor(150, 130, 90) : QColor(190, 190, 190), 1));
            p.setBrush(on ? (active ? QColor(120, 30, 30) : QColor(100, 100, 100)) : band);
            p.drawRoundedRect(box, 2, 2);
            const QColor ink = active ? (on ? QColor(255, 230, 160) : QColor(240, 240, 240)) : QColor(220, 220, 220);
            // A symbol that is on moves half a pixel right and down, as if pushed in.
            CaptionSymbol(p, col, QRectF(cell).translated(on ? 0.5 : 0, on ? 0.5 : 0), ink);
        }
    }
    return img;
}

// Draws one round 32 by 32 marker with a white letter. The gradient's centre lies up and left of
// the disc's, which makes the disc look domed.
QImage Marker(QColor disc, QChar letter) {
    QImage img = NewCanvas(32, 32, Qt::transparent);
    QPainter p;
    BeginPainter(p, img);
    p.setPen(QPen(disc.darker(170), 1.5));
    QRadialGradient g(QPointF(12, 11), 18);
    g.setColorAt(0, disc.lighter(135));
    g.setColorAt(1, disc);
    p.setBrush(g);
    p.drawEllipse(QRectF(1.5, 1.5, 28, 28));
    p.setFont(Gothic(18, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 30, 30), Qt::AlignCenter, QString(letter));
    return img;
}

// Lines up four markers in 32-pixel steps: red A, red B, blue A, blue B. The ground between the
// discs stays transparent until DrawWidgets flattens the sheet.
QImage Markers() {
    QImage img = NewCanvas(128, 32, Qt::transparent);
    QPainter p(&img);
    p.drawImage(0, 0, Marker(QColor(214, 30, 30), u'A'));
    p.drawImage(32, 0, Marker(QColor(214, 30, 30), u'B'));
    p.drawImage(64, 0, Marker(QColor(36, 70, 200), u'A'));
    p.drawImage(96, 0, Marker(QColor(36, 70, 200), u'B'));
    return img;
}

QImage QuitButton(bool pressed) {
    // The dark ground is opaque and shows at the four rounded corners, so this picture needs no
    // key colour.
    QImage img = NewCanvas(32, 16, QColor(24, 16, 14));
    QPainter p;
    BeginPainter(p, img);
    p.setPen(QPen(kGold, 1));
    p.setBrush(pressed ? QColor(90, 16, 16) : QColor(150, 30, 30));
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 15), 3, 3);
    p.setFont(Mincho(11, true));
    p.setPen(QColor(255, 244, 220));
    // The label moves one pixel right and down when pressed, while the frame stays put.
    p.drawText(QRectF(pressed ? 1 : 0, pressed ? 1 : 0, 32, 16), Qt::AlignCenter, U(u"終了"));
    return img;
}

// Makes a sheet of 32-pixel cells: the letters run across, with the unpressed row above the
// pressed one. The pressed third button is the cell at (64, 32).
QImage ChoiceButtons() {
    QImage img = NewCanvas(96, 64, Qt::transparent);
    QPainter p;
    BeginPainter(p, img);
    static const char16_t* letters[] = {u"Ａ", u"Ｂ", u"Ｃ"};
    for (int i = 0; i < 3; ++i)
        for (int pressed = 0; pressed < 2; ++pressed) {
            const QRectF r(32 * i + 1.5, 32 * pressed + 1.5, 29, 29);
            p.setPen(QPen(QColor(40, 40, 80), 1.5));
            p.setBrush(pressed ? QColor(200, 190, 150) : QColor(246, 238, 210));
            p.drawRoundedRect(r, 6, 6);
            p.setFont(Gothic(18, true));
            p.setPen(pressed ? QColor(0, 128, 0) : QColor(30, 30, 90));
            // The loop's 0 or 1 serves directly as the pixel offset of a pressed letter.
            p.drawText(r.translated(pressed, pressed), Qt::AlignCenter, U(letters[i]));
        }
    return img;
}

namespace {

QImage TitlePlate(const QString& text) {
    QImage img = NewCanvas(109, 45, Qt::transparent);
    QPainter p;
    BeginPainter(p, img);
    p.setPen(QPen(kGold, 2));
    QLinearGradient g(0, 0, 0, 45);
    g.setColorAt(0, QColor(60, 50, 110));
    g.setColorAt(1, QColor(30, 24, 70));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 105, 41), 10, 10);
    // Shrinks the type so that the text fits about 96 of the plate's 109 pixels, and never goes
    // above 20. Seven characters get 96 / 7, about 13.7, and five get 19.2. The lower bound of 1
    // keeps an empty text from dividing by zero.
    const double px = std::min(20.0, 96.0 / std::max<qsizetype>(1, text.size()));
    p.setFont(Mincho(px, true));
    ShadowText(p, QRectF(0, 0, 109, 45), Qt::AlignCenter, text, QColor(255, 240, 200), QColor(0, 0, 0));
    return img;
}

// Both states share the same geometry and differ only in colours, so swapping the pictures moves
// nothing on the screen.
QImage StartBox(bool active) {
    QImage img = NewCanvas(72, 90, Qt::transparent);
    QPainter p;
    BeginPainter(p, img);
    p.setPen(QPen(active ? QColor(230, 40, 40) : QColor(40, 60, 140), 3, Qt::DashLine));
    p.setBrush(active ? QColor(255, 220, 200) : QColor(230, 236, 250));
    p.drawRoundedRect(QRectF(2.5, 2.5, 67, 85), 8, 8);
    // Without this the arrow would inherit the dashed pen of the box.
    p.setPen(Qt::NoPen);
    p.setBrush(active ? QColor(220, 30, 30) : QColor(40, 60, 160));
    QPolygonF arrow;
    arrow << QPointF(14, 38) << QPointF(44, 38) << QPointF(44, 28) << QPointF(62, 45) << QPointF(44, 62)
          << QPointF(44, 52) << QPointF(14, 52);
    p.drawPolygon(arrow);
    p.setFont(Gothic(12, true));
    p.setPen(active ? QColor(180, 20, 20) : QColor(30, 40, 110));
    p.drawText(QRectF(0, 64, 72, 20), Qt::AlignCenter, U(u"開始"));
    return img;
}

QImage ReadButton(bool pressed) {
    QImage img = NewCanvas(100, 30, QColor(240, 232, 208));
    QPainter p;
    BeginPainter(p, img);
    Bevel(p, QRect(0, 0, 100, 30), pressed, QColor(240, 232, 208));
    p.setFont(Mincho(14, true));
    p.setPen(pressed ? QColor(0, 128, 0) : QColor(20, 20, 20));
    // The bool converts to 0 or 1 and shifts the label with the pressed face.
    p.drawText(QRectF(pressed, pressed, 100, 30), Qt::AlignCenter, U(u"説明を読む"));
    return img;
}

// Takes a finished Frame and builds a scroll bar into its right side. Frame's own painter has
// ended by the time it returns, which matters because an image takes one active painter at a time.
QImage ListPanel() {
    QImage img = Frame(331, 250, 30);
    QPainter p;
    BeginPainter(p, img);
    // Covers the inner part of the right border and a strip of the interior in plain brown, from x
    // = 290 to 323. The outer seven rings, gold line included, remain visible beyond it.
    p.fillRect(QRect(290, 8, 34, 234), QColor(70, 40, 26));
    p.setPen(QColor(30, 16, 10));
    p.setBrush(QColor(200, 190, 170));
    p.drawRect(QRect(303, 11, 15, 228));
    // Arrow zones at both ends of the bar, the track between.
    p.setBrush(QColor(236, 228, 206));
    p.drawRect(QRect(304, 12, 13, 15));
    p.drawRect(QRect(304, 223, 13, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 30));
    QPolygonF up, down;
    up << QPointF(310.5, 15) << QPointF(315, 23) << QPointF(306, 23);
    down << QPointF(306, 227) << QPointF(315, 227) << QPointF(310.5, 235);
    p.drawPolygon(up);
    p.drawPolygon(down);
    p.fillRect(QRect(32, 32, 249, 188), Qt::white);
    return img;
}

QImage Thumb() {
    // The ground has the colour of ListPanel's track, so the one-pixel columns left and right of
    // the bevel blend into the bar.
    QImage img = NewCanvas(16, 22, QColor(200, 190, 170));
    QPainter p;
    BeginPainter(p, img, false);
    Bevel(p, QRect(1, 0, 14, 22), false, QColor(150, 110, 70));
    p.setPen(QColor(90, 60, 40));
    // Three grip lines, at y = 8, 10 and 12.
    for (int y = 8; y <= 13; y += 2) p.drawLine(5, y, 10, y);
    return img;
}

QImage AnswerFrame() {
    QImage img = NewCanvas(200, 48, QColor(70, 40, 26));
    QPainter p;
    BeginPainter(p, img, false);
    p.setPen(kGold);
    p.drawRect(QRect(3, 3, 193, 41));
    p.setPen(QColor(30, 16, 10));
    p.drawRect(QRect(11, 14, 179, 19));
    // The outline above covers columns 11 to 190 and rows 14 to 33. This fill covers 12 to 189 and
    // 15 to 32, exactly the space inside it.
    p.fillRect(QRect(12, 15, 178, 18), Qt::white);
    return img;
}

// Blank key faces in three widths, 48, 96 and 128, with a height of 48. The narrow pair sits side
// by side in the top row; the wider ones are stacked, raised above pressed, which gives five rows
// and a height of 240.
QImage KeySprites() {
    QImage img = NewCanvas(128, 240, QColor(236, 226, 200));
    QPainter p;
    BeginPainter(p, img, false);
    const QColor face(244, 236, 212);
    Bevel(p, QRect(0, 0, 48, 48), false, face);
    Bevel(p, QRect(48, 0, 48, 48), true, face);
    Bevel(p, QRect(0, 48, 96, 48), false, face);
    Bevel(p, QRect(0, 96, 96, 48), true, face);
    Bevel(p, QRect(0, 144, 128, 48), false, face);
    Bevel(p, QRect(0, 192, 128, 48), true, face);
    return img;
}

QImage Speaker() {
    QImage img = NewCanvas(21, 22, Qt::white);
    QPainter p;
    BeginPainter(p, img);
    p.setPen(QPen(QColor(40, 50, 110), 1));
    p.setBrush(QColor(230, 234, 250));
    p.drawRoundedRect(QRectF(0.5, 0.5, 20, 21), 3, 3);
    p.setBrush(QColor(40, 50, 110));
    QPolygonF s;
    s << QPointF(4, 9) << QPointF(7, 9) << QPointF(11, 5) << QPointF(11, 17) << QPointF(7, 13) << QPointF(4, 13);
    p.drawPolygon(s);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 50, 110), 1.3));
    // Both waves are centred on y = 11, the middle of the speaker, and the second reaches further
    // right and is taller.
    p.drawArc(QRectF(9, 7, 6, 8), -60 * 16, 120 * 16);
    p.drawArc(QRectF(9, 4, 9, 14), -60 * 16, 120 * 16);
    return img;
}

QImage CheckBox(bool ticked) {
    QImage img = NewCanvas(11, 11, Qt::white);
    QPainter p;
    BeginPainter(p, img, false);
    p.setPen(QColor(60, 60, 60));
    p.drawRect(QRect(0, 0, 10, 10));
    if (ticked) {
        // The box is drawn before this switch to keep its edges hard; the slanting tick needs
        // smoothing at this size.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0, 120, 0), 1.8));
        p.drawLine(QPointF(2.5, 5.5), QPointF(4.5, 8));
        p.drawLine(QPointF(4.5, 8), QPointF(8.5, 2.5));
    }
    return img;
}

QImage SmallPicture(bool cards) {
    QImage img = NewCanvas(32, 32, Qt::transparent);
    QPainter p;
    BeginPainter(p, img);
    if (cards) {
        // A fan of three cards: the test's range.
        for (int i = 0; i < 3; ++i) {
            // Saving and restoring round each card keeps the turns from adding up. The cards swing
            // about the point (16, 28) by -20, 0 and 20 degrees, and the last one, the light face,
            // lies on top of two dark backs.
            p.save();
            p.translate(16, 28);
            p.rotate(-20 + 20 * i);
            p.setPen(QPen(QColor(80, 60, 30), 1));
            p.setBrush(i == 2 ? QColor(250, 244, 224) : QColor(28, 36, 84));
            p.drawRect(QRectF(-7, -24, 14, 20));
            p.restore();
        }
    } else {
        // A notebook with lines: the saved results.
        p.setPen(QPen(QColor(40, 40, 80), 1));
        p.setBrush(QColor(250, 248, 236));
        p.drawRect(QRectF(6.5, 3.5, 20, 26));
        p.setBrush(QColor(60, 80, 160));
        p.drawRect(QRectF(4.5, 3.5, 4, 26));
        // Five ruled lines, from y = 10 to 26; the added half pixel keeps them crisp.
        for (int y = 10; y < 28; y += 4) p.drawLine(QPointF(11, y + 0.5), QPointF(24, y + 0.5));
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(QPointF(12, 18), QPointF(16, 22));
        p.drawLine(QPointF(16, 22), QPointF(24, 10));
    }
    return img;
}

// Two cells of 15 by 16 with the same drawing, above on black and below on grey. These are the
// band colours CaptionButtons uses for its active and inactive rows.
QImage CaptionIcon() {
    QImage img = NewCanvas(15, 32, Qt::black);
    QPainter p;
    BeginPainter(p, img, false);
    p.fillRect(QRect(0, 16, 15, 16), QColor(128, 128, 128));
    for (int cell = 0; cell < 2; ++cell) {
        const int y = cell * 16;
        p.setPen(QColor(110, 80, 40));
        p.setBrush(QColor(248, 240, 216));
        p.drawRect(QRect(3, y + 1, 9, 13));
        p.fillRect(QRect(4, y + 2, 8, 3), QColor(190, 30, 40));
        p.setPen(QColor(30, 30, 30));
        p.drawLine(6, y + 7, 6, y + 12);
        p.drawLine(9, y + 7, 9, y + 11);
    }
    return img;
}

}  // namespace

// Pictures drawn on a transparent canvas go through FlattenToKey and are added with a final true;
// the rest are opaque already. A new picture should follow the same split.
void DrawWidgets(Catalog& c) {
    c.AddBitmap(IDB_CAPTION_ICON, CaptionIcon(), 24);
    c.AddBitmap(IDB_CAPTION_BUTTONS, CaptionButtons(), 24);
    c.AddBitmap(IDB_MARKERS, FlattenToKey(Markers(), Qt::white), 8, true);
    c.AddBitmap(IDB_QUIT, QuitButton(false), 24);
    c.AddBitmap(IDB_QUIT_PRESSED, QuitButton(true), 24);
    c.AddBitmap(IDB_HARAI_START, FlattenToKey(StartBox(false), Qt::white), 8, true);
    c.AddBitmap(IDB_HARAI_START_ACTIVE, FlattenToKey(StartBox(true), Qt::white), 8, true);
    c.AddBitmap(IDB_READ_RULES, ReadButton(false), 24);
    c.AddBitmap(IDB_READ_RULES_PRESSED, ReadButton(true), 24);
    c.AddBitmap(IDB_TEXT_PANEL, Frame(400, 250, 30), 8);
    c.AddBitmap(IDB_LIST_PANEL, ListPanel(), 8);
    c.AddBitmap(IDB_SCROLL_THUMB, Thumb(), 24);
    // The two plates are flattened with the dark lower colour of TitlePlate's gradient, where the
    // other flattened pictures use white. A change to that gradient should be carried over here.
    c.AddBitmap(IDB_PLATE_YOMI, FlattenToKey(TitlePlate(U(u"和歌の詠み上げ")), QColor(30, 24, 70)), 8, true);
    c.AddBitmap(IDB_PLATE_ANKI, FlattenToKey(TitlePlate(U(u"和歌の暗記")), QColor(30, 24, 70)), 8, true);
    c.AddBitmap(IDB_ANSWER_FRAME, AnswerFrame(), 24);
    c.AddBitmap(IDB_KEYS, KeySprites(), 8);
    c.AddBitmap(IDB_CHOICES, FlattenToKey(ChoiceButtons(), Qt::white), 8, true);
    c.AddBitmap(IDB_SPEAKER, Speaker(), 24);
    c.AddBitmap(IDB_CHECK_ON, CheckBox(true), 24);
    c.AddBitmap(IDB_CHECK_OFF, CheckBox(false), 24);
    c.AddBitmap(IDB_TEST_DATA, FlattenToKey(SmallPicture(false), Qt::white), 8, true);
    c.AddBitmap(IDB_TEST_RANGE, FlattenToKey(SmallPicture(true), Qt::white), 8, true);
}

}  // namespace pictures
