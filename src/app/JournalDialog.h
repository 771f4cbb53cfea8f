#pragma once

#include <QDialog>

#include <functional>

class JournalController;
class QTableWidget;
struct SharedSchoolData;

// "Журнал друку": every entry of the year's journal, newest first, with the commands that act on
// it. Shows what the controller says and forwards the commands; it keeps no rule of its own.
class JournalDialog : public QDialog {
    Q_OBJECT
public:
    // `shared` is read when a document is made, so it names the school as it is then.
    JournalDialog(JournalController& journal, std::function<SharedSchoolData()> shared,
                  QWidget* parent = nullptr);

    // The entry of the selected row, or -1.
    int selectedEntry() const;

private:
    void refresh();

    JournalController& journal_;
    std::function<SharedSchoolData()> shared_;
    QTableWidget* table_ = nullptr;
};
