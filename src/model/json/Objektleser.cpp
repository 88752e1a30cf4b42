/*
 * Reads typed fields out of a parsed JSON object and reports a missing required field or a wrong
 * type as a JsonFehler naming the field and its context. ObjectReader sorts the object's key nodes
 * once, by length and then by bytes, so that each lookup in findPresent is a binary search.
 * Feldleser instead takes a fixed list of expected names and assigns each member to a slot during
 * construction; it tries the name after the last match first, so members in list order need one
 * comparison each. Both readers hand text out through a Textvorrat.
 */
#include "model/Json.h"
#include "model/json/Intern.h"

#include "model/Uuid.h"

#include <cstring>

namespace pq::json {

// ---------------------------------------------------------------------------------------------
// ObjectReader

namespace {

// Orders keys by length first and then bytewise, which is not alphabetical but is a strict weak
// order that the sort and lower_bound share; e.g. "zz" comes before "aaa".
bool schluesselVor(QByteArrayView ta, QByteArrayView tb)
{
    if (ta.size() != tb.size())
        return ta.size() < tb.size();
    return std::memcmp(ta.data(), tb.data(), static_cast<std::size_t>(ta.size())) < 0;
}

} // namespace

ObjectReader::ObjectReader(const Value& v, QStringView was)
    : m_was(was)
{
    // A non-object is rejected with a type error naming `was`.
    if (v.typ() != Value::Typ::object)
        falscherTyp(Value::Typ::object, v.typ(), was);
    m_anzahl = v.laenge();
    // Up to `eingebaut` entries use the inline array; larger objects get a heap table of exactly
    // m_anzahl entries.
    Eintrag* tabelle = m_eingebaut;
    if (m_anzahl > eingebaut) {
        m_mehr = std::make_unique<Eintrag[]>(static_cast<std::size_t>(m_anzahl));
        tabelle = m_mehr.get();
    }
    qsizetype i = 0;
    const Value* ende = v.erstes() + v.m_spanne;
    // Members are stored as a key node followed by its value; (k + 1)->naechstes() skips the value
    // with all its nested nodes and lands on the next key, until the object's span ends.
    for (const Value* k = v.erstes(); k != ende; k = (k + 1)->naechstes())
        tabelle[i++] = Eintrag { k };
    const auto vor
        = [](const Eintrag& a, const Eintrag& b) { return schluesselVor(a.schluessel->text(), b.schluessel->text()); };
    // Stable, so that equal keys keep the document's order and the first one is found.
    if (m_anzahl <= eingebaut) {
        // Insertion sort for small tables; it is stable because the strict comparison stops
        // shifting at an equal key.
        for (qsizetype j = 1; j < m_anzahl; ++j) {
            const Eintrag e = tabelle[j];
            qsizetype p = j;
            for (; p > 0 && vor(e, tabelle[p - 1]); --p)
                tabelle[p] = tabelle[p - 1];
            tabelle[p] = e;
        }
    } else {
        std::stable_sort(tabelle, tabelle + m_anzahl, vor);
    }
    m_tabelle = tabelle;
}

// Returns the value for a key, with an explicit JSON null treated as absent; with duplicate keys
// the first in document order wins, because lower_bound lands on the earliest of the stably sorted
// equal entries.
const Value* ObjectReader::findPresent(QStringView key) const
{
    // The key's UTF-8; record keys are ASCII literals, converted here without a QString.
    char puffer[64];
    QByteArray lang;
    QByteArrayView gesucht;
    qsizetype n = key.size();
    // Keys of at most 64 UTF-16 units that are all below 0x80 are copied byte by byte into the
    // stack buffer; a longer key, or one that hits a non-ASCII unit part way, goes through toUtf8
    // instead.
    bool ascii = n <= qsizetype(sizeof puffer);
    for (qsizetype i = 0; ascii && i < n; ++i) {
        const char16_t c = key.utf16()[i];
        if (c >= 0x80)
            ascii = false;
        else
            puffer[i] = static_cast<char>(c);
    }
    if (ascii) {
        gesucht = QByteArrayView(puffer, n);
    } else {
        lang = key.toUtf8();
        gesucht = lang;
    }
    const Eintrag* anfang = m_tabelle;
    const Eintrag* ende = m_tabelle + m_anzahl;
    // Searches with the same order as the sort; since lower_bound only finds the first entry not
    // before the key, an exact match is checked next.
    const Eintrag* it = std::lower_bound(anfang, ende, gesucht,
        [](const Eintrag& e, QByteArrayView g) { return schluesselVor(e.schluessel->text(), g); });
    if (it == ende || it->schluessel->text() != gesucht)
        return nullptr;
    const Value* v = it->schluessel + 1;
    // Because null counts as missing, a required field set to null raises the missing-field error,
    // and an optional one gives nullopt.
    return v->isNull() ? nullptr : v;
}

namespace {

// Builds a suffix such as " (Feld „name“ in „was“)", leaving out the "in" part when `was` is
// empty.
QString feldOrt(QStringView key, QStringView was)
{
    QString text = QStringLiteral(" (Feld „") + key + QStringLiteral("“");
    if (!was.isEmpty())
        text += QStringLiteral(" in „") + was + QStringLiteral("“");
    return text + QLatin1Char(')');
}

[[noreturn]] void pflichtfeldFehlt(QStringView key, QStringView was)
{
    QString text = QStringLiteral("Pflichtfeld „") + key + QStringLiteral("“ fehlt");
    if (!was.isEmpty())
        text += QStringLiteral(" in „") + was + QStringLiteral("“");
    throw JsonFehler(text);
}

} // namespace

QString ObjectReader::wo(QStringView key) const
{
    return feldOrt(key, m_was);
}

// A missing field throws through fehlt; a non-string value goes to readMember<QString> only so
// that its error is raised; strings come back through the Textvorrat.
QString ObjectReader::requiredText(QStringView key, Textvorrat& vorrat) const
{
    const Value* v = findPresent(key);
    if (!v)
        fehlt(key);
    if (v->typ() != Value::Typ::string)
        readMember<QString>(*v, key); // throws the type error with its place
    return vorrat.text(v->text());
}

std::optional<QString> ObjectReader::optionalText(QStringView key, Textvorrat& vorrat) const
{
    const Value* v = findPresent(key);
    if (!v)
        return std::nullopt;
    if (v->typ() != Value::Typ::string)
        readMember<QString>(*v, key);
    return vorrat.text(v->text());
}

// The string is parsed as a UUID and written out again with Uuid::text, so any spelling that
// Uuid::parse accepts comes back in Uuid::text's single form.
QString ObjectReader::requiredUuid(QStringView key) const
{
    return uuidText(required<QString>(key), key);
}

std::optional<QString> ObjectReader::optionalUuid(QStringView key) const
{
    if (const std::optional<QString> text = optional<QString>(key))
        return uuidText(*text, key);
    return std::nullopt;
}

QString ObjectReader::uuidText(const QString& text, QStringView key) const
{
    if (const std::optional<QUuid> uuid = Uuid::parse(text))
        return Uuid::text(*uuid);
    throw JsonFehler(QStringLiteral("Keine gültige UUID: ") + zitiert(text) + wo(key));
}

void ObjectReader::fehlt(QStringView key) const
{
    pflichtfeldFehlt(key, m_was);
}

// ---------------------------------------------------------------------------------------------
// Feldleser

Feldleser::Feldleser(const Value& v, QStringView was, const QByteArrayView* namen, qsizetype anzahl)
    : m_namen(namen)
    , m_was(was)
{
    // anzahl must not exceed hoechstens, because one m_werte slot is used per name.
    Q_ASSERT(anzahl <= hoechstens);
    if (v.typ() != Value::Typ::object)
        falscherTyp(Value::Typ::object, v.typ(), was);
    const auto gleich = [](QByteArrayView a, QByteArrayView b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size())) == 0;
    };
    // Each key is compared first with the name after the last match, and only on a miss is the
    // whole list scanned; unknown keys are skipped. With names {a,b,c} and keys c,a, the key c
    // misses a, the scan finds slot 2, and erwartet becomes 3; a then triggers a scan that finds
    // slot 0.
    qsizetype erwartet = 0; // the name written after the last one matched
    const Value* ende = v.erstes() + v.m_spanne;
    for (const Value* k = v.erstes(); k != ende; k = (k + 1)->naechstes()) {
        const QByteArrayView schluessel = k->text();
        qsizetype feld = erwartet;
        if (feld >= anzahl || !gleich(namen[feld], schluessel)) {
            feld = 0;
            while (feld < anzahl && !gleich(namen[feld], schluessel))
                ++feld;
            if (feld == anzahl)
                continue;
        }
        // Only the first occurrence of a duplicate key fills its slot.
        if (!m_werte[feld])
            m_werte[feld] = k + 1;
        erwartet = feld + 1;
    }
}

QString Feldleser::wo(int feld) const
{
    // Field names are converted to QString as Latin-1.
    return feldOrt(QString::fromLatin1(m_namen[feld]), m_was);
}

void Feldleser::fehlt(int feld) const
{
    pflichtfeldFehlt(QString::fromLatin1(m_namen[feld]), m_was);
}

QString Feldleser::requiredText(int feld, Textvorrat& vorrat) const
{
    const Value* v = vorhanden(feld);
    if (!v)
        fehlt(feld);
    if (v->typ() != Value::Typ::string)
        lies<QString>(*v, feld); // throws the type error with its place
    return vorrat.text(v->text());
}

std::optional<QString> Feldleser::optionalText(int feld, Textvorrat& vorrat) const
{
    const Value* v = vorhanden(feld);
    if (!v)
        return std::nullopt;
    if (v->typ() != Value::Typ::string)
        lies<QString>(*v, feld);
    return vorrat.text(v->text());
}

} // namespace pq::json
