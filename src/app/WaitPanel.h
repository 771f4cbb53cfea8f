#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

// The panel shown over the window while long work runs; its Stop button only raises a flag that
// the work polls.
class WaitPanel : public QFrame {
    Q_OBJECT

public:
    explicit WaitPanel(QWidget* parent);

    // Shows the panel centred in the parent with a moving bar and the status text, or hides it.
    void showStatus(bool visible, const QString& status);
    // The status text alone, the panel and its bar as they are.
    void setStatusText(const QString& status);
    // A determinate bar for work that knows its length; total 0 keeps the moving bar.
    void setProgress(int done, int total);
    // The same for a count of bytes, which may be more than the bar can hold.
    void setByteProgress(qint64 done, qint64 total);
    // The details line under the bar (a download's speed and time left).
    void showDetails(bool visible);
    void setDetails(const QString& text);

Q_SIGNALS:
    void stopClicked();

private:
    QLabel* lblWaitStatus_;
    QProgressBar* sProgressBar_;
    QLabel* details_;
    QPushButton* btnStop_;
};
