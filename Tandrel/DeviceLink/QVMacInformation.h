#pragma once
// QVMacInformation: what the application tells a companion device about this computer once the
// device has taken the passcode, as the body of the "POST /INFO" request: a pretty-printed JSON
// object with
//   "DeviceName"   the desktop's host name: the pretty one where the host-name service
//                  (org.freedesktop.hostname1) has one, else the machine's host name
//   "OSVersion"    the system's own name and version (QSysInfo::prettyProductName)
//   "AppInfo"      "<App Name> (<Short Version>)" from the strings table "InfoPlist"
//   "DeviceImage"  the icon theme's "computer" icon (our own drawing where the theme has none)
//                  at 256 x 256, as an interlaced PNG in standard Base64 without line breaks
//
// The pretty host name is asked for once, without waiting (prefetch()); until the answer is in,
// the machine's host name stands in. Threading: main thread (the icon is a pixmap).

#include <QByteArray>
#include <QImage>
#include <QString>

class QVMacInformation {
public:
    // Asks the host-name service for the pretty host name, once per process.
    static void prefetch();
    static QString deviceName();
    static QString osVersion();
    static QString appInfo();
    // The 256 x 256 picture of this computer.
    static QImage deviceImage();
    // The body, as above.
    static QByteArray body();

    // An interlaced (Adam7) 8-bit RGBA PNG of `image`; empty when it cannot be made.
    static QByteArray interlacedPng(const QImage &image);

private:
    QVMacInformation() = delete;
};
