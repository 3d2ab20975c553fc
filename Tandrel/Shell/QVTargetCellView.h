#pragma once
// QVTargetCellView is the row of one target in a target list: the target's picture, its name, its
// on/off button, a transparent button over the picture that selects the row, and, in the tab
// list only, a close button shown while the pointer is over the row and a progress bar for the
// panel's work.
//
// Rows are made by makeCell() from their form, by cell identifier ("macCell", "mobileCell",
// "watchCell", "webCell"; makeSeparatorCell() makes the thin "separatorCell" between them). The
// list's owner then gives each row its tabTypeID (the target identifier, QVTargets) and itself as
// targetDelegate; when the row is placed in a window it gives its on/off button the images of its
// target (the "Sidebar<target>..." family). A row whose tabTypeID is none of the four targets
// keeps the button's images.
//
// Ownership: a widget, owned by its list. The delegate is not owned and must outlive the row or
// be cleared (setTargetDelegate(nullptr)). Main thread only.

#include "QVSplitterImageView.h"

#include "QVImageButton.h"
#include "QVProgressIndicator.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVTargetCellViewDelegate;

class QVTargetCellView : public QWidget {
    Q_OBJECT
    // The on/off button's state (0 without one): assistive technology reads the row as a list
    // item named after its target, checked while the target is on (or its tab is the selected one).
    Q_PROPERTY(int state READ state)

public:
    // Which list a row is made for: the source-image view's target list has no close button and
    // no progress bar (their outlets are null).
    enum class List { Targets, Tabs };

    static inline const QString kMacCell = QStringLiteral("macCell");
    static inline const QString kMobileCell = QStringLiteral("mobileCell");
    static inline const QString kWatchCell = QStringLiteral("watchCell");
    static inline const QString kWebCell = QStringLiteral("webCell");
    static inline const QString kSeparatorCell = QStringLiteral("separatorCell");

    explicit QVTargetCellView(QWidget *parent = nullptr);
    ~QVTargetCellView() override;

    // A row from the form, with the picture and on/off button name of the cell identifier (an
    // unknown identifier gives a row without them). The row's objectName is the identifier.
    static QVTargetCellView *makeCell(const QString &cellIdentifier, List list, QWidget *parent = nullptr);
    // The separator row (2 pixels high) that lists put between target rows.
    static QWidget *makeSeparatorCell(QWidget *parent = nullptr);
    // The cell identifier of a target identifier; empty for anything else.
    static QString cellIdentifierForTarget(const QString &tabTypeID);
    // The on/off images of a target: the pairs (on, off) prefix + "On"/"Off" (active and inactive),
    // + "OnPressed"/"OffPressed", + "OnHover"/"OffHover". Empty for an unknown target.
    static QVImageButton::OnOffImages onOffImages(const QString &tabTypeID);

    // Outlets; null where the row's form (or list) has none.
    QVImageButton *targetTypeButton() const { return m_targetTypeButton; }
    QVSplitterImageView *splitterImageView() const { return m_splitterImageView; }
    QVImageButton *splitterImageButton() const { return m_splitterImageButton; }
    QVProgressIndicator *progress() const { return m_progress; }
    QVImageButton *closeTargetSectionButton() const { return m_closeTargetSectionButton; }

    int state() const { return m_targetTypeButton ? m_targetTypeButton->state() : 0; }

    QString tabTypeID() const { return m_tabTypeID; }
    void setTabTypeID(const QString &identifier);
    QVTargetCellViewDelegate *targetDelegate() const { return m_targetDelegate; }
    void setTargetDelegate(QVTargetCellViewDelegate *delegate) { m_targetDelegate = delegate; }

    // The row has been placed in a window: its on/off button gets its target's images.
    void viewDidMoveToWindow();

    // Pointer over the row: the close button shows; away: it hides.
    void mouseEntered();
    void mouseExited();

    // Actions of the close, on/off and row-wide buttons.
    void closeTargetSection(QObject *sender = nullptr);
    void changeTarget(QObject *sender = nullptr);
    void clickOnButton(QObject *sender = nullptr);

Q_SIGNALS:
    // The row was clicked (directly or through its row-wide button): the list selects it.
    void rowClicked(QVTargetCellView *cell);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QVImageButton> m_targetTypeButton;
    QPointer<QVSplitterImageView> m_splitterImageView;
    QPointer<QVImageButton> m_splitterImageButton;
    QPointer<QVProgressIndicator> m_progress;
    QPointer<QVImageButton> m_closeTargetSectionButton;
    QPointer<QLabel> m_titleLabel;
    QString m_tabTypeID;
    QVTargetCellViewDelegate *m_targetDelegate = nullptr;
    QPointer<QWidget> m_placedInWindow;
};
