#pragma once
// QVGeneralImage is the record of the loaded source image: the tool image the target panels work
// from (at most 1024 pixels on its longer side) and the two drop-zone previews, one for screens
// of scale 1 and one for high-density screens. The source-image view makes a new record at every
// intake and every clear; an empty record has no tool image and the empty drop-zone picture
// ("MainDZ") as both previews.
//
// A plain value; main thread only (the empty record loads a picture).

#include "Image.h"

class QVGeneralImage {
public:
    QVGeneralImage() = default;

    // No tool image; "MainDZ" (null while the application has no such picture) as both previews.
    static QVGeneralImage emptyRecord();

    platform::Image toolImage() const { return m_toolImage; }
    void setToolImage(const platform::Image &image) { m_toolImage = image; }
    platform::Image interfaceImage() const { return m_interfaceImage; }
    void setInterfaceImage(const platform::Image &image) { m_interfaceImage = image; }
    platform::Image hiresInterfaceImage() const { return m_hiresInterfaceImage; }
    void setHiresInterfaceImage(const platform::Image &image) { m_hiresInterfaceImage = image; }

private:
    platform::Image m_toolImage;
    platform::Image m_interfaceImage;
    platform::Image m_hiresInterfaceImage;
};
