/*
 * A horizontal progress bar without text that keeps its position within its limits; a change to
 * either limit goes through SetParams.
 */
#include "app/TProgressBar.h"

#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace {
constexpr char kClassName[] = "TProgressBar";
constexpr char kPropertyOutOfRange[] = "%s property out of range";
// Qt's classic style draws the bar in separate blocks.
constexpr char kSegmentedStyle[] = "Windows";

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
    if (QStyle* segmented = QStyleFactory::create(QString::fromUtf8(kSegmentedStyle))) {
        // setStyle does not take ownership, so the bar becomes the style's parent and deletes it.
        segmented->setParent(this);
        setStyle(segmented);
    }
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
    // Checked before any change, so a refused call leaves the bar as it was. Going from 0..100 to
    // 200..300 needs SetMax first.
    if (max < min) {
        throw std::runtime_error(PropertyOutOfRangeMessage());
    }
    // Taken before setRange, which resets a value outside the new range: at 80, SetMax(50) gives
    // 50.
    const int position = std::clamp(value(), min, max);
    setRange(min, max);
    setValue(position);
}
