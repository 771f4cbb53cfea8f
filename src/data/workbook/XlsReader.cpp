#include "data/workbook/XlsReader.h"

#include "data/workbook/CellText.h"
#include "data/workbook/CompoundFile.h"
#include "data/workbook/ReadFailure.h"
#include "data/workbook/SheetBuilder.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace workbook {

namespace {

enum Record : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

quint16 U16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 U32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

double F64(const char* p) {
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct RecordView {
    quint16 type = 0;
    const char* data = nullptr;
    int size = 0;
};

// Walks the records of the Workbook stream from an offset.
class Records {
public:
    Records(const QByteArray& stream, qint64 offset) : stream_(stream), at_(offset) {
        if (offset < 0 || offset > stream.size())
            FailCorrupt();
    }

    // False at the stream's end; a record cut short fails.
    bool next(RecordView& r) {
        if (at_ == stream_.size())
            return false;
        if (at_ + 4 > stream_.size())
            FailCorrupt();
        const char* p = stream_.constData() + at_;
        r.type = U16(p);
        r.size = U16(p + 2);
        if (at_ + 4 + r.size > stream_.size())
            FailCorrupt();
        r.data = p + 4;
        at_ += 4 + r.size;
        if (--untilStopCheck_ < 0) {
            untilStopCheck_ = 4096;
            CheckStop();
        }
        return true;
    }

    // The type of the next record without moving past it; 0 at the end.
    quint16 peekType() const { return at_ + 4 <= stream_.size() ? U16(stream_.constData() + at_) : 0; }

private:
    const QByteArray& stream_;
    qint64 at_;
    int untilStopCheck_ = 0;
};

void Need(const RecordView& r, int size) {
    if (r.size < size)
        FailCorrupt();
}

// Reads a string that may run on into CONTINUE records: at every record boundary inside the
// characters a new option byte says whether they are one or two bytes wide.
class ContinuedReader {
public:
    void add(const char* data, int size) { pieces_.push_back({data, size}); }

    bool atEnd() const {
        return piece_ >= pieces_.size() || (piece_ + 1 == pieces_.size() && at_ >= pieces_[piece_].size);
    }

    quint8 byte() {
        while (piece_ < pieces_.size() && at_ >= pieces_[piece_].size) {
            ++piece_;
            at_ = 0;
        }
        if (piece_ >= pieces_.size())
            FailCorrupt();
        return static_cast<quint8>(pieces_[piece_].data[at_++]);
    }
    quint16 u16() {
        const quint16 lo = byte();
        return static_cast<quint16>(lo | (byte() << 8));
    }
    quint32 u32() {
        const quint32 lo = u16();
        return lo | (static_cast<quint32>(u16()) << 16);
    }

    void skip(quint32 count) {
        while (count > 0) {
            if (piece_ >= pieces_.size())
                FailCorrupt();
            const quint32 here = std::min<quint32>(count, static_cast<quint32>(pieces_[piece_].size - at_));
            at_ += static_cast<int>(here);
            count -= here;
            if (count > 0) {
                ++piece_;
                at_ = 0;
            }
        }
    }

    // The characters, or only the way past them when `keep` is false.
    QString chars(int count, bool wide, bool keep = true) {
        QString text;
        if (keep)
            text.reserve(count);
        while (count > 0) {
            if (piece_ >= pieces_.size())
                FailCorrupt();
            if (at_ >= pieces_[piece_].size) {
                ++piece_;
                at_ = 0;
                if (piece_ >= pieces_.size())
                    FailCorrupt();
                wide = (byte() & 0x01) != 0;
                continue;
            }
            const Piece& p = pieces_[piece_];
            if (wide) {
                if (p.size - at_ < 2)
                    FailCorrupt();
                if (keep)
                    text += QChar(U16(p.data + at_));
                at_ += 2;
            } else {
                if (keep)
                    text += QChar(static_cast<quint8>(p.data[at_]));
                at_ += 1;
            }
            --count;
        }
        return text;
    }

    // An XLUnicodeRichExtendedString: the characters, past its formatting runs and phonetic data.
    QString richString(bool longCount, bool keep = true) {
        const int count = longCount ? u16() : byte();
        const quint8 flags = byte();
        const quint16 runs = (flags & 0x08) ? u16() : 0;
        const quint32 extra = (flags & 0x04) ? u32() : 0;
        QString text = chars(count, (flags & 0x01) != 0, keep);
        skip(4u * runs);
        skip(extra);
        return text;
    }

private:
    struct Piece {
        const char* data;
        int size;
    };
    std::vector<Piece> pieces_;
    size_t piece_ = 0;
    int at_ = 0;
};

QString ErrorText(quint8 code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#N/A");
    }
}

struct SheetEntry {
    quint32 offset;
    quint8 type; // 0 worksheet, 1 macro sheet, 2 chart, 6 VBA module
};

struct Globals {
    bool date1904 = false;
    int activeTab = 0;
    std::vector<SheetEntry> sheets;
    // The shared string table, left unread until the sheet says which strings it uses.
    ContinuedReader strings;
    quint32 stringCount = 0;
    std::vector<bool> xfIsDate;
};

void CheckBof(const RecordView& r, quint16 substream) {
    // BIFF2 to BIFF4 use other BOF record numbers; BIFF5/7 share this one with an older version.
    if (r.type == 0x0009 || r.type == 0x0209 || r.type == 0x0409)
        FailOldFormat();
    if (r.type != kBof || r.size < 4)
        FailCorrupt();
    if (U16(r.data) == 0x0500)
        FailOldFormat();
    if (U16(r.data) != 0x0600)
        FailCorrupt();
    if (U16(r.data + 2) != substream)
        FailCorrupt();
}

Globals ReadGlobals(const QByteArray& stream) {
    Globals g;
    Records records(stream, 0);
    RecordView r;
    if (!records.next(r))
        FailCorrupt();
    CheckBof(r, 0x0005);
    bool sawWindow = false;
    QHash<int, QString> formats;
    std::vector<int> xfFormats;
    while (true) {
        if (!records.next(r))
            FailCorrupt(); // the globals never end without EOF
        switch (r.type) {
        case kEof: {
            for (int id : xfFormats) {
                const auto code = formats.constFind(id);
                g.xfIsDate.push_back(code != formats.constEnd() ? IsDateFormatCode(*code)
                                                                : IsDateFormatId(id));
            }
            return g;
        }
        case kFilePass:
            FailPassword();
        case kDateMode:
            Need(r, 2);
            g.date1904 = U16(r.data) == 1;
            break;
        case kWindow1:
            Need(r, 12);
            if (!sawWindow)
                g.activeTab = U16(r.data + 10);
            sawWindow = true;
            break;
        case kBoundSheet:
            Need(r, 8);
            g.sheets.push_back({U32(r.data), static_cast<quint8>(r.data[5])});
            break;
        case kFormat: {
            Need(r, 5);
            ContinuedReader reader;
            reader.add(r.data + 2, r.size - 2);
            formats.insert(U16(r.data), reader.richString(true));
            break;
        }
        case kXf:
            Need(r, 4);
            xfFormats.push_back(U16(r.data + 2));
            break;
        case kSst: {
            Need(r, 8);
            // The stated count is no size for an allocation: the data ends the table as well.
            g.stringCount = U32(r.data + 4);
            g.strings = ContinuedReader();
            g.strings.add(r.data + 8, r.size - 8);
            while (records.peekType() == kContinue) {
                records.next(r);
                g.strings.add(r.data, r.size);
            }
            break;
        }
        default:
            break;
        }
    }
}

struct PendingString {
    bool waiting = false;
    qint64 row = 0;
    qint64 column = 0;
};

// Reads the active sheet; cells holding a shared string wait in the builder for the table.
void ReadSheet(const QByteArray& stream, const Globals& g, quint32 offset, SheetBuilder& sheet) {
    Records records(stream, offset);
    RecordView r;
    if (!records.next(r))
        FailCorrupt();
    CheckBof(r, 0x0010);
    const auto number = [&](qint64 row, qint64 column, quint16 xf, double value) {
        const bool isDate = xf < g.xfIsDate.size() && g.xfIsDate[xf];
        sheet.setValue(row, column, isDate ? SerialDateText(value, g.date1904) : NumberText(value));
    };
    const auto rk = [](quint32 v) {
        double value;
        if (v & 0x02) {
            value = static_cast<double>(static_cast<qint32>(v) >> 2);
        } else {
            const quint64 bits = static_cast<quint64>(v & 0xFFFFFFFCu) << 32;
            std::memcpy(&value, &bits, sizeof value);
        }
        return (v & 0x01) ? value / 100 : value;
    };
    PendingString pending;
    int nested = 0; // charts embedded in the sheet bring their own BOF..EOF
    while (true) {
        if (!records.next(r))
            FailCorrupt();
        if (r.type == kBof) {
            ++nested;
            continue;
        }
        if (r.type == kEof) {
            if (nested-- == 0)
                return;
            continue;
        }
        if (nested > 0)
            continue;
        if (r.type == kString) {
            if (pending.waiting) {
                ContinuedReader reader;
                reader.add(r.data, r.size);
                while (records.peekType() == kContinue) {
                    records.next(r);
                    reader.add(r.data, r.size);
                }
                sheet.setValue(pending.row, pending.column, reader.richString(true));
                pending.waiting = false;
            }
            continue;
        }
        const qint64 row = r.size >= 2 ? U16(r.data) + 1 : 0;
        const qint64 column = r.size >= 4 ? U16(r.data + 2) + 1 : 0;
        switch (r.type) {
        case kNumber:
            Need(r, 14);
            number(row, column, U16(r.data + 4), F64(r.data + 6));
            break;
        case kRk:
            Need(r, 10);
            number(row, column, U16(r.data + 4), rk(U32(r.data + 6)));
            break;
        case kMulRk: {
            Need(r, 6);
            const int count = (r.size - 6) / 6;
            if (U16(r.data + r.size - 2) + 1 - column + 1 != count)
                FailCorrupt();
            for (int i = 0; i < count; ++i)
                number(row, column + i, U16(r.data + 4 + 6 * i), rk(U32(r.data + 6 + 6 * i)));
            break;
        }
        case kLabelSst: {
            Need(r, 10);
            const quint32 index = U32(r.data + 6);
            if (index >= g.stringCount)
                FailCorrupt();
            sheet.setSharedString(row, column, index);
            break;
        }
        case kLabel:
        case kRString: {
            Need(r, 9);
            ContinuedReader reader;
            reader.add(r.data + 6, r.size - 6);
            const int count = reader.u16();
            const bool wide = (reader.byte() & 0x01) != 0;
            sheet.setValue(row, column, reader.chars(count, wide));
            break;
        }
        case kBoolErr:
            Need(r, 8);
            if (r.data[7])
                sheet.setError(row, column, ErrorText(static_cast<quint8>(r.data[6])));
            else
                sheet.setValue(row, column, BoolText(r.data[6] != 0));
            break;
        case kFormula: {
            Need(r, 14);
            const char* v = r.data + 6;
            if (U16(v + 6) != 0xFFFF) {
                number(row, column, U16(r.data + 4), F64(v));
                break;
            }
            switch (static_cast<quint8>(v[0])) {
            case 0: // the text follows in a STRING record
                pending = {true, row, column};
                break;
            case 1:
                sheet.setValue(row, column, BoolText(v[2] != 0));
                break;
            case 2:
                sheet.setError(row, column, ErrorText(static_cast<quint8>(v[2])));
                break;
            case 3:
                sheet.setValue(row, column, QString());
                break;
            default:
                FailCorrupt();
            }
            break;
        }
        case kBlank:
            Need(r, 6);
            sheet.touch(row, column);
            break;
        case kMulBlank: {
            Need(r, 6);
            const qint64 last = U16(r.data + r.size - 2) + 1;
            if (last < column)
                FailCorrupt();
            sheet.touch(row, last);
            break;
        }
        default:
            break;
        }
    }
}

QByteArray WorkbookStream(const CompoundFile& file) {
    if (auto stream = file.stream(QStringLiteral("Workbook")))
        return *stream;
    if (file.hasStream(QStringLiteral("EncryptedPackage")))
        FailPassword();
    if (file.hasStream(QStringLiteral("Book")))
        FailOldFormat();
    FailCorrupt();
}

} // namespace

void ReadXls(const CompoundFile& file, SheetBuilder& sheet) {
    const QByteArray stream = WorkbookStream(file);
    const Globals g = ReadGlobals(stream);
    if (g.sheets.empty())
        FailCorrupt();
    const size_t active =
        static_cast<size_t>(g.activeTab) < g.sheets.size() ? static_cast<size_t>(g.activeTab) : 0;
    // A chart sheet or a macro sheet has no cells of its own.
    if (g.sheets[active].type != 0)
        return;
    try {
        ReadSheet(stream, g, g.sheets[active].offset, sheet);
    } catch (const PastLastRow&) {
        // the rest of the sheet is not wanted
    }
    if (!sheet.hasSharedStrings())
        return;
    // One walk through the table keeps only the strings some cell uses.
    QHash<qint64, QString> wanted = sheet.wantedSharedStrings();
    ContinuedReader strings = g.strings;
    qsizetype found = 0;
    for (quint32 index = 0; index < g.stringCount && found < wanted.size() && !strings.atEnd(); ++index) {
        const auto slot = wanted.find(index);
        if (slot == wanted.end()) {
            strings.richString(true, false);
        } else {
            *slot = strings.richString(true);
            sheet.keepText(slot->size());
            ++found;
        }
        if ((index & 0xFFFF) == 0)
            CheckStop();
    }
    if (found < wanted.size())
        FailCorrupt();
    sheet.fillSharedStrings(wanted);
}

qint64 ScanXlsBare(const CompoundFile& file) {
    const QByteArray stream = WorkbookStream(file);
    Records records(stream, 0);
    RecordView r;
    qint64 count = 0;
    while (records.next(r))
        ++count;
    return count;
}

} // namespace workbook
