/*
 * Picks the export attribute while QVTRANSITIONS_LIBRARY is defined, otherwise import.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(QVTRANSITIONS_LIBRARY)
#  define QVTRANSITIONS_EXPORT Q_DECL_EXPORT
#else
#  define QVTRANSITIONS_EXPORT Q_DECL_IMPORT
#endif
