#pragma once

#include <QObject>

class Commands;
class QCheckBox;
class SessionModel;

// The status bar's average boxes: the 9th class's, the 11th's and the 200-point scale's.
struct AverageBoxes {
    QCheckBox* avg9 = nullptr;
    QCheckBox* avg12 = nullptr;
    QCheckBox* avg200 = nullptr;
};

// The commands and boxes that show the drawing's switches (imitation, average rows, gender
// endings, extra mark rows, print groups, averages), bound to the session: a switch the user
// changes goes into the session, and the session's switches come back to every command and box.
class OptionSwitches : public QObject {
    Q_OBJECT

public:
    OptionSwitches(SessionModel& session, const Commands& commands, AverageBoxes boxes, QObject* parent);

    // The session's switches into the commands and boxes.
    void show();
    // Only the average boxes the session's class offers show.
    void showOffered();

private:
    SessionModel& session_;
    const Commands& commands_;
    AverageBoxes boxes_;
};
