#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A small HTTP server on 127.0.0.1 inside the test process: each path answers as the test says.
// It runs on the test's own thread, so it serves while the code under test waits in its event loop.
class LocalHttpServer : public QObject {
public:
    struct Route {
        Route() = default;
        Route(int code, QByteArray content, QList<QPair<QByteArray, QByteArray>> extraHeaders = {})
            : status(code), body(std::move(content)), headers(std::move(extraHeaders)) {}

        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // extra headers, e.g. Location
        int chunkBytes = 0;                           // > 0: the body goes out in pieces of this size...
        int chunkDelayMs = 0;                         // ...this far apart
        qint64 stallAfter = -1;    // after this many body bytes the server goes quiet, connection open
        bool silent = false;       // the request is never answered
        qint64 claimedLength = -1; // Content-Length when it is not the body's size
    };

    LocalHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                accept(socket);
        });
    }
    ~LocalHttpServer() override {
        for (const QPointer<QTcpSocket>& socket : std::as_const(sockets_))
            if (socket)
                socket->abort();
    }

    QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void route(const QByteArray& path, const Route& route) { routes_.insert(path, route); }
    // The paths asked for, in order.
    QList<QByteArray> requests;
    // Body bytes sent so far on every path.
    qint64 bodyBytesSent = 0;

private:
    void accept(QTcpSocket* socket) {
        sockets_ << socket;
        socket->setParent(this);
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            const QByteArray path = requestLine.value(1);
            requests << path;
            answer(socket, routes_.value(path, Route{404, "not found"}));
        });
    }

    void answer(QTcpSocket* socket, const Route& route) {
        if (route.silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n";
        head += "Content-Length: " +
                QByteArray::number(route.claimedLength >= 0 ? route.claimedLength : route.body.size()) +
                "\r\n";
        head += "Connection: close\r\n";
        for (const auto& [name, value] : route.headers)
            head += name + ": " + value + "\r\n";
        socket->write(head + "\r\n");
        const QByteArray body = route.stallAfter >= 0 ? route.body.left(route.stallAfter) : route.body;
        const bool closeAtEnd = route.stallAfter < 0;
        if (route.chunkBytes <= 0) {
            socket->write(body);
            bodyBytesSent += body.size();
            if (closeAtEnd)
                socket->disconnectFromHost();
            return;
        }
        auto* timer = new QTimer(socket);
        auto* offset = new qint64(0);
        QObject::connect(timer, &QObject::destroyed, [offset] { delete offset; });
        QObject::connect(timer, &QTimer::timeout, socket,
                         [this, socket, timer, offset, body, closeAtEnd, step = route.chunkBytes] {
                             const QByteArray piece = body.mid(*offset, step);
                             *offset += piece.size();
                             socket->write(piece);
                             bodyBytesSent += piece.size();
                             if (*offset >= body.size()) {
                                 timer->stop();
                                 if (closeAtEnd)
                                     socket->disconnectFromHost();
                             }
                         });
        timer->start(route.chunkDelayMs);
    }

    QTcpServer server_;
    QHash<QByteArray, Route> routes_;
    QList<QPointer<QTcpSocket>> sockets_;
};
