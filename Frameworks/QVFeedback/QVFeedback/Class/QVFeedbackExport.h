/*
 * Makes QVFEEDBACK_EXPORT export symbols when QVFEEDBACK_LIBRARY is defined, and import them
 * otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(QVFEEDBACK_LIBRARY)
#  define QVFEEDBACK_EXPORT Q_DECL_EXPORT
#else
#  define QVFEEDBACK_EXPORT Q_DECL_IMPORT
#endif
