#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class HttpGet;
class QWidget;

// Asks the maker's feed whether a newer version exists and tells the user.
//
// The feed's reply is one line: a version of exactly five characters (digit, point,
// digit, point, digit), a tab, and a download address. Versions compare as the
// integers their digits form once the points are removed (1.4.3 is 143).
//
// A checker is made for one request and keeps itself alive until the reply or the
// failure has been shown; then it deletes itself.
class UpdateNotification : public QObject
{
    Q_OBJECT
public:
    explicit UpdateNotification(QObject *parent = nullptr);
    ~UpdateNotification() override;

    QString AppCast;
    bool DisplayErrorMessages = true;
    int WindowType = 0; // 1: a sheet of ShowInWindow; otherwise an application-modal dialog
    QString NoUpdateWindowTitle = QStringLiteral("No new version available");
    QString UpdateWindowTitle = QStringLiteral("New version available");
    QPointer<QWidget> ShowInWindow;
    QString NoUpdateMessage; // composed at the first reply when empty
    QString UpdateMessage; // composed at the first reply when empty
    QString NoUpdateButtonCaption = QStringLiteral("OK");
    QString UpdateActionButtonCaption = QStringLiteral("More information");
    QString UpdateCancelButtonCaption = QStringLiteral("Cancel");
    bool DisplayNoUpdateMessage = true;

    // Starts the request and returns at once, or complains about a missing address.
    void CheckForUpdates();

    // The request failed before any reply arrived (no connection, a broken transfer).
    void Event_Error(int code);
    // A reply arrived; only its body is judged, whatever its status.
    void Event_PageReceived(const QString &url, int httpStatus, const QByteArray &content);

    // The running application's version text, such as "1.4.3".
    static QString longVersion();
    // A version text as a number: points removed, the leading number read ("&h" reads hex).
    static qint32 versionNumber(const QString &version);

signals:
    // The answer has been shown (or deliberately not shown); the checker is about to go.
    void finished();

private:
    void DisplayMessage(bool isUpdate, const QString &title, const QString &message, const QString &url);
    void readReply();
    void replyFinished(bool complete);
    void end();

    HttpGet *request = nullptr;
    bool judged = false; // the reply has been judged (or failed); nothing more is read
};
