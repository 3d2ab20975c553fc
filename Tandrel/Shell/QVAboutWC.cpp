/*
 * Builds the about window from its form and fills it once, during construction. The constructor
 * makes the window, lays the form out in it and then calls awakeFromNib(), which fixes the size,
 * adds the close button, sets the texts and spaces the letters. The accessors return pointers to
 * objects this controller keeps alive.
 */
#include "QVAboutWC.h"

#include "ui_QVAbout.h"

#include "QVAuxiliaryWindow.h"
#include "QVBundleInfo.h"

#include "Appearance.h"
#include "Strings.h"

#include <QLabel>

namespace {

QString infoString(const char *key)
{
    return platform::localizedString("InfoPlist", QLatin1String(key));
}

// font() gives a constant reference that is copied here, so the changed copy has to be set back.
// Absolute spacing adds the same number of pixels at any font size.
void setKern(QLabel *label, qreal kern)
{
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    label->setFont(font);
}

} // namespace

QVAboutWC::QVAboutWC(QObject *parent)
    : QVWindowController(parent)
    , m_window(std::make_unique<QVAuxiliaryWindow>(QStringLiteral("AboutWindow"), platform::kAppearanceVibrantDark))
    , m_ui(std::make_unique<Ui::QVAbout>())
{
    // Must precede awakeFromNib(), which reads the window's size and the labels created here.
    m_ui->setupUi(m_window.get());
    awakeFromNib();
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them.
QVAboutWC::~QVAboutWC() = default;

QWidget *QVAboutWC::window() const { return m_window.get(); }
QWidget *QVAboutWC::generalControlsView() const { return m_ui->generalControlsView; }
QLabel *QVAboutWC::madeItLabel() const { return m_ui->madeItLabel; }
QLabel *QVAboutWC::appNamelabel() const { return m_ui->appNamelabel; }
QLabel *QVAboutWC::madeLabel() const { return m_ui->madeLabel; }
QLabel *QVAboutWC::ingeneringLabel() const { return m_ui->ingeneringLabel; }
QLabel *QVAboutWC::appVersionLabel() const { return m_ui->appVersionLabel; }
QLabel *QVAboutWC::reservedLabel() const { return m_ui->reservedLabel; }

void QVAboutWC::awakeFromNib()
{
    // Minimum and maximum size both become the current size, so the user cannot resize the window.
    m_window->setFixedSize(m_window->size());
    m_closeWindowButton = m_window->addWindowButton(QVAuxiliaryWindow::Button::Close, QStringLiteral("groupAbout"),
                                                    QRect(8, 12, 12, 12), m_ui->generalControlsView);

    m_ui->madeItLabel->setText(infoString("Made In"));
    m_ui->appNamelabel->setText(infoString("App Name"));
    m_ui->reservedLabel->setText(infoString("Reserved"));
    m_ui->appVersionLabel->setText(platform::formatString(
        infoString("Version"), {QVBundleInfo::shortVersionString(), QVBundleInfo::bundleVersion()}));

    for (QLabel *label : {m_ui->madeItLabel, m_ui->appNamelabel, m_ui->madeLabel, m_ui->ingeneringLabel,
                          m_ui->reservedLabel, m_ui->appVersionLabel})
        setKern(label, 1);
}
