/*
 * Gives typed access to the nodes of a parsed document. Each accessor checks the node's type and
 * otherwise throws a JsonFehler that names the expected and the found type, and the place `wo`
 * when one is given. A container's first child is the node right after it, and `m_spanne` counts
 * the nodes below it. Object members are key nodes, each followed by its value node. Moving a
 * Dokument hands over its storage and leaves the source without nodes.
 */
#include "model/Json.h"
#include "model/json/Intern.h"

#include <utility>

namespace pq::json {

namespace {

QString typName(Value::Typ typ)
{
    // German names of the types, used only in error texts.
    switch (typ) {
    case Value::Typ::null:
        return QStringLiteral("null");
    case Value::Typ::boolean:
        return QStringLiteral("Wahrheitswert");
    case Value::Typ::number:
        return QStringLiteral("Zahl");
    case Value::Typ::string:
        return QStringLiteral("Text");
    case Value::Typ::array:
        return QStringLiteral("Liste");
    case Value::Typ::object:
        return QStringLiteral("Objekt");
    }
    return {};
}

// Quoted text in error messages longer than this many characters is cut and ends in an ellipsis.
constexpr qsizetype zitatLaenge = 40;

// Whether a key as it stands in the document (UTF-8) equals `key`.
bool gleicherSchluessel(QByteArrayView utf8, QStringView key)
{
    const qsizetype n = key.size();
    const char16_t* k = key.utf16();
    // An ASCII-only key is compared byte by byte, with no QString built: for "iban" the four UTF-8
    // bytes must equal the four UTF-16 units, and a key of another byte length fails at once.
    // Other keys are decoded first.
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i) {
        if (k[i] >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        if (utf8.size() != n)
            return false;
        for (qsizetype i = 0; i < n; ++i) {
            if (static_cast<char16_t>(static_cast<unsigned char>(utf8[i])) != k[i])
                return false;
        }
        return true;
    }
    return QString::fromUtf8(utf8) == key;
}

} // namespace

[[noreturn]] void falscherTyp(Value::Typ erwartet, Value::Typ gefunden, QStringView wo)
{
    QString text = QStringLiteral("Falscher Typ: ") + typName(erwartet) + QStringLiteral(" erwartet, ")
        + typName(gefunden) + QStringLiteral(" gefunden");
    if (!wo.isEmpty())
        text += QStringLiteral(" bei „") + wo + QStringLiteral("“");
    throw JsonFehler(text);
}

// ---------------------------------------------------------------------------------------------
// Value

Dokument::Dokument(Dokument&& other) noexcept
    : m_speicher(std::move(other.m_speicher))
{
    m_daten = other.m_daten;
    m_kopf = other.m_kopf;
    m_spanne = other.m_spanne;
    // The moved-from document keeps no pointer into the storage it gave away.
    other.m_daten = nullptr;
    other.m_kopf = 0;
    other.m_spanne = 0;
}

Dokument& Dokument::operator=(Dokument&& other) noexcept
{
    if (this != &other) {
        m_speicher = std::move(other.m_speicher);
        m_daten = std::exchange(other.m_daten, nullptr);
        m_kopf = std::exchange(other.m_kopf, 0);
        m_spanne = std::exchange(other.m_spanne, 0);
    }
    return *this;
}

Dokument::~Dokument() = default;

bool Value::asBool(QStringView wo) const
{
    if (typ() != Typ::boolean)
        falscherTyp(Typ::boolean, typ(), wo);
    // A boolean node keeps its value in the length field: the builder writes 1 for true and 0 for
    // false.
    return laenge() != 0;
}

QByteArrayView Value::asNumberText(QStringView wo) const
{
    if (typ() != Typ::number)
        falscherTyp(Typ::number, typ(), wo);
    return text();
}

QString Value::asString(QStringView wo) const
{
    return QString::fromUtf8(asUtf8(wo));
}

QByteArrayView Value::asUtf8(QStringView wo) const
{
    if (typ() != Typ::string)
        falscherTyp(Typ::string, typ(), wo);
    return text();
}

Value::Array Value::asArray(QStringView wo) const
{
    if (typ() != Typ::array)
        falscherTyp(Typ::array, typ(), wo);
    // A list read ahead keeps no element nodes: its records are read through vorgelesen().
    if (art() == vorgelesenArt)
        return Array();
    // The array ends at the first node after its subtree, which is erstes() plus the span.
    return Array(erstes(), laenge(), erstes() + m_spanne);
}

Value::Object Value::asObject(QStringView wo) const
{
    if (typ() != Typ::object)
        falscherTyp(Typ::object, typ(), wo);
    return Object(erstes(), laenge(), erstes() + m_spanne);
}

const Value* Value::find(QStringView key) const
{
    if (typ() != Typ::object)
        return nullptr;
    const Value* ende = erstes() + m_spanne;
    // From a key, k + 1 is its value, and that value's naechstes() is the next key. The first
    // matching key wins when keys repeat.
    for (const Value* k = erstes(); k != ende; k = (k + 1)->naechstes()) {
        if (gleicherSchluessel(k->text(), key))
            return k + 1;
    }
    return nullptr;
}

const Value& Value::Array::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_anzahl);
    const Value* v = m_erstes;
    // Walks from the first element, so element i costs i steps, and calling at() for every index
    // is quadratic.
    while (i-- > 0)
        v = v->naechstes();
    return *v;
}

Value::Member Value::Object::const_iterator::operator*() const
{
    // The key is decoded from UTF-8 anew on every dereference.
    return Member { QString::fromUtf8(m_schluessel->text()), *(m_schluessel + 1) };
}

Value::Member Value::Object::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_anzahl);
    const_iterator it = begin();
    while (i-- > 0)
        ++it;
    return *it;
}

QString zitiert(QStringView text)
{
    if (text.size() <= zitatLaenge)
        return QStringLiteral("„") + text + QStringLiteral("“");
    return QStringLiteral("„") + text.first(zitatLaenge) + QStringLiteral("…“");
}

QString zitiert(QByteArrayView text)
{
    // Number texts are ASCII, so cutting by bytes cuts no character.
    return zitiert(QString::fromUtf8(text.first(std::min(text.size(), zitatLaenge + 1))));
}

QString eintragsKontext(qsizetype index)
{
    // Entries are counted from one, so index 0 gives " (Eintrag 1)".
    return QStringLiteral(" (Eintrag %1)").arg(index + 1);
}

} // namespace pq::json
