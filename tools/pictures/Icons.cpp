// The program icon, the answer icons and the hand cursor.
#include <QPainterPath>

#include "res/AssetIds.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Catalog.h"

namespace pictures {
namespace {

// The hot spot matters to cursors alone, so icons keep the default of 0, 0. The hand passes (4,
// 0), which falls on rows[0][2] of its pattern, a black and therefore opaque pixel, as the tests
// demand.
IconImage ToIcon(const QImage& img, int hotX = 0, int hotY = 0) { return IconImage{ToTruecolor(img), hotX, hotY}; }

}  // namespace

// The drawing is laid out on a 32 by 32 grid and scaled by the painter. At size 16 the factor is
// 0.5, so pen widths shrink as well: 1.2 becomes 0.6 pixels.
QImage ProgramIcon(int size) {
    QImage img = NewCanvas(size, size, Qt::transparent);
    QPainter p;
    BeginPainter(p, img);
    const double s = size / 32.0;
    p.scale(s, s);
    // Two cards, the back one turned: a reading card behind a field card.
    p.setPen(QPen(QColor(20, 20, 40), 1));
    p.setBrush(QColor(28, 36, 84));
    p.drawRect(QRectF(13.5, 1.5, 15, 21));
    p.setPen(QPen(QColor(110, 80, 40), 1.2));
    p.setBrush(QColor(248, 240, 216));
    p.drawRect(QRectF(4.5, 8.5, 16, 22));
    p.fillRect(QRectF(5.5, 9.5, 15, 4), QColor(190, 30, 40));
    p.setPen(QPen(QColor(20, 20, 20), 1.6));
    p.drawLine(QPointF(9, 16), QPointF(9, 27));
    p.drawLine(QPointF(13, 16), QPointF(13, 25));
    p.drawLine(QPointF(17, 16), QPointF(17, 22));
    return img;
}

namespace {

QImage AnswerIcon(bool right) {
    QImage img = NewCanvas(32, 32, Qt::transparent);
    QPainter p;
    BeginPainter(p, img);
    if (right) {
        p.setPen(QPen(QColor(220, 30, 30), 5));
        p.setBrush(Qt::NoBrush);
        // The pen straddles the circle's edge, so the ring reaches from 1.5 to 30.5 and stays
        // inside the 32 pixels.
        p.drawEllipse(QRectF(4, 4, 24, 24));
    } else {
        p.setPen(QPen(QColor(30, 60, 200), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(26, 26));
        p.drawLine(QPointF(26, 6), QPointF(6, 26));
    }
    return img;
}

// The pointing hand, twice the size of the link cursor's picture.
QImage HandCursor() {
    // 17 rows of 16 characters: '#' becomes black, 'o' white, and '.' stays transparent.
    static const char* rows[] = {
        "..###...........", "..#oo#..........", "..#oo#..........", "..#oo#..........", "..#oo##.........",
        "..#oooo##.......", "..#oooooo#......", "###oooooooo#....", "#o#oooooooo#....", "#o#oooooooo#....",
        "#oooooooooo#....", "#oooooooooo#....", ".#ooooooooo#....", "..##oooooo##....", "...##oooo##.....",
        "..#oooooooo#....", "..##########....",
    };
    QImage img = NewCanvas(32, 32, Qt::transparent);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Nearest-pixel enlargement by about 1.5: 17 rows spread over 26 and 16 columns over
            // 24. At y 26 or x 24 the index would be 17 or 16, past the pattern, so the check must
            // come before the lookup.
            const int sy = y * 17 / 26, sx = x * 2 / 3;
            if (y >= 26 || sx >= 16) continue;
            const char ch = rows[sy][sx];
            if (ch == '#') img.setPixel(x, y, 0xFF000000u);
            if (ch == 'o') img.setPixel(x, y, 0xFFFFFFFFu);
        }
    return img;
}

}  // namespace

void DrawIcons(Catalog& c) {
    // One icon resource with two images; the tests expect 32 before 16.
    c.AddIcon(IDI_PROGRAM, {ToIcon(ProgramIcon(32)), ToIcon(ProgramIcon(16))}, false);
    c.AddIcon(IDI_RIGHT, {ToIcon(AnswerIcon(true))}, false);
    c.AddIcon(IDI_WRONG, {ToIcon(AnswerIcon(false))}, false);
    // Hot spot on the fingertip.
    c.AddIcon(IDC_HAND_CURSOR, {ToIcon(HandCursor(), 4, 0)}, true);
}

}  // namespace pictures
