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
    // `homeName`: the home folder's own name inside the temporary folder
    // (for names holding blanks or quotes); empty: the temporary folder itself.
    explicit IsolatedHome(const QString &homeName = QString());
    ~IsolatedHome();

    QString path() const { return home; }
    // The application-data folder A inside it.
    QString dataHome() const;
    // Whether a file or folder of exactly that name lies anywhere below the home.
    bool holdsFileNamed(const QString &name) const;

private:
    QTemporaryDir dir;
    QString home;
    QByteArray oldHome;
    QByteArray oldDataHome;
    bool hadDataHome;
};

} // namespace orvane::test
