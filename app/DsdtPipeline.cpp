#include "app/DsdtPipeline.h"

#include "platform/DocumentText.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString kIasl = QStringLiteral("iasl");
const QString kDumpScript = QStringLiteral("dump.sh");

QString workingTool(const QString &name)
{
    return WorkingFolder::file(name);
}

} // namespace

bool DsdtPipeline::prepareWorkingFolder()
{
    const QString maker = WorkingFolder::makerFolder();
    if (maker.isEmpty())
        return false;
    QDir root;
    root.mkpath(maker);
    const QString w = WorkingFolder::path();
    root.mkpath(w);
    root.mkpath(WorkingFolder::file(QStringLiteral("DSDTFiles")));
    root.mkpath(WorkingFolder::file(QStringLiteral("DraggedTEMP")));
    for (const QString &snippets : {QStringLiteral("Customcode"), QStringLiteral("Dsdt_hacks"), QStringLiteral("Dsdt_fixes")})
        root.mkpath(WorkingFolder::resource(snippets));

    replaceFile(WorkingFolder::resource(kIasl), workingTool(kIasl));
    replaceFile(WorkingFolder::resource(kDumpScript), workingTool(kDumpScript));
    ProcessRunner::run(workingTool(kDumpScript), {}, w);
    return true;
}

QByteArray DsdtPipeline::dsdtHexFromRegistry(const QByteArray &registry)
{
    QByteArrayList mentions;
    for (const QByteArray &line : registry.split('\n')) {
        if (line.contains("DSDT"))
            mentions.append(line);
    }
    const QByteArray text = mentions.join('\n');
    const qsizetype name = text.indexOf("DSDT");
    const qsizetype open = name < 0 ? -1 : text.indexOf('<', name);
    const qsizetype close = open < 0 ? -1 : text.indexOf('>', open);
    if (close < 0)
        return {};
    return text.mid(open + 1, close - open - 1).simplified();
}

DsdtPipeline::Extraction DsdtPipeline::extractDsdt()
{
    Extraction result;
    const QString dsdtFiles = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    auto fail = [&result](int status, const QByteArray &why) {
        result.status = status == 0 ? 1 : status;
        result.output += why;
        return result;
    };
    // Whatever happens, the extracted source lives only in the editor afterwards.
    struct RemoveWorkingSource {
        QString path;
        ~RemoveWorkingSource() { QFile::remove(path); }
    } removeWorkingSource{QDir(dsdtFiles).filePath(QStringLiteral("dsdt.dsl"))};

    QTemporaryDir scratch(QDir(WorkingFolder::path()).filePath(QStringLiteral(".extract-XXXXXX")));
    if (!scratch.isValid())
        return fail(1, "Can't create a scratch folder in " + WorkingFolder::path().toUtf8() + ": "
                           + scratch.errorString().toUtf8() + '\n');
    QDir here(scratch.path());

    const ProcessResult registry = ProcessRunner::run(WorkingFolder::resource(QStringLiteral("ioreg")),
                                                      {QStringLiteral("-lw0")}, scratch.path(),
                                                      ProcessRunner::Channels::Separate);
    result.output += registry.errorOutput;
    if (!registry.succeeded())
        return fail(registry.exitStatus, {});
    const QByteArray hex = dsdtHexFromRegistry(registry.output);
    if (hex.isEmpty())
        return fail(1, "The device registry shows no DSDT.\n");

    QFile hexFile(here.filePath(QStringLiteral("dsdt.txt")));
    if (!hexFile.open(QIODevice::WriteOnly) || hexFile.write(hex + '\n') != hex.size() + 1)
        return fail(1, "Can't write " + hexFile.fileName().toUtf8() + '\n');
    hexFile.close();
    const ProcessResult bytes = ProcessRunner::run(QStringLiteral("xxd"),
        {QStringLiteral("-r"), QStringLiteral("-p"), QStringLiteral("./dsdt.txt"), QStringLiteral("./dsdt.dat")},
        scratch.path());
    result.output += bytes.output;
    hexFile.remove();
    if (!bytes.succeeded())
        return fail(bytes.exitStatus, {});

    const ProcessResult disassembly = disassemble(scratch.path(), QStringLiteral("dsdt.dat"));
    result.output += disassembly.output;
    QFile::remove(here.filePath(QStringLiteral("dsdt.dat")));
    if (!disassembly.succeeded())
        return fail(disassembly.exitStatus, {});
    result.source = DocumentText::read(here.filePath(QStringLiteral("dsdt.dsl")));
    if (!result.source)
        return fail(1, "iasl wrote no dsdt.dsl.\n");
    return result;
}

ProcessResult DsdtPipeline::disassemble(const QString &folder, const QString &fileName)
{
    const QDir here(folder);
    const auto names = [&here] {
        return here.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = names();
    ProcessResult result = ProcessRunner::run(workingTool(kIasl), {QStringLiteral("-d"), QStringLiteral("./") + fileName},
                                              folder);
    const QString dslName = QFileInfo(fileName).completeBaseName() + QStringLiteral(".dsl");
    if (result.succeeded() && !QFileInfo(here.filePath(dslName)).isFile()) {
        result.exitStatus = 1;
        result.output += "iasl wrote no " + dslName.toUtf8() + ".\n";
    }
    // A failed run leaves what it wrote on the way (a half source, the
    // preprocessor's .pre of a text it tried to compile): none of it is kept.
    if (!result.succeeded()) {
        for (const QString &name : names())
            if (!before.contains(name))
                QFile::remove(here.filePath(name));
    }
    return result;
}

ProcessResult DsdtPipeline::compile(const QString &dslPath)
{
    const QFileInfo dsl(dslPath);
    const QString amlName = dsl.completeBaseName() + QStringLiteral(".aml");
    const QString aml = dsl.dir().filePath(amlName);
    ProcessResult result;
    result.exitStatus = 1;
    auto fail = [&result](const QString &why) {
        if (result.succeeded())
            result.exitStatus = 1;
        result.output += why.toUtf8() + '\n';
        return result;
    };
    // iasl empties its output before it parses, so a run that dies midway would
    // leave a half table where the last good one was. It writes into a private
    // folder beside the source (one file system, so the table moves by rename),
    // and the table replaces the earlier one only when the run produced it.
    QTemporaryDir scratch(dsl.dir().filePath(QStringLiteral(".compile-XXXXXX")));
    if (!scratch.isValid())
        return fail(QStringLiteral("Can't create a scratch folder in ") + dsl.absolutePath() + QStringLiteral(": ")
                    + scratch.errorString());
    const QString prefix = QDir(scratch.path()).filePath(dsl.completeBaseName());
    result = ProcessRunner::run(workingTool(kIasl), {QStringLiteral("-p"), prefix, dsl.absoluteFilePath()},
                                dsl.absolutePath());
    if (!result.succeeded())
        return result;
    // iasl reports success for a source it cannot read as ASL (binary junk) and writes no table.
    const QFileInfo made(prefix + QStringLiteral(".aml"));
    if (!made.isFile() || made.size() == 0)
        return fail(QStringLiteral("iasl produced no ") + amlName + QStringLiteral(": nothing was compiled."));
    if (std::rename(QFile::encodeName(made.filePath()).constData(), QFile::encodeName(aml).constData()) != 0)
        return fail(QStringLiteral("Can't move the compiled table to ") + aml + QStringLiteral(": ")
                    + QString::fromLocal8Bit(std::strerror(errno)));
    return result;
}

bool DsdtPipeline::replaceFile(const QString &source, const QString &target)
{
    if (!QFileInfo::exists(source))
        return false;
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    // QFile::copy refuses an existing target.
    if (QFileInfo(target).isSymLink() || QFileInfo::exists(target))
        QFile::remove(target);
    return QFile::copy(source, target);
}

bool DsdtPipeline::copyFolderInto(const QString &source, const QString &intoFolder)
{
    const QDir from(source);
    const QDir to(QDir(intoFolder).filePath(from.dirName()));
    if (!from.exists() || !QDir().mkpath(to.path()))
        return false;
    bool copied = true;
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to.filePath(from.relativeFilePath(entry.filePath()));
        if (entry.isDir() && !entry.isSymLink())
            copied = QDir().mkpath(target) && copied;
        else
            copied = replaceFile(entry.filePath(), target) && copied;
    }
    if (!copied)
        return false;
    // Verified by reading back what arrived: every file there, with the same bytes.
    QDirIterator check(source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (check.hasNext()) {
        QFile original(check.next());
        QFile copy(to.filePath(from.relativeFilePath(original.fileName())));
        if (!original.open(QIODevice::ReadOnly) || !copy.open(QIODevice::ReadOnly)
            || original.readAll() != copy.readAll())
            return false;
    }
    return true;
}

bool DsdtPipeline::deleteContents(const QString &folder)
{
    bool deleted = true;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const QFileInfo &entry = entries.at(i);
        if (entry.isDir() && !entry.isSymLink())
            deleted = deleteContents(entry.filePath()) && QDir().rmdir(entry.filePath()) && deleted;
        else
            deleted = QFile::remove(entry.filePath()) && deleted;
    }
    return deleted;
}

bool DsdtPipeline::isInside(const QString &path, const QString &folder)
{
    // The path may not exist yet: resolve its nearest existing ancestor.
    QString resolved = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!resolved.isEmpty() && !QFileInfo::exists(resolved)) {
        rest = QFileInfo(resolved).fileName() + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
        const QString parent = QFileInfo(resolved).path();
        if (parent == resolved)
            break;
        resolved = parent;
    }
    QString real = QFileInfo(resolved).canonicalFilePath();
    if (!rest.isEmpty())
        real += QLatin1Char('/') + rest;
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty())
        return false;
    return real == base || real.startsWith(base + QLatin1Char('/'));
}
