#pragma once
// QVBundleInfo: the application's own version, as its information dictionary would hold it: the
// short version ("1.0.0", the project's version) and the build number, both fixed by the build.
// The About window shows them, the Help window asks for the page of its version.
//
// Threading: constant data; any thread.

#include <QString>

class QVBundleInfo {
public:
    // The version users see ("CFBundleShortVersionString").
    static QString shortVersionString();
    // The build number ("CFBundleVersion").
    static QString bundleVersion();

private:
    QVBundleInfo() = delete;
};
