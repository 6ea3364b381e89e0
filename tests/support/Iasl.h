#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace orvane::test {

// The iasl of the built bundle (Resources/iasl).
QString iaslPath();

struct IaslResult {
    int exitCode = -1;
    QByteArray output; // standard output and standard error merged
};

// Runs iasl with the given arguments in `workDir`.
IaslResult runIasl(const QStringList &arguments, const QString &workDir);

// Puts a script in place of the system's iasl, the one the program runs, for
// its lifetime.
class StandInIasl
{
public:
    explicit StandInIasl(const QByteArray &script);
    ~StandInIasl();
    QString path() const;

private:
    QTemporaryDir dir;
};

// Writes `asl` to <dir>/<baseName>.dsl and compiles it to <dir>/<baseName>.aml.
// Returns the .aml path, or an empty string when iasl failed.
QString compileAsl(const QString &dir, const QString &baseName, const QByteArray &asl);

// `asl` compiled in `dir` and disassembled again with `iasl -d`: the text the
// editor receives for a table. Empty when either step failed.
QString disassembleAsl(const QString &dir, const QByteArray &asl);

// This machine's own DSDT disassembled with `iasl -d` in `dir`: nothing when
// the table cannot be read here, an empty text when iasl failed.
std::optional<QString> disassembleMachineTable(const QString &dir);

} // namespace orvane::test
