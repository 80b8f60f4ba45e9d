// Colour contrast as the Web Content Accessibility Guidelines measure it, and
// the link colour chosen from it.
#pragma once

#include <QColor>

// The ratio (L1 + 0.05) / (L2 + 0.05) of the lighter colour's relative
// luminance to the darker one's: 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& A, const QColor& B);

// The contrast that text needs against its background to read (level AA for
// normal text).
constexpr double ReadableContrast = 4.5;

// Plain blue where it reads on Background; on a dark background the least
// lightened blue that does.
QColor LinkColourOn(const QColor& Background);
