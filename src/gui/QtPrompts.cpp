#include "gui/QtPrompts.h"

#include "data/TextUtils.h"
#include "gui/FontChooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {

QMessageBox::Icon ToQt(Prompts::Icon icon) {
    switch (icon) {
    case Prompts::Icon::Error:
        return QMessageBox::Critical;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::Information:
        break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButtons ToQt(Prompts::Buttons buttons) {
    switch (buttons) {
    case Prompts::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Prompts::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompts::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompts::Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

QString ToDisplayLines(const QString& text) {
    return TextUtils::PlainLines(text);
}

void QtPrompts::message(QWidget* parent, Icon icon, const QString& text) {
    QMessageBox box(ToQt(icon), Caption(), ToDisplayLines(text), QMessageBox::Ok, parent);
    box.exec();
}

Prompts::Answer QtPrompts::ask(QWidget* parent, Icon icon, const QString& text, Buttons buttons) {
    QMessageBox box(ToQt(icon), Caption(), ToDisplayLines(text), ToQt(buttons), parent);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return Answer::Cancel;
    }
}

std::optional<int> QtPrompts::choose(QWidget* parent, Icon icon, const QString& text,
                                     const QStringList& choices) {
    QMessageBox box(ToQt(icon), Caption(), ToDisplayLines(text), QMessageBox::Cancel, parent);
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Скасувати"));
    // Enter decides nothing: each choice is a word about a numbered blank.
    box.setDefaultButton(QMessageBox::Cancel);
    std::vector<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons.push_back(box.addButton(choice, QMessageBox::AcceptRole));
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return int(i);
    return std::nullopt;
}

QString QtPrompts::openFileName(QWidget* parent, const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString QtPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& suggested) {
    const QString chosen =
        QFileDialog::getSaveFileName(parent, caption, saveFolder_.suggestedIn(suggested), filter);
    saveFolder_.remember(chosen);
    return chosen;
}

QString QtPrompts::saveFileNameWithOption(QWidget* parent, const QString& caption, const QString& filter,
                                          const QString& suggested, const QString& option, bool& checked) {
    // The system's own dialog takes no widget of ours: Qt's dialog, with the box under its fields.
    QFileDialog dialog(parent, caption, saveFolder_.suggestedIn(suggested), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* box = new QCheckBox(option, &dialog);
    box->setObjectName(QStringLiteral("cbSaveOption"));
    box->setChecked(checked);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    checked = box->isChecked();
    saveFolder_.remember(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

std::optional<QFont> QtPrompts::chooseFont(QWidget* parent, int number, const QFont& current,
                                           const std::function<void(const QFont&)>& applied) {
    FontChooser chooser(parent);
    chooser.setFontNumber(number);
    chooser.setCurrentFont(current);
    QObject::connect(&chooser, &FontChooser::applied, &chooser, applied);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return chooser.currentFont();
}

bool InstallUkrainianTranslation(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_uk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

std::optional<QString> QtPrompts::askText(QWidget* parent, const QString& label, const QString& text) {
    bool ok = false;
    QString typed =
        QInputDialog::getText(parent, Caption(), ToDisplayLines(label), QLineEdit::Normal, text, &ok);
    return ok ? std::optional<QString>(typed) : std::nullopt;
}
