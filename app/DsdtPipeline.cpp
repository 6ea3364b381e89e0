#include "app/DsdtPipeline.h"

#include "app/TableDump.h"
#include "platform/AcpiTableFile.h"
#include "platform/DocumentText.h"
#include "platform/FileFailure.h"
#include "platform/RealFolder.h"
#include "platform/SystemPrograms.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cctype>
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

// Tables of AML code; iasl disassembles every other table as a list of fields.
bool holdsAmlCode(const QString &table)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray signature = file.read(4);
    return signature == "DSDT" || signature == "SSDT" || signature == "PSDT" || signature == "OSDT"
           || signature.startsWith("OEM");
}

// iasl reports a write that failed (a full disk, a file-size limit) in its
// output and still ends with 0.
bool complainsOfWriting(const QByteArray &output)
{
    static const char *const complaints[] = {"Could not set file offset", "Could not get file offset",
        "Could not write", "Could not close file", "Could not seek file", "Write error"};
    for (const char *complaint : complaints)
        if (output.contains(complaint))
            return true;
    return false;
}

// A whole disassembly of AML code ends with the brace that closes its
// DefinitionBlock, alone on the last line that holds anything: iasl indents
// everything inside the block, so no other line is a "}" at the start.
bool endsItsDefinitionBlock(const QString &dsl)
{
    QFile file(dsl);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kTail = 4096;
    if (file.size() > kTail)
        file.seek(file.size() - kTail);
    const QByteArray tail = file.readAll();
    qsizetype end = tail.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(tail.at(end - 1))))
        --end;
    const qsizetype start = tail.lastIndexOf('\n', end - 1) + 1;
    return end > 0 && tail.sliced(start, end - start) == "}";
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Where a write failed, the system's reason, as "Can't write <path>: No space left on device".
QByteArray cannotWrite(const QFileDevice &file)
{
    return "Can't write " + file.fileName().toUtf8() + ": " + file.errorString().toUtf8() + '\n';
}

} // namespace

bool DsdtPipeline::prepareWorkingFolder()
{
    const QString maker = WorkingFolder::makerFolder();
    if (maker.isEmpty())
        return false;
    // A link in place of one of these folders is left as it is and nothing is
    // written through it: the step that needs the folder names it.
    RealFolder w = RealFolder::open(WorkingFolder::path(), RealFolder::Make::Yes);
    // Folders made by earlier versions were readable by all.
    w.makePrivate();
    w.folder(QStringLiteral("DSDTFiles"), RealFolder::Make::Yes).makePrivate();
    w.folder(QStringLiteral("DraggedTEMP"), RealFolder::Make::Yes).makePrivate();
    // Nothing is made in the bundle's resources: they may belong to root, and
    // the user's snippets and colours live in the user's own folder.
    if (!w)
        return true;

    // The copies are the user's; the program runs neither of them, nor anything
    // else in a folder the user can write.
    replaceFile(WorkingFolder::resource(kIasl), workingTool(kIasl));
    replaceFile(WorkingFolder::resource(kDumpScript), workingTool(kDumpScript));
    TableDump::copyReadable();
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

QByteArray DsdtPipeline::bytesFromHex(const QByteArray &hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    int high = -1;
    for (const char c : hex) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r')
            continue;
        const int digit = hexDigit(c);
        if (digit < 0) {
            high = -1;
        } else if (high < 0) {
            high = digit;
        } else {
            bytes.append(static_cast<char>((high << 4) | digit));
            high = -1;
        }
    }
    return bytes;
}

DsdtPipeline::Extraction DsdtPipeline::extractDsdt(const QByteArray &registry)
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
        ~RemoveWorkingSource() { RealFolder::removeFile(path); }
    } removeWorkingSource {QDir(dsdtFiles).filePath(QStringLiteral("dsdt.dsl"))};

    const RealFolder w = RealFolder::open(WorkingFolder::path(), RealFolder::Make::Yes);
    if (!w)
        return fail(1, w.refusal().toUtf8() + '\n');
    QTemporaryDir scratch(QDir(WorkingFolder::path()).filePath(QStringLiteral(".extract-XXXXXX")));
    if (!scratch.isValid())
        return fail(1, "Can't create a scratch folder in " + WorkingFolder::path().toUtf8() + ": "
                           + scratch.errorString().toUtf8() + '\n');
    QDir here(scratch.path());

    const QByteArray hex = dsdtHexFromRegistry(registry);
    if (hex.isEmpty())
        return fail(1, "The device registry shows no DSDT.\n");

    const QByteArray table = bytesFromHex(hex);
    QFile tableFile(here.filePath(QStringLiteral("dsdt.dat")));
    if (!tableFile.open(QIODevice::WriteOnly) || tableFile.write(table) != table.size() || !tableFile.flush())
        return fail(1, cannotWrite(tableFile));
    tableFile.close();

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

DsdtPipeline::Extraction DsdtPipeline::failedExtraction(int status, const QByteArray &output)
{
    RealFolder::removeFile(WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl")));
    Extraction failed;
    failed.status = status == 0 ? 1 : status;
    failed.output = output;
    return failed;
}

ProcessResult DsdtPipeline::disassemble(const QString &folder, const QString &fileName)
{
    ProcessResult result;
    auto fail = [&result](const QString &why) {
        result.exitStatus = 1;
        result.output += why.toUtf8() + '\n';
        return result;
    };
    RealFolder here = RealFolder::open(folder);
    if (!here)
        return fail(here.refusal());
    // iasl writes beside its input and follows a link it finds there: it runs in
    // a private folder made for this run, and only what it made on success moves
    // out, each file renamed over whatever stands at its name.
    QTemporaryDir scratch(here.filePath(QStringLiteral(".disassemble-XXXXXX")));
    if (!scratch.isValid())
        return fail(QStringLiteral("Can't create a scratch folder in ") + here.path() + QStringLiteral(": ")
                    + scratch.errorString());
    const QDir run(scratch.path());
    const QString input = here.filePath(fileName);
    const QString moved = run.filePath(fileName);
    if (std::rename(QFile::encodeName(input).constData(), QFile::encodeName(moved).constData()) != 0)
        return fail(QStringLiteral("Can't read ") + input + QStringLiteral(": ")
                    + QString::fromLocal8Bit(std::strerror(errno)));
    result = ProcessRunner::run(
        SystemPrograms::iasl(), {QStringLiteral("-d"), QStringLiteral("./") + fileName}, scratch.path());
    std::rename(QFile::encodeName(moved).constData(), QFile::encodeName(input).constData());
    const QString dslName = QFileInfo(fileName).completeBaseName() + QStringLiteral(".dsl");
    const QString dsl = run.filePath(dslName);
    if (result.succeeded() && !QFileInfo(dsl).isFile()) {
        result.exitStatus = 1;
        result.output += "iasl wrote no " + dslName.toUtf8() + ".\n";
    } else if (result.succeeded()
               && (complainsOfWriting(result.output) || (holdsAmlCode(input) && !endsItsDefinitionBlock(dsl)))) {
        result.exitStatus = 1;
        result.output += "iasl wrote only part of " + dslName.toUtf8() + ": the source was cut short.\n";
    }
    // A failed run leaves what it wrote on the way (a half source, the
    // preprocessor's .pre of a text it tried to compile) in the scratch folder.
    if (!result.succeeded())
        return result;
    for (const QString &name : run.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (std::rename(
                QFile::encodeName(run.filePath(name)).constData(), QFile::encodeName(here.filePath(name)).constData())
            != 0)
            return fail(QStringLiteral("Can't move ") + name + QStringLiteral(" to ") + here.path()
                        + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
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
    // The source on disk is the new text from now on: a table of an earlier
    // text must not stay beside it to be installed, as iasl itself removes its
    // output when a run fails.
    auto fail = [&result, &dslPath](const QString &why) {
        if (result.succeeded())
            result.exitStatus = 1;
        if (!why.isEmpty())
            result.output += why.toUtf8() + '\n';
        removeTable(dslPath);
        return result;
    };
    if (RealFolder::isKept(dsl.absolutePath())) {
        const RealFolder here = RealFolder::open(dsl.absolutePath());
        if (!here)
            return fail(here.refusal());
    }
    // iasl empties its output before it parses, so a run that dies midway would
    // leave a half table. It writes into a private folder beside the source (one
    // file system, so the table moves by rename), and the table takes the place
    // of the earlier one only when the run produced it.
    QTemporaryDir scratch(dsl.dir().filePath(QStringLiteral(".compile-XXXXXX")));
    if (!scratch.isValid())
        return fail(QStringLiteral("Can't create a scratch folder in ") + dsl.absolutePath() + QStringLiteral(": ")
                    + scratch.errorString());
    const QString prefix = QDir(scratch.path()).filePath(dsl.completeBaseName());
    result = ProcessRunner::run(SystemPrograms::iasl(), {QStringLiteral("-p"), prefix, dsl.absoluteFilePath()},
        dsl.absolutePath(), ProcessRunner::Channels::Merged, kIasl + QLatin1Char(' ') + dsl.fileName());
    // The report names the table where it lies once the run is over.
    result.output.replace(
        QFile::encodeName(scratch.path() + QLatin1Char('/')), QFile::encodeName(dsl.absolutePath() + QLatin1Char('/')));
    if (!result.succeeded())
        return fail(QString());
    // iasl reports success for a source it cannot read as ASL (binary junk) and writes no table.
    const QFileInfo made(prefix + QStringLiteral(".aml"));
    if (!made.isFile() || made.size() == 0)
        return fail(QStringLiteral("iasl produced no ") + amlName + QStringLiteral(": nothing was compiled."));
    // A write that failed on the way (a full disk) can leave a table shorter than its header says.
    const std::optional<QByteArray> table = DocumentText::readBytes(made.filePath());
    if (!table || !AcpiTableFile::holdsWholeTables(*table))
        return fail(
            QStringLiteral("iasl wrote only part of ") + amlName + QStringLiteral(": the table was cut short."));
    if (std::rename(QFile::encodeName(made.filePath()).constData(), QFile::encodeName(aml).constData()) != 0)
        return fail(QStringLiteral("Can't move the compiled table to ") + aml + QStringLiteral(": ")
                    + QString::fromLocal8Bit(std::strerror(errno)));
    return result;
}

bool DsdtPipeline::writeSource(
    const QString &dslPath, const QString &text, DocumentText::Encoding encoding, QString *why)
{
    if (DocumentText::write(dslPath, text, encoding, why))
        return true;
    removeTable(dslPath);
    return false;
}

void DsdtPipeline::removeTable(const QString &dslPath)
{
    const QFileInfo dsl(dslPath);
    RealFolder::removeFile(dsl.dir().filePath(dsl.completeBaseName() + QStringLiteral(".aml")));
}

bool DsdtPipeline::replaceFile(const QString &source, const QString &target, QString *why)
{
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath() && QFileInfo(source).isFile()
        && !QFileInfo(target).isSymLink())
        return true;
    const std::optional<QByteArray> bytes = DocumentText::readBytes(source, why);
    if (!bytes)
        return false;
    return RealFolder::writeFile(target, *bytes, QFileInfo(source).permissions().testFlag(QFileDevice::ExeOwner), why);
}

bool DsdtPipeline::copyFolderInto(const QString &source, const QString &intoFolder, QString *why)
{
    // The first failure names the file and the reason; the rest is still tried.
    QString failure;
    auto makeFolder = [&failure](const QString &folder) {
        errno = 0;
        if (QDir().mkpath(folder))
            return true;
        if (failure.isEmpty())
            failure = folder + QStringLiteral(": ") + FileFailure::reason(errno);
        return false;
    };
    auto failed = [&failure, why] {
        if (why)
            *why = failure;
        return false;
    };
    const QDir from(source);
    const QDir to(QDir(intoFolder).filePath(from.dirName()));
    if (!from.exists()) {
        failure = source + QStringLiteral(": ") + FileFailure::reason(ENOENT);
        return failed();
    }
    if (!makeFolder(to.path()))
        return failed();
    bool copied = true;
    QDirIterator it(
        source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to.filePath(from.relativeFilePath(entry.filePath()));
        QString reason;
        if (entry.isDir() && !entry.isSymLink()) {
            copied = makeFolder(target) && copied;
        } else if (!replaceFile(entry.filePath(), target, &reason)) {
            copied = false;
            if (failure.isEmpty())
                failure = target + QStringLiteral(": ") + reason;
        }
    }
    if (!copied)
        return failed();
    // Verified by reading back what arrived: every file there, with the same bytes.
    QDirIterator check(source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (check.hasNext()) {
        QFile original(check.next());
        QFile copy(to.filePath(from.relativeFilePath(original.fileName())));
        if (!original.open(QIODevice::ReadOnly) || !copy.open(QIODevice::ReadOnly)
            || original.readAll() != copy.readAll()) {
            failure = copy.fileName() + QStringLiteral(": the copy differs from its original");
            return failed();
        }
    }
    return true;
}

bool DsdtPipeline::deleteContents(const QString &folder)
{
    RealFolder real = RealFolder::open(folder);
    return real.emptyContents();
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
