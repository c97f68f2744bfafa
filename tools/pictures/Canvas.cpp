/*
 * Provides the fonts, drawing helpers and pixel conversions for making pictures with Qt. Drawing
 * goes through a QPainter onto an ARGB32 canvas from NewCanvas; the finished image is then turned
 * into palette form by Quantize or TwoColour, or into plain pixels by ToTruecolor. For pictures
 * with see-through parts, FlattenToKey first replaces transparency with the key colour, which
 * Quantize in keyed mode puts at index 0. LoadFonts must succeed before Mincho or Gothic is used,
 * since both read the family names it stores.
 */
#include "tools/pictures/Canvas.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/text/Cp932.h"

namespace pictures {
namespace {

QString g_mincho;
QString g_gothic;

// Registers a font file with Qt and returns its first family name, or an empty string when the
// file cannot be loaded.
QString AddFace(const char* path) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    if (id < 0) return QString();
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.front();
}

QFont Face(const QString& family, double px, bool bold) {
    QFont f(family);
    // Qt rejects a pixel size of zero or less, hence the floor of 1. Other sizes round to the
    // nearest, so 12.5 gives 13.
    f.setPixelSize(std::max(1, int(px + 0.5)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    // Subpixel smoothing would put coloured fringes on the text and add colours to the palette.
    // Without merging, a missing glyph is not borrowed from another font.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoSubpixelAntialias | QFont::NoFontMerging));
    return f;
}

// Squared distance over red, green and blue, at most 195075, so it fits an int and stays below the
// starting value of the search in Quantize.
int Dist2(Rgb a, Rgb b) {
    const int dr = RedOf(a) - RedOf(b), dg = GreenOf(a) - GreenOf(b), db = BlueOf(a) - BlueOf(b);
    return dr * dr + dg * dg + db * db;
}

// A group of distinct colours with their pixel counts. It must not be empty when Mean divides by
// the total count.
struct Box {
    std::vector<std::pair<Rgb, uint32_t>> colours;
    int Spread(int& channel) const {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (auto& c : colours) {
            const int v[3] = {RedOf(c.first), GreenOf(c.first), BlueOf(c.first)};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v[i]);
                hi[i] = std::max(hi[i], v[i]);
            }
        }
        // The strict comparison lets the earlier channel win a tie, so equal spreads choose the
        // same channel each time.
        channel = 0;
        for (int i = 1; i < 3; ++i)
            if (hi[i] - lo[i] > hi[channel] - lo[channel]) channel = i;
        return hi[channel] - lo[channel];
    }
    // Weighted by pixels: three with red 10 and one with red 20 average 12.5, which rounds to 13.
    Rgb Mean() const {
        double r = 0, g = 0, b = 0, n = 0;
        for (auto& c : colours) {
            r += double(RedOf(c.first)) * c.second;
            g += double(GreenOf(c.first)) * c.second;
            b += double(BlueOf(c.first)) * c.second;
            n += c.second;
        }
        return MakeRgb(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5));
    }
};

// The numbering must match the order red, green, blue in Box::Spread, which supplies the channel.
int Channel(Rgb c, int ch) { return ch == 0 ? RedOf(c) : ch == 1 ? GreenOf(c) : BlueOf(c); }

// Starts with one box of all colours and keeps splitting until there are count boxes or none can
// be split. The palette holds the mean of each box.
std::vector<Rgb> MedianCut(std::vector<std::pair<Rgb, uint32_t>> colours, int count) {
    std::vector<Box> boxes(1);
    boxes[0].colours = std::move(colours);
    while (int(boxes.size()) < count) {
        // Split the box with the widest spread weighted by its pixel count.
        int best = -1;
        double bestScore = 0;
        int bestChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            int ch = 0;
            const int spread = boxes[i].Spread(ch);
            double pixels = 0;
            for (auto& c : boxes[i].colours) pixels += c.second;
            // The root keeps large areas from taking all the splits: spread 40 over 100 pixels
            // scores 400, spread 20 over 900 pixels scores 600 and is split first.
            const double score = double(spread) * std::sqrt(pixels);
            if (spread > 0 && score > bestScore) {
                bestScore = score;
                best = int(i);
                bestChannel = ch;
            }
        }
        if (best < 0) break;
        auto& v = boxes[best].colours;
        // Ties in the channel fall back to the whole colour value, so the order and the resulting
        // palette do not depend on the sort.
        std::sort(v.begin(), v.end(), [&](const auto& a, const auto& b) {
            const int ca = Channel(a.first, bestChannel), cb = Channel(b.first, bestChannel);
            return ca != cb ? ca < cb : a.first < b.first;
        });
        double total = 0;
        for (auto& c : v) total += c.second;
        double run = 0;
        size_t cut = 1;
        // Cuts where half of the pixels are reached, but stops one short of the end so that both
        // parts keep a colour. Counts 5, 3, 2 cut after the first; counts 1, 1, 8 cut after the
        // second.
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            run += v[i].second;
            cut = i + 1;
            if (run >= total / 2) break;
        }
        Box other;
        other.colours.assign(v.begin() + cut, v.end());
        // v refers into boxes and push_back may move them, so it has to be shortened before the
        // new box is added.
        v.resize(cut);
        boxes.push_back(std::move(other));
    }
    std::vector<Rgb> palette;
    for (auto& b : boxes) palette.push_back(b.Mean());
    std::sort(palette.begin(), palette.end());
    // Different boxes can round to the same mean, so the palette may come out shorter than count.
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    return palette;
}

}  // namespace

// Can be called again: only a family still missing is loaded. Qt needs its GUI application object
// before fonts are added.
bool LoadFonts() {
    if (g_mincho.isEmpty()) g_mincho = AddFace("/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf");
    if (g_gothic.isEmpty()) g_gothic = AddFace("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
    return !g_mincho.isEmpty() && !g_gothic.isEmpty();
}

QFont Mincho(double px, bool bold) { return Face(g_mincho, px, bold); }
QFont Gothic(double px, bool bold) { return Face(g_gothic, px, bold); }

QImage NewCanvas(int width, int height, QColor fill) {
    QImage img(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the fill is required.
    img.fill(fill);
    return img;
}

// The caller ends the painter before the image goes away. With antialias false, edges stay hard
// and add no blended colours.
void BeginPainter(QPainter& p, QImage& image, bool antialias) {
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.setRenderHint(QPainter::TextAntialiasing, antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, antialias);
}

// Null text and a failed conversion both give a null string.
QString FromCp932(const char* text) {
    std::u16string u;
    if (!text || !cp932::ToUtf16(text, std::char_traits<char>::length(text), u)) return QString();
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

// x is the centre of the column and top the upper edge of the first cell; each character moves
// down by step. The font stays set on the painter afterwards.
void DrawVertical(QPainter& p, const QString& text, double x, double top, double step, const QFont& font) {
    p.setFont(font);
    for (int i = 0; i < text.size(); ++i) {
        QString ch = text.mid(i, 1);
        QRectF cell(x - step / 2, top + i * step, step, step);
        const QChar c = text[i];
        if (c == u'、' || c == u'。') {
            // In vertical writing these marks sit at the upper right of their cell. With a step of
            // 20 they move 11 right and 9 up.
            cell.translate(step * 0.55, -step * 0.45);
        } else if (c == u'ー' || c == u'～') {
            p.save();
            // Long marks must run down the column, so the origin moves to the cell's centre and
            // the glyph turns about it. Without save and restore the turn would carry over to
            // later characters.
            p.translate(cell.center());
            p.rotate(90);
            p.drawText(QRectF(-step / 2, -step / 2, step, step), Qt::AlignCenter, ch);
            p.restore();
            continue;
        }
        p.drawText(cell, Qt::AlignCenter, ch);
    }
}

std::vector<QString> SplitEven(const QString& text, int parts) {
    std::vector<QString> out;
    int pos = 0;
    for (int i = 0; i < parts; ++i) {
        const int left = int(text.size()) - pos;
        // Rounds up what is left over the parts still to fill, so earlier parts take the extra
        // characters: 7 in 3 parts gives 3, 2, 2. With fewer characters than parts the last ones
        // are empty.
        const int n = (left + (parts - i) - 1) / (parts - i);
        out.push_back(text.mid(pos, n));
        pos += n;
    }
    return out;
}

Indexed Quantize(const QImage& src, int maxColours, bool keyed) {
    const QImage image = src.convertToFormat(QImage::Format_ARGB32);
    Indexed out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(size_t(out.width) * out.height);
    std::unordered_map<Rgb, uint32_t> histogram;
    for (int y = 0; y < out.height; ++y) {
        const Rgb* row = reinterpret_cast<const Rgb*>(image.constScanLine(y));
        for (int x = 0; x < out.width; ++x) {
            // Alpha is forced to opaque so that pixels differing only in alpha count as one
            // colour; the last pass must do the same to find them in lookup.
            const Rgb c = row[x] | 0xFF000000u;
            if (keyed && c == kKey) continue;
            ++histogram[c];
        }
    }
    std::vector<std::pair<Rgb, uint32_t>> colours(histogram.begin(), histogram.end());
    // The order of an unordered_map is unspecified; sorting makes the palette repeatable.
    std::sort(colours.begin(), colours.end());
    // A keyed picture keeps an entry for the key and one for black: the image
    // engine blackens the key's pixels so that they leave the target unchanged
    // when the picture is painted over its mask.
    const bool needBlack = keyed && !histogram.count(MakeRgb(0, 0, 0));
    // Of 256 entries a keyed picture leaves 255 for its colours, or 254 when black has to be
    // added.
    const int room = keyed ? maxColours - 1 - (needBlack ? 1 : 0) : maxColours;
    std::vector<Rgb> palette;
    if (int(colours.size()) <= room) {
        for (auto& c : colours) palette.push_back(c.first);
    } else {
        palette = MedianCut(colours, room);
    }
    // Each turn of the loop darkens red and blue by an eighth and raises green by 24 until the
    // entry is at least 120 from the key. With a key of 255, 0, 255, the colour 250, 10, 250 takes
    // three turns and ends at 166, 82, 166.
    if (keyed) {
        // An entry near magenta would be matched as the key by nearest colour.
        for (Rgb& c : palette)
            while (Dist2(c, kKey) < 120 * 120) c = MakeRgb(RedOf(c) * 7 / 8, std::min(255, GreenOf(c) + 24), BlueOf(c) * 7 / 8);
        if (needBlack) palette.insert(palette.begin(), MakeRgb(0, 0, 0));
        // Inserted last so that the key gets index 0, the value written for key pixels below; an
        // added black moves to index 1.
        palette.insert(palette.begin(), kKey);
    }
    if (palette.empty()) palette.push_back(MakeRgb(0, 0, 0));
    out.palette = palette;
    std::unordered_map<Rgb, uint8_t> lookup;
    // Skipping entry 0 keeps ordinary colours from being matched to the key.
    const size_t first = keyed ? 1 : 0;
    // The nearest entry is searched once per distinct colour instead of once per pixel. Indices
    // are stored in a byte, so the palette may hold at most 256 entries.
    for (auto& c : colours) {
        size_t best = first;
        int bestD = 1 << 30;
        for (size_t i = first; i < palette.size(); ++i) {
            const int d = Dist2(c.first, palette[i]);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        lookup[c.first] = uint8_t(best);
    }
    for (int y = 0; y < out.height; ++y) {
        const Rgb* row = reinterpret_cast<const Rgb*>(image.constScanLine(y));
        for (int x = 0; x < out.width; ++x) {
            const Rgb c = row[x] | 0xFF000000u;
            out.pixels[size_t(y) * out.width + x] = (keyed && c == kKey) ? 0 : lookup[c];
        }
    }
    return out;
}

// Gives each pixel the nearer of the two entries, a tie going to the paper. ink should equal one
// of the entries; if it equals neither, entry 0 stands for it.
Indexed TwoColour(const QImage& src, Rgb entry0, Rgb entry1, Rgb ink) {
    const QImage image = src.convertToFormat(QImage::Format_ARGB32);
    Indexed out;
    out.width = image.width();
    out.height = image.height();
    out.palette = {entry0, entry1};
    out.pixels.resize(size_t(out.width) * out.height);
    const Rgb paper = ink == entry1 ? entry0 : entry1;
    const uint8_t inkIndex = ink == entry1 ? 1 : 0;
    for (int y = 0; y < out.height; ++y) {
        const Rgb* row = reinterpret_cast<const Rgb*>(image.constScanLine(y));
        for (int x = 0; x < out.width; ++x)
            out.pixels[size_t(y) * out.width + x] =
                Dist2(row[x], ink) < Dist2(row[x], paper) ? inkIndex : uint8_t(1 - inkIndex);
    }
    return out;
}

Truecolor ToTruecolor(const QImage& src) {
    const QImage image = src.convertToFormat(QImage::Format_ARGB32);
    Truecolor out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const Rgb* row = reinterpret_cast<const Rgb*>(image.constScanLine(y));
        // Copied row by row through the scan line pointer, with the alpha byte kept as it is.
        std::copy(row, row + out.width, out.pixels.begin() + size_t(y) * out.width);
    }
    return out;
}

// Turns palette indices back into pixels. Each index must lie within the palette, as it is used
// directly.
QImage FromIndexed(const Indexed& in) {
    QImage img(in.width, in.height, QImage::Format_ARGB32);
    for (int y = 0; y < in.height; ++y) {
        Rgb* row = reinterpret_cast<Rgb*>(img.scanLine(y));
        for (int x = 0; x < in.width; ++x) row[x] = in.palette[in.pixels[size_t(y) * in.width + x]];
    }
    return img;
}

// Makes transparency all or nothing: alpha below 128 becomes the key, the rest is blended onto the
// matte. Choose a matte close to the final background so soft edges blend into it.
QImage FlattenToKey(const QImage& argb, QColor matte) {
    const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    const int mr = matte.red(), mg = matte.green(), mb = matte.blue();
    for (int y = 0; y < src.height(); ++y) {
        const Rgb* s = reinterpret_cast<const Rgb*>(src.constScanLine(y));
        Rgb* d = reinterpret_cast<Rgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = int(s[x] >> 24);
            if (a < 128) {
                d[x] = kKey;
                continue;
            }
            // Needs colours not premultiplied by alpha, which the conversion to ARGB32 ensures.
            // Adding 127 rounds to nearest: 200 over a matte of 100 at alpha 128 gives 150.
            auto mix = [&](int c, int m) { return (c * a + m * (255 - a) + 127) / 255; };
            d[x] = MakeRgb(mix(RedOf(s[x]), mr), mix(GreenOf(s[x]), mg), mix(BlueOf(s[x]), mb));
        }
    }
    return out;
}

}  // namespace pictures

namespace pictures {

void Washi(QPainter& p, const QRectF& r, QColor base, uint32_t seed, int fibres) {
    p.save();
    p.fillRect(r, base);
    // Fibres may start near an edge and run past it, so they are clipped to the paper.
    p.setClipRect(r);
    Rng rng(seed);
    for (int i = 0; i < fibres; ++i) {
        const double x = r.left() + rng.Unit() * r.width();
        const double y = r.top() + rng.Unit() * r.height();
        const double len = 3 + rng.Unit() * 10;
        const double ang = rng.Unit() * 6.283;
        // darker() takes a percentage, so values just above 100 give fibres only slightly darker
        // than the base.
        QColor c = base.darker(104 + rng.Range(0, 6));
        p.setPen(QPen(c, 0.7));
        p.drawLine(QPointF(x, y), QPointF(x + len * std::cos(ang), y + len * std::sin(ang)));
    }
    p.restore();
}

void GoldFlecks(QPainter& p, const QRectF& r, uint32_t seed, int count) {
    p.save();
    p.setClipRect(r);
    Rng rng(seed);
    // No outline, so a fleck keeps its small size and plain fill.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = r.left() + rng.Unit() * r.width();
        const double y = r.top() + rng.Unit() * r.height();
        const double s = 0.8 + rng.Unit() * 2.2;
        p.setBrush(QColor(214 + rng.Range(0, 30), 170 + rng.Range(0, 30), 60 + rng.Range(0, 30)));
        p.drawRect(QRectF(x, y, s, s * (0.6 + rng.Unit() * 0.8)));
    }
    p.restore();
}

void Mist(QPainter& p, const QRectF& r, QColor colour) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // A radius of half the height makes the ends round: a bar 200 by 20 gets half circles of
    // radius 10.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.restore();
}

// The shadow is drawn first, one unit right and down, so the ink covers it. The pen is left at the
// ink colour.
void ShadowText(QPainter& p, const QRectF& r, int flags, const QString& text, QColor ink, QColor shadow) {
    p.setPen(shadow);
    p.drawText(r.translated(1, 1), flags, text);
    p.setPen(ink);
    p.drawText(r, flags, text);
}

void Lattice(QPainter& p, const QRectF& r, double step, QColor line, double width) {
    p.save();
    p.setClipRect(r);
    p.setPen(QPen(line, width));
    const double span = r.width() + r.height();
    // step must be positive or the loop never ends. Each line runs as far across as the rectangle
    // is high, so lines starting left of it are needed to fill the corners; clipping removes the
    // surplus.
    for (double d = -span; d < span; d += step) {
        p.drawLine(QPointF(r.left() + d, r.top()), QPointF(r.left() + d + r.height(), r.bottom()));
        p.drawLine(QPointF(r.left() + d, r.bottom()), QPointF(r.left() + d + r.height(), r.top()));
    }
    p.restore();
}

}  // namespace pictures
