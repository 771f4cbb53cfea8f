#pragma once

#include <QHash>
#include <QObject>

class QAction;
class QWidget;
class SessionModel;

// The commands and boxes that show the drawing's switches (imitation, average rows, gender
// endings, extra mark rows, print groups, averages), bound to the session: a switch the user
// changes goes into the session, and the session's switches come back to every command and box.
class OptionSwitches : public QObject {
    Q_OBJECT

public:
    // `boxes` holds the average check boxes by name.
    OptionSwitches(SessionModel& session, const QHash<QString, QAction*>& commands, QWidget& boxes);

    // The session's switches into the commands and boxes.
    void show();
    // Only the average boxes the session's class offers show.
    void showOffered();

private:
    SessionModel& session_;
    const QHash<QString, QAction*>& commands_;
    QWidget& boxes_;
};
