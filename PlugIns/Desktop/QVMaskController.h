#pragma once
// QVMaskController: finds the macOS renderer's mask images among its resources. A corner mask
// (code 1 to 1000) exists once per pixel size in the folder named by its code ("12/Mask512");
// a shape mask (code above 1000) is one image for every size ("Mask/Mask3" for code 1003),
// which the mask function stretches over the image. Masks are grey: black keeps, white cuts.
//
// No state; any thread.

#include "Image.h"

#include <QSizeF>
#include <QString>

class QVMaskController {
public:
    // The mask for an image of `size` pixels under `code`, or a null image when the plug-in
    // has no such mask (or the code is 0 or negative).
    platform::Image loadMaskForSize(const QSizeF &size, int code) const;

    // The resource path that loadMaskForSize reads.
    static QString maskResourcePath(const QSizeF &size, int code);
};
