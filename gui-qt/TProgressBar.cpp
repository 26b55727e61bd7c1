#include "gui-qt/TProgressBar.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <qdrawutil.h>
#include <stdexcept>
#include <string>

namespace {
constexpr const char* kClassName = "TProgressBar";
constexpr const char* kPropertyOutOfRange = "%s property out of range";
constexpr int kFrameWidth = 1;
constexpr int kBlockInset = 2; // frame and one pixel of space
constexpr int kBlockGap = 2;

constexpr int kDesignedMin = 0;
constexpr int kDesignedMax = 100;

std::string PropertyOutOfRangeMessage() {
    std::string message = kPropertyOutOfRange;
    message.replace(message.find("%s"), 2, kClassName);
    return message;
}
} // namespace

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setOrientation(Qt::Horizontal);
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    setRange(kDesignedMin, kDesignedMax);
    setValue(kDesignedMin);
}

void TProgressBar::SetMin(int min) {
    SetParams(min, maximum());
}

void TProgressBar::SetMax(int max) {
    SetParams(minimum(), max);
}

void TProgressBar::SetPosition(int position) {
    setValue(std::clamp(position, minimum(), maximum()));
}

void TProgressBar::SetParams(int min, int max) {
    if (max < min) {
        throw std::runtime_error(PropertyOutOfRangeMessage());
    }
    const int position = std::clamp(value(), min, max);
    setRange(min, max);
    setValue(position);
}

void TProgressBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, kFrameWidth);
    const QRect inside = rect().adjusted(kBlockInset, kBlockInset, -kBlockInset, -kBlockInset);
    const long long span = static_cast<long long>(maximum()) - minimum();
    if (inside.isEmpty() || span <= 0) {
        return;
    }
    const int filled =
        static_cast<int>((static_cast<long long>(value()) - minimum()) * inside.width() / span);
    const int blockWidth = std::max(1, (height() - 2 * kFrameWidth) * 2 / 3);
    const QBrush& block = palette().brush(QPalette::Highlight);
    for (int x = inside.left(); x < inside.left() + filled; x += blockWidth + kBlockGap) {
        const int width = std::min(blockWidth, inside.left() + filled - x);
        painter.fillRect(x, inside.top(), width, inside.height(), block);
    }
}
