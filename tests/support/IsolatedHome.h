#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace orvane::test {

// A temporary HOME and XDG_DATA_HOME for one test, so the working folder lives in
// a fresh temporary directory, and the bundle's resources are those of the build.
// Restores the environment when it goes.
class IsolatedHome
{
public:
    IsolatedHome();
    ~IsolatedHome();

    QString path() const { return dir.path(); }
    // The application-data folder A inside it.
    QString dataHome() const;

private:
    QTemporaryDir dir;
    QByteArray oldHome;
    QByteArray oldDataHome;
    bool hadDataHome;
};

} // namespace orvane::test
