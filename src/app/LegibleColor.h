#pragma once

#include <QColor>

// Text colours kept readable on a given background, such as the selection band under a
// server name's colour codes. Contrast is the WCAG ratio of relative luminances, 1 to 21.
namespace LegibleColor {

inline constexpr double MinimumContrast = 4.5;

double contrast(const QColor& first, const QColor& second);
// The colour itself when it reads well enough on the background; otherwise the colour
// mixed toward white (on a dark background) or black (on a light one) just far enough,
// so its hue still shows.
QColor on(const QColor& background, const QColor& text, double minimum = MinimumContrast);

}
