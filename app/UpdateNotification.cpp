/*
 * Asks a feed address for the newest version and tells the user about it in a dialog.
 * CheckForUpdates() starts the request; readReply() or replyFinished() judges the reply, whichever
 * is first to have enough of it, and hands it to Event_PageReceived() or Event_Error(). The
 * reply's first line holds the version and a web address, parted by a tab. Each path finishes in
 * end(), which deletes the object, so it must live on the heap and serves one check only.
 */
#include "app/UpdateNotification.h"

#include "OrvaneVersion.h"
#include "platform/DesktopServices.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"

#include "platform/HttpGet.h"

#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace {

const QString kFailed = QStringLiteral("An error occured\n\nFailed to check for new updates.");

// An index past the last field gives an empty string, so a reply without an address is no error
// here.
QString field(const QString &content, int index)
{
    const QStringList fields = content.split(QLatin1Char('\t'));
    return index < fields.size() ? fields.at(index) : QString();
}

// Only web addresses reach the browser: a reply must not open local files or run handlers.
bool isWebAddress(const QUrl &url)
{
    // QUrl keeps schemes in lower case, so "HTTPS" passes as well; an address without a host is
    // refused.
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace

UpdateNotification::UpdateNotification(QObject *parent) : QObject(parent) { }

UpdateNotification::~UpdateNotification() = default;

QString UpdateNotification::longVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(ORVANE_VERSION) : version;
}

// Drops the dots and reads the leading number: "1.4.4" gives 144 and "1.5.0" gives 150, so the
// second counts as newer. Text without a leading number gives 0.
qint32 UpdateNotification::versionNumber(const QString &version)
{
    const QString text = QString(version).remove(QLatin1Char('.')).trimmed();
    double value = 0;
    // "&h" marks hexadecimal, so "&h1F" gives 31, and the prefix without digits gives 0.
    if (text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
        qsizetype end = 2;
        while (end < text.size() && isxdigit(text.at(end).toLatin1()))
            ++end;
        value = static_cast<double>(text.mid(2, end - 2).toLongLong(nullptr, 16));
    } else {
        qsizetype end = 0;
        if (end < text.size() && (text.at(end) == QLatin1Char('-') || text.at(end) == QLatin1Char('+')))
            ++end;
        // isDigit() also accepts digits of other scripts, hence the second test. Reading stops at
        // the first other character, so "145b2" gives 145.
        while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 0x80)
            ++end;
        value = text.left(end).toDouble();
    }
    const double limit = std::numeric_limits<qint32>::max();
    // Clamped before the cast, because converting a double outside the range of qint32 is
    // undefined.
    return static_cast<qint32>(std::clamp(std::trunc(value), -limit - 1, limit));
}

void UpdateNotification::CheckForUpdates()
{
    // This message appears even when DisplayErrorMessages is off.
    if (AppCast.isEmpty()) {
        DialogService::instance().messageBox(
            QStringLiteral("An error occured\n\nPlease make sure that you have entered the AppCast URL."));
        end();
        return;
    }
    // The reply is one short line. It is judged as soon as its first line end
    // arrives, or when it ends; one that sends more than 64 KiB first (headers
    // included) or takes more than 30 s is a failed check.
    request = new HttpGet(this);
    connect(request, &HttpGet::bodyGrew, this, &UpdateNotification::readReply);
    connect(request, &HttpGet::finished, this, &UpdateNotification::replyFinished);
    request->get(QUrl(AppCast));
}

void UpdateNotification::readReply()
{
    // Both signals can arrive for one request; the flag lets only the first judgement through.
    if (judged)
        return;
    const qsizetype lineEnd = request->body().indexOf('\n');
    if (lineEnd < 0)
        return;
    // Set before abort(), so that a finished signal raised by it is ignored.
    judged = true;
    const QByteArray line = request->body().left(lineEnd + 1);
    request->abort();
    Event_PageReceived(request->url().toString(), request->status(), line);
}

void UpdateNotification::replyFinished(bool complete)
{
    if (judged)
        return;
    judged = true;
    // An HTTP error page is still a reply and is judged by its body.
    if (!complete) {
        // Covers a reply that was cut off; the number is not used.
        Event_Error(0);
        return;
    }
    Event_PageReceived(request->url().toString(), request->status(), request->body());
}

void UpdateNotification::Event_Error(int)
{
    if (DisplayErrorMessages)
        DialogService::instance().messageBox(kFailed);
    end();
}

void UpdateNotification::Event_PageReceived(const QString &, int, const QByteArray &page)
{
    // The line end stays in the text: "1.4.4\n" is six characters, no version.
    const QString content = DocumentText::decode(page);

    const QString version = field(content, 0);
    QString name = QGuiApplication::applicationDisplayName();
    name.remove(QStringLiteral(".exe"), Qt::CaseInsensitive);

    // The version must have exactly five characters. With an address behind the tab, the line end
    // belongs to the second field and does not count.
    if (version.size() != 5) {
        if (DisplayErrorMessages)
            DialogService::instance().messageBox(kFailed);
    } else if (versionNumber(longVersion()) < versionNumber(version)) {
        // A message set beforehand is kept; the standard sentence only fills an empty one.
        if (UpdateMessage.isEmpty())
            UpdateMessage = QStringLiteral("A new version (") + version + QStringLiteral(") of ") + name
                            + QStringLiteral(" is available.");
        DisplayMessage(true, UpdateWindowTitle, UpdateMessage, field(content, 1));
    } else if (DisplayNoUpdateMessage) {
        if (NoUpdateMessage.isEmpty())
            NoUpdateMessage = name + QLatin1Char(' ') + longVersion()
                              + QStringLiteral(" currently is the newest version available.");
        DisplayMessage(false, NoUpdateWindowTitle, NoUpdateMessage, field(content, 1));
    }
    end();
}

void UpdateNotification::DisplayMessage(bool isUpdate, const QString &title, const QString &message, const QString &url)
{
    MessageDialogSpec spec;
    // The title becomes the dialog's main line and the message its explanation.
    spec.message = title;
    spec.explanation = message;
    if (isUpdate) {
        spec.actionCaption = UpdateActionButtonCaption;
        spec.cancelCaption = UpdateCancelButtonCaption;
    } else {
        spec.actionCaption = NoUpdateButtonCaption;
    }
    // Only type 1 ties the dialog to a window; otherwise ShowInWindow is ignored.
    if (WindowType == 1)
        spec.sheetParent = ShowInWindow;
    const DialogService::Button pressed = DialogService::instance().messageDialog(spec);
    // The address is opened only for an update and only when the action button was pressed.
    if (isUpdate && pressed == DialogService::Button::Action) {
        // The address may end the line; its line end is no part of it.
        const QUrl address(url.trimmed());
        if (isWebAddress(address))
            DesktopServices::showPage(address);
    }
}

void UpdateNotification::end()
{
    emit finished();
    // Deletion waits for the event loop, because this often runs inside a signal of the request,
    // which is a child of this object.
    deleteLater();
}
