/*
 * Adds to a plain widget only a constant answer, true.
 */
#include "QVMainInfoView.h"

QVMainInfoView::QVMainInfoView(QWidget *parent) : QWidget(parent) {}
QVMainInfoView::~QVMainInfoView() = default;

bool QVMainInfoView::allowsVibrancy() const
{
    return true;
}
