#pragma once
// Fonts by the names the interface uses. "HelveticaNeue" and "HelveticaNeue-Light" are not free
// fonts; the application ships a free sans in their place, and fontNamed() hands it out under
// those names. Sizes are pixel sizes: one point of a form is one device-independent pixel.
//
// Threading: main thread (QFontDatabase).

#include "PlatformWidgetsExport.h"

#include <QFont>
#include <QString>

namespace platform {

// The font `name` at `pixelSize`. A name that is neither shipped nor installed gives the
// application's default font at that size.
PLATFORMWIDGETS_EXPORT QFont fontNamed(const QString &name, qreal pixelSize);

// `font` made to draw every character as it is: without the contextual alternates and
// ligatures a font may apply to Latin text (the shipped sans turns the "x" of "900x500" into a
// multiplication sign). For file names and other text that must read exactly as it is stored.
PLATFORMWIDGETS_EXPORT QFont literalFont(QFont font);

} // namespace platform
