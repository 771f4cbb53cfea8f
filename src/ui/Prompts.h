#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Every message box, question and file dialog of the program goes through this interface, so
// tests answer them without a modal dialog ever showing.
class Prompts {
public:
    enum class Icon { Error, Warning, Question, Information };
    enum class Answer { Yes, No, Cancel, Ok };
    enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };

    virtual ~Prompts() = default;

    virtual void message(QWidget* parent, Icon icon, const QString& text) = 0;
    virtual Answer ask(QWidget* parent, Icon icon, const QString& text, Buttons buttons) = 0;
    // Empty when the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suggested) = 0;
    // The same with one check box `option` under the dialog; `checked` is its state in and out.
    virtual QString saveFileNameWithOption(QWidget* parent, const QString& caption, const QString& filter,
                                           const QString& suggested, const QString& option, bool& checked) {
        Q_UNUSED(option);
        Q_UNUSED(checked);
        return saveFileName(parent, caption, filter, suggested);
    }

    // A line the user types under `label`, offered with `text`; nullopt when cancelled.
    virtual std::optional<QString> askText(QWidget* parent, const QString& label, const QString& text) {
        Q_UNUSED(parent);
        Q_UNUSED(label);
        Q_UNUSED(text);
        return std::nullopt;
    }

    static QString Caption() { return QStringLiteral("Марвута 2023"); }
};
