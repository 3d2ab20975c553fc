#include "QVBundleInfo.h"

// Both come from the build (Tandrel/Common/CMakeLists.txt).
QString QVBundleInfo::shortVersionString()
{
    return QStringLiteral(TANDREL_VERSION);
}

QString QVBundleInfo::bundleVersion()
{
    return QStringLiteral(TANDREL_BUILD_NUMBER);
}
