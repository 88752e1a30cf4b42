/*
 * Parses an XML property list into a tree of `Wert` with a recursive reader over QXmlStreamReader.
 * `lies` checks the size limit, skips an optional <plist> wrapper, lets `PlistLeser::wert` read
 * exactly one value and then refuses any element after it. Every failure inside the reader throws
 * a `PlistAbbruch`, which only `lies` catches and turns into its German reason, so a caller gets
 * either a whole tree or a message.
 */
#include "formats/files/MoneyMoneyPlist.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace pq::Plist {

const Wert* Wert::wert(QStringView name) const
{
    if (art != Art::verzeichnis)
        return nullptr;
    // Walking from the back makes a repeated key give its last value; keys and values share an
    // index because the dictionary reader appends one of each per pair.
    for (std::size_t i = schluessel.size(); i > 0; --i) {
        if (schluessel[i - 1] == name)
            return &feld[i - 1];
    }
    return nullptr;
}

namespace {

struct PlistAbbruch
{
    QString grund;
};

class PlistLeser
{
public:
    PlistLeser(QXmlStreamReader& xml, int tiefe)
        : m_xml(xml)
        , m_tiefe(tiefe)
    {
    }

    // The reader stands on the start of a value element.
    Wert wert(int ebene)
    {
        // `lies` starts at level 1 and each array or dictionary child adds one, so with the
        // default limit of 64 a value at level 64 is still read and one at level 65 throws.
        if (ebene > m_tiefe)
            throw PlistAbbruch { QStringLiteral("zu tief verschachtelt") };
        const QStringView name = m_xml.name();
        Wert w;
        if (name == u"string") {
            w.art = Wert::Art::text;
            w.text = elementtext();
        } else if (name == u"integer" || name == u"real") {
            w.art = name == u"integer" ? Wert::Art::ganzzahl : Wert::Art::reell;
            w.text = elementtext().trimmed();
        } else if (name == u"true" || name == u"false") {
            w.art = Wert::Art::wahrheit;
            w.wahr = name == u"true";
            // Read only to move past the end element; a child element inside makes `pruefe` throw.
            elementtext();
        } else if (name == u"date") {
            w.art = Wert::Art::datum;
            w.datum = QDateTime::fromString(elementtext().trimmed(), Qt::ISODate);
            if (!w.datum.isValid())
                throw PlistAbbruch { QStringLiteral("ungültiges Datum") };
            w.datum = w.datum.toUTC();
        } else if (name == u"data") {
            w.art = Wert::Art::daten;
            const auto ergebnis = QByteArray::fromBase64Encoding(elementtext().toLatin1(),
                QByteArray::Base64Encoding | QByteArray::IgnoreBase64DecodingErrors);
            w.daten = ergebnis.decoded;
        } else if (name == u"array") {
            w.art = Wert::Art::feld;
            while (naechstesElement())
                w.feld.push_back(wert(ebene + 1));
        } else if (name == u"dict") {
            w.art = Wert::Art::verzeichnis;
            while (naechstesElement()) {
                if (m_xml.name() != u"key")
                    throw PlistAbbruch { QStringLiteral("Schlüssel erwartet") };
                QString schluessel = elementtext();
                if (!naechstesElement())
                    throw PlistAbbruch { QStringLiteral("Wert zum Schlüssel fehlt") };
                // The value is read before its key is stored; on success both land at the same
                // index, and on failure the whole parse ends.
                w.feld.push_back(wert(ebene + 1));
                w.schluessel.push_back(std::move(schluessel));
            }
        } else {
            throw PlistAbbruch { QStringLiteral("unbekanntes Element „") + name.toString() + QStringLiteral("“") };
        }
        return w;
    }

    // Moves to the next child element's start; false at the parent's end.
    bool naechstesElement()
    {
        // Whitespace between elements is skipped, and comments or processing instructions fall to
        // the default case.
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    throw PlistAbbruch { QStringLiteral("Text außerhalb eines Werts") };
                break;
            default:
                break;
            }
        }
        // An XML error is reported with its line before the plain "unerwartetes Ende".
        pruefe();
        throw PlistAbbruch { QStringLiteral("unerwartetes Ende") };
    }

    void pruefe()
    {
        if (m_xml.hasError())
            throw PlistAbbruch { QStringLiteral("fehlerhaftes XML in Zeile ") + QString::number(m_xml.lineNumber()) };
    }

private:
    QString elementtext()
    {
        // ErrorOnUnexpectedElement makes an element nested inside a scalar an XML error instead of
        // text that is silently skipped.
        QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        pruefe();
        return text;
    }

    QXmlStreamReader& m_xml;
    int m_tiefe;
};

} // namespace

std::variant<Wert, QString> lies(QByteArrayView bytes, const Grenzen& grenzen)
{
    if (bytes.size() > grenzen.bytes)
        return QStringLiteral("zu groß");
    // fromRawData wraps the caller's bytes without copying them; the view stays valid because the
    // reader lives only within this call.
    QByteArray kopie = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer puffer(&kopie);
    puffer.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&puffer);
    xml.setNamespaceProcessing(false);
    PlistLeser leser(xml, grenzen.tiefe);
    try {
        if (!leser.naechstesElement())
            throw PlistAbbruch { QStringLiteral("keine Eigenschaftsliste") };
        // Without the wrapper the first element is the value itself.
        bool umhuellt = xml.name() == u"plist";
        if (umhuellt && !leser.naechstesElement())
            throw PlistAbbruch { QStringLiteral("keine Eigenschaftsliste") };
        Wert w = leser.wert(1);
        // Nothing may follow the one value but the end of <plist> and of the document.
        if (umhuellt && leser.naechstesElement())
            throw PlistAbbruch { QStringLiteral("mehr als ein Wert") };
        // After the value only non-element tokens may remain; a second top-level value is refused.
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement)
                throw PlistAbbruch { QStringLiteral("mehr als ein Wert") };
        }
        leser.pruefe();
        return w;
    } catch (const PlistAbbruch& abbruch) {
        // When the XML reader itself failed, that error is the cause and is reported with its line
        // in place of the reason thrown after it.
        if (xml.hasError() && !abbruch.grund.startsWith(QStringLiteral("fehlerhaftes")))
            return QStringLiteral("fehlerhaftes XML in Zeile ") + QString::number(xml.lineNumber());
        return abbruch.grund;
    }
}

} // namespace pq::Plist
