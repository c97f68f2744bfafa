// Widget drawings reused by the guidebook's illustrations.
#pragma once

#include <QImage>
#include <QPainter>

namespace pictures {

// A raised (or pressed) paper face with a one-pixel bevel.
void Bevel(QPainter& p, const QRect& r, bool pressed, QColor face);
void CaptionSymbol(QPainter& p, int column, const QRectF& r, QColor ink);
QImage CaptionButtons();
QImage Marker(QColor disc, QChar letter);
QImage Markers();
QImage QuitButton(bool pressed);
QImage ChoiceButtons();

}  // namespace pictures
