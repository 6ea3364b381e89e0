/*
 * Raises four cautions through CautionDialog while a ScriptedDialogs object records what would be
 * shown and supplies the answers. The recorded specs are then compared, in call order, with a
 * table of expected texts and captions.
 */
#include "platform/CautionDialog.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using orvane::test::ScriptedDialogs;

// A caution carries the caution icon, its texts and exactly the buttons asked
// for; an empty caption keeps the dialog's own OK.
TEST(CautionDialog, ShowsTheCautionIconWithTheButtonsAsked)
{
    ScriptedDialogs dialogs;
    CautionDialog::show(QStringLiteral("Message."), QStringLiteral("Explanation. "), QStringLiteral("Ok"));
    CautionDialog::show(QStringLiteral("Plain."), QString());
    // Set just before the question it answers. The Save? question takes this one entry, and the
    // Sure? question after it comes back as Action with no entry of its own.
    dialogs.buttons = {DialogService::Button::Alternate};
    EXPECT_EQ(CautionDialog::ask(QStringLiteral("Save?"), QString(), QStringLiteral("Save"), QStringLiteral("Cancel"),
                  QStringLiteral("Don´t save")),
        DialogService::Button::Alternate);
    EXPECT_EQ(CautionDialog::ask(
                  QStringLiteral("Sure?"), QStringLiteral("Is it?."), QStringLiteral("Ok"), QStringLiteral("Cancel")),
        DialogService::Button::Action);

    struct Expected {
        QString message, explanation, action, cancel, alternate;
    };
    // Rows stand in the order of the calls above, since the loop pairs them by index. In the
    // second row "OK" comes from the dialog, while the "Ok" elsewhere is the caller's spelling.
    const Expected expected[] = {
        {"Message.", "Explanation. ", "Ok", "", ""},
        {"Plain.", "", "OK", "", ""},
        {"Save?", "", "Save", "Cancel", "Don´t save"},
        {"Sure?", "Is it?.", "Ok", "Cancel", ""},
    };
    // Asserted, not just expected: the loop below indexes entries 0 to 3 and would read past the
    // end of a shorter list.
    ASSERT_EQ(dialogs.shown.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const MessageDialogSpec &spec = dialogs.shown[i].message;
        SCOPED_TRACE(expected[i].message.toStdString());
        EXPECT_EQ(spec.icon, MessageDialogSpec::Icon::Caution);
        EXPECT_EQ(spec.message, expected[i].message);
        EXPECT_EQ(spec.explanation, expected[i].explanation);
        EXPECT_EQ(spec.actionCaption, expected[i].action);
        EXPECT_EQ(spec.cancelCaption, expected[i].cancel);
        EXPECT_EQ(spec.alternateCaption, expected[i].alternate);
        EXPECT_EQ(spec.sheetParent, nullptr);
    }
}
