// Card drawings shared with other pictures (guidebook, demonstrations).
#pragma once

#include <QImage>
#include <QPainter>

#include "tools/pictures/Poems.h"

namespace pictures {

// A seated poet of the given kind, scaled into area.
void DrawPoet(QPainter& p, const QRectF& area, int kind, int n);
// A reading card's picture without its verse.
QImage ReadingPicture(const PoemText& poem, bool portrait = false);
// The head of poem n's poet on its reading card (IMG 292 cell coordinates): no verse
// is ever laid over it.
QRect ReadingFaceBox(int n);
// One field card of poem n, 50 × 70, as the sheet has it.
QImage FieldCard(int n);
QImage CardBack(int w, int h, QColor ground, QColor line, int pattern);

}  // namespace pictures
