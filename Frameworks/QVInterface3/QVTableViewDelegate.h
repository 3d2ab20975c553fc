#pragma once
// What a QVTableViewWithEmptyHolder asks its delegate. The call is optional: a delegate
// overrides it and says so in respondsTo(); a table whose delegate does not answer (or that has
// none) takes the missing answer as no. Main thread, synchronously from the table's mouse
// handling.

class QVTableViewWithEmptyHolder;

class QVTableViewDelegate {
public:
    enum class Method { shouldSelectRow };

    virtual ~QVTableViewDelegate() = default;

    virtual bool respondsTo(Method) const { return false; }

    // Whether a click in toggle-selection mode may change `row`.
    virtual bool shouldSelectRow(QVTableViewWithEmptyHolder *, int) { return false; }
};
