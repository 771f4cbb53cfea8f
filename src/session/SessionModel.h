#pragma once

#include "data/ClassMode.h"
#include "data/GradeSheet.h"
#include "data/SharedSchoolData.h"
#include "print/PrinterCorrection.h"
#include "render/FieldFonts.h"
#include "render/SupplementDrawing.h"
#include "session/StoredSettings.h"

#include <QObject>
#include <QString>

#include <optional>

// The state of a session, below the widgets: the graduates and which one is selected, the class
// and its blank, the school data, the fonts, every switch the drawing reads, the printer
// correction and the imported workbook. The window shows it and forwards the user's commands;
// no rule reads a widget back.
class SessionModel : public QObject {
    Q_OBJECT

public:
    explicit SessionModel(QObject* parent = nullptr);

    const GradeSheet& sheet() const { return sheet_; }
    bool hasPupils() const { return !sheet_.Pupils.empty(); }
    // Swaps an imported sheet in and selects its first graduate, or none.
    void setSheet(GradeSheet sheet, const QString& workbookPath);
    QString workbookPath() const { return workbookPath_; }
    // -1 while nothing is selected.
    int selected() const { return selected_; }
    const TPupil* selectedPupil() const;
    // Selecting the same graduate again is still announced: the window redraws as on a click.
    void select(int index);
    // The DPA lines typed for a graduate on the preview, taken as they are typed: a print never
    // has to pull them from the box. Quiet: the box shows them already.
    void setDpaLines(int pupil, const QStringList& lines);

    TClassMode classMode() const { return options_.ClassMode; }
    bool oldBlank() const { return oldBlank_; }
    // "acSetClass": the 9th class to the 11th (the old blank when its box is ticked) and back.
    void switchClass();
    void setClassMode(TClassMode mode);
    // A click on "Бланки взірця до 2013 р.".
    void setOldBlank(bool ticked);

    const RenderOptions& options() const { return options_; }
    // Every switch but the class mode, which only the class commands change.
    void setOptions(RenderOptions options);
    // Which average switches the class offers: "Показувати середній бал" of the 9th class, the
    // 12-point average of the 11th, and its 200-point scale while that average shows.
    bool offersAvg9() const { return ClassModes::ClassNumberOf(options_.ClassMode) == 9; }
    bool offersAvg12() const { return ClassModes::ClassNumberOf(options_.ClassMode) == 11; }
    bool offersAvg200() const { return options_.ShowAvg12 && ClassModes::Is11(options_.ClassMode); }

    const SharedSchoolData& shared() const { return shared_; }
    // Both lines of both school names are typed: the full help follows an import.
    bool schoolLinesComplete() const;
    void setShared(const SharedSchoolData& shared);
    // The school names and the head as they are being typed, not yet taken by OK: the preview
    // shows them. Quiet, as the preview repaints the typed line itself; dropped on closing.
    void setSharedDraft(const SharedSchoolData& draft) { sharedDraft_ = draft; }
    void dropSharedDraft() { sharedDraft_.reset(); }
    // What the preview shows: the draft while there is one, else the shared data.
    const SharedSchoolData& shownShared() const { return sharedDraft_ ? *sharedDraft_ : shared_; }

    const FieldFonts& fonts() const { return fonts_; }
    void setFont(int number, const QFont& font);
    void resetFonts();

    const PrinterCorrection& correction() const { return correction_; }
    // The panel's edits, a measured sheet, a settings import: every one announced, so that an open
    // panel shows what the correction is.
    void setCorrection(const PrinterCorrection& correction);
    // A test sheet of a face went out with that face's correction: the base of its next calculation.
    void noteTestSheetPrinted(bool back);

    // The graduate list's width in the window, kept within PupilListWidths.
    int pupilListWidth() const { return pupilListWidth_; }
    void setPupilListWidth(int width);
    // The question before "Поточний клас" puts the imported sheet's graduates on the other class's
    // blank; empty when the switch brings no such change.
    QString classSwitchWarning() const;

    bool autoNext() const { return autoNext_; }
    void setAutoNext(bool on);
    const ActCommission& commission() const { return commission_; }
    void setCommission(const ActCommission& c) { commission_ = c; }
    bool autoCheckUpdate() const { return autoCheckUpdate_; }
    void setAutoCheckUpdate(bool on);

    // The session as the store keeps it (the layout's file is the layout document's), and back.
    StoredSettings stored(const QString& layoutPath) const;
    void applyStored(const StoredSettings& settings);

Q_SIGNALS:
    void sheetChanged();
    void selectionChanged(int index);
    void classModeChanged(TClassMode mode);
    void optionsChanged();
    void sharedChanged();
    void fontsChanged();
    void correctionChanged();
    void autoNextChanged(bool on);
    void autoCheckUpdateChanged(bool on);
    void storedApplied();

private:
    GradeSheet sheet_;
    QString workbookPath_;
    int selected_ = -1;
    bool oldBlank_ = false;
    RenderOptions options_;
    SharedSchoolData shared_;
    std::optional<SharedSchoolData> sharedDraft_;
    FieldFonts fonts_;
    PrinterCorrection correction_;
    bool autoNext_ = true;
    ActCommission commission_;
    bool autoCheckUpdate_ = true;
    int pupilListWidth_ = StoredSettings{}.PupilListWidth;
    int sheetClass_ = 0; // the class the imported sheet was read as; 0 with no sheet
};
