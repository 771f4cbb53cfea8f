/*
 * Builds the floating panel for the document's issue date, the graduation year, the head and the
 * two school names. It moves values both ways between its boxes and SharedSchoolData: load fills
 * the boxes, and input reads them back unchecked for the caller to judge. User edits are reported
 * by signals, while the loading_ flag keeps load's own changes from being reported or from
 * rewriting the year. A second frame, a sibling in the same parent, holds the typed emergency
 * date. It is shown beside the panel only while the panel is visible and the emergency box is
 * checked.
 */
#include "app/SharedDataPanel.h"

#include "app/Commands.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each text serves both as a box's placeholder and as a tooltip.
const char* const kExtraTop = "Додатковий рядок назви зверху (не стандарт)";
const char* const kExtraDown = "Додатковий рядок назви знизу (не стандарт)";

// Every tooltip passes through HintToToolTip, taking its source text as UTF-8.
QString Tip(const char* text) {
    return HintToToolTip(QString::fromUtf8(text));
}

} // namespace

SharedDataPanel::SharedDataPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("SharedDataPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);

    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("Дата видачі документу"), this);
    dtpDate_ = new QDateEdit(this);
    dtpDate_->setObjectName(QStringLiteral("dtpDate"));
    dtpDate_->setCalendarPopup(true);
    dtpDate_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    QFont bold = dtpDate_->font();
    bold.setBold(true);
    dtpDate_->setFont(bold);
    dtpDate_->setToolTip(Tip("Відображається на задній стороні додатку"));
    cbEmergencyDate_ = new QCheckBox(QStringLiteral("..."), this);
    cbEmergencyDate_->setObjectName(QStringLiteral("cbEmergencyDate"));
    cbEmergencyDate_->setToolTip(Tip("<b>Задіяти альтернативний спосіб введення "
                                     "дати</b>\r\n<p>Використовуйте цей спосіб введення дати,\r\n"
                                     "<p><b>тільки</b>, якщо основним способом не вдається!"));
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(dtpDate_);
    dateRow->addWidget(cbEmergencyDate_);
    column->addLayout(dateRow);

    auto* form = new QFormLayout;
    edGod_ = new QLineEdit(this);
    edGod_->setObjectName(QStringLiteral("edGod"));
    // Together with the validator below, the year box holds at most four digits; an empty box is
    // allowed.
    edGod_->setMaxLength(4);
    // Typed and pasted text alike: only digits reach the year box.
    edGod_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edGod_));
    form->addRow(QStringLiteral("Рік випуску (якщо відрізняється від року видачі) "), edGod_);
    edDirectorShared_ = new QLineEdit(this);
    edDirectorShared_->setObjectName(QStringLiteral("edDirectorShared"));
    edDirectorShared_->setToolTip(Tip("Відображається на задній стороні додатку"));
    form->addRow(QStringLiteral("Керівник\nзакладу освіти:"), edDirectorShared_);
    column->addLayout(form);
    // Enter in any box confirms, as the panel's default button would in a dialog.
    for (QLineEdit* box : {edGod_, edDirectorShared_})
        connect(box, &QLineEdit::returnPressed, this, &SharedDataPanel::okClicked);
    // Only the user's typing is reported; text set by load is not.
    connect(edDirectorShared_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!loading_)
            Q_EMIT directorEdited(text);
    });

    auto* title = new QLabel(QStringLiteral("Назва навчального закладу:"), this);
    title->setToolTip(
        Tip("У 2013 році назву навчального закладу необхідно вводити <b>окремо для 9-го та 11-го "
            "класів</b>:<p><p>для 9-го -- <b>у знахідному</b> відмінку<br>(закінчив <b>що?</b>)<p>для "
            "11-го -- <b>у місцевому</b> відмінку<br>(здобув <b>у чому?</b>)"));
    column->addWidget(title);
    // The 9th-class group comes first; index 0 of schoolBoxes_ is the 9th class and index 1 the
    // 11th, as load, input and focusOn assume.
    column->addWidget(schoolGroup(false));
    column->addWidget(schoolGroup(true));

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    // OK is the default button and Escape clicks Cancel; both only emit signals and leave closing
    // to the owner.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Скасувати"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(ok, &QPushButton::clicked, this, &SharedDataPanel::okClicked);
    connect(cancel, &QPushButton::clicked, this, &SharedDataPanel::cancelClicked);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    // Parented to the panel's own parent rather than to the panel, so it floats outside the
    // panel's frame and shares its coordinates, which updateEmergency relies on when placing it.
    emergencyPanel_ = new QFrame(parentWidget());
    emergencyPanel_->setObjectName(QStringLiteral("EmergencyDatePanel"));
    emergencyPanel_->setFrameShape(QFrame::Panel);
    emergencyPanel_->setAutoFillBackground(true);
    auto* emergencyColumn = new QVBoxLayout(emergencyPanel_);
    emergencyColumn->addWidget(new QLabel(
        QStringLiteral(
            "Використовуйте цей спосіб введення дати,\nтільки якщо основним способом не вдається!"),
        emergencyPanel_));
    emergencyColumn->addWidget(new QLabel(QStringLiteral("Дата видачі документу"), emergencyPanel_));
    edEmergencyDate_ = new QLineEdit(emergencyPanel_);
    edEmergencyDate_->setObjectName(QStringLiteral("edEmergencyDate"));
    // The mask takes only digits in the dd.mm.yyyy form, with '_' standing in each position not
    // yet typed.
    edEmergencyDate_->setInputMask(QStringLiteral("00.00.0000;_"));
    edEmergencyDate_->setToolTip(Tip("В форматі <i>ДД.ММ.ГГГГ   </i>  "));
    emergencyColumn->addWidget(edEmergencyDate_);
    emergencyPanel_->hide();

    // Picking a date fills the year box with its year, except while load sets the date.
    connect(dtpDate_, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (!loading_)
            edGod_->setText(date.toString(QStringLiteral("yyyy")));
    });
    connect(edEmergencyDate_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Takes the yyyy part once it is complete: "05.06.2024" gives "2024", while "05.06.20__"
        // still holds '_' and changes nothing. textEdited fires only for the user's edits, so
        // load's setText leaves the year alone.
        const QString year = text.mid(6, 4);
        if (year.size() == 4 && !year.contains(QLatin1Char('_')))
            edGod_->setText(year);
    });
    // Runs only on the user's click; load calls updateEmergency itself after setting the check.
    connect(cbEmergencyDate_, &QCheckBox::clicked, this, [this] { updateEmergency(); });
    // Starts hidden; the owner shows it through showPanel.
    hide();
}

// Builds one class's group of four line boxes and records each in schoolBoxes_ under `eleventh`
// and its line.
QGroupBox* SharedDataPanel::schoolGroup(bool eleventh) {
    const QString suffix = eleventh ? QStringLiteral("_11") : QStringLiteral("_9");
    auto* group = new QGroupBox(eleventh ? QStringLiteral("11 клас (здобув у чому?..)")
                                         : QStringLiteral("9 клас (закінчив що?..)"),
                                this);
    group->setObjectName(QStringLiteral("gbSchoolName") + suffix);
    const QString groupTip =
        eleventh ? Tip("Назва навчального закладу <b>у місцевому</b> відмінку<br>(здобув <b>у чому?</b>)")
                 : Tip("Назва навчального закладу <b>у знахідному</b> відмінку<br>(закінчив <b>що?</b>)");
    group->setToolTip(groupTip);
    // Only the 11th class's extra top line carries the warning about old blanks; the 9th class
    // gets the plain text.
    const QString extraTopTip = eleventh ? Tip("Додатковий рядок назви зверху (не стандарт)<p><p>Зверніть "
                                               "увагу, що це має сенс <b>тільки для "
                                               "старих бланків!<br>В нових бланках цього місця немає!</b>")
                                         : Tip(kExtraTop);
    const struct {
        SchoolLineBox::Line line;
        const char* name;
        const char* placeholder;
        bool extra;
    } boxes[] = {
        {SchoolLineBox::ExtraTop, "edDopSchTop", kExtraTop, true},
        {SchoolLineBox::Line1, "edSchool1", "Перший рядок назви навчального закладу", false},
        {SchoolLineBox::Line2, "edSchool2", "Другий рядок назви навчального закладу", false},
        {SchoolLineBox::ExtraBottom, "edDopSchDown", kExtraDown, true},
    };
    auto* column = new QVBoxLayout(group);
    for (const auto& entry : boxes) {
        auto* row = new QHBoxLayout;
        auto* box = new QLineEdit(group);
        box->setObjectName(QString::fromLatin1(entry.name) + suffix);
        box->setPlaceholderText(QString::fromUtf8(entry.placeholder));
        const bool top = entry.line == SchoolLineBox::ExtraTop;
        // The extra top line gets extraTopTip, the extra bottom line no tooltip on the box itself
        // (its toggle carries one), and the two standard lines the group's case hint.
        box->setToolTip(top ? extraTopTip : entry.extra ? QString() : groupTip);
        // Focus on any school box is reported through eventFilter.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this,
                [this, which = SchoolLineBox{.eleventh = eleventh, .line = entry.line}](const QString& text) {
                    if (!loading_)
                        Q_EMIT schoolLineEdited(which, text);
                });
        schoolBoxes_[eleventh][entry.line] = box;
        connect(box, &QLineEdit::returnPressed, this, &SharedDataPanel::okClicked);
        row->addWidget(box);
        // Extra lines start hidden behind a toggle button; load shows them when they hold text.
        if (entry.extra) {
            box->hide();
            auto* toggle = new QToolButton(group);
            // The toggle's name swaps the "ed" prefix for "btn": "edDopSchTop" in the 9th group
            // gives "btnDopSchTop_9".
            toggle->setObjectName(QStringLiteral("btn") + QString::fromLatin1(entry.name).mid(2) + suffix);
            toggle->setText(top ? QStringLiteral("↑") : QStringLiteral("↓"));
            toggle->setToolTip(top ? extraTopTip : Tip(kExtraDown));
            // Shows or hides the box and focuses it when shown; a hidden box keeps its text, and
            // input still reads it.
            connect(toggle, &QToolButton::clicked, this, [box] {
                box->setVisible(!box->isVisible());
                if (box->isVisible())
                    box->setFocus();
            });
            row->addWidget(toggle);
        }
        column->addLayout(row);
    }
    return group;
}

// Reports the text of any watched line box that gains focus. The event is never consumed, so the
// box still takes the focus as usual.
bool SharedDataPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            Q_EMIT schoolLineEntered(box->text());
    return QFrame::eventFilter(watched, event);
}

void SharedDataPanel::load(const SharedSchoolData& shared) {
    // Set for the whole fill, so no edit signal goes out and the date's change does not overwrite
    // the year box, which gets YearBoxText instead.
    loading_ = true;
    dtpDate_->setDate(shared.IssueDate);
    // The typed-date box is filled only when the stored date was entered that way; otherwise it is
    // cleared.
    edEmergencyDate_->setText(shared.IsEmergencyDate ? shared.IssueDate.toString(QStringLiteral("dd.MM.yyyy"))
                                                     : QString());
    // setChecked emits no clicked, so updateEmergency is called explicitly below.
    cbEmergencyDate_->setChecked(shared.IsEmergencyDate);
    edGod_->setText(YearBoxText(shared));
    edDirectorShared_->setText(shared.Director);
    const TSchoolName* names[] = {&shared.FSchoolName_9, &shared.FSchoolName_11};
    for (size_t i = 0; i < 2; ++i) {
        const auto& boxes = schoolBoxes_[i];
        boxes[SchoolLineBox::ExtraTop]->setText(names[i]->FLineTop);
        boxes[SchoolLineBox::Line1]->setText(names[i]->FLine1);
        boxes[SchoolLineBox::Line2]->setText(names[i]->FLine2);
        boxes[SchoolLineBox::ExtraBottom]->setText(names[i]->FLineDown);
        // Extra lines are shown exactly when they hold text, which also hides any the user opened
        // but left empty.
        boxes[SchoolLineBox::ExtraTop]->setVisible(!names[i]->FLineTop.isEmpty());
        boxes[SchoolLineBox::ExtraBottom]->setVisible(!names[i]->FLineDown.isEmpty());
    }
    updateEmergency();
    loading_ = false;
}

// Reads the date and the raw texts with no checks; the emergency text and the year text pass
// exactly as typed.
SharedDataInput SharedDataPanel::input() const {
    SharedDataInput in;
    in.pickedDate = dtpDate_->date();
    in.emergency = cbEmergencyDate_->isChecked();
    in.emergencyText = edEmergencyDate_->text();
    in.yearText = edGod_->text();
    TSchoolName* names[] = {&in.name9, &in.name11};
    for (size_t i = 0; i < 2; ++i) {
        const auto& boxes = schoolBoxes_[i];
        names[i]->FLineTop = boxes[SchoolLineBox::ExtraTop]->text();
        names[i]->FLine1 = boxes[SchoolLineBox::Line1]->text();
        names[i]->FLine2 = boxes[SchoolLineBox::Line2]->text();
        names[i]->FLineDown = boxes[SchoolLineBox::ExtraBottom]->text();
    }
    in.director = edDirectorShared_->text();
    return in;
}

void SharedDataPanel::focusOn(SharedDataVerdict::Focus focus) {
    switch (focus) {
    case SharedDataVerdict::Focus::Date:
        (cbEmergencyDate_->isChecked() ? static_cast<QWidget*>(edEmergencyDate_) : dtpDate_)->setFocus();
        break;
    case SharedDataVerdict::Focus::Year:
        edGod_->setFocus();
        break;
    case SharedDataVerdict::Focus::Line1_9:
        schoolBoxes_[0][SchoolLineBox::Line1]->setFocus();
        break;
    case SharedDataVerdict::Focus::Line1_11:
        schoolBoxes_[1][SchoolLineBox::Line1]->setFocus();
        break;
    case SharedDataVerdict::Focus::None:
        break;
    }
}

QString SharedDataPanel::director() const {
    return edDirectorShared_->text();
}

void SharedDataPanel::showPanel(bool visible) {
    // Hiding the panel also hides the emergency panel, since updateEmergency tests isVisible.
    setVisible(visible);
    if (visible) {
        adjustSize();
        raise();
    }
    updateEmergency();
}

void SharedDataPanel::updateEmergency() {
    // The calendar is disabled while the typed date is in use.
    dtpDate_->setEnabled(!cbEmergencyDate_->isChecked());
    emergencyPanel_->setVisible(isVisible() && cbEmergencyDate_->isChecked());
    if (emergencyPanel_->isVisible()) {
        emergencyPanel_->adjustSize();
        // Placed 4 px right of the panel with the tops aligned; geometry() is in the shared
        // parent's coordinates.
        emergencyPanel_->move(geometry().right() + 4, geometry().top());
        emergencyPanel_->raise();
    }
}
