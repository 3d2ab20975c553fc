/*
 * Both functions return a null string.
 */
#include "QVServiceFunctions.h"

QString QVServiceFunctions::defaultExportSound()
{
    return QString();
}

QString QVServiceFunctions::UUID()
{
    return QString();
}
