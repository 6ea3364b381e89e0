/*
 * Opens folders and web pages by handing them to the desktop's opener program, and tells the user
 * when that does not work. showFolder and showPage go through the current instance, which is the
 * injected service or else a static system one. With the system service a failure takes one of two
 * paths: a false return makes the static caller show the message box, while a failure after the
 * launch is reported by the signal handlers in startOpener.
 */
#include "platform/DesktopServices.h"

#include "platform/DialogService.h"
#include "platform/SystemPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// The desktop's own opener picks the user's file manager or browser. It can fail
// after it started (nothing installed that opens the kind), so it is watched
// until it ends; it may run as long as the program it started.
bool startOpener(const QString &target, const QString &shownAs)
{
    const QString opener = SystemPrograms::xdgOpen();
    if (!QFileInfo(opener).isExecutable())
        return false;
    // Owned by the application because it outlives this call. The handlers free it with
    // deleteLater, since they run inside the process object's own signals.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({target});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, shownAs](int code, QProcess::ExitStatus how) {
        process->deleteLater();
        if (how != QProcess::NormalExit || code != 0)
            DesktopServices::reportNotOpened(shownAs);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, shownAs](QProcess::ProcessError error) {
        // A crash also raises finished, which reports it; handling it here too would show the
        // message twice. A failed start never raises finished.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        DesktopServices::reportNotOpened(shownAs);
    });
    process->start();
    // True even if the launch then fails: errorOccurred reports that, so the caller must not.
    return true;
}

class SystemDesktopServices : public DesktopServices
{
public:
    bool revealFolder(const QString &path) override
    {
        return startOpener(QUrl::fromLocalFile(path).toString(), QDir::toNativeSeparators(path));
    }
    bool openUrl(const QUrl &url) override { return startOpener(url.toString(), url.toString()); }
};

DesktopServices *installed = nullptr;

} // namespace

void DesktopServices::showFolder(const QString &path)
{
    if (!instance().revealFolder(path))
        reportNotOpened(QDir::toNativeSeparators(path));
}

void DesktopServices::showPage(const QUrl &url)
{
    if (!instance().openUrl(url))
        reportNotOpened(url.toString());
}

void DesktopServices::reportNotOpened(const QString &what)
{
    DialogService::instance().messageBox(
        QStringLiteral("The desktop could not open ") + what + QStringLiteral(".\n\nOpen it by hand."));
}

DesktopServices &DesktopServices::instance()
{
    static SystemDesktopServices system;
    return installed ? *installed : system;
}

void DesktopServices::setInstance(DesktopServices *service)
{
    installed = service;
}
