// Relative luminance, contrast ratio and the link colour.
#include "Contrast.hpp"

#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

} // namespace

double ContrastRatio(const QColor& A, const QColor& B) {
    const double a = Luminance(A);
    const double b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor LinkColourOn(const QColor& Background) {
    const QColor blue(0, 0, 255);
    if (ContrastRatio(blue, Background) >= ReadableContrast) return blue;
    // Blue mixed with white in steps of 1/64 until it reads. On a mid-grey
    // background that no blue reaches, the one that comes closest.
    QColor best = blue;
    for (int step = 1; step <= 64; ++step) {
        const int grey = (255 * step) / 64;
        const QColor lighter(grey, grey, 255);
        if (ContrastRatio(lighter, Background) >= ReadableContrast) return lighter;
        if (ContrastRatio(lighter, Background) > ContrastRatio(best, Background)) best = lighter;
    }
    return best;
}
