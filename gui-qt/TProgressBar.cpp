/*
 * Draws a segmented progress bar from the range and value that the model pushes in through
 * ShowProgress. QProgressBar only stores these numbers; paintEvent replaces its drawing and works
 * out the blocks afresh each time.
 */
#include "gui-qt/TProgressBar.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <qdrawutil.h>

namespace {
constexpr int kFrameWidth = 1;
constexpr int kBlockInset = 2; // frame and one pixel of space
constexpr int kBlockGap = 2;
} // namespace

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setOrientation(Qt::Horizontal);
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    m_model.SetView(this);
}

void TProgressBar::ShowProgress(int min, int max, int position) {
    // The range goes first, since setValue ignores a value outside the current range.
    setRange(min, max);
    setValue(position);
}

void TProgressBar::ShowBar(bool visible) {
    setVisible(visible);
}

void TProgressBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, kFrameWidth);
    const QRect inside = rect().adjusted(kBlockInset, kBlockInset, -kBlockInset, -kBlockInset);
    // Wide arithmetic, as the span of two ints and the product below can overflow an int.
    const long long span = static_cast<long long>(maximum()) - minimum();
    if (inside.isEmpty() || span <= 0) {
        return;
    }
    const int filled =
        static_cast<int>((static_cast<long long>(value()) - minimum()) * inside.width() / span);
    const int blockWidth = std::max(1, (height() - 2 * kFrameWidth) * 2 / 3);
    const QBrush& block = palette().brush(QPalette::Highlight);
    // At 50 of 0 to 100, a bar of 459 by 11 has 227 of 455 pixels filled: blocks 6 wide start
    // every 8 pixels, and the last is cut to 3. A value at or below the minimum draws none.
    for (int x = inside.left(); x < inside.left() + filled; x += blockWidth + kBlockGap) {
        const int width = std::min(blockWidth, inside.left() + filled - x);
        painter.fillRect(x, inside.top(), width, inside.height(), block);
    }
}
