#pragma once

#include "storage/StartRequest.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

// One window per user and Home: the first start listens on a local socket named after the user
// and the Home; a later start hands its request (the tip files to open) to it and ends, and the
// running window loads them and comes to the front. `zahlora --new-instance` skips this.
//
// A request (startrequest: "open\tPATH" per tip file, or "show", ended by an empty line) is
// answered "ok" by the running window. Every wait has a deadline and a request is capped, so
// neither side can hang on the other.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Start {
        First,        // no window runs for this Home: this one listens for later starts
        HandedOver,   // a running window took the request: this start ends
        Failed,       // neither: the running window did not answer, or no socket could be made;
                      // this start goes on as a window of its own
    };

    // No request is longer than this; a longer one is dropped.
    static constexpr qsizetype MaxRequestSize = zahlora::startrequest::MaxSize;
    static constexpr int DeadlineMilliseconds = 5000;
    // The running window answers between two events: while it starts up or computes, that
    // takes longer than a connection.
    static constexpr int AnswerDeadlineMilliseconds = 15000;

    // The socket of this user for this Home: in the user's runtime folder when there is one.
    static QString serverName(const QString &home);
    // The request of a start: the tip files to open (made absolute); none: come to the front.
    static QByteArray request(const QStringList &tipFiles) { return zahlora::startrequest::encode(tipFiles); }

    explicit SingleInstance(QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    Start start(const QByteArray &request, QString *error = nullptr);
    bool isListening() const;

signals:
    // A later start's request: the tip files to open (maybe none); in the thread that called
    // start().
    void requested(const QStringList &tipFiles);

private:
    void accept();

    QString m_name;
    QLocalServer *m_server = nullptr;
};
