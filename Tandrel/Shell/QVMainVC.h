#pragma once
// QVMainVC is the source-image view: the drop zone that takes the one source image, a label with
// the image's name, pixel size and colour space, the list of the four targets, and the generate
// area (the ready view, or the alert view for an image that fails the targets' size check).
//
// What the view knows and decides about the image (refusal, the record, the check, what Generate
// hands over) is its model's, QVSourceImageModel, which has no widget; the view feeds it and
// shows what it answers.
//
// Intake. An image comes in by drop (the drop zone), by the open panel (openNewImage) or by path
// (addNewImage, files opened from the file manager). In every path the name fields are set
// before the image reaches the drop zone, and the drop zone's imageChanged() starts the intake:
// a new record (QVGeneralImage) is derived (prepareFile), the label written, the preview suited
// to the screen shown, and after a 0.2 s settle delay the image is checked against the targets.
// Input that cannot be used (the model's refusals, and files that do not open, with the reason
// they do not) never reaches the drop zone: the image, the record and the names stay as they
// were and the label says in one line why the file was not used. Files are decoded off the main
// thread (QVDropImageView), so an intake by path or panel returns at once and the image arrives
// later; a newer intake supersedes one still decoding.
//
// Screen scale. From the first intake on, the view reads the screen's scale factor once a second
// and shows the high-resolution preview above 1.0; tests replace the reading.
//
// Targets. The list holds 7 rows: the four target rows (QVTargetCellView) with separators
// between them. The target mask is the OR of the bits (QVTargets) of the rows switched on.
//
// Threading: main thread only. Ownership: a widget; the document window's content holds it while
// it is shown, the document window controller owns it otherwise. The delegate is not owned.

#include "QVDropImageView.h"
#include "QVGeneralImage.h"
#include "QVMainVCDelegate.h"
#include "QVSourceImageModel.h"
#include "QVTargetCellViewDelegate.h"

#include "QVQuickInfoVC.h"

#include "Image.h"
#include "QVImageButton.h"
#include "QVTextButton.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTimer;
class QVTargetCellView;

class QVMainVC : public QWidget, public QVTargetCellViewDelegate {
    Q_OBJECT

public:
    // The open panel: shows itself modally over `parent` and answers the chosen file's path,
    // empty when the user cancels.
    using OpenPanel = std::function<QString(QWidget *parent)>;
    // The backing scale factor of the screen the view is on.
    using ScaleFactorProvider = std::function<double()>;

    explicit QVMainVC(QWidget *parent = nullptr);
    ~QVMainVC() override;

    // Not owned; null detaches.
    void setDelegate(QVMainVCDelegate *delegate);
    QVMainVCDelegate *delegate() const;

    // ---- intake ------------------------------------------------------------------------------

    // The Open command: runs the open panel; a confirmed file is taken in, cancelling changes
    // nothing.
    void openNewImage();
    // Takes in the image file at `path` (any path: one that yields no image is refused).
    void addNewImage(const QString &path);
    // Replaces the open panel (null restores the file dialog).
    void setOpenPanel(const OpenPanel &panel);
    // The open panel's filter: the eleven file types, matched regardless of case.
    static QString openPanelNameFilter();

    // Starts observing the drop zone (done once by the constructor): a change of its image
    // starts an intake (mainImageDropped) unless the view is changing it itself
    // (isReadyGenerate); a drop it turns away is reported in the label.
    void prepareObserver();
    void mainImageDropped();
    // The derivation of the record from the drop zone's image.
    void prepareFile();
    // Shows the preview that suits lastScaleFactor() in the drop zone.
    void reloadIcon();
    // The Clear command and the alert view's clear button (sender ignored).
    void readyClearSpace(QObject *sender = nullptr);
    void alertClearSpace(QObject *sender = nullptr);
    // Enables or disables the generate button and the ready view's clear button together.
    void toggleGenerateButtonsOn(bool on);

    // The supported-files pop-up, anchored under `sender`; it closes when the user clicks
    // elsewhere and popoverDidClose() drops it.
    void showSupportedFilesPopover(QWidget *sender);
    void popoverDidClose();
    QWidget *supportedFilesPopover() const;

    // ---- targets -----------------------------------------------------------------------------

    int numberOfRowsInTableView() const;
    // The view of a row (made on first use): a target row for even rows, a separator for odd.
    QWidget *viewForRow(int row);
    static int heightOfRow(int row);
    static bool shouldSelectRow(int row);
    // The table's height for n targets: 1 -> 102, 2 -> 208, 3 -> 314, 4 -> 420.
    static int tableHeightForTargetCount(int count);
    QVTargetCellView *prepareMacCell();
    QVTargetCellView *prepareMobileCell();
    QVTargetCellView *prepareWatchCell();
    QVTargetCellView *prepareWebCell();
    QWidget *prepareSeparatorCell();

    // The current target mask, over the rows that exist.
    unsigned checkTarget() const;
    unsigned targetMask() const { return checkTarget(); }
    // Sets up the generate area for the loaded image and the chosen targets (the model's check).
    void checkImage();
    void showReadyGenerateView();
    void showAlertGenerateView();
    // QVTargetCellViewDelegate: an on/off button was clicked.
    bool respondsTo(Method method) const override;
    void targetSelectionDidChange() override;
    // The Add Target command: 100 switches every target on, 101 to 104 the target at tag - 101;
    // other tags switch nothing. The check follows in every case.
    void activateTargetByID(int tag);

    // Generate (the ready view's button and the Generate command), and the alert view's scale
    // and no-scale buttons. Senders are ignored.
    void generateIcon(QObject *sender = nullptr);
    void generateWithScalingIcon(QObject *sender = nullptr);
    void generateWithoutScalingIcon(QObject *sender = nullptr);
    // Hands the mask to the delegate, which opens the target tabs with generalToolImage().
    void generateIcons();

    // ---- screen scale ------------------------------------------------------------------------

    // Starts the once-a-second reading of the screen's scale factor (once; it runs for good).
    void discoveryScreenScale();
    void setScaleFactorProvider(const ScaleFactorProvider &provider);
    double lastScaleFactor() const { return m_lastScaleFactor; }
    bool isDetectRun() const { return m_isDetectRun; }

    // ---- state -------------------------------------------------------------------------------

    const QVSourceImageModel &model() const { return m_model; }
    const QVGeneralImage &mainImage() const { return m_model.record(); }
    bool hasToolImage() const { return m_model.hasToolImage(); }
    // The ready view (not the alert view) is the generate area.
    bool isNormalImage() const { return m_isNormalImage; }
    bool isReadyGenerate() const { return m_isReadyGenerate; }
    // The image handed to the target tabs at Generate.
    platform::Image generalToolImage() const { return m_model.generalToolImage(); }
    // Puts an already derived tool image into the record as it is (no derivation, no check).
    void setToolImage(const platform::Image &image);

    QStringList targetsList() const { return m_targetsList; }
    QList<QVTargetCellView *> cellList() const;

    // Outlets.
    QVDropImageView *mainDropZone() const { return m_mainDropZone; }
    QLabel *sourceImageInfoLabel() const { return m_sourceImageInfoLabel; }
    // The label's text without its styling, lines joined by "\n".
    QString sourceImageInfo() const;
    QLabel *targetLabel() const { return m_targetLabel; }
    QWidget *targetTableView() const { return m_targetTableView; }
    QWidget *generalGenerateView() const { return m_generalGenerateView; }
    QWidget *readyGenerateView() const { return m_readyGenerateView; }
    QWidget *alertGenerateView() const { return m_alertGenerateView; }
    QVTextButton *readyClearSpaceButton() const { return m_readyClearSpaceButton; }
    QVTextButton *generateIconButton() const { return m_generateIconButton; }
    QVTextButton *alertClearSpaceButton() const { return m_alertClearSpaceButton; }
    QVTextButton *generateWithScalingIconButton() const { return m_generateWithScalingIconButton; }
    QVTextButton *generateWithoutScalingIconButton() const { return m_generateWithoutScalingIconButton; }
    QVImageButton *supportedFilesButton() const { return m_supportedFilesButton; }
    QVQuickInfoVC *supportedFilesViewController() const { return m_supportedFilesViewController; }

Q_SIGNALS:
    // Something that menu validation reads has changed.
    void validationStateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refuse(const QString &what, const QString &reason);
    void writeInfo(const QString &fileName, int width, int height, const QString &colorSpace);
    void showGenerateView(QWidget *view);
    QVTargetCellView *prepareCell(const QString &cellIdentifier);
    void selectRow(QVTargetCellView *cell);
    void pollScreenScale();
    double readScaleFactor() const;

    QVMainVCDelegate *m_delegate = nullptr;

    QPointer<QLabel> m_targetLabel;
    QPointer<QLabel> m_sourceImageInfoLabel;
    QPointer<QWidget> m_targetTableView;
    QPointer<QWidget> m_generalGenerateView;
    QPointer<QWidget> m_readyGenerateView;
    QPointer<QWidget> m_alertGenerateView;
    QPointer<QVTextButton> m_readyClearSpaceButton;
    QPointer<QVTextButton> m_generateIconButton;
    QPointer<QVTextButton> m_alertClearSpaceButton;
    QPointer<QVTextButton> m_generateWithScalingIconButton;
    QPointer<QVTextButton> m_generateWithoutScalingIconButton;
    QPointer<QVImageButton> m_supportedFilesButton;
    QPointer<QVQuickInfoVC> m_supportedFilesViewController;
    QPointer<QWidget> m_supportedFilesPopover;
    QPointer<QVDropImageView> m_mainDropZone;

    QVSourceImageModel m_model;
    QStringList m_targetsList;
    QList<QPointer<QVTargetCellView>> m_cellList;
    QList<QWidget *> m_rows; // the table's row views, by row
    QPointer<QWidget> m_shownGenerateView;

    bool m_isNormalImage = true;
    bool m_isReadyGenerate = false;
    bool m_isDetectRun = false;
    double m_lastScaleFactor = 1.0;
    QString m_sourceImageInfo; // the label's text, unstyled

    OpenPanel m_openPanel;
    ScaleFactorProvider m_scaleFactorProvider;
    QTimer *m_scaleTimer = nullptr;
};
