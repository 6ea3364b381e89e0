#include "platform/WidgetDialogService.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// What a label puts on the screen: its text as written, or what remains of it
// once read as markup.
QString shownText(const QLabel *label)
{
    const bool markup = label->textFormat() == Qt::RichText
                        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!markup)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Runs `show` and, once its box is up, collects the texts its labels show and dismisses it.
QStringList textsShownBy(const std::function<void()> &show)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (const QLabel *label : box->findChildren<QLabel *>())
            if (!label->text().isEmpty() && label->pixmap().isNull())
                texts.append(shownText(label));
        box->done(0);
    });
    show();
    return texts;
}

} // namespace

TEST(WidgetDialogService, OutsideTextInAMessageShowsAsWritten)
{
    const QString name = QStringLiteral("<h1>DSDT installed!<h1>.dsl");
    const QString link = QStringLiteral("<a href=\"file:///etc\">Open</a> & <b>more</b>");
    WidgetDialogService dialogs;

    EXPECT_EQ(textsShownBy([&] { dialogs.messageBox(QStringLiteral("Can´t read the file ") + name); }),
        QStringList {QStringLiteral("Can´t read the file ") + name});

    MessageDialogSpec spec;
    spec.message = name;
    spec.explanation = link;
    spec.actionCaption = QStringLiteral("OK");
    const QStringList shown = textsShownBy([&] { dialogs.messageDialog(spec); });
    EXPECT_TRUE(shown.contains(name)) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(link)) << shown.join(QLatin1Char('|')).toStdString();
}
