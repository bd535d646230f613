// The dump's text on the cell grid (font.cpp), for the surfaces of paint.cpp.
#pragma once

#include <QColor>
#include <QFont>

#include <optional>
#include <string_view>

#include "platform/paint.h"

class QPainter;

namespace karven::platform {

// Draws `cells` (code page 932 bytes) with byte i in the cell from x + i * cw;
// see Surface::drawCells. An unknown font handle draws with the default
// display font. Returns the rectangle of the cells (what was touched).
QRect drawCellText(QPainter& painter, int x, int y, std::string_view cells, FontHandle font,
                   QColor text, std::optional<QColor> background);

// The Qt font behind a handle (the default display font for an unknown one),
// for text that is not on the cell grid.
QFont cellFont(FontHandle font);

}  // namespace karven::platform
