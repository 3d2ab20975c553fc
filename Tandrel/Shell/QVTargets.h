#pragma once
// The four targets an icon set is made for: their tab identifiers, their bits in the target mask,
// and the menu tags that name them (the tab command's 0 to 3; Add Target's 101 to 104).

#include <QString>

class QVTargets {
public:
    static inline const QString kMac = QStringLiteral("OS X Icons");
    static inline const QString kiOS = QStringLiteral("iOS Icons");
    static inline const QString kWatch = QStringLiteral("Watch Icons");
    static inline const QString kWeb = QStringLiteral("Web Icons");

    // Target-mask bits, in the targets' fixed order.
    enum Mask : unsigned { MacMask = 1, iOSMask = 2, WatchMask = 4, WebMask = 8, AllMask = 15 };

    // Index 0 to 3 in the fixed order (OS X, iOS, Watch, Web): the tab command's tag. An empty
    // string for any other index.
    static QString identifierForIndex(int index);
    // The index of an identifier, -1 for anything else.
    static int indexOfIdentifier(const QString &identifier);
    // The mask bit of index 0 to 3, 0 for any other index.
    static unsigned maskForIndex(int index);

private:
    QVTargets() = delete;
};
