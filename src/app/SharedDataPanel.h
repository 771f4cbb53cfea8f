#pragma once

#include "data/SharedSchoolData.h"

#include <QFrame>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QToolButton;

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

    // The box of a school line by its tag: 90..93 for the 9th class, 110..113 for the 11th
    // (extra top, line 1, line 2, extra bottom).
    QLineEdit* schoolBox(int tag) const;
    QString director() const;
    QWidget* emergencyPanel() const { return emergencyPanel_; }
    void showPanel(bool visible);

Q_SIGNALS:
    void okClicked();
    void cancelClicked();
    void schoolLineEntered(int tag, const QString& text);
    void schoolLineEdited(int tag, const QString& text);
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
    QHash<int, QLineEdit*> schoolBoxes_;
    bool loading_ = false;
};
