#pragma once
// QVIconInfoWC controls the icon-information window: six pages of reference about the files each
// platform needs (OS X, iPhone, iPad, Apple Watch, web clips, favicons), chosen with a row of
// grouped buttons and swapped in with the shared transition, animated. Each page lists the files
// its export writes with their pixel sizes (and, where the format has them, their point size,
// scale and use), read from the renderer modules themselves (QVExportFileTable), so the page is
// what the export writes. A page whose module is missing says so instead.
//
// Group tags: 0 OS X, 1 iPhone, 2 iPad, 3 Watch, 4 web clips, 5 favicons.
//
// Life: made once by the application delegate's Icon Information command and kept. The window
// opens on the OS X page the first time and keeps the page last chosen; closing it only hides it.
//
// Threading: main thread only. Ownership: the pages belong to the controller; the one shown is
// the page container's child meanwhile.

#include "QVWindowController.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QTableWidget;
class QVAuxiliaryWindow;
class QVButton;
class QVButtonGroup;
class QVWindowButton;

namespace Ui {
class QVIconInfo;
}

class QVIconInfoWC : public QVWindowController {
    Q_OBJECT

public:
    static constexpr int kPageCount = 6;

    explicit QVIconInfoWC(QObject *parent = nullptr);
    ~QVIconInfoWC() override;

    QWidget *window() const override;

    // Outlets.
    QWidget *generalControlsView() const;
    QVWindowButton *closeWindowButton() const { return m_closeWindowButton; }
    QVButtonGroup *typeVersionTypeControl() const;
    QWidget *generalIconSupportView() const;
    QWidget *macIconSupportView() const { return m_pages[0]; }
    QWidget *iPhoneIconSupportView() const { return m_pages[1]; }
    QWidget *iPadIconSupportView() const { return m_pages[2]; }
    QWidget *watchIconSupportView() const { return m_pages[3]; }
    QWidget *webIconSupportView() const { return m_pages[4]; }
    QWidget *faviconIconSupportView() const { return m_pages[5]; }
    // The page of a group tag, and the table of its files (columns: file, pixels, point size,
    // scale, use; the pixel sizes also as a list of ints in the pixels item's Qt::UserRole).
    // Null for other tags.
    QWidget *page(int tag) const;
    QTableWidget *fileTable(int tag) const;
    // The page the container shows now; null before the first has gone in.
    QWidget *shownPage() const;

    // The group's action: the page of the sender's group tag; other tags do nothing.
    void changeTypeVersionTypeControl(QVButton *sender);
    void showMacIconSupport();
    void showiPhoneIconSupport();
    void showiPadIconSupport();
    void showWatchIconSupport();
    void showWebIconSupport();
    void showFaviconIconSupport();

private:
    void awakeFromNib();
    void windowDidLoad();
    void fillPages();
    void showPage(int tag);

    std::unique_ptr<QVAuxiliaryWindow> m_window;
    std::unique_ptr<Ui::QVIconInfo> m_ui;
    QVWindowButton *m_closeWindowButton = nullptr;
    std::array<QPointer<QWidget>, kPageCount> m_pages;
    std::array<QTableWidget *, kPageCount> m_tables{};
    std::array<QLabel *, kPageCount> m_titles{};
    std::array<QLabel *, kPageCount> m_captions{};
    QPointer<QWidget> m_requestedPage; // the page last put into the container, shown or on its way
};
