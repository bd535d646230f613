// Drawing into a window's picture.
#include "platform/paint.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>

#include "platform/window_widget.h"

namespace karven::platform {

namespace {

QColor toQColor(Color color) {
    return QColor(color.r, color.g, color.b);
}

QPixmap loadBitmap(std::string_view name) {
    const QString path =
        QStringLiteral(":/karven/bitmaps/%1.xpm")
            .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture) && picture.load(path))
        QPixmapCache::insert(path, picture);
    return picture;
}

// Draws into the window's picture; the screen shows it at the next paint.
class PictureSurface : public Surface {
  public:
    explicit PictureSurface(WindowWidget* widget) : widget_(widget), painter_(&widget->picture()) {}
    ~PictureSurface() override {
        painter_.end();
        if (widget_) widget_->update();
    }

    void fillRect(const Rect& rect, Color color) override {
        if (rect.width() <= 0 || rect.height() <= 0) return;
        painter_.fillRect(QRect(rect.left, rect.top, rect.width(), rect.height()), toQColor(color));
    }

    void drawLine(int x1, int y1, int x2, int y2, Color color) override {
        if (x1 == x2 && y1 == y2) return;
        // The end point is left out; Qt's one-pixel lines include it.
        painter_.setPen(QPen(toQColor(color), 0));
        const int dx = x2 - x1, dy = y2 - y1;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        if (dx == 0 || dy == 0) {
            const int ex = x2 - (dx > 0) + (dx < 0), ey = y2 - (dy > 0) + (dy < 0);
            painter_.drawLine(x1, y1, ex, ey);
            return;
        }
        for (int i = 0; i < steps; ++i)
            painter_.drawPoint(x1 + dx * i / steps, y1 + dy * i / steps);
    }

    bool drawBitmap(std::string_view name, int x, int y) override {
        const QPixmap picture = loadBitmap(name);
        if (picture.isNull()) return false;
        painter_.drawPixmap(x, y, picture);
        return true;
    }
    // Filled in with the dump's drawing (fonts and cell text come next).
    void drawCells(int, int, std::string_view, FontHandle, Color, std::optional<Color>) override {}
    void invertRect(const Rect&) override {}
    Rect scrollArea(const Rect& area, int, int) override { return area; }

  private:
    QPointer<WindowWidget> widget_;
    QPainter painter_;
};

// For a window without a picture of its own: drawing goes nowhere.
class NullSurface : public Surface {
  public:
    void fillRect(const Rect&, Color) override {}
    void drawLine(int, int, int, int, Color) override {}
    bool drawBitmap(std::string_view, int, int) override { return false; }
    void drawCells(int, int, std::string_view, FontHandle, Color, std::optional<Color>) override {}
    void invertRect(const Rect&) override {}
    Rect scrollArea(const Rect& area, int, int) override { return area; }
};

WindowWidget* pictureWidget(WindowHandle window) {
    return dynamic_cast<WindowWidget*>(widgetOf(window));
}

}  // namespace

std::unique_ptr<Surface> beginPaint(WindowHandle window) {
    WindowWidget* widget = pictureWidget(window);
    if (!widget) return std::make_unique<NullSurface>();
    widget->beginPainting();
    return std::make_unique<PictureSurface>(widget);
}

std::unique_ptr<Surface> windowSurface(WindowHandle window) {
    WindowWidget* widget = pictureWidget(window);
    if (!widget) return std::make_unique<NullSurface>();
    widget->fitPicture();
    return std::make_unique<PictureSurface>(widget);
}

void setWindowBackground(WindowHandle window, Color color) {
    if (WindowWidget* widget = pictureWidget(window)) widget->setBackground(toQColor(color));
}

Point bitmapSize(std::string_view name) {
    const QPixmap picture = loadBitmap(name);
    return {picture.width(), picture.height()};
}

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

FontHandle createFont(const FontRequest&) {
    return 0;
}
void destroyFont(FontHandle) {}
FontMetrics fontMetrics(FontHandle) {
    return {};
}
DrawCounters& drawCounters() {
    static DrawCounters counters;
    return counters;
}
void resetDrawCounters() {
    drawCounters() = DrawCounters{};
}

}  // namespace karven::platform
