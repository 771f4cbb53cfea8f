#pragma once

#include <QByteArray>
#include <QtGlobal>

// Points libcups at a spooler that is not there for the guard's lifetime, so the system offers no
// printer; the previous setting comes back after.
class NoSpooler {
public:
    NoSpooler() : saved_(qgetenv("CUPS_SERVER")) { qputenv("CUPS_SERVER", "/nonexistent/marvuta-cups.sock"); }
    ~NoSpooler() {
        if (saved_.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", saved_);
    }
    NoSpooler(const NoSpooler&) = delete;
    NoSpooler& operator=(const NoSpooler&) = delete;

private:
    QByteArray saved_;
};
