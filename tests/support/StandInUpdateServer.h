#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrlQuery>

class QTcpServer;
class QTcpSocket;

// Stands in for the maker's site on 127.0.0.1 (a free port): answers every
// request with the configured status and body, or stays silent, and records what
// it was asked.
class StandInUpdateServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString method;
        QString path;
        QUrlQuery query;
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    StandInUpdateServer();
    ~StandInUpdateServer() override;

    quint16 port() const;

    void setReply(int status, const QByteArray &body)
    {
        m_status = status;
        m_body = body;
    }
    // Extra header lines sent with every answer, e.g. "Set-Cookie: a=b".
    void setExtraHeaders(const QList<QByteArray> &lines) { m_extraHeaders = lines; }
    // Without a length the body ends when the connection closes.
    void setContentLengthSent(bool sent) { m_sendLength = sent; }
    // Reads requests but never answers them.
    void setSilent(bool silent) { m_silent = silent; }

    QList<Request> requests;

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket);

    QTcpServer *m_server;
    int m_status = 200;
    QByteArray m_body;
    QList<QByteArray> m_extraHeaders;
    bool m_silent = false;
    bool m_sendLength = true;
};

// A loopback port on which nothing listens.
quint16 closedLoopbackPort();
