#include "gui/AutoCheckTimer.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

AutoCheckTimer::AutoCheckTimer(QWidget* window, int intervalMs)
    : QObject(window), window_(window), timer_(new QTimer(window)) {
    timer_->setObjectName(QStringLiteral("UpdateTimer"));
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer); // five seconds, not a little less
    timer_->setInterval(intervalMs);
    connect(timer_, &QTimer::timeout, this, &AutoCheckTimer::fired);
    QCoreApplication::instance()->installEventFilter(this);
}

bool AutoCheckTimer::IsOwnModalWindow(const QObject* object) {
    const auto* dialog = qobject_cast<const QDialog*>(object);
    if (!dialog || !(dialog->isModal() || dialog->testAttribute(Qt::WA_ShowModal)))
        return false;
    // The program's forms are its "T" classes (TAboutBox, TBlankSettingsF), each with Q_OBJECT so
    // its own class name is known; Qt's dialogs and the choosers that stand in for the system's
    // dialogs are not forms of the program.
    return QLatin1String(dialog->metaObject()->className()).startsWith(QLatin1Char('T'));
}

bool AutoCheckTimer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched == window_ && !shownOnce_) {
        shownOnce_ = true;
        timer_->start();
    } else if (event->type() == QEvent::Hide && watched != window_ && watched->isWidgetType() &&
               IsOwnModalWindow(watched)) {
        timer_->start();
    }
    return QObject::eventFilter(watched, event);
}
