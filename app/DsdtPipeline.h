#pragma once

#include "platform/DocumentText.h"
#include "platform/ProcessRunner.h"

#include <QString>

#include <optional>

// The steps of the DSDT tool pipeline that touch only files and programs: the
// working folder's preparation, extraction of the machine's table, disassembly
// and compilation with the system's iasl, and the file work of backups.
// Every program runs with an argument vector in its folder; none through a shell.
class DsdtPipeline
{
public:
    // Makes A/Lumerant, W, W/DSDTFiles and W/DraggedTEMP where missing (never
    // anything in the bundle's resources), copies the bundle's iasl and dump.sh over W's and
    // does what dump.sh does, in-process (TableDump). False (and nothing done)
    // when A cannot be named. Failures of the single steps are not reported: the
    // next step needing their result reports them.
    static bool prepareWorkingFolder();

    struct Extraction {
        int status = 0; // 0, or the status of the first step that failed
        QByteArray output; // what the steps printed, for the output window
        std::optional<QString> source; // the disassembled table, when there is one
    };
    // Takes the DSDT out of the device registry's text, turns its hex text back
    // into bytes and disassembles them, all in a private scratch folder inside W,
    // so no file of an earlier run can pass for the new table. Afterwards
    // DSDTFiles holds no dsdt.dsl.
    static Extraction extractDsdt(const QByteArray &registry);
    // An extraction that failed before its registry text was read: as any failed
    // one, it leaves DSDTFiles without a dsdt.dsl.
    static Extraction failedExtraction(int status, const QByteArray &output);
    // The hex text of the first "DSDT" entry: from the first "<" after the first
    // "DSDT" of the lines that mention it, to the next ">". Empty when there is none.
    static QByteArray dsdtHexFromRegistry(const QByteArray &registry);
    // The bytes a plain hex dump stands for, read as `xxd -r -p` reads it: blanks
    // and line ends between digits are skipped, each two digits in a row are one
    // byte, and any other character drops a digit left waiting for its pair.
    static QByteArray bytesFromHex(const QByteArray &hex);

    // `iasl -d ./<fileName>` in `folder`; iasl writes <name>.dsl beside the input.
    // Succeeds only when it wrote the source whole: no write failure in its report
    // and, for a table of AML code, the text ends with the closing of its
    // DefinitionBlock. A failed run leaves no file behind that it made.
    static ProcessResult disassemble(const QString &folder, const QString &fileName);
    // The first step of a compile: writes `text` as the source <dslPath>. A source
    // that cannot be written fails the compile as a failed run does: an earlier
    // <name>.aml beside it, of a text that is no longer the user's, goes.
    static bool writeSource(
        const QString &dslPath, const QString &text, DocumentText::Encoding encoding, QString *why = nullptr);
    // Compiles <dslPath> with iasl into <name>.aml beside it. Succeeds only when iasl
    // ended with 0 and produced whole tables; the table then replaces an earlier
    // one, and the report names it there. Any failure (errors, a killed or
    // stopped run, no table, a table cut short) removes an earlier <name>.aml,
    // which no longer matches the source, and gives a non-zero status with
    // iasl's report.
    static ProcessResult compile(const QString &dslPath);
    // Removes the table <name>.aml that compiling <dslPath> makes, never through a link.
    static void removeTable(const QString &dslPath);

    // Copies `source` onto `target`, replacing a file that is there. False when
    // the source cannot be read or the copy cannot be written, with the system's
    // reason in `why`.
    static bool replaceFile(const QString &source, const QString &target, QString *why = nullptr);
    // Copies the folder `source` with everything in it into the folder `intoFolder`
    // (as intoFolder/<name of source>) and checks every file arrived whole. False
    // when anything failed, with the first file that did and why in `why`.
    static bool copyFolderInto(const QString &source, const QString &intoFolder, QString *why = nullptr);
    // Deletes everything inside `folder`, deepest items first, and keeps the folder.
    // Symbolic links are removed, never followed.
    static bool deleteContents(const QString &folder);
    // True when `path` is `folder` or lies inside it (links resolved).
    static bool isInside(const QString &path, const QString &folder);
};
