/*
 * Fills a plain widget from its generated form and adds no behaviour.
 */
#include "QVQuickInfoVC.h"

#include "ui_QVQuickInfo.h"

QVQuickInfoVC::QVQuickInfoVC(QWidget *parent)
    : QWidget(parent)
{
    // The form object can be local: setupUi() parents the widgets it makes to this one, which
    // deletes them.
    Ui::QVQuickInfo ui;
    ui.setupUi(this);
}

QVQuickInfoVC::~QVQuickInfoVC() = default;
