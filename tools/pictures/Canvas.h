// Drawing helpers shared by the pictures: canvases, fonts, vertical writing and
// the reduction of a drawn canvas to the palette a resource is stored with.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include "tools/pictures/Encoders.h"

namespace pictures {

constexpr Rgb kKey = 0xFFFF00FFu;  // transparent where a sprite is keyed

// Loads the two faces from their files once; false when a file is missing.
bool LoadFonts();
QFont Mincho(double pixelSize, bool bold = false);
QFont Gothic(double pixelSize, bool bold = false);

QImage NewCanvas(int width, int height, QColor fill);
void BeginPainter(QPainter& p, QImage& image, bool antialias = true);

// Text in code page 932 bytes (the poem table) as a QString.
QString FromCp932(const char* text);
// Qt-only text written as a UTF-16 literal.
inline QString U(const char16_t* s) { return QString::fromUtf16(s); }

// Writes text top to bottom, one character per cell of `step` pixels, centred
// on the column whose centre line is x, starting at top.
void DrawVertical(QPainter& p, const QString& text, double x, double top, double step, const QFont& font);

// Splits text into `parts` runs of nearly equal length, longer runs first.
std::vector<QString> SplitEven(const QString& text, int parts);

// Reduces to at most maxColours entries (median cut, nearest colour, no dither).
// With keyed, exact magenta becomes entry 0 and every other entry is kept far
// from it, so only key pixels turn transparent.
Indexed Quantize(const QImage& image, int maxColours, bool keyed = false);
// Two colours: pixels nearer to ink than to paper become 1 (ink), others 0.
Indexed TwoColour(const QImage& image, Rgb entry0, Rgb entry1, Rgb ink);
Truecolor ToTruecolor(const QImage& image);
QImage FromIndexed(const Indexed& image);

// A sprite drawn on a transparent canvas, flattened for keyed storage:
// opaque where alpha >= 128 (colour laid over matte), magenta elsewhere.
QImage FlattenToKey(const QImage& argb, QColor matte);

}  // namespace pictures

namespace pictures {

// A small fixed generator so that textures come out the same on every run.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    double Unit() { return double(Next() & 0xFFFF) / 65535.0; }
    int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }

private:
    uint32_t state_;
};

// Paper with faint fibres.
void Washi(QPainter& p, const QRectF& r, QColor base, uint32_t seed, int fibres = 40);
// Gold flecks scattered over r.
void GoldFlecks(QPainter& p, const QRectF& r, uint32_t seed, int count);
// A soft band of mist (horizontal rounded stripe).
void Mist(QPainter& p, const QRectF& r, QColor colour);
// Text with a shadow one pixel down and right.
void ShadowText(QPainter& p, const QRectF& r, int flags, const QString& text, QColor ink, QColor shadow);
// Lattice of diamonds used on card backs.
void Lattice(QPainter& p, const QRectF& r, double step, QColor line, double width);

}  // namespace pictures
