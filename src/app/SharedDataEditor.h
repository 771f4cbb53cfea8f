#pragma once

#include <QObject>

#include <functional>

class PreviewView;
class Prompts;
class QAction;
class SessionModel;
class SharedDataPanel;

// "Спільні дані...": the panel opened and closed by its command, the school and the head as they
// are typed handed to the session as its draft for the preview, OK taking the checked values into the session
// (and then `accepted`), and any other close giving the boxes back the session's values.
class SharedDataEditor : public QObject {
    Q_OBJECT

public:
    // The panel opens at the left of `window`, level with `alignedWith`.
    SharedDataEditor(SessionModel& session, Prompts& prompts, QAction& command, PreviewView& preview,
                     QWidget& window, QWidget& alignedWith);

    SharedDataPanel* panel() const { return panel_; }
    // After OK took the values: the store is written, the help changes.
    std::function<void()> accepted;

private:
    void close(bool tookValues);
    void takeDraft();
    void onOk();

    SessionModel& session_;
    Prompts& prompts_;
    QAction& command_;
    PreviewView& preview_;
    SharedDataPanel* panel_;
};
