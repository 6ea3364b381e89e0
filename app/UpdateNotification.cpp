#include "app/UpdateNotification.h"

#include "OrvaneVersion.h"
#include "platform/DesktopServices.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"

#include <QGuiApplication>
#include <QWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace {

const QString kFailed = QStringLiteral("An error occured\n\nFailed to check for new updates.");

QString field(const QString &content, int index)
{
    const QStringList fields = content.split(QLatin1Char('\t'));
    return index < fields.size() ? fields.at(index) : QString();
}

// Only web addresses reach the browser: a reply must not open local files or run handlers.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

UpdateNotification::UpdateNotification(QObject *parent) : QObject(parent) {}

UpdateNotification::~UpdateNotification() = default;

QString UpdateNotification::longVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(ORVANE_VERSION) : version;
}

qint32 UpdateNotification::versionNumber(const QString &version)
{
    const QString text = QString(version).remove(QLatin1Char('.')).trimmed();
    double value = 0;
    if (text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
        qsizetype end = 2;
        while (end < text.size() && isxdigit(text.at(end).toLatin1()))
            ++end;
        value = static_cast<double>(text.mid(2, end - 2).toLongLong(nullptr, 16));
    } else {
        qsizetype end = 0;
        if (end < text.size() && (text.at(end) == QLatin1Char('-') || text.at(end) == QLatin1Char('+')))
            ++end;
        while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 0x80)
            ++end;
        value = text.left(end).toDouble();
    }
    const double limit = std::numeric_limits<qint32>::max();
    return static_cast<qint32>(std::clamp(std::trunc(value), -limit - 1, limit));
}

void UpdateNotification::CheckForUpdates()
{
    if (AppCast.isEmpty()) {
        DialogService::instance().messageBox(
            QStringLiteral("An error occured\n\nPlease make sure that you have entered the AppCast URL."));
        end();
        return;
    }
    if (!network)
        network = new QNetworkAccessManager(this);
    QNetworkReply *reply = network->get(QNetworkRequest(QUrl(AppCast)));
    // The reply is one short line: a reply that never ends, or a huge one, must
    // not fill memory. The body is read up to its first line end or kMaxReply
    // bytes, then the request is dropped and what arrived is judged.
    reply->setReadBufferSize(kMaxReply);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readReply(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
}

void UpdateNotification::readReply(QNetworkReply *reply)
{
    if (judged)
        return;
    body += reply->read(kMaxReply - body.size());
    const qsizetype lineEnd = body.indexOf('\n');
    if (lineEnd < 0 && body.size() < kMaxReply)
        return;
    if (lineEnd >= 0)
        body.truncate(lineEnd + 1);
    judged = true;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString url = reply->url().toString();
    reply->abort();
    Event_PageReceived(url, status.toInt(), body);
}

void UpdateNotification::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (judged)
        return;
    readReply(reply);
    if (judged)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error page is still a reply and is judged by its body.
    if (!status.isValid()) {
        Event_Error(reply->error());
        return;
    }
    judged = true;
    Event_PageReceived(reply->url().toString(), status.toInt(), body);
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

    if (version.size() != 5) {
        if (DisplayErrorMessages)
            DialogService::instance().messageBox(kFailed);
    } else if (versionNumber(longVersion()) < versionNumber(version)) {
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

void UpdateNotification::DisplayMessage(bool isUpdate, const QString &title, const QString &message,
                                        const QString &url)
{
    MessageDialogSpec spec;
    spec.message = title;
    spec.explanation = message;
    if (isUpdate) {
        spec.actionCaption = UpdateActionButtonCaption;
        spec.cancelCaption = UpdateCancelButtonCaption;
    } else {
        spec.actionCaption = NoUpdateButtonCaption;
    }
    if (WindowType == 1)
        spec.sheetParent = ShowInWindow;
    const DialogService::Button pressed = DialogService::instance().messageDialog(spec);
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
    deleteLater();
}
