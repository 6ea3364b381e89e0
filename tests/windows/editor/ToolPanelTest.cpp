/*
 * Builds the tool panel on a bare widget, once with the editor window's form and once with the
 * compare window's, and checks that placement, texts and behaviour hold for both. The forms from
 * holders() drive every test: each loops over them and makes a new PanelOnClient per pass, so no
 * panel state carries over. One test compares geometry, captions and tool tips with a table; the
 * others click or type and then read the bound editor, the panel's fields, the window registry or
 * the recorded desktop. Home, bundle and scripted dialogs are set up before the panel, and so
 * outlive it.
 */
#include "TempBundle.h"

#include "app/FormBuilder.h"
#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "windows/editor/SnippetTools.h"
#include "windows/editor/ToolPanel.h"
#include "windows/panel/PanelWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The two ways the windows hold the panel: the editor window's right of its
// editor, the compare window's 1051 pixels further right and 7 higher.
struct Holder {
    const char *name;
    ToolPanel::Form form;
};

std::vector<Holder> holders()
{
    // Only the origin is set here, so the editor window's case also covers the defaults of
    // ToolPanel::Form.
    ToolPanel::Form editor;
    editor.origin = {722, 0};
    ToolPanel::Form compare;
    compare.origin = {1773, -7};
    // Add and Calculate get rectangles of their own in this form, which is why BevelButton10 and
    // BevelButton11 do not appear in the table of shared places below.
    compare.add = QRect(1915, 409, 70, 22);
    compare.calculate = QRect(1915, 324, 70, 22);
    compare.boxesHoldControls = false;
    compare.blackOnWhite = true;
    compare.colourTextKept = false;
    compare.snippetOnAnyChange = true;
    return {{"editor window", editor}, {"compare window", compare}};
}

// A bare client with an editor and a search field, and the panel bound to them.
struct PanelOnClient {
    // Must stay the first member: members are built in declaration order, and the initialisers
    // below pass its address as parent.
    QWidget client;
    CodeEditField *editor = new CodeEditField(&client);
    QLineEdit *search = new QLineEdit(&client);
    ToolPanel *panel;

    explicit PanelOnClient(const ToolPanel::Form &form)
    {
        // The builder lasts only as long as this constructor, while the panel is used long after
        // it.
        FormBuilder builder(&client);
        panel = new ToolPanel(builder, form, &client);
        panel->bind(editor, search);
    }
};

// Gives a widget's rectangle in client coordinates however deeply it is nested, so one table
// serves both forms. A button at (19, 13) inside a box at (722, 546) gives (741, 559). The client
// must be an ancestor of the widget, as mapTo requires.
QRect clientPlace(QWidget *w, QWidget *client)
{
    return QRect(w->mapTo(client, QPoint(0, 0)), w->size());
}

} // namespace

// Both windows build the same panel from one description: each box and its
// contents stand at the window's origin, with the same captions and help tags.
TEST(ToolPanel, BothWindowsPlaceOnePanelAtTheirOwnOrigin)
{
    orvane::test::IsolatedHome home;
    struct Control {
        const char *name;
        QRect place; // relative to the panel's origin
        // Null means the text is not compared, as for the image wells and the popup; an empty
        // string means the field must be empty.
        const char *caption;
        // Checked both ways: false demands that the control has no tool tip.
        bool tagged;
    };
    const Control controls[] = {
        {"ImageWell1", {0, 546, 295, 80}, nullptr, false},
        {"BevelButton1", {19, 559, 125, 22}, "Background color", true},
        {"BevelButton13", {174, 593, 97, 22}, "Load default", true},
        {"BevelButton2", {174, 559, 97, 22}, "Set colors", true},
        {"ImageWell2", {0, 401, 295, 115}, nullptr, false},
        {"BevelButton9", {70, 484, 135, 22}, "Cust. code folder", true},
        {"customcodefield", {70, 416, 133, 22}, "", false},
        {"StaticText2", {0, 416, 66, 20}, "Name", false},
        {"PopupMenu5", {70, 448, 135, 20}, nullptr, true},
        {"StaticText9", {14, 449, 52, 20}, "Load", false},
        {"ImageWell3", {0, 317, 295, 50}, nullptr, false},
        {"hex", {142, 331, 50, 22}, "", false},
        {"StaticText5", {107, 333, 28, 20}, "Hex.", false},
        {"caracteres", {50, 332, 50, 22}, "", false},
        {"StaticText6", {14, 332, 28, 20}, "Dec.", false},
        {"ImageWell4", {0, 118, 295, 168}, nullptr, false},
        {"Replace", {139, 222, 107, 22}, "", false},
        {"BevelButton4", {51, 222, 75, 22}, "Replace", true},
        {"StaticText3", {0, 383, 112, 19}, "Custom code", false},
        {"StaticText4", {0, 99, 112, 20}, "ACPI search", false},
        {"StaticText7", {0, 527, 104, 20}, "Editor style", false},
        {"StaticText8", {0, 14, 65, 20}, "DSDT", false},
        {"StaticText10", {0, 298, 162, 20}, "Hexa converter", false},
    };
    for (const Holder &holder : holders()) {
        SCOPED_TRACE(holder.name);
        PanelOnClient on(holder.form);
        for (const Control &c : controls) {
            SCOPED_TRACE(c.name);
            // The search by object name goes through all descendants, so it finds a control
            // whether it sits in a box or directly on the client.
            auto *w = on.client.findChild<QWidget *>(QLatin1String(c.name));
            ASSERT_TRUE(w);
            // BevelButton1 at (19, 559) is expected at (741, 559) in the editor window and at
            // (1792, 552) in the compare window.
            EXPECT_EQ(clientPlace(w, &on.client), c.place.translated(holder.form.origin));
            if (c.caption) {
                QString text;
                if (auto *b = qobject_cast<QPushButton *>(w))
                    text = b->text();
                else if (auto *l = qobject_cast<QLabel *>(w))
                    text = l->text();
                else if (auto *f = qobject_cast<QLineEdit *>(w))
                    text = f->text();
                EXPECT_EQ(text, QString::fromUtf8(c.caption));
            }
            EXPECT_EQ(!w->toolTip().isEmpty(), c.tagged);
        }
        // The popup has no caption in the table, so its fixed first row is checked here.
        EXPECT_EQ(on.panel->PopupMenu5->itemText(0), QStringLiteral("Select..."));
    }
}

// Each control hands its event to the shared tool, acting on the bound editor
// and fields alone.
TEST(ToolPanel, EachControlHandsOverToItsTool)
{
    // The steps take the panel as an argument because each of the five cases runs on a new one per
    // window, ten runs in total.
    struct Case {
        const char *what;
        std::function<void(PanelOnClient &)> act;
        std::function<void(PanelOnClient &)> check;
    };
    const Case cases[] = {
        {"Calculate writes the decimal in hexadecimal",
            [](PanelOnClient &on) {
                // This is 2^32 - 1, eight F digits, which is more than a signed 32-bit integer can
                // hold.
                on.panel->caracteres->setText(QStringLiteral("4294967295"));
                on.panel->BevelButton11->click();
            },
            [](PanelOnClient &on) { EXPECT_EQ(on.panel->hex->text(), QStringLiteral("FFFFFFFF")); }},
        {"Replace replaces the search field's word in the bound editor",
            [](PanelOnClient &on) {
                // The search word differs in case from both matches, so the expected result needs
                // a replacement that ignores case and takes every match in one click.
                on.editor->setText(QStringLiteral("Device DEVICE Scope"));
                on.search->setText(QStringLiteral("device"));
                on.panel->Replace->setText(QStringLiteral("Name"));
                on.panel->BevelButton4->click();
            },
            [](PanelOnClient &on) { EXPECT_EQ(on.editor->Text(), QStringLiteral("Name Name Scope")); }},
        {"Load default gives the editor the default colours and their text forms",
            [](PanelOnClient &on) { on.panel->BevelButton13->click(); },
            [](PanelOnClient &on) {
                EXPECT_EQ(on.editor->BackColor(), QColor(0xFC, 0xFD, 0x95));
                EXPECT_FALSE(on.panel->backcol->text().isEmpty());
                EXPECT_FALSE(on.panel->textcol->text().isEmpty());
            }},
        {"Background color sets the picked colour and its text form",
            [](PanelOnClient &on) { on.panel->BevelButton1->click(); },
            [](PanelOnClient &on) {
                EXPECT_EQ(on.editor->BackColor(), QColor(255, 0, 0));
                // The text form is the RGB value in decimal: red is 255 * 65536 = 16711680.
                EXPECT_EQ(on.panel->backcol->text(), QStringLiteral("16711680"));
            }},
        {"Add saves the editor's text as a snippet and lists it",
            [](PanelOnClient &on) {
                on.editor->setText(QStringLiteral("Device (LID0) {}"));
                on.panel->customcodefield->setText(QStringLiteral("Lid"));
                on.panel->BevelButton10->click();
            },
            [](PanelOnClient &on) {
                // Row 0 is "Select..." and the new snippet is row 1, so the count holds only if no
                // other snippets are listed.
                ASSERT_EQ(on.panel->PopupMenu5->count(), 2);
                EXPECT_EQ(on.panel->PopupMenu5->itemText(1), QStringLiteral("Lid.dsl"));
            }},
    };
    for (const Holder &holder : holders()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(holder.name) + ": " + c.what);
            // Made anew for each run, so the Lid.dsl saved in the editor window's pass is not
            // there to be listed in the compare window's.
            orvane::test::IsolatedHome home;
            TempBundle bundle;
            orvane::test::ScriptedDialogs dialogs;
            // Queued before the click, so the colour picker is answered without a user.
            dialogs.colors = {QColor(255, 0, 0)};
            PanelOnClient on(holder.form);
            c.act(on);
            c.check(on);
        }
    }
}

// The snippet popup opens a viewer for each row chosen (none for "Select..."),
// the folder button shows the snippet folder, the pointer turns to a hand over
// Background color, and the decimal field takes digits only.
TEST(ToolPanel, SnippetRowsFolderPointerAndDigitsReachTheirTools)
{
    for (const Holder &holder : holders()) {
        SCOPED_TRACE(holder.name);
        orvane::test::IsolatedHome home;
        TempBundle bundle;
        orvane::test::ScriptedDialogs dialogs;
        orvane::test::RecordedDesktop desktop;
        registerPanelWindows();
        // The file must be in place before rebuildList runs, or findText below would return -1 for
        // its row.
        bundle.write(QStringLiteral("Customcode/Lid.dsl"), "Device (LID0)");
        PanelOnClient on(holder.form);
        SnippetTools::rebuildList(on.panel->PopupMenu5);
        // The compare window's popup acts on any change of row, the editor
        // window's on the user's choice.
        const auto choose = [&on, &holder](const QString &row) {
            const int index = on.panel->PopupMenu5->findText(row);
            on.panel->PopupMenu5->setCurrentIndex(index);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
            // signal is sent by hand for the editor window's form.
            if (!holder.form.snippetOnAnyChange)
                emit on.panel->PopupMenu5->activated(index);
        };
        choose(QStringLiteral("Lid.dsl"));
        // Going back to row 0 is a real change of row, so it reaches the compare window's handler
        // too; the single viewer counted below shows that it opened nothing.
        choose(QStringLiteral("Select..."));
        const QList<QWidget *> viewers = WindowRegistry::openWindows(QStringLiteral("hacksfixes"));
        ASSERT_EQ(viewers.size(), 1);
        EXPECT_EQ(viewers[0]->windowTitle(), QStringLiteral("Lid.dsl "));
        qDeleteAll(viewers);
        // The registry is emptied after its viewers are deleted, so the next window's pass counts
        // from zero.
        WindowRegistry::clear();

        on.panel->BevelButton9->click();
        // The user's own folder, made to be shown.
        EXPECT_EQ(desktop.revealed, QStringList {TempBundle::user(QStringLiteral("Customcode"))});
        EXPECT_TRUE(QFileInfo(TempBundle::user(QStringLiteral("Customcode"))).isDir());

        QEvent enter(QEvent::Enter);
        // sendEvent delivers synchronously and needs no real pointer; the cursor is then read from
        // the client, not from the button.
        QApplication::sendEvent(on.panel->BevelButton1, &enter);
        EXPECT_EQ(on.client.cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(on.panel->BevelButton1, &leave);
        EXPECT_EQ(on.client.cursor().shape(), Qt::ArrowCursor);

        on.panel->caracteres->setText(QStringLiteral("1"));
        on.panel->caracteres->setCursorPosition(1);
        // The keys are typed one by one after the "1": "a" and "-" are refused and "2" is taken,
        // which leaves "12".
        QTest::keyClicks(on.panel->caracteres, QStringLiteral("a2-"));
        EXPECT_EQ(on.panel->caracteres->text(), QStringLiteral("12"));
    }
}
