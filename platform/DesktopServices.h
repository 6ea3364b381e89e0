#pragma once

#include <QString>
#include <QUrl>

// Showing a folder in the file manager and a page in the web browser. Injectable,
// so tests see what would have been opened without starting anything.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    // Start showing the folder or page. False when that cannot even start; a
    // failure the desktop reports later is shown by the service itself
    // (reportNotOpened).
    virtual bool revealFolder(const QString &path) = 0;
    virtual bool openUrl(const QUrl &url) = 0;

    // What every command uses: shows the folder or page, and when the desktop
    // cannot, a message box that names it, so the user can open it by hand.
    static void showFolder(const QString &path);
    static void showPage(const QUrl &url);
    // The message box for a folder or address (as text) that could not be opened.
    static void reportNotOpened(const QString &what);

    static DesktopServices &instance();
    // The service is not owned; nullptr restores the system's.
    static void setInstance(DesktopServices *service);
};
