#pragma once

#include <QString>
#include <QUrl>

// Showing a folder in the file manager and a page in the web browser. Injectable,
// so tests see what would have been opened without starting anything.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    virtual bool revealFolder(const QString &path) = 0;
    virtual bool openUrl(const QUrl &url) = 0;

    static DesktopServices &instance();
    // The service is not owned; nullptr restores the system's.
    static void setInstance(DesktopServices *service);
};
