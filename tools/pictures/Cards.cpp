// The cards: field cards (torifuda), reading cards (yomifuda) with their text
// layers, card faces of 坊主めくり, the backs, the popup card and its frame.
#include <QPainterPath>
#include <cmath>

#include "res/AssetIds.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Catalog.h"
#include "tools/pictures/Cards.h"
#include "tools/pictures/Poems.h"

namespace pictures {
namespace {

const QColor kPaper(247, 240, 218);
const QColor kInk(22, 18, 14);

QPointF Cell(int n, int w, int h) { return QPointF(((n - 1) % 10) * w, ((n - 1) / 10) * h); }

// Lower verse in three columns, right to left, as real field cards have it.
void DrawFieldFace(QPainter& p, const QRectF& r, const PoemText& poem, bool large) {
    const double s = r.width() / 50.0;
    p.fillRect(r, QColor(96, 78, 50));
    Washi(p, r.adjusted(s, s, -s, -s), kPaper, 7000 + poem.number, large ? 60 : 10);
    if (large) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(4, 4, -5, -5));
    }
    const std::vector<QString> cols = FieldCardColumns(poem);
    int longest = 1;
    for (const QString& c : cols) longest = std::max(longest, int(c.size()));
    const double innerTop = r.top() + (large ? 10 : 3.5);
    const double innerH = r.height() - (large ? 20 : 7);
    const double step = std::min(innerH / longest, r.width() / 3.4);
    const QFont font = Mincho(step * 0.92, true);
    p.setPen(kInk);
    for (size_t i = 0; i < cols.size(); ++i) {
        const double x = r.left() + r.width() * (5.0 - 2.0 * i) / 6.0;
        DrawVertical(p, cols[i], x, innerTop, step, font);
    }
}

}  // namespace

QImage FieldCard(int n) {
    QImage card = NewCanvas(50, 70, kPaper);
    QPainter q;
    BeginPainter(q, card);
    DrawFieldFace(q, QRectF(0, 0, 50, 70), Poems()[n], false);
    return card;
}

namespace {

void DrawFieldCards(Catalog& c) {
    const auto& poems = Poems();
    QImage sheet = NewCanvas(500, 1400, kPaper);
    {
        QPainter p;
        BeginPainter(p, sheet);
        for (int n = 1; n <= 100; ++n) {
            const QImage card = FieldCard(n);
            p.drawImage(Cell(n, 50, 70), card);
            // Turned copies: the same card upside down, ten rows further on.
            p.drawImage(Cell(n, 50, 70) + QPointF(0, 700), card.mirrored(true, true));
            const auto cols = FieldCardColumns(poems[n]);
            c.Note("BITMAP", IDB_FIELD_CARDS, n - 1, n, "upright", cols[0] + u'|' + cols[1] + u'|' + cols[2]);
            c.Note("BITMAP", IDB_FIELD_CARDS, n + 99, n, "turned", cols[0] + u'|' + cols[1] + u'|' + cols[2]);
        }
    }
    c.AddBitmap(IDB_FIELD_CARDS, sheet, 8);

    // The popup card: a large copy of the field card in two colours.
    QImage popup = NewCanvas(1500, 2120, Qt::white);
    {
        QPainter p;
        BeginPainter(p, popup);
        for (int n = 1; n <= 100; ++n) {
            const QRectF cell(Cell(n, 150, 212), QSizeF(150, 212));
            p.fillRect(cell, kInk);
            const QRectF face = cell.adjusted(8, 8, -8, -8);
            p.fillRect(face, Qt::white);
            p.setPen(QPen(kInk, 2));
            p.drawRect(face.adjusted(5, 5, -6, -6));
            const auto cols = FieldCardColumns(poems[n]);
            int longest = 1;
            for (const QString& col : cols) longest = std::max(longest, int(col.size()));
            const double step = std::min(176.0 / longest, 38.0);
            p.setPen(kInk);
            for (size_t i = 0; i < cols.size(); ++i)
                DrawVertical(p, cols[i], face.left() + face.width() * (5.0 - 2.0 * i) / 6.0, face.top() + 10, step,
                             Mincho(step * 0.9, true));
            c.Note("BITMAP", IDB_POPUP_CARDS, n - 1, n, "popup", cols[0] + u'|' + cols[1] + u'|' + cols[2]);
        }
    }
    c.AddBitmap(IDB_POPUP_CARDS, TwoColour(popup, MakeRgb(kInk.red(), kInk.green(), kInk.blue()), MakeRgb(250, 245, 228),
                               MakeRgb(kInk.red(), kInk.green(), kInk.blue())),
                1);
}

QColor RobeColour(int n, int kind) {
    static const QColor men[] = {{38, 52, 110}, {120, 34, 40}, {44, 92, 70}, {92, 60, 120}, {30, 30, 36},
                                 {130, 84, 40}, {60, 100, 140}, {100, 30, 70}};
    static const QColor women[] = {{196, 48, 72}, {200, 120, 40}, {120, 60, 150}, {48, 120, 110}, {210, 90, 120}};
    switch (kind) {
    case kMonk: return n % 2 ? QColor(58, 56, 60) : QColor(84, 74, 66);
    case kWoman: return women[n % 5];
    case kEmperor: return QColor(176, 118, 40);
    default: return men[n % 8];
    }
}

}  // namespace

void DrawPoet(QPainter& p, const QRectF& area, int kind, int n) {
    // Drawn in a 100 × 120 frame, seated, three-quarter view.
    p.save();
    p.translate(area.topLeft());
    p.scale(area.width() / 100.0, area.height() / 120.0);
    p.setPen(Qt::NoPen);
    const QColor skin(250, 226, 204);
    const QColor robe = RobeColour(n, kind);
    const QColor hair(24, 20, 22);
    if (kind == kEmperor) {
        // Dais with its patterned border.
        p.setBrush(QColor(120, 150, 80));
        p.drawRect(QRectF(0, 108, 100, 12));
        p.setBrush(QColor(250, 246, 230));
        for (int i = 0; i < 10; ++i) p.drawEllipse(QRectF(3 + i * 10, 111, 5, 5));
    }
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(4, 110, 92, 10));
    if (kind == kWoman) {
        // Long hair falling behind the robes.
        QPainterPath h;
        h.moveTo(38, 22);
        h.cubicTo(30, 50, 26, 90, 18, 116);
        h.lineTo(62, 116);
        h.cubicTo(62, 80, 64, 50, 62, 22);
        h.closeSubpath();
        p.setBrush(hair);
        p.drawPath(h);
    }
    // Robes: a wide bell; women's in layers.
    auto bell = [&](double inset, QColor colour) {
        QPainterPath b;
        b.moveTo(42 - inset * 0.2, 38);
        b.cubicTo(20 - inset, 52, 6 + inset, 90, 2 + inset, 118);
        b.lineTo(98 - inset, 118);
        b.cubicTo(94 - inset, 90, 80 + inset, 52, 58 + inset * 0.2, 38);
        b.closeSubpath();
        p.setBrush(colour);
        p.drawPath(b);
        return b;
    };
    if (kind == kWoman) {
        bell(-2, robe.lighter(150));
        bell(2, robe.darker(120));
        bell(6, robe);
    } else {
        // Court robes carry a woven pattern of small rings.
        const QPainterPath body = bell(0, robe);
        if (kind == kMan || kind == kEmperor) {
            p.save();
            p.setClipPath(body);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(robe.lighter(135), 0.9));
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 10; ++x) p.drawEllipse(QPointF(6 + x * 10 + (y % 2) * 5, 46 + y * 9), 2.2, 2.2);
            p.restore();
            p.setPen(Qt::NoPen);
        }
    }
    // Wide sleeves falling to both sides, their openings edged.
    auto sleeve = [&](double dir) {
        QPainterPath sl;
        sl.moveTo(50 + dir * 8, 44);
        sl.cubicTo(50 + dir * 26, 50, 50 + dir * 36, 70, 50 + dir * 38, 100);
        sl.lineTo(50 + dir * 14, 104);
        sl.cubicTo(50 + dir * 10, 90, 50 + dir * 6, 80, 50 + dir * 4, 78);
        sl.closeSubpath();
        p.setBrush(robe.darker(118));
        p.drawPath(sl);
        p.setBrush(kind == kWoman ? robe.lighter(160) : robe.lighter(135));
        p.drawRect(QRectF(std::min(50 + dir * 14, 50 + dir * 38), 99, 24, 5));
    };
    sleeve(-1);
    sleeve(1);
    // Collar layers.
    p.setBrush(kind == kMonk ? QColor(230, 226, 220) : QColor(250, 250, 244));
    QPainterPath v;
    v.moveTo(43, 38);
    v.lineTo(50, 58);
    v.lineTo(57, 38);
    v.closeSubpath();
    p.drawPath(v);
    if (kind == kWoman) {
        p.setBrush(QColor(200, 40, 60));
        QPainterPath v2;
        v2.moveTo(45, 38);
        v2.lineTo(50, 52);
        v2.lineTo(55, 38);
        v2.closeSubpath();
        p.drawPath(v2);
    }
    if (kind == kMonk) {
        // Kesa over the shoulder.
        p.setBrush(QColor(196, 136, 48));
        QPainterPath k;
        k.moveTo(58, 40);
        k.lineTo(68, 44);
        k.lineTo(30, 118);
        k.lineTo(16, 118);
        k.closeSubpath();
        p.drawPath(k);
    }
    // Hands holding a baton (men, emperor) or a fan (women).
    p.setBrush(skin);
    p.drawEllipse(QRectF(44, 76, 12, 8));
    if (kind == kMan || kind == kEmperor) {
        p.setBrush(QColor(196, 170, 120));
        p.drawRect(QRectF(48, 56, 4, 26));
    } else if (kind == kWoman) {
        p.setBrush(QColor(236, 200, 90));
        QPainterPath f;
        f.moveTo(50, 80);
        f.arcTo(QRectF(34, 60, 32, 40), 50, 80);
        f.closeSubpath();
        p.drawPath(f);
    }
    // Head. Faces differ from poet to poet: the face's width, the eyes, the brows,
    // the beard of men and emperors, the headgear, a monk's hood or white brows.
    const int look = (n * 7 + kind * 3) % 12;
    const double faceW = 18 + (look % 3) * 2;
    p.setBrush(skin);
    p.drawEllipse(QRectF(50 - faceW / 2, 14, faceW, 25));
    const bool bearded = (kind == kMan || kind == kEmperor) && look % 4 != 0;
    const bool hooded = kind == kMonk && look % 3 == 0;
    if (kind == kMan || kind == kEmperor) {
        p.setBrush(hair);
        p.drawRect(QRectF(50 - faceW / 2, 14, faceW, 5));
    }
    if (kind == kMan) {
        p.setBrush(hair);
        if (look % 3 == 1) {
            // Court crown, its tail standing up behind.
            p.drawRoundedRect(QRectF(41, 5, 18, 12), 4, 4);
            p.drawRect(QRectF(48, -7, 5, 13));
        } else {
            // Tall lacquered cap, upright or folded over.
            QPainterPath cap;
            cap.moveTo(41, 16);
            if (look % 3 == 0) {
                cap.lineTo(44, -2);
                cap.cubicTo(50, -6, 56, -4, 57, 2);
            } else {
                cap.lineTo(42, 2);
                cap.cubicTo(46, -4, 60, -6, 64, 4);
                cap.lineTo(58, 6);
            }
            cap.lineTo(59, 16);
            cap.closeSubpath();
            p.drawPath(cap);
        }
    } else if (kind == kEmperor) {
        // Crown with its upright tail.
        p.setBrush(hair);
        p.drawRoundedRect(QRectF(41, 4, 18, 13), 4, 4);
        p.drawRect(QRectF(47, -8, 6, 14));
    } else if (kind == kWoman) {
        p.setBrush(hair);
        QPainterPath top;
        top.moveTo(39, 30);
        top.cubicTo(37, 10 - look % 3, 63, 10 - look % 3, 61, 30);
        top.lineTo(58, 18 + look % 4);
        top.lineTo(42, 18 + look % 4);
        top.closeSubpath();
        p.drawPath(top);
    } else if (hooded) {
        // A monk's cloth hood over the head and shoulders.
        p.setBrush(QColor(96, 84, 76).lighter(100 + 10 * (look % 4)));
        QPainterPath hood;
        hood.moveTo(38, 40);
        hood.cubicTo(34, 6, 66, 6, 62, 40);
        hood.lineTo(58, 40);
        hood.cubicTo(60, 18, 40, 18, 42, 40);
        hood.closeSubpath();
        p.drawPath(hood);
    }
    // Brows: painted high and round on women, white on old monks, thick or thin.
    const QColor browInk = kind == kMonk && look % 2 ? QColor(236, 232, 226) : QColor(40, 30, 30);
    if (kind == kWoman) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 30, 30));
        p.drawEllipse(QRectF(44.5, 16.5, 3, 1.8));
        p.drawEllipse(QRectF(52.5, 16.5, 3, 1.8));
    } else {
        p.setPen(QPen(browInk, look % 2 ? 1.6 : 0.9));
        p.drawLine(QPointF(44, 19.5), QPointF(48, 19 + (look % 3) * 0.5));
        p.drawLine(QPointF(52, 19 + (look % 3) * 0.5), QPointF(56, 19.5));
    }
    // Eyes: long lines, closed arcs or open dots.
    p.setPen(QPen(QColor(40, 30, 30), 1.1));
    p.setBrush(Qt::NoBrush);
    switch (look % 3) {
    case 0:
        p.drawLine(QPointF(45, 24), QPointF(48, 24.5));
        p.drawLine(QPointF(52, 24.5), QPointF(55, 24));
        break;
    case 1:
        p.drawArc(QRectF(44.5, 22.5, 4, 3), 0, -180 * 16);
        p.drawArc(QRectF(51.5, 22.5, 4, 3), 0, -180 * 16);
        break;
    default:
        p.setPen(QPen(QColor(40, 30, 30), 1.6));
        p.drawPoint(QPointF(46.5, 24));
        p.drawPoint(QPointF(53.5, 24));
        break;
    }
    // Moustache and, on some, a beard at the chin.
    if (bearded) {
        p.setPen(QPen(hair, 0.9));
        p.drawLine(QPointF(46.5, 30.5), QPointF(49.5, 29.8));
        p.drawLine(QPointF(50.5, 29.8), QPointF(53.5, 30.5));
        if (look % 4 >= 2) {
            p.setPen(Qt::NoPen);
            p.setBrush(hair);
            QPainterPath beard;
            beard.moveTo(47.5, 35);
            beard.quadTo(50, 43 + look % 3, 52.5, 35);
            beard.closeSubpath();
            p.drawPath(beard);
        }
    }
    p.setPen(QPen(kind == kWoman ? QColor(200, 40, 50) : QColor(190, 60, 60), kind == kWoman ? 1.4 : 1.0));
    p.drawLine(QPointF(49, 33), QPointF(51, 33));
    p.restore();
}

namespace {

// Verse columns of the reading card: the glyphs and a halo round them.
const double kVerseCentres[5] = {102, 82, 62, 42, 22};
struct VerseLayer {
    QImage glyphs;  // black ink on transparent
    QImage halo;    // glyphs widened by two pixels
};

// Where a reading card's poet sits: small, at the foot of the card, with the head
// under the verse column that ends highest, so that no verse covers the face. A column
// that ends too low for any poet is written a little tighter.
struct ReadingLayout {
    double bottoms[5] = {209, 209, 209, 209, 209};  // where each verse line must end
    QRectF poet;                                     // the 100 × 120 frame, scaled
};

const double kPoetScaleMost = 0.8, kPoetScaleLeast = 0.55;

// The head and its headgear within the poet's 100 × 120 frame.
QRectF FaceIn(const QRectF& frame) {
    const double k = frame.width() / 100.0;
    return QRectF(frame.left() + 40.5 * k, frame.top() - 9 * k, 19 * k, 49 * k);
}

int InkEnd(const QImage& halo, int from, int to) {
    int end = 0;
    for (int y = 0; y < halo.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(halo.constScanLine(y));
        for (int x = std::max(0, from); x < to && x < halo.width(); ++x)
            if (qAlpha(row[x])) end = y + 1;
    }
    return end;
}

VerseLayer DrawVerse(const std::vector<QString>& lines, const double (&bottoms)[5]);

ReadingLayout LayoutReadingCard(const PoemText& poem) {
    ReadingLayout layout;
    const std::vector<QString> lines = VerseLines(poem);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const VerseLayer v = DrawVerse(lines, layout.bottoms);
        // The middle three columns: the poet's robes stay on the card and off the name.
        int best = 1, bestEnd = 1 << 20;
        for (int c = 1; c <= 3; ++c) {
            const int end = InkEnd(v.halo, int(kVerseCentres[c] - 10), int(kVerseCentres[c] + 10));
            if (end < bestEnd) best = c, bestEnd = end;
        }
        // The frame's top lies 9 k below the end of the ink, its foot at 209.
        const double k = std::min(kPoetScaleMost, (209.0 - bestEnd - 1) / 129.0);
        if (k >= kPoetScaleLeast || attempt == 1) {
            const double scale = std::max(k, kPoetScaleLeast);
            layout.poet = QRectF(kVerseCentres[best] - 50 * scale, 209 - 120 * scale, 100 * scale, 120 * scale);
            return layout;
        }
        layout.bottoms[best] = 209 - 129 * kPoetScaleLeast - 1;
    }
    return layout;
}

const ReadingLayout& LayoutOf(const PoemText& poem) {
    static std::vector<ReadingLayout> layouts;
    if (layouts.empty())
        for (const PoemText& p : Poems()) layouts.push_back(LayoutReadingCard(p));
    return layouts.at(poem.number);
}

}  // namespace

QRect ReadingFaceBox(int n) { return FaceIn(LayoutOf(Poems().at(n)).poet).toAlignedRect(); }

// The picture of a reading card without its verse: the poet and the name.
QImage ReadingPicture(const PoemText& poem, bool portrait) {
    QImage card = NewCanvas(150, 212, kPaper);
    QPainter p;
    BeginPainter(p, card);
    Washi(p, QRectF(0, 0, 150, 212), QColor(244, 236, 210), 3000 + poem.number, 30);
    Mist(p, QRectF(-20, 6, 120, 14), QColor(226, 196, 120, 150));
    Mist(p, QRectF(70, 190, 110, 12), QColor(226, 196, 120, 150));
    GoldFlecks(p, QRectF(0, 0, 150, 212), 4000 + poem.number, 40);
    // Reading cards keep the upper part light for the verse; the faces of
    // 坊主めくり show the poet large.
    DrawPoet(p, portrait ? QRectF(6, 40, 122, 168) : LayoutOf(poem).poet, poem.kind, poem.number);
    // The poet's name stands in the right-hand column, top down.
    const QString name = poem.poet;
    const double step = std::min(17.0, 200.0 / std::max<qsizetype>(1, name.size()));
    p.setPen(kInk);
    DrawVertical(p, name, 126, 6, step, Mincho(step * 0.9, true));
    p.setPen(QPen(QColor(120, 90, 40), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, 148, 210));
    return card;
}

namespace {

VerseLayer DrawVerse(const std::vector<QString>& lines, const double (&bottoms)[5]) {
    VerseLayer v{NewCanvas(150, 212, Qt::transparent), NewCanvas(150, 212, Qt::transparent)};
    QPainter p;
    BeginPainter(p, v.glyphs);
    for (size_t i = 0; i < lines.size() && i < 5; ++i) {
        const double step = std::min(19.0, (bottoms[i] - 3) / std::max<qsizetype>(1, lines[i].size()));
        p.setPen(kInk);
        // The regular weight: at this size a bold mincho closes up dense kanji (露, 嶺,
        // 閨) once the text is cut to one bit.
        DrawVertical(p, lines[i], kVerseCentres[i], 3, step, Mincho(step * 0.86, false));
    }
    p.end();
    // Widen by a disc of radius 2, inside the text columns only.
    auto inked = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < 150 && y < 212 &&
               qAlpha(reinterpret_cast<const QRgb*>(v.glyphs.constScanLine(y))[x]) >= 96;
    };
    for (int y = 0; y < 212; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(v.halo.scanLine(y));
        for (int x = 12; x < 112; ++x) {
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    near = dx * dx + dy * dy <= 5 && inked(x + dx, y + dy);
            if (near) out[x] = 0xFFFFFFFFu;
        }
    }
    return v;
}

void DrawReadingCards(Catalog& c) {
    const auto& poems = Poems();
    QImage pictures = NewCanvas(1500, 2120, kPaper);
    QImage faces = NewCanvas(1000, 1400, kPaper);
    // 289 keeps the picture (white) except under the glyphs and their halo;
    // 290 then paints the halo in paper colour and leaves the glyphs black.
    Indexed mask{1500, 2120, std::vector<uint8_t>(1500 * 2120, 1), {MakeRgb(0, 0, 0), MakeRgb(255, 255, 255)}};
    Indexed text{1500, 2120, std::vector<uint8_t>(1500 * 2120, 0), {MakeRgb(0, 0, 0), MakeRgb(250, 244, 226)}};
    QPainter pp, pf;
    BeginPainter(pp, pictures);
    BeginPainter(pf, faces);
    for (int n = 1; n <= 100; ++n) {
        pp.drawImage(Cell(n, 150, 212), ReadingPicture(poems[n], false));
        pf.drawImage(QRectF(Cell(n, 100, 140), QSizeF(100, 140)), ReadingPicture(poems[n], true), QRectF(0, 0, 150, 212));
        static const char* kinds[] = {"man", "monk", "woman", "emperor"};
        c.Note("IMG", IDR_IMG_READING_PICTURES, n - 1, n, kinds[poems[n].kind & 3], poems[n].poet);
        c.Note("IMG", IDR_IMG_CARD_FACES, n - 1, n, kinds[poems[n].kind & 3], poems[n].poet);

        const std::vector<QString> lines = VerseLines(poems[n]);
        const VerseLayer v = DrawVerse(lines, LayoutOf(poems[n]).bottoms);
        const QPoint o = Cell(n, 150, 212).toPoint();
        for (int y = 0; y < 212; ++y) {
            const QRgb* halo = reinterpret_cast<const QRgb*>(v.halo.constScanLine(y));
            const QRgb* glyph = reinterpret_cast<const QRgb*>(v.glyphs.constScanLine(y));
            for (int x = 12; x < 112; ++x) {
                if (qAlpha(halo[x]) == 0) continue;
                const size_t at = size_t(o.y() + y) * 1500 + size_t(o.x() + x);
                mask.pixels[at] = 0;
                text.pixels[at] = qAlpha(glyph[x]) >= 96 ? 0 : 1;
            }
        }
        QString joined;
        for (size_t i = 0; i < lines.size(); ++i) joined += (i ? QString(u'|') : QString()) + lines[i];
        c.Note("BITMAP", IDB_READING_TEXT, n - 1, n, "verse", joined);
    }
    pp.end();
    pf.end();
    c.AddImg(IDR_IMG_READING_PICTURES, pictures, 256);
    c.AddImg(IDR_IMG_CARD_FACES, faces, 256);
    c.AddBitmap(IDB_READING_MASK, mask, 1);
    c.AddBitmap(IDB_READING_TEXT, text, 1);

    // The opening poem's overlay: a title strip and the five lines, keyed.
    QImage overlay = NewCanvas(150, 212, Qt::transparent);
    {
        const VerseLayer v = DrawVerse(VerseLines(poems[0]), ReadingLayout().bottoms);
        QPainter p;
        BeginPainter(p, overlay, false);
        for (int y = 0; y < 212; ++y)
            for (int x = 12; x < 112; ++x) {
                if (qAlpha(v.halo.pixel(x, y)) == 0) continue;
                overlay.setPixel(x, y, qAlpha(v.glyphs.pixel(x, y)) >= 96 ? qRgb(22, 18, 14) : qRgb(250, 244, 226));
            }
        p.fillRect(QRect(116, 0, 20, 212), QColor(250, 244, 226));
        p.setPen(QColor(150, 30, 30));
        p.setRenderHint(QPainter::TextAntialiasing, true);
        DrawVertical(p, poems[0].poet, 126, 8, 18, Mincho(16, true));
    }
    c.AddBitmap(IDB_OPENING_POEM, FlattenToKey(overlay, QColor(250, 244, 226)), 8, true);
}

}  // namespace

// Backs: indigo lattice for reading and ordinary cards, crimson for women's.
QImage CardBack(int w, int h, QColor ground, QColor line, int pattern) {
    QImage img = NewCanvas(w, h, ground);
    QPainter p;
    BeginPainter(p, img);
    const QRectF inner(3, 3, w - 6, h - 6);
    const double s = w / 50.0;
    switch (pattern % 4) {
    case 0: Lattice(p, inner, 8 * s, line, 0.8 * s); break;
    case 1:
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        for (double y = inner.top() + 3 * s; y < inner.bottom(); y += 7 * s)
            for (double x = inner.left() + ((int(y / (7 * s)) % 2) ? 6 : 2.5) * s; x < inner.right(); x += 7 * s)
                p.drawEllipse(QPointF(x, y), 1.2 * s, 1.2 * s);
        break;
    case 2:
        p.setPen(QPen(line, 0.8 * s));
        p.setBrush(Qt::NoBrush);
        for (double y = inner.top(); y < inner.bottom() + 8 * s; y += 5 * s)
            for (double x = inner.left() - 4 * s; x < inner.right() + 8 * s; x += 8 * s)
                p.drawArc(QRectF(x + ((int(y / (5 * s)) % 2) ? 4 * s : 0), y, 8 * s, 8 * s), 0, 180 * 16);
        break;
    default:
        p.setPen(QPen(line, 0.7 * s));
        for (double x = inner.left(); x < inner.right(); x += 6 * s) p.drawLine(QPointF(x, inner.top()), QPointF(x, inner.bottom()));
        for (double y = inner.top(); y < inner.bottom(); y += 6 * s) p.drawLine(QPointF(inner.left(), y), QPointF(inner.right(), y));
        break;
    }
    p.setPen(QPen(QColor(212, 176, 84), 1.5 * s));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5 * s, 1.5 * s, w - 3 * s, h - 3 * s));
    p.setPen(QPen(QColor(16, 12, 10), 1));
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return img;
}

namespace {

void DrawBacksAndFrames(Catalog& c) {
    const QColor indigo(28, 36, 84), indigoLine(70, 88, 150);
    c.AddBitmap(IDB_READING_BACK, CardBack(150, 212, indigo, indigoLine, 0), 8);
    c.AddBitmap(IDB_FIELD_BACK, CardBack(50, 70, QColor(24, 70, 46), QColor(70, 130, 90), 0), 8);
    c.AddBitmap(IDB_CARD_BACK, CardBack(100, 140, indigo, indigoLine, 0), 8);
    // Women's backs differ from all the others, as the game intends.
    static const QColor women[] = {{130, 24, 46}, {150, 40, 70}, {120, 30, 60}, {140, 34, 40}};
    static const QColor others[] = {{28, 36, 84}, {30, 46, 80}, {34, 34, 70}, {26, 50, 72}};
    for (int i = 0; i < 4; ++i) {
        c.AddBitmap(IDB_BACK_WOMAN_1 + i, CardBack(100, 140, women[i], women[i].lighter(160), i), 8);
        c.AddBitmap(IDB_BACK_OTHER_1 + i, CardBack(100, 140, others[i], others[i].lighter(180), i), 8);
    }

    // Popup frame: vermilion lacquer round the card.
    QImage frame = NewCanvas(150, 212, QColor(150, 30, 24));
    {
        QPainter p;
        BeginPainter(p, frame);
        QLinearGradient g(0, 0, 150, 212);
        g.setColorAt(0, QColor(176, 40, 30));
        g.setColorAt(1, QColor(110, 20, 18));
        p.fillRect(QRectF(0, 0, 150, 212), g);
        p.setPen(QPen(QColor(220, 180, 80), 2));
        p.drawRect(QRectF(2, 2, 145, 207));
        p.setPen(QPen(QColor(40, 8, 6), 1));
        p.drawRect(QRectF(6.5, 6.5, 136, 198));
        p.fillRect(QRectF(8, 8, 134, 196), kPaper);
    }
    c.AddBitmap(IDB_POPUP_FRAME, frame, 8);

    // Fault overlay: a red seal and cross, the rest transparent.
    QImage fault = NewCanvas(150, 212, Qt::transparent);
    {
        QPainter p;
        BeginPainter(p, fault);
        p.setPen(QPen(QColor(210, 20, 20, 230), 12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(28, 40), QPointF(122, 172));
        p.drawLine(QPointF(122, 40), QPointF(28, 172));
        p.setPen(QPen(QColor(200, 16, 16), 3));
        p.setBrush(QColor(255, 250, 240));
        p.drawRect(QRectF(38, 172, 74, 30));
        p.setPen(QColor(200, 16, 16));
        p.setFont(Mincho(18, true));
        p.drawText(QRectF(38, 172, 74, 30), Qt::AlignCenter, U(u"お手つき"));
    }
    c.AddBitmap(IDB_FAULT_OVERLAY, FlattenToKey(fault, QColor(255, 250, 240)), 8, true);
}

}  // namespace

void DrawCards(Catalog& c) {
    DrawFieldCards(c);
    DrawReadingCards(c);
    DrawBacksAndFrames(c);
}

}  // namespace pictures
