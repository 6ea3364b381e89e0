// The editor on a real X server (the X11Session test runs these under Xvfb;
// offscreen they are skipped): X11's PRIMARY selection, and dead keys typed
// on the keys of a German keyboard.
#include "EditorProbe.h"

#include <QClipboard>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <optional>

namespace {

struct X11Session : EditorFixture {
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
    }

    static QString primary() { return QApplication::clipboard()->text(QClipboard::Selection); }

    void middleClick(int offset)
    {
        QTest::mouseClick(&editor, Qt::MiddleButton, Qt::NoModifier, editor.pointAt(offset));
    }
};

// Runs `program` with `input` on its standard input; its standard output, or
// nothing when it fails.
std::optional<QString> run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted())
        return std::nullopt;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Gives the X server's keyboard the keys of an XKB layout. The XKB request that
// setxkbmap and xkbcomp send is acknowledged by Xvfb but leaves its keymap as it
// was; the core keyboard mapping it does take, and turns into the XKB keymap
// that clients read. So the layout is compiled here and its first group (four
// levels) handed over as the core mapping, keycode by keycode.
bool useLayout(const QString &layout)
{
    const QString description
        = run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layout, QStringLiteral("-print")})
              .value_or(QString());
    const QString keymap = run(QStringLiteral("xkbcomp"),
        {QStringLiteral("-w0"), QStringLiteral("-xkb"), QStringLiteral("-"), QStringLiteral("-")}, description.toUtf8())
                               .value_or(QString());
    if (keymap.isEmpty())
        return false;
    QHash<QString, int> keycodes;
    static const QRegularExpression code(QStringLiteral(R"(<(\w+)>\s*=\s*(\d+);)"));
    for (const auto &m : code.globalMatch(keymap))
        keycodes.insert(m.captured(1), m.captured(2).toInt());
    QString mapping;
    static const QRegularExpression key(
        QStringLiteral(R"(key <(\w+)>\s*\{(.*?)\};)"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression levels(QStringLiteral(R"((?:symbols\[Group1\]\s*=\s*)?\[([^\]]*)\])"));
    for (const auto &m : key.globalMatch(keymap)) {
        const QRegularExpressionMatch group = levels.match(m.captured(2));
        if (!group.hasMatch() || !keycodes.contains(m.captured(1)))
            continue;
        QStringList l;
        for (const QString &s : group.captured(1).split(QLatin1Char(',')))
            if (!s.trimmed().isEmpty())
                l << s.trimmed();
        while (l.size() < 4)
            l << QStringLiteral("NoSymbol");
        // Core columns: group 1's two levels, group 2's (the same), then levels 3 and 4.
        mapping += QStringLiteral("keycode %1 = %2 %3 %2 %3 %4 %5\n")
                       .arg(keycodes.value(m.captured(1)))
                       .arg(l[0], l[1], l[2], l[3]);
    }
    return run(QStringLiteral("xmodmap"), {QStringLiteral("-")}, mapping.toUtf8()).has_value();
}

} // namespace

// Keys pressed as on a German keyboard, by keycode: the dead acute (the key
// left of Backspace) and e, the dead circumflex (left of 1) and o, the dead
// circumflex and the space bar, Shift+2, the dead acute and the space bar
// (an apostrophe, as the locale's Compose table has it), the dead acute twice.
// Each group is typed once the editor shows the one before: keys sent in one
// go may reach the input method out of order across a Shift.
TEST_F(X11Session, DeadKeysOfAGermanLayoutComposeInTheEditor)
{
    for (const char *tool : {"setxkbmap", "xkbcomp", "xmodmap", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << "needs " << tool;
    ASSERT_TRUE(useLayout(QStringLiteral("de")));
    load("Name (A, )");
    editor.changeSelection(9, 0, false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    ASSERT_EQ(QApplication::focusWidget(), &editor);
    const auto typed = [&](const QString &text) {
        // A wait that runs out shows in the caller's comparison of the text.
        static_cast<void>(QTest::qWaitFor([&] { return editor.Text() == text; }, 10000));
        return editor.Text();
    };
    const struct {
        QStringList keys;
        QString shows;
    } groups[] = {
        {{QStringLiteral("21"), QStringLiteral("26")}, QStringLiteral("\u00E9")},
        {{QStringLiteral("49"), QStringLiteral("32")}, QStringLiteral("\u00F4")},
        {{QStringLiteral("49"), QStringLiteral("65")}, QStringLiteral("^")},
        {{QStringLiteral("shift+11")}, QStringLiteral("\"")},
        {{QStringLiteral("21"), QStringLiteral("65")}, QStringLiteral("'")},
        {{QStringLiteral("21"), QStringLiteral("21")}, QStringLiteral("\u00B4")},
        // A key the layout moves: the one right of T types z.
        {{QStringLiteral("29")}, QStringLiteral("z")},
    };
    QString expected = editor.Text();
    for (const auto &group : groups) {
        expected.insert(expected.size() - 1, group.shows);
        EXPECT_TRUE(run(QStringLiteral("xdotool"),
            QStringList {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + group.keys)
                        .has_value());
        EXPECT_EQ(typed(expected).toStdString(), expected.toStdString()) << group.keys.join(' ').toStdString();
    }
    EXPECT_EQ(editor.Text().toStdString(), "Name (A, \u00E9\u00F4^\"'\u00B4z)");
    useLayout(QStringLiteral("us"));
}

TEST_F(X11Session, ASelectionIsOfferedAsPrimaryAndAMiddleClickPastesIt)
{
    load("Name (ABCD, One)\nName (EFGH, Two)");
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, editor.pointAt(6));
    QTest::mouseMove(&editor, editor.pointAt(10));
    QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, editor.pointAt(10));
    ASSERT_EQ(editor.SelText(), "ABCD");
    EXPECT_EQ(primary(), "ABCD");
    QTest::keyClick(&editor, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(primary(), "ABCD, One)") << "the offer follows the selection";

    // A click elsewhere drops the selection, not the offer; a middle click
    // pastes it at the pointer as one undo step, with the caret after it.
    clock.now += 100;
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, editor.pointAt(20));
    EXPECT_EQ(editor.SelLength(), 0);
    middleClick(23);
    EXPECT_EQ(editor.Text(), "Name (ABCD, One)\nName (ABCD, One)EFGH, Two)");
    EXPECT_EQ(editor.CaretPos(), 33);
    EXPECT_EQ(primary(), "ABCD, One)") << "the edit left the offered text as it was";
    editor.Undo();
    EXPECT_EQ(editor.Text(), "Name (ABCD, One)\nName (EFGH, Two)");

    // Typing over a selection leaves the replaced text on offer.
    editor.changeSelection(0, 4, false);
    QTest::keyClicks(&editor, "Alias");
    EXPECT_EQ(primary(), "Name");

    // What another program offers is pasted; without an offer nothing is.
    QApplication::clipboard()->setText(QStringLiteral("Zero"), QClipboard::Selection);
    middleClick(0);
    EXPECT_TRUE(editor.Text().startsWith("ZeroAlias"));
    QApplication::clipboard()->clear(QClipboard::Selection);
    const QString before = editor.Text();
    middleClick(3);
    EXPECT_EQ(editor.Text(), before);
}
