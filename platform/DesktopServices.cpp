#include "platform/DesktopServices.h"

#include <QDesktopServices>

namespace {

class SystemDesktopServices : public DesktopServices
{
public:
    bool revealFolder(const QString &path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

DesktopServices *installed = nullptr;

} // namespace

DesktopServices &DesktopServices::instance()
{
    static SystemDesktopServices system;
    return installed ? *installed : system;
}

void DesktopServices::setInstance(DesktopServices *service)
{
    installed = service;
}
