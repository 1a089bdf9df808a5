/*
 * Computes relative luminance and the contrast ratio between two colours and, for text that falls
 * short of the minimum, mixes the text toward white or black in 5% steps until the ratio is
 * reached.
 */
#include "app/LegibleColor.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    // Turns a 0–1 sRGB channel into linear light: a straight line near black, a 2.4 power curve
    // above it.
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color)
{
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const auto channel = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
        float(channel(from.blueF(), to.blueF())), from.alphaF());
}

}

double LegibleColor::contrast(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The 0.05 terms keep the ratio finite on black: white on black gives (1 + 0.05) / (0 + 0.05)
    // = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor LegibleColor::on(const QColor& background, const QColor& text, double minimum)
{
    if (contrast(background, text) >= minimum)
        return text;
    const QColor target = luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    constexpr int Steps = 20;
    // Shares 0.05 up to 0.95 of the way to the target; if none reaches the minimum, the pure
    // target is returned.
    for (int step = 1; step < Steps; ++step) {
        const QColor candidate = mixed(text, target, double(step) / Steps);
        if (contrast(background, candidate) >= minimum)
            return candidate;
    }
    return target;
}
