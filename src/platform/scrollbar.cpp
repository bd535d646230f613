// Scroll bars that never move on their own. A click or drag becomes a
// kMsgVScroll / kMsgHScroll request to the bar's parent; the bar then shows
// the position the program set (during a drag the thumb follows the pointer,
// and snaps back to the program's position when released).
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/gui.h"
#include "platform/window_widget.h"

namespace karven::platform {

namespace {

struct ActionCode {
    QAbstractSlider::SliderAction action;
    std::uint32_t code;
};

constexpr ActionCode kActionCodes[] = {
    {QAbstractSlider::SliderSingleStepSub, kScrollLineUp},
    {QAbstractSlider::SliderSingleStepAdd, kScrollLineDown},
    {QAbstractSlider::SliderPageStepSub, kScrollPageUp},
    {QAbstractSlider::SliderPageStepAdd, kScrollPageDown},
    {QAbstractSlider::SliderToMinimum, kScrollTop},
    {QAbstractSlider::SliderToMaximum, kScrollBottom},
};

class ScrollBar : public QScrollBar {
  public:
    ScrollBar(WindowHandle window, bool vertical, QWidget* parent)
        : QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent),
          window_(window),
          message_(vertical ? kMsgVScroll : kMsgHScroll) {
        // The thumb's value changes only when the program sets it.
        setTracking(false);
        // A click does not take the keyboard from the document.
        setFocusPolicy(Qt::NoFocus);
        setContextMenuPolicy(Qt::NoContextMenu);
        // No page size: the thumb keeps one size whatever the range.
        setPageStep(0);
        // Like a new bar of the window system: no range until the program sets one.
        setRange(0, 0);
        connect(this, &QAbstractSlider::actionTriggered, this,
                [this](int action) { onAction(static_cast<SliderAction>(action)); });
        connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) {
            if (!programSetting_) report(kScrollThumbTrack, position);
        });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            if (programSetting_) return;
            report(kScrollThumbPosition, sliderPosition());
            report(kScrollEnd, 0);
            restore();
        });
    }

    void setProgramRange(int minimum, int maximum) {
        programSetting_ = true;
        setRange(minimum, std::max(minimum, maximum));
        position_ = value();
        programSetting_ = false;
    }
    void setProgramPosition(int position) {
        programSetting_ = true;
        setValue(position);
        position_ = value();
        programSetting_ = false;
    }
    int programPosition() const { return position_; }
    int trackPosition() const { return trackPosition_; }

    void simulate(std::uint32_t request, int position) {
        for (const ActionCode& entry : kActionCodes) {
            if (entry.code == request) {
                triggerAction(entry.action);
                return;
            }
        }
        report(request, position);
        restore();
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        QScrollBar::mousePressEvent(event);
        // Arrows and trough report their end when the button goes up; the
        // thumb reports it with its release.
        stepping_ = event->button() == Qt::LeftButton && !isSliderDown();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QScrollBar::mouseReleaseEvent(event);
        if (stepping_ && event->button() == Qt::LeftButton) {
            stepping_ = false;
            report(kScrollEnd, 0);
        }
    }

    void wheelEvent(QWheelEvent* event) override {
        // One line request per notch of the wheel (at least one), towards
        // the user = down or right.
        const QPoint delta = event->angleDelta();
        const int amount = delta.y() != 0 ? delta.y() : delta.x();
        if (amount == 0) return;
        const int notches = std::max(1, std::abs(amount) / 120);
        for (int i = 0; i < notches; ++i) report(amount < 0 ? kScrollLineDown : kScrollLineUp, 0);
        report(kScrollEnd, 0);
        event->accept();
    }

  private:
    void onAction(SliderAction action) {
        if (programSetting_ || action == SliderNoAction) return;
        if (action == SliderMove) {
            // The thumb let go (sliderReleased has reported it): back to the program's place.
            restore();
            return;
        }
        for (const ActionCode& entry : kActionCodes) {
            if (entry.action == action) {
                report(entry.code, 0);
                break;
            }
        }
        restore();
    }

    // Back to the program's position (Qt applies the action's position after
    // this signal; setting it here cancels the move).
    void restore() {
        programSetting_ = true;
        setSliderPosition(position_);
        programSetting_ = false;
    }

    void report(std::uint32_t code, int position) {
        if (code == kScrollThumbTrack || code == kScrollThumbPosition) trackPosition_ = position;
        const std::uint32_t wParam = (code & 0xFFFF) | (static_cast<std::uint32_t>(position) << 16);
        sendMessage(parentOf(window_), message_, wParam, window_);
    }

    WindowHandle window_;
    std::uint32_t message_;
    int position_ = 0;
    int trackPosition_ = 0;
    bool programSetting_ = false;
    bool stepping_ = false;
};

ScrollBar* scrollBarOf(WindowHandle bar) {
    return dynamic_cast<ScrollBar*>(widgetOf(bar));
}

}  // namespace

QWidget* makeScrollBarWidget(WindowHandle window, const WindowParams& params, QWidget* parent) {
    return new ScrollBar(window, (params.style & kStyleVScroll) != 0, parent);
}

void setScrollRange(WindowHandle bar, int minimum, int maximum, bool) {
    if (ScrollBar* widget = scrollBarOf(bar)) widget->setProgramRange(minimum, maximum);
}

void setScrollPosition(WindowHandle bar, int position, bool) {
    if (ScrollBar* widget = scrollBarOf(bar)) widget->setProgramPosition(position);
}

int scrollPosition(WindowHandle bar) {
    const ScrollBar* widget = scrollBarOf(bar);
    return widget ? widget->programPosition() : 0;
}

int scrollTrackPosition(WindowHandle bar) {
    const ScrollBar* widget = scrollBarOf(bar);
    return widget ? widget->trackPosition() : 0;
}

Point scrollRange(WindowHandle bar) {
    const ScrollBar* widget = scrollBarOf(bar);
    return widget ? Point{widget->minimum(), widget->maximum()} : Point{};
}

void simulateScroll(WindowHandle bar, std::uint32_t request, int position) {
    if (ScrollBar* widget = scrollBarOf(bar)) widget->simulate(request, position);
}

}  // namespace karven::platform
