#include "gui/FontChooser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

// A family gets a style checkbox only when it has that style of its own: simulated bold or
// italic would print differently from what the preview shows.
struct RealStyles {
    bool bold = false;
    bool italic = false;
};

RealStyles realStyles(const QString& family) {
    // A substituted family ("Times New Roman" on most Linux systems) has the faces of its stand-in.
    const QString real = QFontDatabase::hasFamily(family) ? family : QFontInfo(QFont(family)).family();
    RealStyles r;
    for (const QString& style : QFontDatabase::styles(real)) {
        if (QFontDatabase::weight(real, style) >= QFont::Bold)
            r.bold = true;
        // An oblique face is a real slanted face too.
        if (QFontDatabase::font(real, style, 12).style() != QFont::StyleNormal)
            r.italic = true;
    }
    return r;
}

} // namespace

QStringList FontChooser::OfferedFamilies() {
    QStringList out;
    for (const QString& f : QFontDatabase::families(QFontDatabase::Cyrillic))
        if (QFontDatabase::isSmoothlyScalable(f) && !QFontDatabase::isPrivateFamily(f))
            out << f;
    return out;
}

FontChooser::FontChooser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FontDlg"));
    setWindowTitle(QStringLiteral("Шрифт"));

    families_ = new QListWidget(this);
    families_->setObjectName(QStringLiteral("familyList"));
    families_->addItems(OfferedFamilies());
    size_ = new QSpinBox(this);
    size_->setObjectName(QStringLiteral("sizeBox"));
    size_->setRange(4, 96);
    bold_ = new QCheckBox(QStringLiteral("Жирний"), this);
    bold_->setObjectName(QStringLiteral("boldBox"));
    italic_ = new QCheckBox(QStringLiteral("Курсив"), this);
    italic_->setObjectName(QStringLiteral("italicBox"));
    sample_ = new QLabel(QStringLiteral("АаБбВвҐґЄєІіЇї 0123456789"), this);
    sample_->setObjectName(QStringLiteral("sampleLabel"));
    sample_->setMinimumHeight(60);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    buttons->button(QDialogButtonBox::Apply)->setObjectName(QStringLiteral("applyButton"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Шрифт:"), this), 0, 0);
    grid->addWidget(families_, 1, 0, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Розмір:"), this), 0, 1);
    grid->addWidget(size_, 1, 1);
    grid->addWidget(bold_, 2, 1);
    grid->addWidget(italic_, 3, 1);
    grid->addWidget(sample_, 5, 0, 1, 2);
    grid->addWidget(buttons, 6, 0, 1, 2);

    connect(families_, &QListWidget::currentRowChanged, this, [this] { familyChanged(); });
    connect(size_, &QSpinBox::valueChanged, this, [this] { updateSample(); });
    connect(bold_, &QCheckBox::toggled, this, [this] { updateSample(); });
    connect(italic_, &QCheckBox::toggled, this, [this] { updateSample(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] { Q_EMIT applied(currentFont()); });
}

void FontChooser::setCurrentFont(const QFont& font) {
    auto found = families_->findItems(font.family(), Qt::MatchFixedString);
    if (found.isEmpty()) {
        families_->insertItem(0, font.family());
        found = families_->findItems(font.family(), Qt::MatchFixedString);
    }
    families_->setCurrentItem(found.first());
    size_->setValue(font.pointSize() > 0 ? font.pointSize() : 12);
    bold_->setChecked(font.bold());
    italic_->setChecked(font.italic());
    updateSample();
}

QFont FontChooser::currentFont() const {
    QFont f;
    if (const auto* item = families_->currentItem())
        f.setFamily(item->text());
    f.setPointSize(size_->value());
    f.setBold(bold_->isEnabled() && bold_->isChecked());
    f.setItalic(italic_->isEnabled() && italic_->isChecked());
    return f;
}

void FontChooser::familyChanged() {
    if (const auto* item = families_->currentItem()) {
        const RealStyles styles = realStyles(item->text());
        bold_->setEnabled(styles.bold);
        italic_->setEnabled(styles.italic);
    }
    updateSample();
}

void FontChooser::updateSample() {
    sample_->setFont(currentFont());
}
