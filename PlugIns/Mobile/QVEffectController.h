#pragma once
// QVEffectController: finds the iOS renderer's effect images, the masks "Mask/Mask_<width>" and
// the shines "Glass/Glass_<width>" among the plug-in's resources. The renderer makes one and
// keeps it for the effects of the iOS panel; it ships none of those images today, so both
// answer a null image.
//
// Threading: no state; any thread.

#include "Image.h"

#include <QSizeF>

class QVEffectController {
public:
    // The image for `size`'s width (no decimals), or a null image when there is none.
    platform::Image loadMaskForSize(const QSizeF &size) const;
    platform::Image loadShineForSize(const QSizeF &size) const;
};
