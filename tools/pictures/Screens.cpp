// Whole screens and their large parts: the title, the right-hand panel, the
// sliding panel, the popups, the ranking board, the field and the portraits.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "res/AssetIds.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Cards.h"
#include "tools/pictures/Catalog.h"
#include "tools/pictures/Poems.h"
#include "tools/pictures/Widgets.h"

namespace pictures {
namespace {

// Shared by the plaques, greeting, ranking frame, panels and transport buttons. The darker trims
// are derived from it, so a change here moves them all.
const QColor kGold(212, 172, 72);
const QColor kLacquer(30, 20, 18);

// The petal grows from at, which is also the point it turns about, so at is its base and not its
// middle. The two straight segments between the curves cut the notch in its outer edge.
void Petal(QPainter& p, QPointF at, double size, double angle, QColor colour) {
    p.save();
    p.translate(at);
    p.rotate(angle);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(size * 0.6, -size * 0.5, size * 0.9, size * 0.2, size * 0.45, size * 0.55);
    path.lineTo(size * 0.3, size * 0.4);
    path.lineTo(size * 0.2, size * 0.6);
    path.cubicTo(-size * 0.3, size * 0.3, -size * 0.2, -size * 0.2, 0, 0);
    p.drawPath(path);
    p.restore();
}

void Blossom(QPainter& p, QPointF at, double r, QColor colour) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        // Petals stand 72 degrees apart; taking off a quarter turn puts the first one straight up,
        // since y grows downwards. Their centres lie 0.55 r out with a radius of 0.5 r, so the
        // flower reaches 1.05 r, slightly more than r.
        const double a = i * 72 * M_PI / 180 - M_PI / 2;
        p.setBrush(colour);
        p.drawEllipse(QPointF(at.x() + std::cos(a) * r * 0.55, at.y() + std::sin(a) * r * 0.55), r * 0.5, r * 0.5);
    }
    p.setBrush(QColor(240, 200, 80));
    p.drawEllipse(at, r * 0.22, r * 0.22);
    p.restore();
}

// A long name goes on two lines, the particle ending the first.
QString PlaqueText(const QString& name) {
    // indexOf gives -1 when there is no の, so adding 1 makes 0 stand for no break. 和歌の詠み上げ has
    // seven characters and breaks after the third; 和歌の暗記 has five and stays whole.
    const int breakAt = name.size() > 5 ? int(name.indexOf(u'の')) + 1 : 0;
    return breakAt > 0 ? name.left(breakAt) + u'\n' + name.mid(breakAt) : name;
}

qsizetype LongestLine(const QString& text) {
    // Starts at 1 because the caller divides by the result, and an empty name would otherwise give
    // zero.
    qsizetype longest = 1;
    for (const QString& line : text.split(u'\n')) longest = std::max(longest, line.size());
    return longest;
}

// A lacquered plaque with its name, as the title's mode buttons: it fills its hit
// region to the edge.
void Plaque(QPainter& p, const QRectF& r, const QString& name, double px) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(150, 36, 36));
    g.setColorAt(1, QColor(96, 18, 20));
    p.setPen(QPen(kGold, 2));
    p.setBrush(g);
    // The pen is 2 wide and centred on the path, so an inset of 1 brings the stroke exactly to the
    // edge of r. A smaller inset would spill outside the plaque.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
    p.setPen(QPen(QColor(240, 214, 130), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(4, 4, -4, -4), 6, 6);
    p.setFont(Mincho(px, true));
    ShadowText(p, r, Qt::AlignCenter, PlaqueText(name), QColor(255, 248, 230), QColor(40, 8, 8));
}

// Fills a row of humps standing on baseY, with the body reaching 200 below it. Widths and heights
// come from a generator started with seed, so another seed gives another skyline.
void Hills(QPainter& p, double baseY, double amp, double width, QColor colour, int seed) {
    QPainterPath path;
    path.moveTo(0, baseY + 200);
    Rng rng{uint32_t(seed)};
    double x = 0;
    path.lineTo(0, baseY);
    while (x < width) {
        const double w = 120 + rng.Unit() * 160;
        const double h = amp * (0.4 + rng.Unit() * 0.6);
        // Both control points sit at height h, and such a curve peaks at three quarters of it: an
        // h of 40 rises 30 above baseY. Each hump ends back on baseY, where the next begins. The
        // last may run past width, so width should reach the canvas edge, which then cuts it off.
        path.cubicTo(x + w * 0.3, baseY - h, x + w * 0.7, baseY - h, x + w, baseY);
        x += w;
    }
    path.lineTo(width, baseY + 200);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// Paints from back to front: sky, far and near hills, mist, petals, lettering and then the
// plaques, so that nothing scattered covers the words. The finished picture is stored under its
// id, where DrawTitleParts later looks it up.
void DrawTitle(Catalog& c) {
    QImage img = NewCanvas(980, 600, QColor(255, 231, 247));
    QPainter p;
    BeginPainter(p, img);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(255, 236, 246));
    sky.setColorAt(0.5, QColor(255, 231, 247));
    sky.setColorAt(1, QColor(250, 238, 220));
    p.fillRect(QRectF(0, 0, 980, 600), sky);
    Hills(p, 200, 70, 980, QColor(226, 206, 226), 3);
    Hills(p, 560, 60, 980, QColor(214, 196, 214), 5);
    for (int i = 0; i < 4; ++i) Mist(p, QRectF(-60 + i * 280, 150 + (i % 2) * 24, 360, 22), QColor(236, 206, 140, 120));
    Mist(p, QRectF(60, 40, 260, 18), QColor(236, 206, 140, 110));
    Mist(p, QRectF(640, 70, 300, 18), QColor(236, 206, 140, 110));
    Rng rng(11);
    for (int i = 0; i < 60; ++i)
        Petal(p, QPointF(rng.Range(0, 980), rng.Range(0, 600)), 6 + rng.Unit() * 6, rng.Range(0, 359),
              QColor(246, 170 + rng.Range(0, 40), 200 + rng.Range(0, 30)));
    // The name of the game.
    p.setFont(Mincho(120, true));
    ShadowText(p, QRectF(0, 10, 980, 150), Qt::AlignCenter, U(u"霞野"), QColor(48, 44, 96), QColor(220, 180, 90));
    p.setFont(Mincho(22, true));
    ShadowText(p, QRectF(0, 156, 980, 34), Qt::AlignCenter, U(u"百人一首かるた"), QColor(110, 60, 80),
               QColor(255, 255, 255));
    struct Mode {
        int x, w;
        const char16_t* name;
    };
    static const Mode modes[] = {{175, 90, u"源平合戦"},   {275, 90, u"ちらし取り"},  {375, 100, u"競技かるた"},
                                 {485, 90, u"坊主めくり"}, {585, 100, u"和歌の暗記"}, {685, 100, u"和歌の詠み上げ"}};
    // One label size for all six: the largest that the narrowest fit allows.
    double px = 20;
    // Leaves 14 of the width clear and counts each character as px wide. The five-character names
    // on 90-wide plaques decide it: 76 / 5 gives 15. Unbroken, 和歌の詠み上げ would force 86 / 7, or 12,
    // on all of them, which is why its broken form is measured.
    for (const Mode& m : modes) px = std::min(px, std::floor((m.w - 14.0) / LongestLine(PlaqueText(U(m.name)))));
    for (const Mode& m : modes) {
        Plaque(p, QRectF(m.x, 210, m.w, 66), U(m.name), px);
        c.Note("IMG", IDR_IMG_TITLE, 0, 0, "button", U(m.name));
    }
    // The painter is ended before the image is handed on, so that the catalogue gets finished
    // pixels and no painter is still active on them.
    p.end();
    c.AddImg(IDR_IMG_TITLE, img, 256);
}

// A colour as a 5-6-5 picture shows it: each channel cut to its bits and widened
// again by repeating them.
QRgb As565(QRgb c) {
    // Red 170 becomes 21 in five bits and widens to 168 | 5 = 173, while green 170 keeps six bits
    // and stays 170. Repeating the top bits maps 0 to 0 and 255 to 255, and a colour already
    // converted comes out unchanged. qRgb makes the result opaque.
    const int r = qRed(c) >> 3, g = qGreen(c) >> 2, b = qBlue(c) >> 3;
    return qRgb((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

QImage TitleTile() {
    QImage img = NewCanvas(140, 140, QColor(255, 231, 247));
    QPainter p;
    BeginPainter(p, img);
    Washi(p, QRectF(0, 0, 140, 140), QColor(255, 231, 247), 77, 50);
    // Petals start at least 20 inside the tile, farther than a size of 7 can reach, so none is cut
    // at a seam when the tile repeats.
    Rng rng(5);
    for (int i = 0; i < 5; ++i)
        Petal(p, QPointF(20 + rng.Range(0, 100), 20 + rng.Range(0, 100)), 7, rng.Range(0, 359), QColor(250, 208, 226));
    return img;
}

void DrawTitleParts(Catalog& c) {
    c.AddBitmap(IDB_TITLE_TILE, TitleTile(), 8);
    QImage tile = NewCanvas(64, 64, QColor(255, 231, 247));
    {
        // The block is there to end the painter before the tile is added; the pictures below use
        // the same form.
        QPainter p;
        BeginPainter(p, tile);
        Washi(p, QRectF(0, 0, 64, 64), QColor(255, 231, 247), 171, 20);
    }
    c.AddBitmap(IDB_CURTAIN_TILE, tile, 8);

    // The flower bar is copied opaque at (170, 520): its ground is the title picture
    // under it, as stored, so that nothing but the bar shows. The bar itself is
    // centred on the view (x 490, 320 in the strip) with whole blossoms to both caps.
    // The game holds IMG pictures in 5-6-5 colour, so the ground takes the colours the
    // title shows, not the ones it stores.
    const QRect under(170, 520, 660, 36);
    // Needs the title to be stored already, so DrawTitle must run first. Without it the strip
    // falls back to a plain ground of the same size, and the bar would show a rectangle around it.
    const Asset* title = c.Find("IMG", IDR_IMG_TITLE);
    QImage strip = title ? title->preview.copy(under) : NewCanvas(under.width(), under.height(), QColor(255, 231, 247));
    // Done before the bar is painted, so only the ground is reduced and the gradient and blossoms
    // keep their full colours. The cast to QRgb relies on the preview holding 32 bits a pixel.
    for (int y = 0; y < strip.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) row[x] = As565(row[x]);
    }
    {
        QPainter p;
        BeginPainter(p, strip);
        QLinearGradient g(0, 0, 0, 36);
        g.setColorAt(0, QColor(232, 198, 110));
        g.setColorAt(0.5, QColor(250, 230, 160));
        g.setColorAt(1, QColor(212, 168, 80));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // The view's middle, 490, less the strip's left edge, 170, gives 320, not the strip's own
        // middle of 330. The bar then runs from 10 to 630. Moving under shifts the centre with it.
        const double centre = 490 - under.left(), half = 310;
        p.drawRoundedRect(QRectF(centre - half, 4, 2 * half, 28), 14, 14);
        const int blossoms = 20;
        // Twenty blossoms at steps of 30 are centred by subtracting 9.5, so they run from 35 to
        // 605. With their reach of about 9.5 they stay inside the bar's ends at 10 and 630.
        for (int i = 0; i < blossoms; ++i)
            Blossom(p, QPointF(centre + (i - (blossoms - 1) / 2.0) * 30, 18), 9,
                    i % 2 ? QColor(220, 90, 120) : QColor(250, 250, 250));
    }
    // Full colour, so that the ground keeps the title's own colours exactly.
    c.AddBitmap(IDB_TITLE_STRIP, strip, 24);

    QImage greet = NewCanvas(424, 292, QColor(170, 24, 30));
    {
        QPainter p;
        BeginPainter(p, greet);
        // The corners lie about 257 from the centre, so a radius of 260 lets the shading run all
        // the way out to them instead of going flat earlier.
        QRadialGradient g(212, 146, 260);
        g.setColorAt(0, QColor(196, 36, 40));
        g.setColorAt(1, QColor(130, 16, 22));
        p.fillRect(QRectF(0, 0, 424, 292), g);
        GoldFlecks(p, QRectF(0, 0, 424, 292), 267, 260);
        p.setPen(QPen(kGold, 4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(8, 8, 408, 276));
        p.setPen(QPen(kGold, 1));
        p.drawRect(QRectF(15, 15, 394, 262));
        Blossom(p, QPointF(60, 60), 26, QColor(255, 236, 240));
        Blossom(p, QPointF(370, 232), 22, QColor(255, 236, 240));
        Blossom(p, QPointF(336, 60), 14, QColor(250, 200, 210));
        p.setFont(Mincho(64, true));
        ShadowText(p, QRectF(0, 60, 424, 110), Qt::AlignCenter, U(u"謹賀新年"), QColor(255, 226, 120), QColor(60, 6, 8));
        p.setFont(Mincho(18, true));
        ShadowText(p, QRectF(0, 180, 424, 40), Qt::AlignCenter, U(u"本年もよろしくお願い申し上げます"),
                   QColor(255, 246, 230), QColor(60, 6, 8));
    }
    c.AddBitmap(IDB_GREETING, greet, 24);
}

void DrawSplash(Catalog& c) {
    QImage img = NewCanvas(300, 191, QColor(255, 231, 247));
    QPainter p;
    BeginPainter(p, img);
    QLinearGradient sky(0, 0, 0, 191);
    sky.setColorAt(0, QColor(255, 238, 246));
    sky.setColorAt(1, QColor(244, 220, 230));
    p.fillRect(QRectF(0, 0, 300, 191), sky);
    Hills(p, 150, 30, 300, QColor(224, 200, 222), 9);
    Mist(p, QRectF(-20, 110, 200, 12), QColor(236, 206, 140, 140));
    Mist(p, QRectF(140, 40, 180, 10), QColor(236, 206, 140, 140));
    p.setFont(Mincho(64, true));
    ShadowText(p, QRectF(0, 14, 300, 100), Qt::AlignCenter, U(u"霞野"), QColor(48, 44, 96), QColor(220, 180, 90));
    p.setFont(Mincho(14, true));
    ShadowText(p, QRectF(0, 110, 300, 24), Qt::AlignCenter, U(u"百人一首かるた"), QColor(110, 60, 80), Qt::white);
    p.setFont(Gothic(12));
    ShadowText(p, QRectF(0, 158, 300, 24), Qt::AlignCenter, U(u"彩遊シリーズ"), QColor(90, 80, 110), Qt::white);
    p.setPen(QPen(QColor(160, 120, 150), 2));
    p.setBrush(Qt::NoBrush);
    // Drawn last so that the hills and mist, which run off the canvas, don't cover the border. The
    // 2-wide pen on this rectangle fills exactly 0 to 300 and 0 to 191.
    p.drawRect(QRectF(1, 1, 298, 189));
    p.end();
    c.AddBitmap(IDB_SPLASH, img, 8);
}

// Tatami: rows of woven rush, seamless over its tile.
QImage Tatami(int w, int h) {
    QImage img = NewCanvas(w, h, QColor(196, 190, 128));
    QPainter p;
    BeginPainter(p, img, false);
    for (int y = 0; y < h; ++y) {
        const int band = y % 4;
        const QColor c = band == 0 ? QColor(178, 172, 110) : band == 3 ? QColor(188, 182, 120) : QColor(200, 194, 134);
        p.setPen(c);
        p.drawLine(0, y, w - 1, y);
    }
    p.setPen(QColor(168, 160, 100));
    // Every second row of stitches starts 10 further right. They sit at y + 1 and y + 2, the two
    // light rows of a band, as y is here a multiple of 4.
    for (int y = 0; y < h; y += 20)
        for (int x = (y / 20) % 2 * 10; x < w; x += 20) p.drawLine(x, y + 1, x, y + 2);
    return img;
}

void DrawField(Catalog& c) {
    c.AddBitmap(IDB_FIELD_TILE, Tatami(160, 160), 8);
}

void DrawRanking(Catalog& c) {
    // One layout serves both results; only the id, the colours and the word differ.
    auto board = [&](unsigned id, QColor ground, QColor ray1, QColor ray2, QColor centre, bool won) {
        QImage img = NewCanvas(980, 600, ground);
        QPainter p;
        BeginPainter(p, img, false);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 36; ++i) {
            // Each ray covers 5 of every 10 degrees and leaves the ground bare between. Their
            // length of 1200 is about twice the 575 from the centre to a corner, so the outer ends
            // never show.
            const double a0 = i * 10 * M_PI / 180, a1 = (i + 0.5) * 10 * M_PI / 180;
            QPolygonF tri;
            tri << QPointF(490, 300) << QPointF(490 + 1200 * std::cos(a0), 300 + 1200 * std::sin(a0))
                << QPointF(490 + 1200 * std::cos(a1), 300 + 1200 * std::sin(a1));
            p.setBrush(i % 2 ? ray1 : ray2);
            p.drawPolygon(tri);
        }
        // Flat ground under the board, so the closing word fades from one colour.
        p.setBrush(centre);
        p.drawRect(QRect(250, 160, 480, 280));
        p.setBrush(QColor(230, 190, 90));
        // Four filled bars make the border, lying just outside the flat ground: its right edge is
        // 250 + 480 = 730, where the right bar starts. Resizing the ground means moving all four.
        p.drawRect(QRect(246, 156, 488, 4));
        p.drawRect(QRect(246, 440, 488, 4));
        p.drawRect(QRect(246, 156, 4, 288));
        p.drawRect(QRect(730, 156, 4, 288));
        p.setFont(Mincho(40, true));
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRectF(0, 60, 980, 70), Qt::AlignCenter, won ? U(u"勝ち") : U(u"負け"));
        p.end();
        c.AddImg(id, img, 8);
    };
    // The third colour equals the ground on both boards, so the even rays melt into it and 18 rays
    // remain visible, one every 20 degrees.
    board(IDR_IMG_RANKING_WON, QColor(150, 24, 24), QColor(200, 60, 40), QColor(150, 24, 24), QColor(60, 14, 14), true);
    board(IDR_IMG_RANKING_LOST, QColor(30, 40, 70), QColor(50, 66, 104), QColor(30, 40, 70), QColor(16, 20, 40), false);

    QImage frame = NewCanvas(420, 222, QColor(24, 18, 16));
    {
        QPainter p;
        BeginPainter(p, frame);
        p.setPen(QPen(kGold, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 2, 416, 218));
        p.setPen(QPen(kGold.darker(130), 1));
        // The half pixels put a 1-wide pen in the middle of a pixel row or column, so the line
        // stays one pixel sharp instead of being smeared over two.
        p.drawRect(QRectF(8.5, 8.5, 403, 205));
        p.drawLine(QPointF(20, 42.5), QPointF(400, 42.5));
    }
    c.AddBitmap(IDB_RANKING_FRAME, frame, 8);
    auto headline = [&](unsigned id, const QString& text, QColor ink) {
        // The ground is the same colour as the ranking frame's; change both together if they are
        // to keep matching.
        QImage img = NewCanvas(166, 26, QColor(24, 18, 16));
        QPainter p;
        BeginPainter(p, img);
        p.setFont(Mincho(18, true));
        ShadowText(p, QRectF(0, 0, 166, 26), Qt::AlignCenter, text, ink, QColor(0, 0, 0));
        p.end();
        c.AddBitmap(id, img, 8);
    };
    headline(IDB_HEADLINE_TOP_TEN, U(u"十位以内入賞"), QColor(240, 240, 250));
    headline(IDB_HEADLINE_FIRST, U(u"★ 第一位 ★"), QColor(250, 210, 90));
}

void DrawPanels(Catalog& c) {
    // Right-hand panel: dark lacquer for white text, a recess for the slot.
    QImage panel = NewCanvas(181, 600, kLacquer);
    {
        QPainter p;
        BeginPainter(p, panel);
        QLinearGradient g(0, 0, 181, 0);
        g.setColorAt(0, QColor(40, 26, 22));
        g.setColorAt(1, QColor(24, 16, 14));
        p.fillRect(QRectF(0, 0, 181, 600), g);
        p.setPen(QPen(kGold, 2));
        p.drawLine(QPointF(2, 0), QPointF(2, 600));
        p.setFont(Mincho(40, true));
        ShadowText(p, QRectF(0, 14, 181, 60), Qt::AlignCenter, U(u"霞野"), kGold, QColor(0, 0, 0));
        Mist(p, QRectF(20, 76, 140, 8), QColor(150, 110, 50));
        p.setPen(QPen(kGold.darker(140), 1));
        p.setBrush(QColor(10, 8, 8));
        p.drawRect(QRectF(7.5, 197.5, 164, 232));
        p.setPen(QPen(kGold, 1));
        p.setBrush(Qt::NoBrush);
        // This brighter line runs 2 outside the recess on all four sides: 164 by 232 grows to 168
        // by 236. Both rectangles have to move together.
        p.drawRect(QRectF(5.5, 195.5, 168, 236));
        for (int i = 0; i < 3; ++i) Mist(p, QRectF(16 + i * 24, 504 + i * 20, 120, 9), QColor(110, 80, 40));
    }
    c.AddImg(IDR_IMG_RIGHT_PANEL, panel, 16);

    QImage slide = NewCanvas(325, 225, Qt::black);
    {
        QPainter p;
        BeginPainter(p, slide);
        // The doors take the right 160 columns; the 165 to their left stay black.
        const QRectF doors(165, 0, 160, 225);
        QLinearGradient g(doors.topLeft(), doors.bottomRight());
        g.setColorAt(0, QColor(70, 34, 22));
        g.setColorAt(1, QColor(40, 18, 12));
        p.fillRect(doors, g);
        p.setPen(QPen(kGold, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(167, 2, 154, 220));
        // The doors meet at 167 + 154 / 2 = 244, and the two handles sit 8 to either side of that
        // line.
        p.drawLine(QPointF(244, 2), QPointF(244, 222));
        p.setBrush(kGold);
        p.drawEllipse(QPointF(236, 112), 4, 4);
        p.drawEllipse(QPointF(252, 112), 4, 4);
        Lattice(p, QRectF(172, 8, 66, 80), 14, QColor(120, 70, 40), 1);
        Lattice(p, QRectF(250, 8, 66, 80), 14, QColor(120, 70, 40), 1);
        Lattice(p, QRectF(172, 136, 66, 80), 14, QColor(120, 70, 40), 1);
        Lattice(p, QRectF(250, 136, 66, 80), 14, QColor(120, 70, 40), 1);
    }
    c.AddImg(IDR_IMG_SLIDE_PANEL, slide, 16);

    // Both popups share this geometry, with fixed numbers for a canvas of 349 by 300; a new size
    // means recalculating the trim, the lattices and the recess.
    auto popup = [&](unsigned id, QColor ground, QColor trim, int colours) {
        QImage img = NewCanvas(349, 300, ground);
        QPainter p;
        BeginPainter(p, img, false);
        p.setPen(Qt::NoPen);
        p.setBrush(trim);
        p.drawRect(QRect(0, 0, 349, 3));
        p.drawRect(QRect(0, 297, 349, 3));
        p.drawRect(QRect(0, 0, 3, 300));
        p.drawRect(QRect(346, 0, 3, 300));
        p.drawRect(QRect(20, 48, 309, 2));
        // Lattice in the margins beside the card.
        Lattice(p, QRectF(10, 56, 76, 234), 18, ground.lighter(150), 1);
        Lattice(p, QRectF(264, 56, 76, 234), 18, ground.lighter(150), 1);
        p.setPen(Qt::NoPen);
        p.setBrush(ground.darker(160));
        // The recess spans x 94 to 256, leaving 8 free on each side before the lattices, which end
        // at 86 and begin again at 264.
        p.drawRect(QRect(94, 58, 162, 224));
        p.end();
        c.AddImg(id, img, colours);
    };
    popup(IDR_IMG_POPUP_COMPUTER, QColor(24, 34, 80), QColor(200, 170, 80), 4);
    popup(IDR_IMG_POPUP_PLAYER, QColor(110, 22, 22), QColor(220, 180, 80), 8);
}

void DrawPortraits(Catalog& c) {
    QImage img = NewCanvas(490, 139, QColor(40, 30, 20));
    QPainter p;
    BeginPainter(p, img);
    // kinds and names are read with the same index, so they must stay in step and hold five
    // entries each; the canvas width of 490 is five cells of 98.
    static const int kinds[] = {kMan, kWoman, kMonk, kMan, kEmperor};
    static const char16_t* names[] = {u"初級", u"中級", u"上級", u"公爵", u"天皇"};
    for (int k = 0; k < 5; ++k) {
        const QRectF r(98 * k, 0, 98, 139);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(236, 204, 120));
        g.setColorAt(1, QColor(200, 160, 80));
        p.fillRect(r, g);
        GoldFlecks(p, r, 227 + k, 30);
        // k also goes into the last argument, so the two kMan cells are drawn with different
        // values, 7 and 16. The figure's box ends at 116, exactly where the caption band starts.
        DrawPoet(p, QRectF(r.left() + 8, 12, 82, 104), kinds[k], 7 + k * 3);
        p.fillRect(QRectF(r.left(), 116, 98, 23), QColor(60, 30, 20));
        p.setFont(Mincho(15, true));
        p.setPen(QColor(255, 240, 210));
        p.drawText(QRectF(r.left(), 116, 98, 23), Qt::AlignCenter, U(names[k]));
        p.setPen(QPen(QColor(80, 40, 20), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    p.end();
    c.AddBitmap(IDB_PORTRAITS, img, 8);
}

void DrawButtons(Catalog& c) {
    // Blank faces: raised at x 0, pressed at x 100, ten rows.
    QImage faces = NewCanvas(200, 480, QColor(236, 226, 200));
    {
        QPainter p;
        BeginPainter(p, faces, false);
        for (int r = 0; r < 10; ++r)
            for (int pressed = 0; pressed < 2; ++pressed) {
                // The column picks the state and the row the button: row 3 pressed starts at (100,
                // 144).
                Bevel(p, QRect(pressed * 100, r * 48, 100, 48), pressed, QColor(240, 232, 208));
            }
    }
    c.AddImg(IDR_IMG_BUTTON_FACES, faces, 16);

    QImage transport = NewCanvas(200, 240, QColor(40, 40, 70));
    {
        QPainter p;
        BeginPainter(p, transport);
        static const char16_t* labels[] = {u"再生", u"一時停止", u"停止", u"前へ", u"次へ"};
        for (int r = 0; r < 5; ++r)
            for (int off = 0; off < 2; ++off) {
                // The right column repeats each button in greys; face, mark and trim all follow
                // off.
                const QRectF cell(off * 100, r * 48, 100, 48);
                const QColor face = off ? QColor(150, 150, 150) : QColor(40, 56, 120);
                const QColor mark = off ? QColor(200, 200, 200) : QColor(255, 255, 255);
                p.setPen(QPen(off ? QColor(110, 110, 110) : kGold, 2));
                p.setBrush(face);
                p.drawRoundedRect(cell.adjusted(2, 2, -2, -2), 6, 6);
                p.setPen(Qt::NoPen);
                p.setBrush(mark);
                const double cx = cell.left() + 28, cy = cell.top() + 24;
                // x is the middle of a triangle 12 wide and 16 high; dir 1 points it right and -1
                // left, by swapping the sides of base and tip.
                auto tri = [&](double x, double dir) {
                    QPolygonF t;
                    t << QPointF(x - 6 * dir, cy - 8) << QPointF(x + 6 * dir, cy) << QPointF(x - 6 * dir, cy + 8);
                    p.drawPolygon(t);
                };
                // The rows must keep the order of labels, since each case draws the sign for the
                // word at the same index; default is the fifth row.
                switch (r) {
                case 0: tri(cx, 1); break;
                case 1:
                    p.drawRect(QRectF(cx - 7, cy - 8, 5, 16));
                    p.drawRect(QRectF(cx + 2, cy - 8, 5, 16));
                    break;
                case 2: p.drawRect(QRectF(cx - 7, cy - 7, 14, 14)); break;
                case 3:
                    p.drawRect(QRectF(cx - 10, cy - 8, 3, 16));
                    // The tip lands at cx - 7, where the bar ends. The second triangle reaches cx
                    // + 15, or 43 into the cell, just short of the label area at 44.
                    tri(cx - 1, -1);
                    tri(cx + 9, -1);
                    break;
                default:
                    tri(cx - 7, 1);
                    tri(cx + 3, 1);
                    p.drawRect(QRectF(cx + 8, cy - 8, 3, 16));
                    break;
                }
                p.setPen(mark);
                // 一時停止 has four characters, about 56 wide at 14, which overruns the 52 left for
                // the label; at 11 they take about 44.
                p.setFont(Mincho(r == 1 ? 11 : 14, true));
                p.drawText(QRectF(cell.left() + 44, cell.top(), 52, 48), Qt::AlignCenter, U(labels[r]));
            }
    }
    c.AddImg(IDR_IMG_TRANSPORT_FACES, transport, 16);
}

// Four frames of 280 are stacked in one tall picture: the hand waits, moves to the left end with
// the target marked, sweeps through the row, and the target flies off. Every y inside the loop
// carries 280 * f to land in its own frame.
void DrawHaraiDemo(Catalog& c) {
    QImage img = NewCanvas(380, 1120, QColor(196, 190, 128));
    QPainter p;
    BeginPainter(p, img);
    const QImage tatami = Tatami(160, 160);
    for (int f = 0; f < 4; ++f) {
        const QRectF frame(0, 280 * f, 380, 280);
        p.save();
        // The 160-wide tiles overshoot the frame, reaching 480 across and 320 down; the clip cuts
        // them at its edges. It is lifted again before the frame's outline is drawn.
        p.setClipRect(frame);
        for (int y = 0; y < 280; y += 160)
            for (int x = 0; x < 380; x += 160) p.drawImage(QPointF(x, 280 * f + y), tatami);
        // A row of cards; the target (poem 1) second from the right.
        const int poemsRow[] = {12, 45, 77, 1, 30};
        for (int i = 0; i < 5; ++i) {
            // The last frame leaves the target's place empty, because the card is drawn there
            // separately, turned and in flight.
            if (f == 3 && i == 3) continue;
            const QPointF at(40 + i * 62, 280 * f + 110);
            p.drawImage(at, FieldCard(poemsRow[i]));
            if (i == 3 && (f == 1 || f == 2)) {
                p.setPen(QPen(QColor(230, 40, 40), 3));
                p.setBrush(Qt::NoBrush);
                // Stands 3 outside a card taken as 50 by 70. The flying card's offset of (-25,
                // -35) rests on the same size.
                p.drawRect(QRectF(at.x() - 3, at.y() - 3, 56, 76));
            }
        }
        // tip is the pointer's upper left corner, and the rest of the outline hangs below and to
        // the right of it.
        auto hand = [&](QPointF tip) {
            p.setPen(QPen(Qt::black, 1.5));
            p.setBrush(Qt::white);
            QPolygonF a;
            a << tip << tip + QPointF(0, 22) << tip + QPointF(6, 17) << tip + QPointF(11, 27) << tip + QPointF(15, 25)
              << tip + QPointF(10, 15) << tip + QPointF(17, 15);
            p.drawPolygon(a);
        };
        if (f == 0) hand(QPointF(330, 280 * f + 230));
        if (f == 1) hand(QPointF(60, 280 * f + 220));
        if (f == 2) {
            // Speed lines of the sweep, fading behind the hand.
            for (int s = 0; s < 3; ++s) {
                // Opacity rises from 120 through 170 to 220 while each line starts 30 further
                // right, so the longest trail is the faintest. All end at 250, just short of the
                // hand at 262.
                p.setPen(QPen(QColor(255, 250, 190, 120 + s * 50), 4, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(40 + s * 30, 280 * f + 140 + s * 8), QPointF(250, 280 * f + 140 + s * 8));
            }
            hand(QPointF(262, 280 * f + 146));
        }
        if (f == 3) {
            p.save();
            // Moving the origin to the card's centre before turning makes it spin in place; turned
            // first, it would swing around the picture's corner. The negative angle turns it
            // anticlockwise.
            p.translate(330, 280 * f + 90);
            p.rotate(-28);
            p.drawImage(QPointF(-25, -35), FieldCard(1));
            p.restore();
            p.setPen(QPen(QColor(255, 255, 255, 160), 3));
            for (int s = 0; s < 3; ++s) p.drawLine(QPointF(230, 280 * f + 150 - s * 14), QPointF(300, 280 * f + 110 - s * 14));
            hand(QPointF(300, 280 * f + 170));
        }
        p.restore();
        p.setPen(QPen(QColor(80, 60, 30), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame.adjusted(1, 1, -1, -1));
    }
    p.end();
    c.AddImg(IDR_IMG_HARAI_DEMO, img, 64);
}

}  // namespace

// DrawTitle has to come before DrawTitleParts, which copies part of the stored title. The other
// steps look nothing up in the catalogue and just add their own pictures to it.
void DrawScreens(Catalog& c) {
    DrawTitle(c);
    DrawTitleParts(c);
    DrawSplash(c);
    DrawField(c);
    DrawRanking(c);
    DrawPanels(c);
    DrawPortraits(c);
    DrawButtons(c);
    DrawHaraiDemo(c);
}

}  // namespace pictures
