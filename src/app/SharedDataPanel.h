#pragma once

#include "data/SharedSchoolData.h"

#include <QFrame>

#include <array>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QToolButton;

// One of the school-name boxes: the class whose grammatical case it holds, and which of the name's
// four lines.
struct SchoolLineBox {
    enum Line { ExtraTop, Line1, Line2, ExtraBottom };
    bool eleventh = false;
    Line line = Line1;
};

// The floating panel where the school's shared data are typed. It only holds and shows texts;
// the window checks and takes them.
class SharedDataPanel : public QFrame {
    Q_OBJECT

public:
    explicit SharedDataPanel(QWidget* parent);

    // Fills every box from the data; the change signals of the school boxes stay quiet.
    void load(const SharedSchoolData& shared);
    SharedDataInput input() const;
    void focusOn(SharedDataVerdict::Focus focus);

    QString director() const;
    QWidget* emergencyPanel() const { return emergencyPanel_; }
    void showPanel(bool visible);

Q_SIGNALS:
    void okClicked();
    void cancelClicked();
    void schoolLineEntered(const QString& text);
    void schoolLineEdited(SchoolLineBox box, const QString& text);
    void directorEdited(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* schoolGroup(bool eleventh);
    void updateEmergency();

    QDateEdit* dtpDate_;
    QCheckBox* cbEmergencyDate_;
    QLineEdit* edEmergencyDate_;
    QFrame* emergencyPanel_;
    QLineEdit* edGod_;
    QLineEdit* edDirectorShared_;
    std::array<std::array<QLineEdit*, 4>, 2> schoolBoxes_{}; // [eleventh][line]
    bool loading_ = false;
};
