// Drawing into a window's picture.
#include "platform/paint.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QRegion>

#include <cstring>

#include "platform/cell_text.h"
#include "platform/window_widget.h"

namespace karven::platform {

namespace {

QColor toQColor(Color color) {
    return QColor(color.r, color.g, color.b);
}

// Builds a resource path from the name and tries the pixmap cache first. A picture is cached only
// once it has loaded, so a missing bitmap gives a null pixmap and is looked up again on every
// call.
QPixmap loadBitmap(std::string_view name) {
    const QString path =
        QStringLiteral(":/karven/bitmaps/%1.xpm")
            .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture) && picture.load(path))
        QPixmapCache::insert(path, picture);
    return picture;
}

// Rect's right and bottom are exclusive: left 2, right 5 gives width 3, so the QRect covers x 2 to
// 4.
QRect toQRect(const Rect& rect) {
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}

// Draws into the window's picture; the parts drawn are shown on the screen
// when the surface goes.
class PictureSurface : public Surface {
  public:
    // The painter belongs to the widget and stays valid only between beginDrawing and endDrawing,
    // which the destructor calls.
    explicit PictureSurface(WindowWidget* widget)
        : widget_(widget), painter_(&widget->beginDrawing()) {}
    // Only the bounding box of what this surface drew is scheduled for repaint, not the whole
    // widget.
    ~PictureSurface() override {
        if (!widget_) return;  // the painter went with the widget
        widget_->endDrawing();
        if (!dirty_.isEmpty()) widget_->update(dirty_);
    }

    void fillRect(const Rect& rect, Color color) override {
        ++drawCounters().fills;
        // The call is counted even when nothing is drawn, such as for an empty rectangle or a
        // widget that is gone.
        if (!widget_ || rect.width() <= 0 || rect.height() <= 0) return;
        painter_->fillRect(toQRect(rect), toQColor(color));
        touched(toQRect(rect));
    }

    void drawLine(int x1, int y1, int x2, int y2, Color color) override {
        ++drawCounters().lines;
        if (!widget_ || (x1 == x2 && y1 == y2)) return;
        // The end point is left out; Qt's one-pixel lines include it.
        painter_->setPen(QPen(toQColor(color), 0));
        const int dx = x2 - x1, dy = y2 - y1;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        touched(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized());
        // Horizontal and vertical lines stop one pixel early: (0,0)-(5,0) gives ex 4, so x 0 to 4
        // are drawn. Other lines are plotted point by point with truncating division: (0,0)-(4,2)
        // takes 4 steps and draws (0,0), (1,0), (2,1) and (3,1).
        if (dx == 0 || dy == 0) {
            const int ex = x2 - (dx > 0) + (dx < 0), ey = y2 - (dy > 0) + (dy < 0);
            painter_->drawLine(x1, y1, ex, ey);
            return;
        }
        for (int i = 0; i < steps; ++i)
            painter_->drawPoint(x1 + dx * i / steps, y1 + dy * i / steps);
    }

    bool drawBitmap(std::string_view name, int x, int y) override {
        ++drawCounters().bitmaps;
        const QPixmap picture = loadBitmap(name);
        // The bitmap is loaded, and the call counted, even when there is no widget to draw on.
        if (!widget_ || picture.isNull()) return false;
        painter_->drawPixmap(x, y, picture);
        touched(QRect(QPoint(x, y), picture.size()));
        return true;
    }

    void drawCells(int x, int y, std::string_view cells, FontHandle font, Color text,
                   std::optional<Color> background) override {
        ++drawCounters().texts;
        if (!widget_) return;
        std::optional<QColor> fill;
        if (background) fill = toQColor(*background);
        // drawCellText returns the area it covered, and that area becomes dirty.
        touched(drawCellText(*painter_, x, y, cells, font, toQColor(text), fill));
    }

    void invertRect(const Rect& rect) override {
        ++drawCounters().inverts;
        if (!widget_ || rect.width() <= 0 || rect.height() <= 0) return;
        // Save and restore keep XOR mode from staying on the painter, which other surfaces of the
        // widget share.
        painter_->save();
        painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter_->fillRect(toQRect(rect), Qt::white);
        painter_->restore();
        touched(toQRect(rect));
    }

    Rect scrollArea(const Rect& area, int dx, int dy) override {
        ++drawCounters().scrolls;
        if (!widget_) return area;
        QImage& picture = widget_->picture();
        const QRect box = toQRect(area).intersected(picture.rect());
        if (box.isEmpty()) return {};
        const QRect moved = box.translated(dx, dy).intersected(box);
        QRect uncovered = box;
        // The uncovered strip is cut down only for a scroll along one axis. A diagonal scroll, or
        // one larger than the box, leaves the whole box uncovered. Example: for a 100 by 50 box
        // with dy 10, moved spans rows 10 to 49 and the return is {0, 0, 100, 10}.
        if (!moved.isEmpty() && (dx == 0 || dy == 0)) {
            if (dy > 0) uncovered.setBottom(moved.top() - 1);
            if (dy < 0) uncovered.setTop(moved.bottom() + 1);
            if (dx > 0) uncovered.setRight(moved.left() - 1);
            if (dx < 0) uncovered.setLeft(moved.right() + 1);
        }
        // The pixels are moved only while the painter is ended, because the painter writes to the
        // same image.
        if (!moved.isEmpty() && (dx != 0 || dy != 0)) {
            // The raster painter works on the same pixels: move them between
            // its end and its next start.
            painter_->end();
            movePixels(picture, moved, dx, dy);
            painter_->begin(&picture);
        }
        // The uncovered part shows the background until the caller repaints it.
        if (dx != 0 || dy != 0) {
            // The box minus the moved part is exactly the part no pixel landed in. It is filled
            // now so that stale pixels never show.
            QRegion rest = QRegion(box).subtracted(QRegion(moved));
            for (const QRect& part : rest) painter_->fillRect(part, widget_->background());
        }
        touched(box);
        // With no movement nothing is uncovered, but the box is still marked as dirty.
        if (dx == 0 && dy == 0) return {};
        return {uncovered.left(), uncovered.top(), uncovered.right() + 1, uncovered.bottom() + 1};
    }

  private:
    // Copies the pixels that land in `target` from `target` moved back by dx, dy.
    static void movePixels(QImage& picture, const QRect& target, int dx, int dy) {
        // The byte width comes from the image depth, so each row of the target moves with one
        // memmove of span bytes.
        const int bytesPerPixel = picture.depth() / 8;
        const std::size_t span = std::size_t(target.width()) * std::size_t(bytesPerPixel);
        auto copyRow = [&](int row) {
            uchar* to = picture.scanLine(row) + target.left() * bytesPerPixel;
            const uchar* from = picture.scanLine(row - dy) + (target.left() - dx) * bytesPerPixel;
            std::memmove(to, from, span);
        };
        // When rows move down, they are copied from the bottom up so that no source row is
        // overwritten before it is read. Within a row, memmove handles the overlap.
        if (dy > 0) {
            for (int row = target.bottom(); row >= target.top(); --row) copyRow(row);
        } else {
            for (int row = target.top(); row <= target.bottom(); ++row) copyRow(row);
        }
    }

    // A QRect union is a bounding box, so dirty_ stays a single rectangle.
    void touched(const QRect& rect) { dirty_ |= rect; }

    QPointer<WindowWidget> widget_;
    QPainter* painter_;  // the widget's, shared with its other surfaces
    QRect dirty_;
};

// For a window without a picture of its own: drawing goes nowhere, but is
// counted like any other.
class NullSurface : public Surface {
  public:
    void fillRect(const Rect&, Color) override { ++drawCounters().fills; }
    void drawLine(int, int, int, int, Color) override { ++drawCounters().lines; }
    bool drawBitmap(std::string_view, int, int) override {
        ++drawCounters().bitmaps;
        return false;
    }
    void drawCells(int, int, std::string_view, FontHandle, Color, std::optional<Color>) override {
        ++drawCounters().texts;
    }
    void invertRect(const Rect&) override { ++drawCounters().inverts; }
    Rect scrollArea(const Rect& area, int, int) override {
        ++drawCounters().scrolls;
        return area;
    }
};

// This is null for windows that are not WindowWidgets, and those windows get a NullSurface.
WindowWidget* pictureWidget(WindowHandle window) {
    return dynamic_cast<WindowWidget*>(widgetOf(window));
}

}  // namespace

std::unique_ptr<Surface> beginPaint(WindowHandle window) {
    WindowWidget* widget = pictureWidget(window);
    // Windows without a picture still get a surface, so callers never have to check for null.
    if (!widget) return std::make_unique<NullSurface>();
    widget->beginPainting();
    return std::make_unique<PictureSurface>(widget);
}

std::unique_ptr<Surface> windowSurface(WindowHandle window) {
    WindowWidget* widget = pictureWidget(window);
    if (!widget) return std::make_unique<NullSurface>();
    widget->fitPicture();
    widget->pictureDrawn();
    return std::make_unique<PictureSurface>(widget);
}

void setWindowBackground(WindowHandle window, Color color) {
    if (WindowWidget* widget = pictureWidget(window)) widget->setBackground(toQColor(color));
}

Point bitmapSize(std::string_view name) {
    const QPixmap picture = loadBitmap(name);
    return {picture.width(), picture.height()};
}

// A WindowWidget is read from its picture, and other widgets are grabbed as rendered. A point
// outside the image, or a window with no widget, gives the default black.
Color windowPixel(WindowHandle window, int x, int y) {
    QImage image;
    if (WindowWidget* widget = pictureWidget(window)) {
        image = widget->picture();
    } else if (QWidget* other = widgetOf(window)) {
        image = other->grab().toImage();
    }
    if (!image.valid(x, y)) return {};
    const QRgb pixel = image.pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
            static_cast<std::uint8_t>(qBlue(pixel))};
}

}  // namespace karven::platform

namespace karven::platform {

DrawCounters& drawCounters() {
    // One set of counters is shared by every surface, NullSurface included, until
    // resetDrawCounters zeroes it.
    static DrawCounters counters;
    return counters;
}

void resetDrawCounters() {
    drawCounters() = DrawCounters{};
}

}  // namespace karven::platform
