#pragma once
// The document window asks its delegate before every close.

class QVDocumentWindowDelegate {
public:
    virtual ~QVDocumentWindowDelegate() = default;

    // True when the window may close now; false keeps it open (the delegate may have done
    // something else instead, such as closing a tab).
    virtual bool documentWindowShouldClose() = 0;
};
