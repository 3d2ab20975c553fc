#pragma once
// QVDocumentWindow is the application's one document window (identifier "DocumentWindow"). It
// keeps the desktop's own title bar and draws in the dark appearance. Every close, by the Close
// command (performClose()) or by the title bar's close button, first asks the window's delegate,
// which may answer no and do something else instead (close a tab). It keeps its frame in the
// user defaults under its autosave name, so that the next launch opens it where it was.
//
// Threading: main thread only. Ownership: a top-level window, owned by its window controller;
// the delegate is not owned and must outlive the window or be cleared first.

#include <QMainWindow>
#include <QPoint>
#include <QString>

#include <optional>

class QVDocumentWindowDelegate;

class QVDocumentWindow : public QMainWindow {
    Q_OBJECT
    // The window's appearance: "vibrantDark". Controls that draw their own colours read it.
    Q_PROPERTY(QString appearance READ appearance CONSTANT)

public:
    static inline const QString kIdentifier = QStringLiteral("DocumentWindow");
    static inline const QString kVibrantDark = QStringLiteral("vibrantDark");

    explicit QVDocumentWindow(QWidget *parent = nullptr);
    ~QVDocumentWindow() override;

    QString appearance() const;

    void setDocumentWindowDelegate(QVDocumentWindowDelegate *delegate);
    QVDocumentWindowDelegate *documentWindowDelegate() const;

    // The Close command: closes the window only when the delegate answers
    // documentWindowShouldClose() with yes; with no delegate the window stays.
    void performClose(QObject *sender = nullptr);

    // Restores the frame saved under `name` (when there is one that fits on a screen) and from
    // now on saves the frame there whenever the window moves or is resized. An empty name stops
    // the saving. The frame is kept as the window manager shows it: its top left corner with the
    // title bar ("x y" of the frame) and the content's size ("width height"); it comes back with
    // that corner on the screen.
    void setFrameAutosaveName(const QString &name);
    QString frameAutosaveName() const;

    // The least size the content needs (the shown view's minimum): the window's minimum becomes
    // that with the menu bar, never less than 600 x 440, and a smaller window grows to it (and
    // moves as far as it must to stay on its screen). So every view the window shows fits it at
    // any size the user can give it.
    void setContentMinimumSize(const QSize &size);

    // The palette of the dark appearance, for the window and its menus.
    static QPalette vibrantDarkPalette();

Q_SIGNALS:
    // The window has agreed to close and is about to go.
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void saveFrame() const;
    bool restoreFrame();
    void keepFrameOnScreen();

    QVDocumentWindowDelegate *m_delegate = nullptr;
    QString m_frameAutosaveName;
    bool m_closeApproved = false;
    // The window has been given a frame (restored, or grown to a larger minimum) that must end
    // up wholly on its screen once it is shown at that size.
    bool m_keepFrameOnScreen = false;
    // Where the restored frame's top left corner is meant to be.
    std::optional<QPoint> m_frameCorner;
};
