#pragma once

#include <QByteArray>
#include <QStringView>
#include <QXmlStreamAttributes>

class QXmlStreamReader;

// Small pieces both XML formats need.
namespace workbook {

// Fails as corrupt when the reader stopped on an error or before the document's end.
void CheckXml(const QXmlStreamReader& xml);

// Decimal digits only (surrounding blanks allowed); `fallback` when empty, not a number or
// longer than 12 digits.
qint64 ParseNonNegative(QStringView text, qint64 fallback);

// An xsd:double ("10.5", "1E-007", "-0.25"), read without regard to the C locale; a text that is
// not a finite number fails as corrupt.
double ParseXmlDouble(QStringView text);

// xsd:boolean: "1" or "true".
inline bool IsXmlTrue(QStringView text) {
    return text == u"1" || text == u"true";
}

// The r:id attribute (of any relationships namespace, transitional or strict).
QStringView RelationshipId(const QXmlStreamAttributes& attrs);

// How many tokens the document has; -1 when it is not well-formed.
qint64 CountXmlTokens(const QByteArray& bytes);

} // namespace workbook
