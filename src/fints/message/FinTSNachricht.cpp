/*
 * Implements the model's accessors and the writer. `schreibe` descends from message to segment to
 * element to part, joining them with the syntax characters. `daten` encodes the written text to
 * ISO 8859-1 only when every character fits.
 */
#include "fints/message/FinTSNachricht.h"

#include "fints/message/FinTSSyntax.h"

namespace pq::FinTS {

std::optional<QString> Teil::alsText() const
{
    if (const auto* text = std::get_if<QString>(&wert))
        return *text;
    return std::nullopt;
}

// A text part gives the same empty array as an empty binary part; `istBinaer` tells them apart.
QByteArray Teil::bytes() const
{
    if (const auto* bytes = std::get_if<QByteArray>(&wert))
        return *bytes;
    return {};
}

Element Element::gruppe(const QStringList& texte)
{
    Element element;
    element.teile.reserve(texte.size());
    for (const QString& text : texte)
        element.teile.append(Teil::text(text));
    return element;
}

std::optional<QString> Element::alsText() const
{
    // An element with no parts or with several parts gives nothing, even when its first part is
    // text.
    if (teile.size() != 1)
        return std::nullopt;
    return teile.front().alsText();
}

Element Kopf::element() const
{
    // The header becomes a group such as "HKVPP:3:1", with a fourth part only when a reference is
    // set. Its identifier is escaped like any other text part.
    QStringList teile { kennung, QString::number(nummer), QString::number(version) };
    if (bezug)
        teile.append(QString::number(*bezug));
    return Element::gruppe(teile);
}

QString schreibe(const Teil& teil)
{
    if (const auto* text = std::get_if<QString>(&teil.wert))
        return FinTSSyntax::entwerte(*text);
    // Binary content is never escaped; each byte stands as the Latin-1 character of its code,
    // so that the announced count equals the bytes on the wire after encoding.
    const QByteArray& bytes = std::get<QByteArray>(teil.wert);
    return QChar(FinTSSyntax::binaer) + QString::number(bytes.size()) + QChar(FinTSSyntax::binaer)
        + QString::fromLatin1(bytes);
}

QString schreibe(const Element& element)
{
    QString text;
    for (qsizetype i = 0; i < element.teile.size(); ++i) {
        // Separators go only between parts, so an element without parts writes the empty text.
        if (i > 0)
            text.append(QChar(FinTSSyntax::gruppe));
        text.append(schreibe(element.teile[i]));
    }
    return text;
}

QString schreibe(const Segment& segment)
{
    // The header comes first, then each element after its own separator, so empty elements still
    // leave a separator. The segment end comes last.
    QString text = schreibe(segment.kopf.element());
    for (const Element& element : segment.elemente) {
        text.append(QChar(FinTSSyntax::datenelement));
        text.append(schreibe(element));
    }
    text.append(QChar(FinTSSyntax::segmentende));
    return text;
}

QString schreibe(const Nachricht& nachricht)
{
    QString text;
    // Segments are concatenated with nothing between them.
    for (const Segment& segment : nachricht.segmente)
        text.append(schreibe(segment));
    return text;
}

std::optional<QByteArray> latin1(QStringView text)
{
    for (const QChar zeichen : text) {
        // Every character is checked first because `QString::toLatin1` would substitute characters
        // that do not fit rather than fail.
        if (zeichen.unicode() > 0xFF)
            return std::nullopt;
    }
    return text.toLatin1();
}

Zeichensatzfehler::Zeichensatzfehler()
    : UserErrorBase(QStringLiteral("Die Nachricht an die Bank enthält ein Zeichen, das im Bankverkehr nicht "
                                   "übertragen werden kann (erlaubt ist nur der Zeichensatz ISO 8859-1, also "
                                   "zum Beispiel kein „€“). Sie wurde nicht gesendet. Bitte ändern Sie die "
                                   "Eingabe."))
{
}

std::optional<QByteArray> daten(const Nachricht& nachricht)
{
    return latin1(schreibe(nachricht));
}

} // namespace pq::FinTS
