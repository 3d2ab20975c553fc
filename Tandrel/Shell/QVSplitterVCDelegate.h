#pragma once
// What the target tabs (QVSplitterVC) tell their owner, the document window controller.

class QVSplitterVCDelegate {
public:
    virtual ~QVSplitterVCDelegate() = default;

    // The tab list has become empty. Sent from inside the tabs' own close handling: the owner
    // must not destroy the tabs before this call has returned.
    virtual void lastTabDidClose() = 0;
};
