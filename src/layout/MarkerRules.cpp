#include "layout/MarkerRules.h"

#include "layout/LayoutNumbers.h"

namespace MarkerRules {
namespace {

constexpr unsigned Bit(TClassNum c) {
    return 1u << static_cast<unsigned>(c);
}

} // namespace

int MarkerLeft(int x, double sx) {
    return LayoutNumbers::RoundHalfEven(x * sx);
}

int MarkerTop(double y, double sy) {
    return LayoutNumbers::RoundHalfEven(y * sy) - LineRow;
}

int MarkerWidth(int length, double sx) {
    return LayoutNumbers::RoundHalfEven(length * sx);
}

QRect MarkerGeometry(const TImgLine& line, double sx, double sy) {
    return {MarkerLeft(line.X, sx), MarkerTop(line.Y, sy), MarkerWidth(line.Length, sx), MarkerHeight};
}

unsigned ClassSet(TClassMode mode, bool backSide) {
    switch (mode) {
    case cm9:
        return Bit(cn9) | Bit(cnAll);
    case cm11:
        return Bit(cn11) | Bit(cnAll);
    case cm11_Old:
        return (backSide ? Bit(cn11) : Bit(cn9)) | Bit(cnAll);
    }
    return 0;
}

bool ClassShown(TClassNum classNum, TClassMode mode, bool backSide) {
    return (ClassSet(mode, backSide) & Bit(classNum)) != 0;
}

bool SpreadMarkerVisible(const TImgLine& line, TClassMode mode, bool show) {
    return show && !line.IsBackSide && ClassShown(line.ClassNum, mode, false);
}

bool IsAwardContinuation(const TImgLine& line) {
    return line.Key == u"DopAwardLine" || line.Key == u"DopAward11Line";
}

bool BackMarkerVisible(const TImgLine& line, TClassMode mode, bool backShown, bool blankShown) {
    return blankShown && backShown && line.IsBackSide && !IsAwardContinuation(line) &&
           ClassShown(line.ClassNum, mode, true);
}

QString Hint(int x, double y) {
    return QStringLiteral("Зліва <b>%1</b> мм;<br>Зверху <b>%2</b> мм <p><p>Для переміщення використовуйте "
                          "<b>мишу</b> або <b>стрілки</b> клавіатури.<p>Для більш точного переміщення "
                          "утримуйте <b>Ctrl</b> разом зі стрілками.")
        .arg(QString::number(x), LayoutNumbers::FormatFixed41(y));
}

Qt::CursorShape CursorFor(LineKind kind) {
    switch (kind) {
    case LineKind::XLnk:
        return Qt::SizeVerCursor;
    case LineKind::YLnk:
        return Qt::SizeHorCursor;
    case LineKind::Plain:
        break;
    }
    return Qt::SizeAllCursor;
}

} // namespace MarkerRules
