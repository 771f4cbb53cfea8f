#include "session/SessionModel.h"

#include <algorithm>
#include <utility>

SessionModel::SessionModel(QObject* parent) : QObject(parent) {}

void SessionModel::setSheet(GradeSheet sheet, const QString& workbookPath) {
    sheet_ = std::move(sheet);
    workbookPath_ = workbookPath;
    // The import sets the class it read before it hands over the sheet.
    sheetClass_ = sheet_.Pupils.empty() ? 0 : ClassModes::ClassNumberOf(options_.ClassMode);
    selected_ = -1;
    Q_EMIT sheetChanged();
    select(sheet_.Pupils.empty() ? -1 : 0);
}

const TPupil* SessionModel::selectedPupil() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(sheet_.Pupils.size()))
        return nullptr;
    return &sheet_.Pupils[static_cast<size_t>(selected_)];
}

void SessionModel::select(int index) {
    selected_ = index >= 0 && index < static_cast<int>(sheet_.Pupils.size()) ? index : -1;
    Q_EMIT selectionChanged(selected_);
}

void SessionModel::setDpaLines(int pupil, const QStringList& lines) {
    if (pupil >= 0 && pupil < static_cast<int>(sheet_.Pupils.size()))
        sheet_.Pupils[static_cast<size_t>(pupil)].DPA = lines;
}

void SessionModel::setPupilListWidth(int width) {
    pupilListWidth_ = std::clamp(width, PupilListWidths::Min, PupilListWidths::Max);
}

QString SessionModel::classSwitchWarning() const {
    const int next = ClassModes::ClassNumberOf(ClassModes::Switched(options_.ClassMode, oldBlank_));
    if (sheetClass_ == 0 || next == sheetClass_)
        return {};
    return QStringLiteral("Імпортовано оціночну відомість %1-го класу.\r\r"
                          "Показувати й друкувати додатки її випускників на бланку %2-го класу?")
        .arg(sheetClass_)
        .arg(next);
}

void SessionModel::switchClass() {
    setClassMode(ClassModes::Switched(options_.ClassMode, oldBlank_));
}

void SessionModel::setClassMode(TClassMode mode) {
    options_.ClassMode = mode;
    Q_EMIT classModeChanged(mode);
}

void SessionModel::setOldBlank(bool ticked) {
    if (ticked == oldBlank_)
        return;
    oldBlank_ = ticked;
    const TClassMode mode = ClassModes::AfterOldBlankClick(options_.ClassMode);
    if (mode != options_.ClassMode) // in the 9th class the box waits for the next switch
        setClassMode(mode);
}

void SessionModel::setOptions(RenderOptions options) {
    options.ClassMode = options_.ClassMode;
    options_ = options;
    Q_EMIT optionsChanged();
}

bool SessionModel::schoolLinesComplete() const {
    for (const TSchoolName* name : {&shared_.FSchoolName_9, &shared_.FSchoolName_11})
        if (name->FLine1.isEmpty() || name->FLine2.isEmpty())
            return false;
    return true;
}

void SessionModel::setShared(const SharedSchoolData& shared) {
    shared_ = shared;
    Q_EMIT sharedChanged();
}

void SessionModel::setCorrection(const PrinterCorrection& correction) {
    correction_ = correction;
    Q_EMIT correctionChanged();
}

void SessionModel::noteTestSheetPrinted(bool back) {
    correction_.ForFace(back).NoteTestSheetPrinted();
    Q_EMIT correctionChanged();
}

void SessionModel::setAutoNext(bool on) {
    if (std::exchange(autoNext_, on) != on)
        Q_EMIT autoNextChanged(on);
}

void SessionModel::setAutoCheckUpdate(bool on) {
    if (std::exchange(autoCheckUpdate_, on) != on)
        Q_EMIT autoCheckUpdateChanged(on);
}

void SessionModel::setFont(int number, const QFont& font) {
    fonts_.apply(number, font);
    Q_EMIT fontsChanged();
}

void SessionModel::resetFonts() {
    fonts_.reset();
    Q_EMIT fontsChanged();
}

StoredSettings SessionModel::stored(const QString& layoutPath) const {
    StoredSettings s;
    s.Shared = shared_;
    s.LastFileName = layoutPath;
    s.OldBlank = oldBlank_;
    s.Correction = correction_;
    s.Fonts = fonts_;
    s.AutoCheckUpdate = autoCheckUpdate_;
    s.AutoNext = autoNext_;
    s.Commission = commission_;
    s.Options = options_;
    s.PupilListWidth = pupilListWidth_;
    return s;
}

void SessionModel::applyStored(const StoredSettings& s) {
    shared_ = s.Shared;
    fonts_ = s.Fonts;
    commission_ = s.Commission;
    setPupilListWidth(s.PupilListWidth);
    RenderOptions options = options_;
    options.ShowAvg9 = s.Options.ShowAvg9;
    options.ShowAvg12 = s.Options.ShowAvg12;
    options.ShowAvg200 = s.Options.ShowAvg200;
    options.TwoRowsAvg = s.Options.TwoRowsAvg;
    options.ShowDpaFreeGenderEnding = s.Options.ShowDpaFreeGenderEnding;
    options.ShowMedalGenderEnding = s.Options.ShowMedalGenderEnding;
    options_ = options;
    // The pattern of the blank comes last and acts as a click when it changes.
    setOldBlank(s.OldBlank);
    setCorrection(s.Correction);
    setAutoCheckUpdate(s.AutoCheckUpdate);
    setAutoNext(s.AutoNext);
    Q_EMIT sharedChanged();
    Q_EMIT fontsChanged();
    Q_EMIT storedApplied();
}
