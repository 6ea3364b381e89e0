#include "platform/WorkingFolder.h"
#include "support/AcpiFixture.h"
#include "support/IsolatedHome.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A keyboard for the program under test: Qt's evdev keyboard input reads key
// events from a named pipe in place of a device. Qt takes only paths below
// /dev/ for devices, hence the folder in /dev/shm.
class PipeKeyboard
{
public:
    PipeKeyboard() : dir(QStringLiteral("/dev/shm/orvane-keyboard-XXXXXX"))
    {
        path = dir.filePath(QStringLiteral("keyboard"));
        if (dir.isValid() && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
            // Our end stays open for the program's life: with no writer the
            // reader would see the end of the input and stop reading.
            fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    }
    ~PipeKeyboard()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool isValid() const { return fd >= 0; }
    QString pluginSpec() const { return QStringLiteral("evdevkeyboard:") + path; }

    void type(unsigned short key, bool control = false)
    {
        if (control)
            send(KEY_LEFTCTRL, 1);
        send(key, 1);
        send(key, 0);
        if (control)
            send(KEY_LEFTCTRL, 0);
    }

private:
    void send(unsigned short key, int value)
    {
        input_event events[2] = {};
        events[0].type = EV_KEY;
        events[0].code = key;
        events[0].value = value;
        events[1].type = EV_SYN;
        events[1].code = SYN_REPORT;
        ASSERT_EQ(::write(fd, events, sizeof events), ssize_t(sizeof events));
    }

    QTemporaryDir dir;
    QString path;
    int fd = -1;
};

const QByteArray kDocument = "DefinitionBlock (\"\", \"DSDT\", 2, \"LUMRNT\", \"STARTUP\", 0x1)\n"
                             "{\n    Name (ZZSU, 0x2A)\n}\n";

} // namespace

// The built program, started offscreen with a .dsl and a .aml on its command
// line, opens an editor window for each. A blank typed into the front editor
// (the last opened, the table's) changes its text; Quit then asks about that
// window only, and the answer Save writes the editor's text into the working
// folder, which is how the text is read from outside. The unchanged window
// closes unasked, and the program ends with status 0 and no sanitizer report.
TEST(Startup, OpensEachDocumentInAnEditorAndQuitsCleanly)
{
    orvane::test::IsolatedHome home;
    orvane::test::AcpiFixture tables; // also the .aml document
    ASSERT_FALSE(tables.aml.isEmpty());
    QTemporaryDir documents;
    const QString dsl = documents.filePath(QStringLiteral("startup.dsl"));
    orvane::test::writeFile(dsl, kDocument);

    // Opening the .aml replaces this file with its copy and removes the copy
    // once the editor shows the disassembly, the last step of the start-up.
    const QString marker = WorkingFolder::file(QStringLiteral("DraggedTEMP/dsdt.aml"));
    orvane::test::writeFile(marker, "not opened yet");
    const QString saved = WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl"));

    PipeKeyboard keyboard;
    ASSERT_TRUE(keyboard.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), keyboard.pluginSpec());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ORVANE_EXECUTABLE), {dsl, tables.amlPath()});
    ASSERT_TRUE(program.waitForStarted());

    const auto running = [&program] { return program.state() != QProcess::NotRunning; };
    const bool opened = QTest::qWaitFor([&] { return !QFile::exists(marker) || !running(); }, 240000);
    if (!opened || !running())
        program.kill();
    ASSERT_TRUE(opened && running()) << program.readAllStandardError().constData();
    ASSERT_FALSE(QFile::exists(saved));

    // Each Return goes to the question or file dialog in front; one typed
    // before that dialog takes the keyboard reaches only a blocked window,
    // which drops it. Each saved text is taken away before the next save.
    QByteArrayList texts;
    keyboard.type(KEY_SPACE);
    keyboard.type(KEY_Q, true);
    const QDeadlineTimer deadline(240000);
    while (running() && !deadline.hasExpired()) {
        QTest::qWait(500);
        if (QFile::exists(saved)) {
            QTest::qWait(200);
            texts << orvane::test::readFile(saved);
            ASSERT_TRUE(QFile::remove(saved));
        } else if (running()) {
            keyboard.type(KEY_ENTER);
        }
    }
    if (running())
        program.kill();
    program.waitForFinished();
    const QByteArray errors = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors.constData();
    EXPECT_FALSE(errors.contains("Sanitizer")) << errors.constData();
    EXPECT_FALSE(errors.contains("runtime error")) << errors.constData();

    // One question, for the changed window: its editor held the document it
    // opened, the blank at the caret's place, the start. The table's window
    // opens last and is in front; should the .dsl's be, it holds the file's text.
    ASSERT_EQ(texts.size(), 1);
    ASSERT_TRUE(texts[0].startsWith(' ')) << texts[0].constData();
    const QByteArray document = texts[0].mid(1);
    if (document != kDocument) {
        EXPECT_TRUE(document.contains("Disassembl")) << document.constData();
        EXPECT_TRUE(document.contains("Name (AAAA, One)")) << document.constData();
    }
}
