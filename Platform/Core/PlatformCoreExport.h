/*
 * Marks API symbols as exported when PLATFORMCORE_LIBRARY is defined, otherwise as imported.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(PLATFORMCORE_LIBRARY)
#  define PLATFORMCORE_EXPORT Q_DECL_EXPORT
#else
#  define PLATFORMCORE_EXPORT Q_DECL_IMPORT
#endif
