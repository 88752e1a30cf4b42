#pragma once

#include "platform/UserError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The value model of every FinTS 3.0 message and its writer. A message is a list of
// segments, a segment a header plus data elements, a data element a list of parts, each
// part text or binary. Builders and readers of segments work on this model only; wire text
// exists only in the writer here and in the reader (FinTSLeser).
namespace pq::FinTS {

// One part of a data element: unescaped text or raw bytes written as a binary block.
struct Teil
{
    std::variant<QString, QByteArray> wert;

    static Teil text(QString text) { return Teil { std::move(text) }; }
    static Teil binaer(QByteArray bytes) { return Teil { std::move(bytes) }; }

    bool istBinaer() const noexcept { return std::holds_alternative<QByteArray>(wert); }
    // The text of a text part; nothing for a binary part.
    std::optional<QString> alsText() const;
    // The bytes of a binary part; empty for a text part.
    QByteArray bytes() const;

    bool operator==(const Teil&) const = default;
};

// One data element, or a data element group when it has several parts (written joined by ":").
struct Element
{
    QList<Teil> teile;

    static Element text(QString text) { return Element { { Teil::text(std::move(text)) } }; }
    static Element binaer(QByteArray bytes) { return Element { { Teil::binaer(std::move(bytes)) } }; }
    // One text part per string, in order; an empty list gives an element without parts.
    static Element gruppe(const QStringList& texte);
    // The empty data element: one text part holding the empty text.
    static Element leer() { return text(QString()); }

    // The text only when the element is exactly one text part (which may be empty).
    std::optional<QString> alsText() const;

    bool operator==(const Element&) const = default;
};

// The segment header.
struct Kopf
{
    QString kennung;
    int nummer = 0;
    int version = 0;
    std::optional<int> bezug;

    // The header as a group of text parts: identifier, number, version and, when present, reference.
    Element element() const;

    bool operator==(const Kopf&) const = default;
};

struct Segment
{
    Kopf kopf;
    QList<Element> elemente;

    bool operator==(const Segment&) const = default;
};

struct Nachricht
{
    QList<Segment> segmente;

    bool operator==(const Nachricht&) const = default;
};

// Wire text. The writer never fails and checks nothing: building correct segments is the
// builders' task. Every element is written, empty ones at the end included.
QString schreibe(const Teil& teil);
QString schreibe(const Element& element);
QString schreibe(const Segment& segment);
QString schreibe(const Nachricht& nachricht);

// The bytes that travel to the bank (ISO 8859-1), or nothing when any character of the text
// lies outside ISO 8859-1. Nothing is ever replaced: such a message must not be sent.
std::optional<QByteArray> daten(const Nachricht& nachricht);

// ISO 8859-1 bytes of a text, or nothing when a character does not fit.
std::optional<QByteArray> latin1(QStringView text);

// A message that holds a character outside ISO 8859-1 (a euro sign in a purpose, a letter of
// another script in a name, in the PIN or the TAN). It is refused before anything is sent:
// replacing the character would send something the user did not write. The text names no
// character, because the offending one may be part of the PIN.
class Zeichensatzfehler : public UserErrorBase<Zeichensatzfehler>
{
public:
    Zeichensatzfehler();
};

} // namespace pq::FinTS
