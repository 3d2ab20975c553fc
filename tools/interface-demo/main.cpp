// A demonstration window of the interface controls: a frameless dark window that moves by its
// background, with close, minimise and zoom window buttons of one group (their rollover shows
// on all three together), a styled button that shows an alert, etched separators and a striped
// progress indicator that a second button starts and stops. Below them a workspace card with
// rounded top corners (a press on it moves the window too) holds the underlined text field and
// the static slider. On the right, over a sidebar background behind an edge line: a file list in
// a separator scroll view (click rows to toggle their check marks, Remove fades the checked rows
// out, the placeholder shows once the list is empty, Add brings rows back), a short list with
// circle marks, and the audio slider, which drives the level bar and the line progress bar; a
// textured strip at the bottom.
//
//   interface-demo                      opens the window
//   interface-demo --screenshot FILE    draws the window once into FILE (PNG) and quits
//   interface-demo --alert-screenshot FILE   the same with the alert
#include "QVAlert.h"
#include "QVAudioSlider.h"
#include "QVButton.h"
#include "QVCheckMarkTableRowView.h"
#include "QVCircleMarkTableRowView.h"
#include "QVHLView.h"
#include "QVLevelIndex.h"
#include "QVLineProgressView.h"
#include "QVLineView.h"
#include "QVProgressIndicator.h"
#include "QVRegularLineView.h"
#include "QVSidebarBackground.h"
#include "QVSlider.h"
#include "QVTableSeparatorScrollView.h"
#include "QVTableViewWithEmptyHolder.h"
#include "QVTextField.h"
#include "QVTexturedBackground.h"
#include "QVWindowButton.h"
#include "QVWorkspaceView.h"

#include "BackgroundWindowMover.h"
#include "Resources.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// An image of the main bundle at the screen's density, at its logical size.
QPixmap bundleImage(const QString &name, qreal ratio)
{
    if (ratio > 1.0) {
        QPixmap dense(platform::resourcePath(platform::kMainBundlePrefix, name + QStringLiteral("@2x.png")));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    return QPixmap(platform::resourcePath(platform::kMainBundlePrefix, name + QStringLiteral(".png")));
}

QVWindowButton *windowButton(QWidget *window, const QString &kind, int x,
                             QVWindowButton::WindowAction action)
{
    const qreal ratio = window->screen() ? window->screen()->devicePixelRatio() : 1.0;
    auto *button = QVWindowButton::windowButtonWithSize(QSize(12, 12), QStringLiteral("groupDemo"), window);
    button->move(x, 12);
    const QString look = QStringLiteral("SingleForDark");
    button->setActiveImage(bundleImage(kind + QStringLiteral("Default") + look, ratio));
    button->setActiveNotKeyWindowImage(bundleImage(QStringLiteral("InactiveDefault") + look, ratio));
    button->setInactiveImage(bundleImage(QStringLiteral("DisabledDefault") + look, ratio));
    button->setRolloverImage(bundleImage(kind + QStringLiteral("Hover") + look, ratio));
    button->setPressedImage(bundleImage(kind + QStringLiteral("Pressed") + look, ratio));
    button->setWindowAction(action);
    return button;
}

// The slider shows its value and hands it, as a share of its range, to the two bars.
class SliderReport : public QVAudioSliderDelegate {
public:
    SliderReport(QLabel *label, QVLevelIndex *level, QVLineProgressView *line)
        : m_label(label), m_level(level), m_line(line)
    {
    }
    bool respondsTo(Method) const override { return true; }
    void progressValueWillChange(QVAudioSlider *slider) override { show(slider, "grabbed"); }
    void progressValueIsChange(QVAudioSlider *slider) override { show(slider, "dragging"); }
    void progressValueDidChange(QVAudioSlider *slider) override { show(slider, "released"); }

    void show(QVAudioSlider *slider, const char *what)
    {
        const double share = slider->maxValue() > 0 ? slider->doubleValue() / slider->maxValue() : 0;
        m_label->setText(QStringLiteral("%1 %2").arg(qRound(slider->doubleValue())).arg(QLatin1String(what)));
        m_level->setDoubleValue(share * m_level->maxValue());
        m_line->setDoubleValue(float(share));
        m_line->update();
    }

private:
    QLabel *m_label;
    QVLevelIndex *m_level;
    QVLineProgressView *m_line;
};

// Every row may be checked.
class AnyRow : public QVTableViewDelegate {
public:
    bool respondsTo(Method) const override { return true; }
    bool shouldSelectRow(QVTableViewWithEmptyHolder *, int) override { return true; }
};

QVTableViewWithEmptyHolder *plainTable(QWidget *parent, QAbstractItemModel *model, int rowHeight)
{
    auto *table = new QVTableViewWithEmptyHolder(parent);
    table->setModel(model);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Light text straight on the dark window.
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor(0xf2, 0xf2, 0xf2));
    table->setPalette(palette);
    table->viewport()->setAutoFillBackground(false);
    return table;
}

void fillFiles(QStandardItemModel *files)
{
    for (const char *name : {"icon_16x16.png", "icon_32x32.png", "icon_128x128.png",
                             "icon_256x256.png", "icon_512x512.png", "icon_512x512@2x.png"})
        files->appendRow(new QStandardItem(QString::fromLatin1(name)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int shot = args.indexOf(QStringLiteral("--screenshot"));
    const int alertShot = args.indexOf(QStringLiteral("--alert-screenshot"));
    if (shot < 0)
        shot = alertShot;
    if (shot >= 0 && shot + 1 >= args.size()) {
        std::fprintf(stderr, "usage: interface-demo [--screenshot FILE | --alert-screenshot FILE]\n");
        return 2;
    }

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setObjectName(QStringLiteral("DemoWindow"));
    window.setProperty("appearance", QStringLiteral("vibrantDark"));
    window.resize(740, 430);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2d));
    palette.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf2));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    platform::BackgroundWindowMover::install(&window);

    windowButton(&window, QStringLiteral("Close"), 8, QVWindowButton::WindowAction::PerformClose);
    windowButton(&window, QStringLiteral("Min"), 28, QVWindowButton::WindowAction::PerformMiniaturize);
    windowButton(&window, QStringLiteral("Zoom"), 48, QVWindowButton::WindowAction::PerformZoom);

    auto *result = new QLabel(QStringLiteral("Drag the background to move the window."), &window);
    result->setGeometry(20, 44, 320, 20);

    auto *show = new QVButton(&window);
    show->setTitle(QStringLiteral("Show alert"));
    show->setBorder(true);
    show->setGeometry(20, 100, 125, 26);
    QObject::connect(show, &QVButton::triggered, &window, [result] {
        QVAlert::showAlertWithTitle(
            QStringLiteral("Do you like the window buttons?"),
            QStringLiteral("While this alert is up the window buttons are disabled."),
            {QStringLiteral("Yes"), QStringLiteral("Not yet")}, true,
            [result](int code, bool checkBoxOn) {
                result->setText(QStringLiteral("Alert ended with code %1, check box %2")
                                    .arg(code)
                                    .arg(checkBoxOn ? QStringLiteral("on") : QStringLiteral("off")));
            });
    });

    // A separator under the title row in the window's own colour (dark-gray here), and a tapering
    // one above the progress row.
    auto *titleLine = new QVHLView(&window);
    titleLine->setGeometry(0, 30, 360, 2);
    auto *progressLine = new QVHLView(&window);
    progressLine->setType(QStringLiteral("tapering"));
    progressLine->setColor(QStringLiteral("vibrant"));
    progressLine->setGeometry(20, 138, 320, 2);

    auto *progress = new QVProgressIndicator(&window);
    progress->setGeometry(160, 160, 180, 12);
    progress->setMaxValue(100);
    progress->startAnimation();
    auto *stripes = new QVButton(&window);
    stripes->setTitle(QStringLiteral("Stop stripes"));
    stripes->setBorder(true);
    stripes->setGeometry(20, 153, 125, 26);
    QObject::connect(stripes, &QVButton::triggered, &window, [progress, stripes] {
        if (progress->isAnimating()) {
            progress->stopAnimation();
            progress->setDoubleValue(40);
            stripes->setTitle(QStringLiteral("Start stripes"));
        } else {
            progress->startAnimation();
            stripes->setTitle(QStringLiteral("Stop stripes"));
        }
    });

    // A workspace card: rounded upper corners, a border, and a press on it moves the window.
    auto *card = new QVWorkspaceView(&window);
    card->setGeometry(20, 200, 320, 210);
    card->setBackgroundColor(QColor(0x38, 0x38, 0x3c));
    card->setCornerPosition(QVWorkspaceView::UpperLeft | QVWorkspaceView::UpperRight);
    card->setCornerRadius(10);
    card->setBorderLineWidth(2);
    card->setBorderColor(QColor(0x60, 0x60, 0x66));
    card->setIsCanMove(true);
    auto *field = new QVTextField(card);
    field->setPlaceholderText(QStringLiteral("Name of the icon set"));
    field->setGeometry(16, 20, 288, 26);
    QPalette fieldPalette = field->palette();
    fieldPalette.setColor(QPalette::Text, QColor(0xf2, 0xf2, 0xf2));
    field->setPalette(fieldPalette);
    auto *sliderPicture = new QVSlider(card);
    sliderPicture->setGeometry(16, 66, 140, 24);
    sliderPicture->setAccessibleName(QStringLiteral("Slider picture"));
    auto *cardNote = new QLabel(QStringLiteral("A slider picture; drag the card to move."), card);
    cardNote->setGeometry(16, 100, 290, 20);
    auto *textured = new QVTexturedBackground(card);
    textured->setGeometry(2, 140, 316, 68);
    auto *texturedNote = new QLabel(QStringLiteral("Textured background"), textured);
    texturedNote->setGeometry(14, 24, 200, 20);

    // The right-hand column over a sidebar background, behind an edge line.
    auto *sidebar = new QVSidebarBackground(&window);
    sidebar->setGeometry(370, 0, 370, 430);
    auto *edge = new QVLineView(&window);
    edge->setGeometry(369, 0, 1, 430);
    edge->setPosition(QStringLiteral("left"));
    edge->setIsAppearance(true);

    auto *filesTitle = new QLabel(QStringLiteral("Files (click to check, Remove takes the checked)"), sidebar);
    filesTitle->setGeometry(20, 12, 330, 20);
    auto *files = new QStandardItemModel(&window);
    fillFiles(files);
    auto *scroll = new QVTableSeparatorScrollView(sidebar);
    scroll->setGeometry(20, 36, 330, 150);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *fileTable = plainTable(nullptr, files, 24);
    fileTable->setAccessibleName(QStringLiteral("Files"));
    scroll->setWidget(fileTable);
    fileTable->setAutoFillBackground(false); // the scroll area gave it the window's colour
    static AnyRow anyRow;
    fileTable->setDelegate(&anyRow);
    fileTable->setIsCustomMouseDown(true);
    (new QVCheckMarkTableRowView(fileTable))->install(fileTable);
    auto *empty = new QLabel(QStringLiteral("No files: press Add"));
    empty->setAccessibleName(QStringLiteral("No files"));
    empty->setAlignment(Qt::AlignCenter);
    fileTable->setEmptyPlaceholder(empty);
    auto *add = new QVButton(sidebar);
    add->setTitle(QStringLiteral("Add"));
    add->setBorder(true);
    add->setGeometry(20, 196, 80, 26);
    QObject::connect(add, &QVButton::triggered, &window, [files] { fillFiles(files); });
    auto *remove = new QVButton(sidebar);
    remove->setTitle(QStringLiteral("Remove"));
    remove->setBorder(true);
    remove->setGeometry(110, 196, 90, 26);
    QObject::connect(remove, &QVButton::triggered, &window, [fileTable] {
        fileTable->removeRowsAtIndexes(fileTable->selectedRowIndexes(),
                                       QVTableViewWithEmptyHolder::RowAnimation::Fade);
    });
    auto *rule = new QVRegularLineView(sidebar);
    rule->setGeometry(20, 232, 330, 1);
    rule->setLineColor(QColor(0x70, 0x70, 0x76));

    auto *sizes = new QStandardItemModel(&window);
    for (const char *size : {"Small", "Medium", "Large"})
        sizes->appendRow(new QStandardItem(QString::fromLatin1(size)));
    auto *sizeTable = plainTable(sidebar, sizes, 22);
    sizeTable->setGeometry(20, 242, 330, 66);
    sizeTable->setAccessibleName(QStringLiteral("Sizes"));
    sizeTable->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVCircleMarkTableRowView(sizeTable))->install(sizeTable);
    sizeTable->selectRow(1);

    auto *slider = new QVAudioSlider(sidebar);
    slider->setGeometry(20, 326, 220, 12);
    slider->setAccessibleName(QStringLiteral("Volume"));
    auto *sliderValue = new QLabel(sidebar);
    sliderValue->setGeometry(250, 322, 110, 20);
    auto *level = new QVLevelIndex(sidebar);
    level->setGeometry(20, 352, 220, 12);
    level->setAccessibleName(QStringLiteral("Level"));
    auto *upload = new QVLineProgressView(sidebar);
    upload->setGeometry(20, 378, 330, 3);
    upload->setAccessibleName(QStringLiteral("Upload"));
    static SliderReport report(sliderValue, level, upload);
    slider->setDelegate(&report);
    slider->setDoubleValue(25);
    report.show(slider, "");

    window.show();
    window.activateWindow();
    if (shot >= 0) {
        const QString file = args.at(shot + 1);
        if (alertShot >= 0) {
            // Draw the alert from inside its modal run, then end it with its first button.
            QTimer::singleShot(100, &window, [&window, show, file] {
                QTimer::singleShot(100, &window, [file] {
                    QWidget *alert = QApplication::activeModalWidget();
                    const bool saved = alert && alert->grab().save(file, "PNG");
                    if (alert) {
                        if (auto *first = alert->findChild<QVButton *>(QStringLiteral("button1")))
                            Q_EMIT first->triggered(first);
                    }
                    QTimer::singleShot(0, qApp, [saved] { QApplication::exit(saved ? 0 : 1); });
                });
                Q_EMIT show->triggered(show);
            });
        } else {
            QTimer::singleShot(100, &window, [&window, file] {
                QApplication::exit(window.grab().save(file, "PNG") ? 0 : 1);
            });
        }
    }
    return app.exec();
}
