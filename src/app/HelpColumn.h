#pragma once

#include "render/LayoutWarnings.h"

#include <QWidget>

#include <vector>

class QAction;
class QLabel;
class QScrollArea;

// The window's right-hand column: the help for what to do next, the layout warnings of the face
// shown (scrolled when long, the rest counted), the note on the blank, and the help button.
class HelpColumn : public QWidget {
    Q_OBJECT

public:
    // Warnings listed by name; more are counted in a last line.
    static constexpr int ShownWarnings = 8;

    HelpColumn(QAction& help, QWidget* parent);

    void showHelp(const QString& text);
    void showWarnings(const std::vector<LayoutWarning>& warnings);
    QString warningsText() const;
    QScrollArea* warningsBox() const { return warningsBox_; }

private:
    QLabel* help_ = nullptr;
    QLabel* warnings_ = nullptr;
    QScrollArea* warningsBox_ = nullptr;
};
