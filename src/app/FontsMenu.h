#pragma once

#include <QMenu>

class Prompts;
class SessionModel;

// "Шрифти...": a field font chosen through the prompts' font chooser (its Apply redraws at once),
// or all of them back to their defaults after a question. The fonts are the session's.
class FontsMenu : public QMenu {
    Q_OBJECT

public:
    FontsMenu(SessionModel& session, Prompts& prompts, QWidget* parent);

    // Under `button` when it shows, else in the middle of the window.
    void popUnder(QWidget* button);
};
