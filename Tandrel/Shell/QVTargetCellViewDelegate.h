#pragma once
// What a target row (QVTargetCellView) tells the owner of its list. Both calls are optional: an
// owner overrides the ones it handles and says so in respondsTo(); the row sends only those.
// Main thread.

class QVTargetCellView;

class QVTargetCellViewDelegate {
public:
    enum class Method { tabDidClose, targetSelectionDidChange };

    virtual ~QVTargetCellViewDelegate() = default;

    virtual bool respondsTo(Method) const { return false; }

    // The row's close button was pressed (the tab list).
    virtual void tabDidClose(QVTargetCellView *) {}
    // The row's on/off button was clicked (the source-image view's target list).
    virtual void targetSelectionDidChange() {}
};
