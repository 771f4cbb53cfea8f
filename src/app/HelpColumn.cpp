#include "app/HelpColumn.h"

#include "app/HelpTexts.h"
#include "data/TextUtils.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* HelpLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    return label;
}

} // namespace

HelpColumn::HelpColumn(QAction& help, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HelpPanel"));
    setFixedWidth(231);
    auto* column = new QVBoxLayout(this);
    help_ = HelpLabel(QStringLiteral("lblHelp1"), this);
    help_->setText(HelpTexts::BeforeFirstHelp());
    column->addWidget(help_);

    // The layout warnings of the face shown, in red like their frames on the preview; a long list
    // scrolls rather than push the note and the help button out of the window.
    warningsBox_ = new QScrollArea(this);
    warningsBox_->setObjectName(QStringLiteral("sLayoutWarnings"));
    warningsBox_->setFrameShape(QFrame::NoFrame);
    warningsBox_->setWidgetResizable(true);
    warningsBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    warnings_ = HelpLabel(QStringLiteral("lblLayoutWarnings"), warningsBox_);
    warnings_->setStyleSheet(QStringLiteral("color: red;"));
    warningsBox_->setWidget(warnings_);
    warningsBox_->hide();
    column->addWidget(warningsBox_, 1);
    column->addSpacing(12);

    auto* note = HelpLabel(QStringLiteral("lblHelp2"), this);
    note->setText(HelpTexts::BlankNote());
    column->addWidget(note);
    column->addStretch();
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btnHelp"));
    button->setDefaultAction(&help);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    column->addWidget(button, 0, Qt::AlignRight);
}

void HelpColumn::showHelp(const QString& text) {
    help_->setText(text);
}

void HelpColumn::showWarnings(const std::vector<LayoutWarning>& warnings) {
    const auto shown = std::min(warnings.size(), size_t(ShownWarnings));
    QString listed =
        LayoutWarningTexts::HelpParagraph({warnings.begin(), warnings.begin() + qsizetype(shown)});
    if (warnings.size() > shown)
        listed += QStringLiteral("<br>… та ще %1").arg(warnings.size() - shown);
    warnings_->setText(listed);
    warningsBox_->setVisible(!listed.isEmpty());
}

QString HelpColumn::warningsText() const {
    return warnings_->text();
}
