#include "app/JournalDialog.h"

#include "app/JournalController.h"
#include "data/SharedSchoolData.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QStringList Columns() {
    return {QStringLiteral("Час"),       QStringLiteral("Що"),
            QStringLiteral("Сторона"),   QStringLiteral("Реєстр. №"),
            QStringLiteral("Випускник"), QStringLiteral("Серія та номер"),
            QStringLiteral("Принтер"),   QStringLiteral("Примітка або причина")};
}

} // namespace

JournalDialog::JournalDialog(JournalController& journal, std::function<SharedSchoolData()> shared,
                             QWidget* parent)
    : QDialog(parent), journal_(journal), shared_(std::move(shared)) {
    setObjectName(QStringLiteral("JournalDialog"));
    setWindowTitle(QStringLiteral("Журнал друку"));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("tblJournal"));
    table_->setColumnCount(int(Columns().size()));
    table_->setHorizontalHeaderLabels(Columns());
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);

    auto* buttons = new QDialogButtonBox(this);
    const auto add = [&](const char* name, const QString& text, auto handler) {
        auto* button = buttons->addButton(text, QDialogButtonBox::ActionRole);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    add("btnMarkSpoiled", QStringLiteral("Позначити бланк як зіпсований"),
        [this] { journal_.markSpoiledEntry(this, selectedEntry()); });
    add("btnRegister", QStringLiteral("Реєстр виданих додатків..."),
        [this] { journal_.exportRegister(this, shared_()); });
    add("btnSpoiledAct", QStringLiteral("Акт списання зіпсованих бланків..."),
        [this] { journal_.exportSpoiledAct(this, shared_()); });
    buttons->addButton(QDialogButtonBox::Close)->setText(QStringLiteral("Закрити"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(&journal_, &JournalController::changed, this, &JournalDialog::refresh);
    refresh();
    resize(1000, 480);
}

int JournalDialog::selectedEntry() const {
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt();
}

void JournalDialog::refresh() {
    const std::vector<JournalEntry>& entries = journal_.entries();
    table_->setRowCount(int(entries.size()));
    for (int row = 0; row < int(entries.size()); ++row) {
        const int index = int(entries.size()) - 1 - row;
        const JournalEntry& e = entries[size_t(index)];
        const bool spoiled = e.kind == JournalEntry::Kind::Spoiled;
        const QStringList cells{e.when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                                spoiled ? QStringLiteral("бланк списано") : JournalTexts::Result(e.result),
                                spoiled ? QStringLiteral("обидві") : JournalTexts::Face(e.face),
                                e.RegNum,
                                e.FIO,
                                JournalTexts::SeriaNumber(e.Seria, e.Number),
                                spoiled ? QString() : e.printer,
                                spoiled ? e.note
                                        : QString(e.reason).replace(QLatin1Char('\r'), QLatin1Char(' '))};
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            item->setData(Qt::UserRole, index);
            // A face whose end is unknown stands out until the user says what became of it.
            if (e.unsettled())
                item->setBackground(QColor(0xFF, 0xF0, 0xB0));
            table_->setItem(row, c, item);
        }
    }
    table_->resizeColumnsToContents();
}
