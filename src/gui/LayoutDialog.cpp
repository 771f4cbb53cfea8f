#include "gui/LayoutDialog.h"

#include "data/TextUtils.h"
#include "layout/Layout.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutNumbers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Height kept free for a title bar on screens whose window manager has not framed us yet.
constexpr int kFrameRoom = 32;

const char* const kNonStandardHint = "<qt>Якщо назва Вашого навчального закладу вміщується у два стандартних "
                                     "рядка,<br>можете ігнорувати ці налаштування</qt>";

struct FieldEntry {
    const char* name;
    const char* label;
    const char* note = nullptr; // a line of text above the field
    bool inner = false;         // inside the group's inner group
};

struct GroupEntry {
    const char* caption;
    std::vector<FieldEntry> fields;
    const char* hint = nullptr;
    const char* innerCaption = nullptr;
};

const std::vector<GroupEntry> kSpreadGroups = {
    {"Лінії серії та номера атестату",
     {{"edSeriaY", "Зверху (обидві)"}, {"edSeriaX", "Серія зліва"}, {"edNumberX", "Номер зліва"}}},
    {"Лінії ПІБ",
     {{"edFio1Y", "Зверху (перша)"}, {"edFio2Y", "Зверху (друга)"}, {"edFio1X", "Зліва (обидві)"}}},
    {"Додаткова лінія назви зверху (не стандарт)",
     {{"edSchoolTopDopY", "Зверху"}, {"edSchoolTopDopX", "Зліва"}},
     kNonStandardHint},
    {"Лінії назви навчального закладу", {{"edSchool1Y", "Зверху (перша)"}, {"edSchool2Y", "Зверху (друга)"}}},
    {"Додаткова лінія назви знизу (не стандарт)",
     {{"edSchoolLowDopY", "Зверху"}, {"edSchoolLowDopX", "Зліва"}},
     kNonStandardHint},
    {"Лінії предметів лівої сторінки",
     {{"edLeftFirstSubjY", "Зверху перша лінія"},
      {"edLeftLastY", "Зверху остання лінія"},
      {"edLeftFirstSubjX", "Зліва предмети"},
      {"edLeftFirstMarkX", "Зліва оцінки"}}},
    {"Лінія \"Пройш ____ державну ...\"", {{"edRightGenderY", "Зверху"}, {"edRightGenderX", "Зліва"}}},
    {"Лінії предметів правої сторінки",
     {{"edRightFirstSubjY", "Зверху перша лінія"},
      {"edRightLastY", "Зверху остання лінія"},
      {"edDpaFirstY", "Зверху перша лінія предметів ДПА"},
      {"edRightFirstSubjX", "Зліва предмети"},
      {"edRightFirstMarkX", "Зліва оцінки"}}},
};

const std::vector<GroupEntry> kSpread9Groups = {
    {"Лінія \"закінчи __\"", {{"edLeftGenderY_9", "Зверху"}, {"edLeftGenderX_9", "Зліва"}}},
    {"Лінія \"у 20 ___ році\"", {{"edGodY_9", "Зверху"}, {"edGodX_9", "Зліва"}}},
};

const std::vector<GroupEntry> kSpread11Groups = {
    {"Лінія \"здобу __\"", {{"edLeftGenderY_11", "Зверху"}, {"edLeftGenderX_11", "Зліва"}}},
    {"Лінія \"в 20 ___ році\"", {{"edGodY_11", "Зверху"}, {"edGodX_11", "Зліва"}}},
};

const std::vector<GroupEntry> kBackGroups = {
    {"Лінія \"...успішно засвої ___\"", {{"edBackTopGenderY", "Зверху"}, {"edBackTopGenderX", "Зліва"}}},
    {"Лінії факультативів",
     {{"edFacultFirstY", "Зверху (перша)"},
      {"edFacultLastY", "Зверху (остання)"},
      {"edFacultX", "Зліва (всі)"}}},
    {"Лінії дати видачі",
     {{"edDateY", "Зверху (всі)"},
      {"edDayX", "числа", nullptr, true},
      {"edMonthX", "місяця", nullptr, true},
      {"edYearX", "року", nullptr, true}},
     nullptr,
     "Зліва лінії "},
};

const std::vector<GroupEntry> kBack9Groups = {
    {"Лінія \"...одержа ___\"",
     {{"edGet1Y", "Зверху"}, {"edGet1X", "Зліва"}, {"edGet2Y", "Зверху", "Лінія трохи нижче:"}}},
    {"Лінії \"_____ нагороджен __\"",
     {{"edAwardY", "Зверху (обидві)"}, {"edBack9LowerGenderX", "Зліва Коротка (права) лінія"}}},
    {"Лінія \"Директор\"", {{"edDirector9Y", "Зверху"}, {"edDirector9X", "Зліва"}}},
    {"Лінія \"Реєстраційний номер\"", {{"edRegNum9Y", "Зверху"}, {"edRegNum9X", "Зліва"}}},
};

const std::vector<GroupEntry> kBack11Groups = {
    {"Лінія \"За ______ досягнення у\"", {{"edZaY", "Зверху"}, {"edZaX", "Зліва"}}},
    {"Лінія \"нагороджен __ (медаллю)\"", {{"edMedalluGenderY", "Зверху"}, {"edMedalluGenderX", "Зліва"}}},
    {"Лінія \"______ медаллю\"", {{"edMedalluY", "Зверху"}}},
    {"Лінія \"вивченні ______ \"", {{"edAward11Y", "Зверху"}, {"edAward11X", "Зліва"}}},
    {"Лінія \"...нагороджен __ (Похв. грамотою)\"",
     {{"edBack11LowerGenderY", "Зверху"}, {"edBack11LowerGenderX", "Зліва"}}},
    {"Лінія \"Директор\"", {{"edDirector11Y", "Зверху"}, {"edDirector11X", "Зліва"}}},
    {"Лінія \"Реєстраційний номер\"", {{"edRegNum11Y", "Зверху"}, {"edRegNum11X", "Зліва"}}},
};

// The continuation rows of the awards move only by file or by drag.
const char* const kHiddenFields[] = {"edDopAwardY", "edDopAwardX", "edDopAward11Y", "edDopAward11X"};

} // namespace

LayoutFieldEdit::LayoutFieldEdit(const QString& name, Kind kind, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), kind_(kind) {
    setObjectName(name + QStringLiteral("Box"));
    edit_->setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit_);
    if (kind == Kind::Page) {
        // Typed characters other than digits are dropped.
        edit_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
        edit_->setFixedWidth(60);
        return;
    }
    if (kind == Kind::X) {
        // No negative values typed; one read from a file or made by a drag is still shown as it is.
        edit_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
    } else {
        QFont bold = edit_->font();
        bold.setBold(true);
        edit_->setFont(bold);
    }
    edit_->setFixedWidth(60);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    for (int direction : {+1, -1}) {
        auto* button = new QToolButton(this);
        button->setObjectName(name + (direction > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        button->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, 11);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, direction] { step(direction); });
        buttons->addWidget(button);
    }
    row->addLayout(buttons);
}

QString LayoutFieldEdit::text() const {
    return edit_->text();
}

void LayoutFieldEdit::setText(const QString& text) {
    edit_->setText(text);
}

void LayoutFieldEdit::step(int direction) {
    if (kind_ == Kind::X) {
        const int value = LayoutNumbers::ReadInt(text(), INT_MIN);
        if (value == INT_MIN)
            return;
        edit_->setText(QString::number(LayoutNumbers::RoundHalfEven(
            LayoutNumbers::Stepped(value, direction * LayoutNumbers::StepX, 0.0))));
        return;
    }
    const double value = TextUtils::StrToFloatAnySep(text(), NAN);
    if (!std::isfinite(value))
        return;
    edit_->setText(
        LayoutNumbers::FormatGeneral(LayoutNumbers::Stepped(value, direction * LayoutNumbers::StepYDialog)));
}

TBlankSettingsF::TBlankSettingsF(LayoutDocument& document, LayoutFileActions& files, QWidget* parent)
    : QDialog(parent), document_(document), layout_(document.layout()), files_(files) {
    setObjectName(QStringLiteral("BlankSettingsF"));
    setWindowTitle(QStringLiteral("Налаштування макету бланка Додатку"));
    // Modal over the main window, which it therefore stays above; not above every window, or the
    // file dialogs and messages it opens would stand beneath it.
    setModal(true);

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* notice = new QLabel(
        QStringLiteral("Всі відстані вимірюються в мм\nвід лівого та верхнього країв паперу до ліній."));
    notice->setObjectName(QStringLiteral("lblNotice"));
    QFont bold = notice->font();
    bold.setBold(true);
    notice->setFont(bold);
    top->addWidget(notice, 1);
    for (const auto& [name, label] :
         {std::pair{"edPageHeight", "Висота бланку:"}, std::pair{"edPageWidth", "Ширина бланку:"}}) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromUtf8(label)));
        auto* field = new LayoutFieldEdit(QString::fromLatin1(name), LayoutFieldEdit::Kind::Page, this);
        fields_.insert(QString::fromLatin1(name), field);
        box->addWidget(field);
        top->addLayout(box);
    }
    column->addLayout(top);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcPages"));
    pages_->addTab(buildSpread(), QStringLiteral("Розворот з оцінками"));
    pages_->addTab(buildBack(), QStringLiteral("Задня частина"));
    // The first opening shows the back side's 9th class.
    pages_->setCurrentIndex(1);
    // On a small screen the pages scroll, so the buttons below stay reachable.
    pagesScroll_ = new QScrollArea(this);
    pagesScroll_->setObjectName(QStringLiteral("sbPages"));
    pagesScroll_->setWidgetResizable(true);
    pagesScroll_->setFrameShape(QFrame::NoFrame);
    pagesScroll_->setWidget(pages_);
    column->addWidget(pagesScroll_, 1);

    for (const char* name : kHiddenFields) {
        const QString key = QString::fromLatin1(name);
        auto* field = new LayoutFieldEdit(key, layout_.Fields.Describe(key).FieldKind, this);
        field->hide();
        fields_.insert(key, field);
    }

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* open = button("btnOpen", QStringLiteral("Відкрити..."));
    QPushButton* saveAs = button("btnSave", QStringLiteral("Зберегти як..."));
    buttons->addStretch(1);
    QPushButton* ok = button("btnOK", QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = button("btnCancel", QStringLiteral("Скасувати"));
    QPushButton* apply = button("btnApply", QStringLiteral("Застосувати"));
    column->addLayout(buttons);

    connect(open, &QPushButton::clicked, this, &TBlankSettingsF::Open);
    connect(saveAs, &QPushButton::clicked, this, &TBlankSettingsF::SaveAs);
    connect(apply, &QPushButton::clicked, this, &TBlankSettingsF::Apply);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept(); // a file not written keeps the dialog open with what was typed
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    ShowFields();
}

namespace {

QGroupBox* BuildGroup(const GroupEntry& entry, const Layout& layout, QHash<QString, LayoutFieldEdit*>& fields,
                      QWidget* parent) {
    auto* group = new QGroupBox(QString::fromUtf8(entry.caption), parent);
    if (entry.hint)
        group->setToolTip(QString::fromUtf8(entry.hint));
    auto* grid = new QGridLayout(group);
    QGroupBox* inner = nullptr;
    QGridLayout* innerGrid = nullptr;
    int row = 0;
    int innerRow = 0;
    for (const FieldEntry& f : entry.fields) {
        const QString name = QString::fromLatin1(f.name);
        QGridLayout* into = grid;
        int* at = &row;
        if (f.inner) {
            if (!inner) {
                inner = new QGroupBox(QString::fromUtf8(entry.innerCaption), group);
                innerGrid = new QGridLayout(inner);
                grid->addWidget(inner, row++, 0, 1, 2);
            }
            into = innerGrid;
            at = &innerRow;
        }
        if (f.note)
            into->addWidget(new QLabel(QString::fromUtf8(f.note)), (*at)++, 0, 1, 2);
        const LayoutFields::Kind kind = layout.Fields.Describe(name).FieldKind;
        auto* label = new QLabel(QString::fromUtf8(f.label));
        if (kind == LayoutFields::Kind::Y) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
        }
        auto* field = new LayoutFieldEdit(name, kind, group);
        label->setBuddy(field->edit());
        fields.insert(name, field);
        into->addWidget(label, *at, 0);
        into->addWidget(field, (*at)++, 1);
    }
    grid->setRowStretch(row, 1);
    return group;
}

// Groups in two columns, filled top to bottom.
QWidget* GroupPage(const std::vector<GroupEntry>& groups, const Layout& layout,
                   QHash<QString, LayoutFieldEdit*>& fields, QWidget* extra = nullptr) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const int half = static_cast<int>(groups.size() + 1) / 2;
    for (int i = 0; i < static_cast<int>(groups.size()); ++i)
        grid->addWidget(BuildGroup(groups[size_t(i)], layout, fields, page), i % half, i / half);
    if (extra)
        grid->addWidget(extra, half, 0, 1, 2);
    grid->setRowStretch(half + 1, 1);
    return page;
}

} // namespace

QWidget* TBlankSettingsF::buildSpread() {
    spreadClasses_ = new QTabWidget;
    spreadClasses_->setObjectName(QStringLiteral("pcSpreadClasses"));
    spreadClasses_->addTab(GroupPage(kSpread9Groups, layout_, fields_), QStringLiteral("9 клас"));
    spreadClasses_->addTab(GroupPage(kSpread11Groups, layout_, fields_), QStringLiteral("11 клас"));
    return GroupPage(kSpreadGroups, layout_, fields_, spreadClasses_);
}

QWidget* TBlankSettingsF::buildBack() {
    backClasses_ = new QTabWidget;
    backClasses_->setObjectName(QStringLiteral("pcBackClasses"));
    backClasses_->addTab(GroupPage(kBack9Groups, layout_, fields_), QStringLiteral("9 клас"));
    backClasses_->addTab(GroupPage(kBack11Groups, layout_, fields_), QStringLiteral("11 клас"));
    return GroupPage(kBackGroups, layout_, fields_, backClasses_);
}

void TBlankSettingsF::ShowFields() {
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
        it.value()->setText(layout_.Fields.Text(it.key()));
}

bool TBlankSettingsF::saveTyped(bool askName) {
    // The typed texts reach the layout only with a written file; otherwise the layout stays as it
    // was and the boxes keep what was typed, for another try.
    const QString path = files_.LayoutSavePath(askName);
    if (path.isEmpty())
        return false;
    QHash<QString, QString> typed;
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
        typed.insert(it.key(), it.value()->text());
    const LayoutFileResult result = document_.saveTyped(typed, path);
    if (!result.ok)
        files_.LayoutSaveFailed(result.error);
    return result.ok;
}

bool TBlankSettingsF::Apply() {
    return saveTyped(false);
}

bool TBlankSettingsF::SaveAs() {
    return saveTyped(true);
}

void TBlankSettingsF::Open() {
    if (files_.OpenLayoutFileAsked())
        ShowFields();
}

void TBlankSettingsF::done(int result) {
    // Closed other than by an OK that wrote the file: what was typed is dropped, and the boxes
    // show the layout again.
    if (result != Accepted) {
        layout_.DisplaySettings();
        ShowFields();
    }
    QDialog::done(result);
}

void TBlankSettingsF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The whole pages where the screen holds them, else as much as fits with the rest scrolled;
    // room is left above for the title bar, which is not known before the first show.
    const QScreen* where = screen();
    if (!where)
        return;
    const QRect room = where->availableGeometry().adjusted(0, kFrameRoom, 0, 0);
    // A size the user gave the dialog on an earlier opening stays while it fits.
    if (fitted_ && room.contains(geometry()))
        return;
    fitted_ = true;
    const QSize natural = sizeHint() - pagesScroll_->sizeHint() + pages_->sizeHint() +
                          QSize(pagesScroll_->verticalScrollBar()->sizeHint().width(), 0);
    // The platform may apply the new size later, so the placement works on it, not on geometry().
    QRect placed(geometry().topLeft(), natural.boundedTo(room.size()));
    placed.moveRight(std::min(placed.right(), room.right()));
    placed.moveBottom(std::min(placed.bottom(), room.bottom()));
    placed.moveLeft(std::max(placed.left(), room.left()));
    placed.moveTop(std::max(placed.top(), room.top()));
    setGeometry(placed);
}

void TBlankSettingsF::closeEvent(QCloseEvent* event) {
    // The close box is "Скасувати".
    event->ignore();
    reject();
}
