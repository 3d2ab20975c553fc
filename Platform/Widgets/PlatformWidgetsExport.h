/*
 * Exports the marked symbols while the library builds, imports them elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(PLATFORMWIDGETS_LIBRARY)
#  define PLATFORMWIDGETS_EXPORT Q_DECL_EXPORT
#else
#  define PLATFORMWIDGETS_EXPORT Q_DECL_IMPORT
#endif
