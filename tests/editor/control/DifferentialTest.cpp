#include "EditorProbe.h"

#include <QClipboard>
#include <QRandomGenerator>
#include <QTest>

// Random keystrokes, deletions, pastes, undos and redos against a plain string
// model. The model keeps its own undo history of whole texts, grouped the way the
// editor groups them: each step here closes its group first (an arrow-free Left/
// Right pair would move the caret, so groups are closed by the clock instead).
TEST_F(EditorFixture, RandomEditsMatchAReferenceModel)
{
    const QString loaded = "Device (PCI0)\n{\n\tName (_HID, EisaId (\"PNP0A03\")) // PCI\n}\n";
    load(loaded);
    QRandomGenerator rng(7);
    QString model = loaded;
    int caret = 0;
    QStringList undo, redo;
    const QStringList pastes = {"x", "Name (A, 1)\n", "\r\n", "(", "😀"};

    for (int step = 0; step < 400; ++step) {
        clock.now += 200; // every step is a group of its own
        const int action = int(rng.bounded(7));
        const int len = int(model.toUcs4().size());
        if (action <= 1) {
            const QChar c = QChar(u"abc ({\t"[rng.bounded(7)]);
            undo << model;
            redo.clear();
            QList<uint> u = model.toUcs4();
            u.insert(caret, c.unicode());
            model = QString::fromUcs4(reinterpret_cast<const char32_t *>(u.constData()), u.size());
            ++caret;
            QTest::keyClick(&editor, c.toLatin1());
        } else if (action == 2 && caret > 0) {
            undo << model;
            redo.clear();
            QList<uint> u = model.toUcs4();
            u.remove(caret - 1);
            model = QString::fromUcs4(reinterpret_cast<const char32_t *>(u.constData()), u.size());
            --caret;
            QTest::keyClick(&editor, Qt::Key_Backspace);
        } else if (action == 3) {
            const QString p = pastes.at(int(rng.bounded(pastes.size())));
            undo << model;
            redo.clear();
            QList<uint> u = model.toUcs4();
            const QList<uint> pu = p.toUcs4();
            for (int i = 0; i < pu.size(); ++i)
                u.insert(caret + i, pu[i]);
            model = QString::fromUcs4(reinterpret_cast<const char32_t *>(u.constData()), u.size());
            caret += int(pu.size());
            QApplication::clipboard()->setText(p);
            editor.Paste();
        } else if (action == 4 && !undo.isEmpty()) {
            redo << model;
            model = undo.takeLast();
            editor.Undo();
            caret = editor.CaretPos();
        } else if (action == 5 && !redo.isEmpty()) {
            undo << model;
            model = redo.takeLast();
            editor.Redo();
            caret = editor.CaretPos();
        } else if (len > 0) {
            caret = int(rng.bounded(len + 1));
            editor.setSelStart(caret);
            caret = editor.CaretPos(); // line ends of two characters are never split
        }
        ASSERT_EQ(editor.Text(), model) << "step " << step << " action " << action;
        ASSERT_EQ(editor.CaretPos(), caret) << "step " << step;
    }
    while (editor.CanUndo())
        editor.Undo();
    EXPECT_EQ(editor.Text(), loaded);
}
