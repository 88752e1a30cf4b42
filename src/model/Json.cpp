#include "model/Json.h"

#include "model/Uuid.h"

#include <QHash>
#include <QStringEncoder>

#include <cstring>
#include <limits>
#include <vector>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "model/JsonStapel.h"

namespace pq::json {

namespace {

QString typName(Value::Typ typ)
{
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

[[noreturn]] void falscherTyp(Value::Typ erwartet, Value::Typ gefunden, QStringView wo)
{
    QString text = QStringLiteral("Falscher Typ: ") + typName(erwartet) + QStringLiteral(" erwartet, ")
        + typName(gefunden) + QStringLiteral(" gefunden");
    if (!wo.isEmpty())
        text += QStringLiteral(" bei „") + wo + QStringLiteral("“");
    throw JsonFehler(text);
}

constexpr qsizetype zitatLaenge = 40;

// Why the handler stopped the parser; RapidJSON itself only reports "terminated".
enum class Abbruch { keiner, zuTief, zuLang, zuViele, ungueltig };

// A string from RapidJSON is valid UTF-8 apart from one gap: a lone low surrogate
// escape (\uDC00) is encoded as the three bytes ED B0 80, which are no valid UTF-8.
// QString::fromUtf8 would silently turn them into U+FFFD; we refuse them instead.
bool enthaeltSurrogat(const char* s, std::size_t len)
{
    const char* end = s + len;
    const char* p = s;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '\xED', static_cast<std::size_t>(end - p)));
        if (!p)
            return false;
        if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0)
            return true;
        ++p;
    }
    return false;
}

// Builds the Value tree from RapidJSON's SAX events, enforcing the limits.
class Baumbauer : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Baumbauer>
{
public:
    explicit Baumbauer(const Limits& limits)
        : m_limits(limits)
    {
    }

    Abbruch abbruch() const { return m_abbruch; }
    Value takeRoot() { return std::move(m_root); }

    bool Null() { return add(Value()); }
    bool Bool(bool b) { return add(Value::fromBool(b)); }
    bool RawNumber(const char* str, rapidjson::SizeType len, bool)
    {
        return add(Value::fromNumberText(QByteArray(str, static_cast<qsizetype>(len))));
    }
    bool String(const char* str, rapidjson::SizeType len, bool)
    {
        if (!pruefeText(str, len))
            return false;
        return add(Value::fromString(QString::fromUtf8(str, static_cast<qsizetype>(len))));
    }
    bool Key(const char* str, rapidjson::SizeType len, bool)
    {
        if (!pruefeText(str, len))
            return false;
        m_ebenen[m_tiefe - 1].key = schluessel(str, len);
        return true;
    }
    bool StartObject() { return start(true); }
    bool StartArray() { return start(false); }
    bool EndObject(rapidjson::SizeType) { return ende(); }
    bool EndArray(rapidjson::SizeType) { return ende(); }

private:
    // One open container. Its elements are collected in vectors that stay allocated for
    // the next container at the same depth, and the finished QList is allocated once at
    // its final size: growing a fresh QList per record costs several reallocations each,
    // which dominated the time of large documents.
    struct Ebene
    {
        bool objekt = false;
        std::vector<Value> array;
        std::vector<Value::Member> object;
        QString key;
    };

    bool stop(Abbruch grund)
    {
        m_abbruch = grund;
        return false;
    }

    bool pruefeText(const char* str, rapidjson::SizeType len)
    {
        if (static_cast<qsizetype>(len) > m_limits.maxStringBytes)
            return stop(Abbruch::zuLang);
        if (enthaeltSurrogat(str, len))
            return stop(Abbruch::ungueltig);
        return true;
    }

    // Keys repeat in every record of a list; sharing one QString per distinct key
    // saves an allocation per member. The cache is bounded so that a document of
    // random keys cannot grow it beyond a small size.
    QString schluessel(const char* str, rapidjson::SizeType len)
    {
        constexpr rapidjson::SizeType maxSchluesselLaenge = 64;
        constexpr qsizetype maxSchluessel = 4096;
        if (len > maxSchluesselLaenge)
            return QString::fromUtf8(str, static_cast<qsizetype>(len));
        const QByteArray roh = QByteArray::fromRawData(str, static_cast<qsizetype>(len));
        auto it = m_schluessel.constFind(roh);
        if (it != m_schluessel.constEnd())
            return *it;
        QString key = QString::fromUtf8(str, static_cast<qsizetype>(len));
        if (m_schluessel.size() < maxSchluessel)
            m_schluessel.insert(QByteArray(str, static_cast<qsizetype>(len)), key);
        return key;
    }

    bool zaehle()
    {
        if (++m_anzahl > m_limits.maxValues)
            return stop(Abbruch::zuViele);
        return true;
    }

    bool add(Value v)
    {
        if (!zaehle())
            return false;
        if (m_tiefe == 0) {
            m_root = std::move(v);
            return true;
        }
        Ebene& e = m_ebenen[m_tiefe - 1];
        if (e.objekt)
            e.object.emplace_back(std::move(e.key), std::move(v));
        else
            e.array.push_back(std::move(v));
        return true;
    }

    bool start(bool objekt)
    {
        if (m_tiefe >= std::max(m_limits.maxDepth, 0))
            return stop(Abbruch::zuTief);
        // Counted when opened, so that a flood of empty containers stops early too.
        if (!zaehle())
            return false;
        if (static_cast<std::size_t>(m_tiefe) == m_ebenen.size())
            m_ebenen.emplace_back();
        m_ebenen[m_tiefe++].objekt = objekt;
        return true;
    }

    bool ende()
    {
        Ebene& e = m_ebenen[--m_tiefe];
        --m_anzahl; // add() counts the finished container again
        return add(e.objekt ? Value::fromObject(uebernehmen(e.object)) : Value::fromArray(uebernehmen(e.array)));
    }

    template <class T> static QList<T> uebernehmen(std::vector<T>& gesammelt)
    {
        QList<T> liste;
        liste.reserve(static_cast<qsizetype>(gesammelt.size()));
        for (T& element : gesammelt)
            liste.append(std::move(element));
        gesammelt.clear(); // keeps the capacity for the next container at this depth
        return liste;
    }

    const Limits& m_limits;
    std::vector<Ebene> m_ebenen; // [0, m_tiefe): the open containers, outermost first
    int m_tiefe = 0;
    Value m_root;
    QHash<QByteArray, QString> m_schluessel;
    qsizetype m_anzahl = 0;
    Abbruch m_abbruch = Abbruch::keiner;
};

[[noreturn]] void ungueltig(std::size_t position)
{
    throw JsonFehler(
        QStringLiteral("Die Daten sind kein gültiges JSON (Position %1).").arg(static_cast<qulonglong>(position)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Value

Value Value::fromBool(bool b)
{
    Value v;
    v.m_data = b;
    return v;
}

Value Value::fromNumberText(QByteArray rawNumber)
{
    Value v;
    v.m_data = std::move(rawNumber);
    return v;
}

Value Value::fromString(QString s)
{
    Value v;
    v.m_data = std::move(s);
    return v;
}

Value Value::fromArray(Array a)
{
    Value v;
    v.m_data = std::move(a);
    return v;
}

Value Value::fromObject(Object o)
{
    Value v;
    v.m_data = std::move(o);
    return v;
}

bool Value::asBool(QStringView wo) const
{
    if (const bool* b = std::get_if<bool>(&m_data))
        return *b;
    falscherTyp(Typ::boolean, typ(), wo);
}

const QByteArray& Value::asNumberText(QStringView wo) const
{
    if (const QByteArray* n = std::get_if<QByteArray>(&m_data))
        return *n;
    falscherTyp(Typ::number, typ(), wo);
}

const QString& Value::asString(QStringView wo) const
{
    if (const QString* s = std::get_if<QString>(&m_data))
        return *s;
    falscherTyp(Typ::string, typ(), wo);
}

const Value::Array& Value::asArray(QStringView wo) const
{
    if (const Array* a = std::get_if<Array>(&m_data))
        return *a;
    falscherTyp(Typ::array, typ(), wo);
}

const Value::Object& Value::asObject(QStringView wo) const
{
    if (const Object* o = std::get_if<Object>(&m_data))
        return *o;
    falscherTyp(Typ::object, typ(), wo);
}

const Value* Value::find(QStringView key) const
{
    const Object* o = std::get_if<Object>(&m_data);
    if (!o)
        return nullptr;
    for (const Member& m : *o) {
        if (m.first == key)
            return &m.second;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Parsing

Value parse(QByteArrayView text, const Limits& limits)
{
    if (text.size() > limits.maxBytes)
        throw JsonFehler(QStringLiteral("Die Daten sind zu groß."));

    constexpr unsigned flags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag
        | rapidjson::kParseValidateEncodingFlag;
    rapidjson::MemoryStream stream(text.data(), static_cast<std::size_t>(text.size()));
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, StapelSpeicher> reader;
    Baumbauer baumbauer(limits);
    const rapidjson::ParseResult ergebnis = reader.Parse<flags>(stream, baumbauer);

    switch (baumbauer.abbruch()) {
    case Abbruch::keiner:
        break;
    case Abbruch::zuTief:
        throw JsonFehler(QStringLiteral("Die Daten sind zu tief verschachtelt."));
    case Abbruch::zuLang:
        throw JsonFehler(QStringLiteral("Ein Text in den Daten ist zu groß."));
    case Abbruch::zuViele:
        throw JsonFehler(QStringLiteral("Die Daten enthalten zu viele Werte."));
    case Abbruch::ungueltig:
        ungueltig(ergebnis.Offset());
    }
    if (ergebnis.IsError())
        ungueltig(ergebnis.Offset());
    // The reader takes a NUL byte for the end of the text, so "{}\0junk" would pass:
    // everything must have been read.
    if (stream.Tell() != static_cast<std::size_t>(text.size()))
        ungueltig(stream.Tell());
    return baumbauer.takeRoot();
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
    return QStringLiteral(" (Eintrag %1)").arg(index + 1);
}

// ---------------------------------------------------------------------------------------------
// Writer

struct Writer::Impl
{
    using Puffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, StapelSpeicher>;
    Puffer buffer;
    rapidjson::Writer<Puffer, rapidjson::UTF8<>, rapidjson::UTF8<>, StapelSpeicher> writer { buffer };
    // Stateless: a lone surrogate at the end of one string must not affect the next.
    QStringEncoder encoder { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
    QByteArray scratch;

    // Writes a string, or a key where the writer expects one (RapidJSON writes both alike).
    void text(QStringView s)
    {
        if (!alsRohtext(s)) {
            const auto [data, len] = utf8(s);
            writer.String(data, len, true);
        }
    }

private:
    // Keys and most values are printable ASCII without a quote or backslash: quoted as they
    // are, they skip both the encoder's per-call setup and RapidJSON's escaping, which
    // together took a third of encoding a database. The bytes are exactly what String()
    // writes for them. False (nothing written) for any other text.
    bool alsRohtext(QStringView s)
    {
        const qsizetype n = s.size();
        if (scratch.size() < n + 2)
            scratch.resize(n + 2);
        char* ziel = scratch.data();
        const char16_t* quelle = s.utf16();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = quelle[i];
            if (c < 0x20 || c >= 0x80 || c == u'"' || c == u'\\')
                return false;
            ziel[i + 1] = static_cast<char>(c);
        }
        ziel[0] = '"';
        ziel[n + 1] = '"';
        writer.RawValue(ziel, static_cast<std::size_t>(n + 2), rapidjson::kStringType);
        return true;
    }

    // UTF-8 of `s` in a reused buffer, so that writing a string allocates nothing.
    std::pair<const char*, rapidjson::SizeType> utf8(QStringView s)
    {
        scratch.resize(encoder.requiredSpace(s.size()));
        char* end = encoder.appendToBuffer(scratch.data(), s);
        return { scratch.constData(), static_cast<rapidjson::SizeType>(end - scratch.constData()) };
    }
};

Writer::Writer()
    : m_impl(std::make_unique<Impl>())
{
}

Writer::~Writer() = default;

void Writer::tiefer()
{
    if (m_tiefe >= Limits {}.maxDepth)
        throw JsonFehler(QStringLiteral("Die Daten sind zu tief verschachtelt (mehr als ")
            + QString::number(Limits {}.maxDepth) + QStringLiteral(" Ebenen) und werden nicht geschrieben."));
    ++m_tiefe;
}

void Writer::startObject()
{
    tiefer();
    m_impl->writer.StartObject();
}
void Writer::endObject()
{
    m_impl->writer.EndObject();
    --m_tiefe;
}
void Writer::startArray()
{
    tiefer();
    m_impl->writer.StartArray();
}
void Writer::endArray()
{
    m_impl->writer.EndArray();
    --m_tiefe;
}

void Writer::key(QStringView k)
{
    m_impl->text(k);
}

void Writer::null()
{
    m_impl->writer.Null();
}
void Writer::boolean(bool b)
{
    m_impl->writer.Bool(b);
}
void Writer::integer(qint64 i)
{
    m_impl->writer.Int64(i);
}

void Writer::number(const Decimal& d)
{
    const QByteArray text = d.toUtf8();
    m_impl->writer.RawValue(text.constData(), static_cast<std::size_t>(text.size()), rapidjson::kNumberType);
}

void Writer::string(QStringView s)
{
    m_impl->text(s);
}

QByteArray Writer::result() const
{
    Q_ASSERT(m_impl->writer.IsComplete());
    return QByteArray(m_impl->buffer.GetString(), static_cast<qsizetype>(m_impl->buffer.GetSize()));
}

// ---------------------------------------------------------------------------------------------
// ObjectReader

ObjectReader::ObjectReader(const Value& v, QStringView was)
    : m_value(&v)
    , m_was(was)
{
    if (v.typ() != Value::Typ::object)
        falscherTyp(Value::Typ::object, v.typ(), was);
}

const Value* ObjectReader::findPresent(QStringView key) const
{
    const Value* v = m_value->find(key);
    return v && !v->isNull() ? v : nullptr;
}

QString ObjectReader::wo(QStringView key) const
{
    QString text = QStringLiteral(" (Feld „") + key + QStringLiteral("“");
    if (!m_was.isEmpty())
        text += QStringLiteral(" in „") + m_was + QStringLiteral("“");
    return text + QLatin1Char(')');
}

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
    QString text = QStringLiteral("Pflichtfeld „") + key + QStringLiteral("“ fehlt");
    if (!m_was.isEmpty())
        text += QStringLiteral(" in „") + m_was + QStringLiteral("“");
    throw JsonFehler(text);
}

// ---------------------------------------------------------------------------------------------
// Codecs

namespace {

// JSON's grammar already guarantees -?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?; an integer
// is that without fraction and exponent.
qint64 ganzzahl(const Value& v, qint64 min, qint64 max)
{
    const QByteArray& text = v.asNumberText();
    if (text.contains('.') || text.contains('e') || text.contains('E'))
        throw JsonFehler(QStringLiteral("Keine ganze Zahl: ") + zitiert(text));
    bool ok = false;
    const qint64 i = text.toLongLong(&ok);
    if (!ok || i < min || i > max)
        throw JsonFehler(QStringLiteral("Zahl außerhalb des gültigen Bereichs: ") + zitiert(text));
    return i;
}

[[noreturn]] void keinZeitpunkt(const QString& text)
{
    throw JsonFehler(QStringLiteral("Kein gültiger Zeitpunkt: ") + zitiert(text));
}

// Reads `n` decimal digits at `pos`; -1 when one of them is no digit.
int ziffern(QStringView s, qsizetype pos, int n)
{
    int wert = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        wert = wert * 10 + (c - u'0');
    }
    return wert;
}

} // namespace

int Codec<int>::read(const Value& v)
{
    return static_cast<int>(ganzzahl(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 Codec<qint64>::read(const Value& v)
{
    return ganzzahl(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

Decimal Codec<Decimal>::read(const Value& v)
{
    const QByteArray& text = v.asNumberText();
    if (auto d = Decimal::parse(QByteArrayView(text)))
        return *d;
    throw JsonFehler(QStringLiteral("Kein gültiger Betrag: ") + zitiert(text));
}

void Codec<QDateTime>::write(Writer& w, const QDateTime& t)
{
    const QDateTime utc = t.toUTC();
    const QDate d = utc.date();
    if (!utc.isValid() || d.year() < 1 || d.year() > 9999)
        throw JsonFehler(QStringLiteral("Der Zeitpunkt kann nicht gespeichert werden."));
    const QTime z = utc.time();
    // Built by hand, without printf and without a QString: Qt::ISODate writes years outside
    // 0–9999 in other forms, and this runs for every record of a large database.
    const auto zwei = [](char16_t* ziel, int wert) {
        ziel[0] = static_cast<char16_t>(u'0' + wert / 10);
        ziel[1] = static_cast<char16_t>(u'0' + wert % 10);
    };
    char16_t text[20] = { 0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0, u'T', 0, 0, u':', 0, 0, u':', 0, 0, u'Z' };
    zwei(text, d.year() / 100);
    zwei(text + 2, d.year() % 100);
    zwei(text + 5, d.month());
    zwei(text + 8, d.day());
    zwei(text + 11, z.hour());
    zwei(text + 14, z.minute());
    zwei(text + 17, z.second());
    w.string(QStringView(text, 20));
}

// "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "±HH:MM" (RFC 3339 without fractional seconds;
// "T" and "Z" in either case as RFC 3339 allows).
QDateTime Codec<QDateTime>::read(const Value& v)
{
    const QString& text = v.asString();
    const QStringView s(text);
    if (s.size() != 20 && s.size() != 25)
        keinZeitpunkt(text);
    const int jahr = ziffern(s, 0, 4), monat = ziffern(s, 5, 2), tag = ziffern(s, 8, 2);
    const int stunde = ziffern(s, 11, 2), minute = ziffern(s, 14, 2), sekunde = ziffern(s, 17, 2);
    if (jahr < 0 || monat < 0 || tag < 0 || stunde < 0 || minute < 0 || sekunde < 0 || s[4] != u'-' || s[7] != u'-'
        || (s[10] != u'T' && s[10] != u't') || s[13] != u':' || s[16] != u':')
        keinZeitpunkt(text);

    int versatz = 0; // seconds east of UTC
    if (s.size() == 20) {
        if (s[19] != u'Z' && s[19] != u'z')
            keinZeitpunkt(text);
    } else {
        const QChar vorzeichen = s[19];
        const int vStunden = ziffern(s, 20, 2), vMinuten = ziffern(s, 23, 2);
        if ((vorzeichen != u'+' && vorzeichen != u'-') || s[22] != u':' || vStunden < 0 || vStunden > 23 || vMinuten < 0
            || vMinuten > 59)
            keinZeitpunkt(text);
        versatz = (vStunden * 3600 + vMinuten * 60) * (vorzeichen == u'-' ? -1 : 1);
    }

    const QDate datum(jahr, monat, tag);
    const QTime zeit(stunde, minute, sekunde);
    if (!datum.isValid() || !zeit.isValid())
        keinZeitpunkt(text);
    return QDateTime(datum, zeit, Qt::UTC).addSecs(-versatz);
}

void Codec<QByteArray>::write(Writer& w, const QByteArray& b)
{
    w.string(QString::fromLatin1(b.toBase64()));
}

std::optional<QByteArray> strengesBase64(QByteArrayView text)
{
    // Qt tolerates missing padding and non-zero spare bits; re-encoding and comparing
    // admits exactly the canonical form.
    auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64() != text)
        return std::nullopt;
    return std::move(decoded.decoded);
}

QByteArray Codec<QByteArray>::read(const Value& v)
{
    // A non-Latin-1 character becomes "?" and fails too.
    std::optional<QByteArray> bytes = strengesBase64(v.asString().toLatin1());
    if (!bytes)
        throw JsonFehler(QStringLiteral("Keine gültigen Base64-Daten"));
    return std::move(*bytes);
}

} // namespace pq::json
