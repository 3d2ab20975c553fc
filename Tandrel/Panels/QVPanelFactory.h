#pragma once
// QVPanelFactory: makes the panel of a target, for the target tabs. The panels are listed by
// QVTargets' index, so the targets table and this list are the two places a new target adds a
// row to on the application's side.
//
// Threading: main thread. Ownership: the caller owns the new panel.

#include "QVTargets.h"

class QVPanelVC;

class QVPanelFactory {
public:
    // A new panel for `index`, without a parent; null for an index out of range.
    static QVPanelVC *make(int index);

private:
    QVPanelFactory() = delete;
};
