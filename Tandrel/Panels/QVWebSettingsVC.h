#pragma once
// QVWebSettingsVC: the content of the web panel's settings popover: a two-way choice between
// exporting as images (tag 0) and as a base (tag 1). The choice is shown and remembered for the
// life of the panel ("0" or "1"); no export reads it yet.
//
// Threading: main thread. Ownership: the web panel's; it outlives every popover showing it.

#include <QList>
#include <QString>
#include <QWidget>

class QVImageButton;

class QVWebSettingsVC : public QWidget {
    Q_OBJECT

public:
    explicit QVWebSettingsVC(QWidget *parent = nullptr);
    ~QVWebSettingsVC() override;

    QVImageButton *exportAsImageButton() const { return m_exportAsImageButton; }
    QVImageButton *exportAsBaseButton() const { return m_exportAsBaseButton; }

    // The action of both option buttons: the sender's tag becomes the choice.
    void changeWebVersionTypeControl(QVImageButton *sender);
    // Button n on, the other off; the choice becomes n (unknown n: every button off, choice kept).
    void webVersionStateOn(int n);
    // The choice as a decimal string.
    QString webVersionTypeSelected() const { return m_currentWebVersionTypeControlSelection; }
    void toggleImageExport() {}
    void toggleBaseExport() {}

private:
    QVImageButton *m_exportAsImageButton = nullptr;
    QVImageButton *m_exportAsBaseButton = nullptr;
    QList<QVImageButton *> m_webVersionList;
    QString m_currentWebVersionTypeControlSelection;
};
