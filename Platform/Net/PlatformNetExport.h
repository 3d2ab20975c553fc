/*
 * Exports marked classes when building the library, imports them elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(PLATFORMNET_LIBRARY)
#  define PLATFORMNET_EXPORT Q_DECL_EXPORT
#else
#  define PLATFORMNET_EXPORT Q_DECL_IMPORT
#endif
