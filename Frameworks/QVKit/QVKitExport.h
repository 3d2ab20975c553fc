/*
 * Exports marked symbols when QVKIT_LIBRARY is defined and imports them otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(QVKIT_LIBRARY)
#  define QVKIT_EXPORT Q_DECL_EXPORT
#else
#  define QVKIT_EXPORT Q_DECL_IMPORT
#endif
