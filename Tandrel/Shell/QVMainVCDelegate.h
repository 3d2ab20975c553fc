#pragma once
// What the source-image view (QVMainVC) asks of its owner, the document window controller.

class QVMainVCDelegate {
public:
    virtual ~QVMainVCDelegate() = default;

    // Generate: show the target tabs for the targets in `targetMask` (bits 1 OS X, 2 iOS,
    // 4 Watch, 8 Web).
    virtual void showSplitter(unsigned targetMask) = 0;
};
