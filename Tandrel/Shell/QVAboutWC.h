#pragma once
// QVAboutWC controls the about window: the application's name, its version and build, two credit
// lines, the country-of-origin line and the rights line, in the dark look with a close button of
// its own. The texts come from the strings table "InfoPlist" (a missing entry shows its key):
// "App Name", "Made In", "Reserved", and "Version", a format whose two placeholders take the
// short version and the build number in that order; the credit lines are the form's. Every line
// is spaced by one pixel between letters.
//
// Life: made once by the application delegate's About command and kept; its texts are set once,
// when the window is made. Closing the window only hides it.
//
// Threading: main thread only.

#include "QVWindowController.h"

#include <memory>

class QLabel;
class QVAuxiliaryWindow;
class QVWindowButton;
class QWidget;

namespace Ui {
class QVAbout;
}

class QVAboutWC : public QVWindowController {
    Q_OBJECT

public:
    explicit QVAboutWC(QObject *parent = nullptr);
    ~QVAboutWC() override;

    QWidget *window() const override;

    // Outlets.
    QWidget *generalControlsView() const;
    QVWindowButton *closeWindowButton() const { return m_closeWindowButton; }
    QLabel *madeItLabel() const;
    QLabel *appNamelabel() const;
    QLabel *madeLabel() const;
    QLabel *ingeneringLabel() const;
    QLabel *appVersionLabel() const;
    QLabel *reservedLabel() const;

private:
    void awakeFromNib();

    std::unique_ptr<QVAuxiliaryWindow> m_window;
    std::unique_ptr<Ui::QVAbout> m_ui;
    QVWindowButton *m_closeWindowButton = nullptr;
};
