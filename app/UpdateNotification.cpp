#include "app/UpdateNotification.h"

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
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
}

void UpdateNotification::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error page is still a reply and is judged by its body.
    if (!status.isValid()) {
        Event_Error(reply->error());
        return;
    }
    Event_PageReceived(reply->url().toString(), status.toInt(), reply->readAll());
}

void UpdateNotification::Event_Error(int)
{
    if (DisplayErrorMessages)
        DialogService::instance().messageBox(kFailed);
    end();
}

void UpdateNotification::Event_PageReceived(const QString &, int, const QByteArray &body)
{
    QString content = DocumentText::decode(body);
    // The reply is one line; its line end is not part of the last field.
    while (content.endsWith(QLatin1Char('\n')) || content.endsWith(QLatin1Char('\r')))
        content.chop(1);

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
        const QUrl address(url);
        if (isWebAddress(address))
            DesktopServices::instance().openUrl(address);
    }
}

void UpdateNotification::end()
{
    emit finished();
    deleteLater();
}
