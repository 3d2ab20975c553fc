/*
 * Exports the framework's symbols while the library itself is built and imports them for its
 * users.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(QVINTERFACE3_LIBRARY)
#  define QVINTERFACE3_EXPORT Q_DECL_EXPORT
#else
#  define QVINTERFACE3_EXPORT Q_DECL_IMPORT
#endif
