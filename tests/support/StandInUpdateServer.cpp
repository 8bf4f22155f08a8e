#include "StandInUpdateServer.h"

#include "TestApp.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace {

const char *reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

StandInUpdateServer::Request parseRequest(const QByteArray &head)
{
    StandInUpdateServer::Request request;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = QString::fromLatin1(requestLine.value(0));
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    request.path = target.path();
    request.query = QUrlQuery(target);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return request;
}

} // namespace

StandInUpdateServer::StandInUpdateServer()
    : m_server(new QTcpServer(this))
{
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        TestUi::fail(QStringLiteral("the stand-in update server cannot listen on 127.0.0.1"));
    connect(m_server, &QTcpServer::newConnection, this, &StandInUpdateServer::onNewConnection);
}

StandInUpdateServer::~StandInUpdateServer() = default;

quint16 StandInUpdateServer::port() const { return m_server->serverPort(); }

void StandInUpdateServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void StandInUpdateServer::onReadyRead(QTcpSocket *socket)
{
    // A GET carries no body: the request ends with its blank line.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0 || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    requests.append(parseRequest(head.left(end)));
    if (!m_silent)
        answer(socket);
}

void StandInUpdateServer::answer(QTcpSocket *socket)
{
    QByteArray response = "HTTP/1.0 " + QByteArray::number(m_status) + ' ' + reasonPhrase(m_status) + "\r\n";
    response += "Content-Type: text/plain\r\n";
    if (m_sendLength)
        response += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    for (const QByteArray &line : m_extraHeaders)
        response += line + "\r\n";
    response += "Connection: close\r\n\r\n" + m_body;
    socket->write(response);
    socket->disconnectFromHost();
}

quint16 closedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        TestUi::fail(QStringLiteral("cannot find a free loopback port"));
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
