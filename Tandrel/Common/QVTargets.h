#pragma once
// The four targets an icon set is made for, in their fixed order (OS X, iOS, Watch, Web), and
// every way the application names one, as one row per target of one table: its tab
// identifier, its bit in the target mask, the tags of the commands that name it (the tab
// command's 0 to 3, Add Target's 101 to 104), the renderer module its panel loads, and the
// smallest square source its check accepts. The panel that hosts a target is made from the same
// index (QVPanelFactory, in the panels).
//
// Adding a target is a row here, its panel, its row view's pictures and its renderer.
//
// Threading: constant data; any thread.

#include <QString>

#include <array>

struct QVTarget {
    QString identifier;  // the tab's identifier and row title: "OS X Icons", ...
    unsigned mask;       // its bit in the target mask
    int tabTag;          // the tab command's tag (and the index in the fixed order)
    int addTag;          // the Add Target command's tag
    QString module;      // the renderer module its panel loads ("QVDesktopRenderer": QVDesktopRenderer.so)
    int minimumSide;     // the smallest square source, in pixels, the check lets through
};

class QVTargets {
public:
    // Indices in the fixed order.
    enum Index { Mac, iOS, Watch, Web, Count };

    // Target-mask bits, in the targets' fixed order.
    enum Mask : unsigned { MacMask = 1, iOSMask = 2, WatchMask = 4, WebMask = 8, AllMask = 15 };

    // Add Target's tag that switches every target on.
    static constexpr int kAddAllTag = 100;

    // Every target, by Index.
    static const std::array<QVTarget, Count> &all();
    static const QVTarget &target(Index index) { return all()[size_t(index)]; }

    static inline const QString kMac = QStringLiteral("OS X Icons");
    static inline const QString kiOS = QStringLiteral("iOS Icons");
    static inline const QString kWatch = QStringLiteral("Watch Icons");
    static inline const QString kWeb = QStringLiteral("Web Icons");

    // Index 0 to 3 in the fixed order (OS X, iOS, Watch, Web): the tab command's tag. An empty
    // string for any other index.
    static QString identifierForIndex(int index);
    // The index of an identifier, -1 for anything else.
    static int indexOfIdentifier(const QString &identifier);
    // The mask bit of index 0 to 3, 0 for any other index.
    static unsigned maskForIndex(int index);
    // The index of an Add Target tag (101 to 104), -1 for any other tag.
    static int indexOfAddTag(int tag);
    // The largest minimum side among the targets of `mask`; 1024 for an empty mask.
    static int requiredSideFor(unsigned mask);

private:
    QVTargets() = delete;
};
