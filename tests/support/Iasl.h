#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::test {

// The iasl of the built bundle (Resources/iasl).
QString iaslPath();

struct IaslResult {
    int exitCode = -1;
    QByteArray output; // standard output and standard error merged
};

// Runs iasl with the given arguments in `workDir`.
IaslResult runIasl(const QStringList &arguments, const QString &workDir);

// Writes `asl` to <dir>/<baseName>.dsl and compiles it to <dir>/<baseName>.aml.
// Returns the .aml path, or an empty string when iasl failed.
QString compileAsl(const QString &dir, const QString &baseName, const QByteArray &asl);

} // namespace orvane::test
