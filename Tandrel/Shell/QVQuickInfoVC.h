#pragma once
// QVQuickInfoVC is the content of the source-image view's supported-files pop-up: the kinds of
// file an image can come from. Entirely its form (QVQuickInfo.ui).
//
// Ownership: a widget; the source-image view keeps it and lends it to each pop-up it opens.
// Main thread only.

#include <QWidget>

class QVQuickInfoVC : public QWidget {
    Q_OBJECT

public:
    explicit QVQuickInfoVC(QWidget *parent = nullptr);
    ~QVQuickInfoVC() override;
};
