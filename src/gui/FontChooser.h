#pragma once

#include <QDialog>
#include <QFont>

class QCheckBox;
class QLabel;
class QListWidget;
class QSpinBox;

// The font chooser of the fonts menu: scalable text fonts with Cyrillic, a size, bold and italic;
// no colour, underline or strike-out. Apply hands the current font to the caller at once without
// closing, so the preview can be redrawn while the chooser stays open.
class FontChooser : public QDialog {
    Q_OBJECT
public:
    explicit FontChooser(QWidget* parent = nullptr);

    // Opens showing this font. A family the font database does not list (one that fontconfig
    // substitutes, as "Times New Roman" may be) is added to the list so it stays the choice.
    void setCurrentFont(const QFont& font);
    QFont currentFont() const;

    // The field font the chooser was opened for.
    void setFontNumber(int number) { fontNumber_ = number; }
    int fontNumber() const { return fontNumber_; }

    // Scalable families with Cyrillic, sorted as the font database gives them.
    static QStringList OfferedFamilies();

Q_SIGNALS:
    void applied(const QFont& font);

private:
    void familyChanged();
    void updateSample();

    QListWidget* families_;
    QSpinBox* size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QLabel* sample_;
    int fontNumber_ = 0;
};
