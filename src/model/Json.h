#pragma once

#include "model/Decimal.h"
#include "model/RawValue.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace pq {

// A document that cannot be read: malformed JSON, a limit exceeded, a required key
// missing, a value of the wrong type or an unknown enumeration value. The whole
// document is refused; the text names the place for the log and the user.
class JsonFehler : public UserErrorBase<JsonFehler>
{
public:
    using UserErrorBase::UserErrorBase;
};

namespace json {

// Bounds for parsing. The byte limit is checked before anything is read; the value
// count bounds the memory of the tree, which needs far more bytes per value than the
// text does ("0," is two bytes of input but a whole Value in memory).
struct Limits
{
    qsizetype maxBytes = 512 * 1024 * 1024;
    int maxDepth = 64; // nested arrays and objects; the root container counts as 1
    qsizetype maxStringBytes = 16 * 1024 * 1024; // UTF-8 bytes of one string or key
    qsizetype maxValues = 32 * 1024 * 1024; // values of all kinds, containers included
};

// A parsed JSON value. Numbers keep their exact text (never a double), so that
// amounts survive unchanged and a number is never confused with a string.
class Value
{
public:
    enum class Typ { null, boolean, number, string, array, object };
    using Array = QList<Value>;
    using Member = std::pair<QString, Value>;
    using Object = QList<Member>;

    Value() = default; // null
    static Value fromBool(bool b);
    static Value fromNumberText(QByteArray rawNumber);
    static Value fromString(QString s);
    static Value fromArray(Array a);
    static Value fromObject(Object o);

    Typ typ() const noexcept { return static_cast<Typ>(m_data.index()); }
    bool isNull() const noexcept { return typ() == Typ::null; }

    // Accessors throw JsonFehler naming `wo` when the type differs.
    bool asBool(QStringView wo = {}) const;
    const QByteArray& asNumberText(QStringView wo = {}) const;
    const QString& asString(QStringView wo = {}) const;
    const Array& asArray(QStringView wo = {}) const;
    const Object& asObject(QStringView wo = {}) const;

    // Member lookup on an object (nullptr when absent); the first of duplicate keys wins.
    const Value* find(QStringView key) const;

private:
    std::variant<std::monostate, bool, QByteArray, QString, Array, Object> m_data;
};

// Parses UTF-8 JSON text (RapidJSON SAX, iterative, UTF-8 validated, numbers as text).
// Exactly one value with optional surrounding whitespace; throws JsonFehler otherwise.
Value parse(QByteArrayView text, const Limits& limits = {});

// A value quoted for an error message, shortened so that huge input never ends up in a text.
QString zitiert(QStringView text);
QString zitiert(QByteArrayView text);

// Compact JSON writer (RapidJSON Writer underneath). Nesting deeper than the reader's
// default Limits::maxDepth throws JsonFehler: a document that could not be read back is
// never written.
class Writer
{
public:
    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void startObject();
    void endObject();
    void startArray();
    void endArray();
    void key(QStringView k);
    void null();
    void boolean(bool b);
    void integer(qint64 i);
    void number(const Decimal& d); // written from its exact text
    void string(QStringView s);

    // Object member helpers: `field` always writes, `optionalField` skips an absent value.
    template <class T> void field(QStringView k, const T& value);
    template <class T> void optionalField(QStringView k, const std::optional<T>& value)
    {
        if (value)
            field(k, *value);
    }

    QByteArray result() const;

private:
    void tiefer();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_tiefe = 0;
};

// Record (de)serialisation: specialise Codec<T> with
//   static void write(Writer&, const T&);
//   static T read(const Value&);   // throws JsonFehler
template <class T, class Enable = void> struct Codec;

template <class T> void write(Writer& w, const T& value)
{
    Codec<T>::write(w, value);
}
template <class T> T read(const Value& v)
{
    return Codec<T>::read(v);
}

template <class T> void Writer::field(QStringView k, const T& value)
{
    key(k);
    json::write(*this, value);
}

// Reads the members of one object. A missing or null key counts as absent;
// `required` throws JsonFehler for an absent key, every accessor for a wrong type.
class ObjectReader
{
public:
    // Throws JsonFehler when `v` is not an object; `was` names the record in messages. It is
    // kept as a view, not copied (one record of a list after another is read), so it must
    // outlive the reader: a literal, or a string declared before the reader.
    explicit ObjectReader(const Value& v, QStringView was = {});
    ObjectReader(const Value& v, QString&& was) = delete;

    bool has(QStringView key) const { return findPresent(key) != nullptr; } // present and not null

    template <class T> T required(QStringView key) const
    {
        const Value* v = findPresent(key);
        if (!v)
            fehlt(key);
        return readMember<T>(*v, key);
    }
    template <class T> std::optional<T> optional(QStringView key) const
    {
        const Value* v = findPresent(key);
        if (!v)
            return std::nullopt;
        return readMember<T>(*v, key);
    }

    // A UUID text field in its upper-case form, whatever case the file used; anything but a
    // UUID makes the record unreadable, since ids are what other records refer to.
    QString requiredUuid(QStringView key) const;
    std::optional<QString> optionalUuid(QStringView key) const;

private:
    const Value* findPresent(QStringView key) const;
    template <class T> T readMember(const Value& v, QStringView key) const
    {
        try {
            return json::read<T>(v);
        } catch (const JsonFehler& e) {
            throw JsonFehler(e.text() + wo(key));
        }
    }
    QString wo(QStringView key) const;
    QString uuidText(const QString& text, QStringView key) const;
    [[noreturn]] void fehlt(QStringView key) const;

    const Value* m_value;
    QStringView m_was;
};

// Codecs of the basic types.
template <> struct Codec<bool>
{
    static void write(Writer& w, bool b) { w.boolean(b); }
    static bool read(const Value& v) { return v.asBool(); }
};
// Integers: plain integer text in range; fractions and exponents are refused.
template <> struct Codec<int>
{
    static void write(Writer& w, int i) { w.integer(i); }
    static int read(const Value& v);
};
template <> struct Codec<qint64>
{
    static void write(Writer& w, qint64 i) { w.integer(i); }
    static qint64 read(const Value& v);
};
template <> struct Codec<QString>
{
    static void write(Writer& w, const QString& s) { w.string(s); }
    static QString read(const Value& v) { return v.asString(); }
};
// Amounts: the number's exact text, plain decimal only (-?\d+(\.\d+)?, at most 38 digits).
// Exponent forms such as 1e3 are refused: we never write them, and turning them into a
// decimal would be a conversion nobody can check. A string "10.5" is a type error.
template <> struct Codec<Decimal>
{
    static void write(Writer& w, const Decimal& d) { w.number(d); }
    static Decimal read(const Value& v);
};
// Points in time: ISO 8601 in UTC with whole seconds and "Z" ("2026-03-07T09:30:00Z");
// milliseconds are dropped when writing. Reading also takes an offset ("+01:00") and
// converts to UTC; fractional seconds and impossible dates are refused. Writing an
// invalid point in time or one outside the years 1 to 9999 throws: a document that could
// not be read back is never written.
template <> struct Codec<QDateTime>
{
    static void write(Writer& w, const QDateTime& t);
    static QDateTime read(const Value& v);
};
// Standard base64 with padding in its canonical form only: whole groups of four, nothing
// outside the alphabet, "=" only at the end and spare bits zero; absent for anything else.
std::optional<QByteArray> strengesBase64(QByteArrayView text);

// Bytes: standard base64 with padding; reading refuses anything but the canonical form.
template <> struct Codec<QByteArray>
{
    static void write(Writer& w, const QByteArray& b);
    static QByteArray read(const Value& v);
};
// " (Eintrag n)" appended to the error of a list element, counting from 1.
QString eintragsKontext(qsizetype index);

template <class T> struct Codec<QList<T>>
{
    static void write(Writer& w, const QList<T>& list)
    {
        w.startArray();
        for (const T& item : list)
            json::write(w, item);
        w.endArray();
    }
    static QList<T> read(const Value& v)
    {
        const Value::Array& array = v.asArray();
        QList<T> result;
        result.reserve(array.size());
        for (const Value& item : array) {
            try {
                result.append(json::read<T>(item));
            } catch (const JsonFehler& e) {
                throw JsonFehler(e.text() + eintragsKontext(result.size()));
            }
        }
        return result;
    }
};
// Enumerations by their raw text (rawValue / fromRaw, see RawValue.h).
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static void write(Writer& w, E e) { w.string(rawValue(e)); }
    static E read(const Value& v)
    {
        const QString& raw = v.asString();
        if (auto e = fromRaw<E>(raw))
            return *e;
        throw JsonFehler(QStringLiteral("Unbekannter Wert ") + zitiert(raw));
    }
};

// Whole documents.
template <class T> QByteArray encode(const T& value)
{
    Writer w;
    json::write(w, value);
    return w.result();
}
template <class T> T decode(QByteArrayView text, const Limits& limits = {})
{
    return json::read<T>(parse(text, limits));
}

} // namespace json
} // namespace pq
