#pragma once
// What a passcode cell tells its owner: a digit was typed into it. Main thread, from the cell's
// key handling.

#include <QString>

class QVPasscodeCellView;

class QVPasscodeCellViewDelegate {
public:
    virtual ~QVPasscodeCellViewDelegate() = default;
    virtual void passcodeCell(QVPasscodeCellView *cell, const QString &text) = 0;
};
