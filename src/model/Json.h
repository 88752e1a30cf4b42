#pragma once

#include "model/Decimal.h"
#include "model/RawValue.h"
#include "model/Textvorrat.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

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
    // Threads that read the elements of read-ahead lists (see Vorleser) side by side, the
    // caller's included: 1 reads everything on the calling thread, 0 takes as many as the
    // machine has for a text of a megabyte or more. The result, and the error of a document
    // that cannot be read, are the same whatever the number.
    int faeden = 0;
};

// Whether `text` is well-formed UTF-8 in the strict sense: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no truncated sequence. The offset of the first byte
// that breaks it, or -1 when the whole text is valid.
qsizetype ersterUtf8Fehler(QByteArrayView text) noexcept;

class Vorgelesen;

// A parsed JSON value: a node of its document's node table, which lives as long as the
// document that `parse` returned. Numbers keep their exact text (never a double), so that
// amounts survive unchanged and a number is never confused with a string. Nodes are never
// copied: hold the document, and references or pointers to its values.
class Value
{
public:
    enum class Typ { null, boolean, number, string, array, object };
    class Array;
    class Object;
    // One member of an object: its key (decoded) and its value.
    struct Member
    {
        QString first;
        const Value& second;
    };

    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    Typ typ() const noexcept { return art() == vorgelesenArt ? Typ::array : static_cast<Typ>(art()); }
    bool isNull() const noexcept { return art() == static_cast<quint32>(Typ::null); }

    // Accessors throw JsonFehler naming `wo` when the type differs.
    bool asBool(QStringView wo = {}) const;
    QByteArrayView asNumberText(QStringView wo = {}) const;
    QString asString(QStringView wo = {}) const;
    // A string's UTF-8 bytes as they stand in the document, without making a QString.
    QByteArrayView asUtf8(QStringView wo = {}) const;
    Array asArray(QStringView wo = {}) const;
    Object asObject(QStringView wo = {}) const;

    // Member lookup on an object (nullptr when absent); the first of duplicate keys wins.
    const Value* find(QStringView key) const;

    // For a list whose elements were read into records while the document was parsed (see
    // Vorleser): those records; nullptr for every other value. Such a list has no element
    // nodes, so it is read through this and never through asArray.
    const Vorgelesen* vorgelesen() const noexcept
    {
        return art() == vorgelesenArt ? reinterpret_cast<const Vorgelesen*>(m_daten) : nullptr;
    }

protected:
    Value() = default;

private:
    friend class Dokument;
    friend class ObjectReader;
    friend class Feldleser;
    friend struct Knotenbau;

    // The low bits of m_kopf hold the kind (a Typ, or a key), the rest a length: bytes of a
    // text, elements or members of a container. m_spanne counts the nodes below a container,
    // so that the next sibling is found without walking its subtree.
    static constexpr quint32 typBits = 3;
    static constexpr quint32 schluesselArt = 6;
    static constexpr quint32 vorgelesenArt = 7; // an array read ahead; m_daten is its Vorgelesen
    static constexpr quint32 hoechsteLaenge = (quint32(1) << (32 - typBits)) - 1;
    quint32 art() const noexcept { return m_kopf & ((1u << typBits) - 1); }
    quint32 laenge() const noexcept { return m_kopf >> typBits; }
    QByteArrayView text() const noexcept { return QByteArrayView(m_daten, static_cast<qsizetype>(laenge())); }
    const Value* erstes() const noexcept { return reinterpret_cast<const Value*>(m_daten); }
    const Value* naechstes() const noexcept { return this + 1 + m_spanne; }

    const char* m_daten = nullptr; // text of a string, key or number; first child of a container
    quint32 m_kopf = 0;
    quint32 m_spanne = 0;

    // The children of a container in the node table: the first, the one past the last, and
    // how many there are.
    class Kinder
    {
    public:
        Kinder() = default;
        Kinder(const Value* erstes, qsizetype anzahl, const Value* ende)
            : m_erstes(erstes)
            , m_anzahl(anzahl)
            , m_ende(ende)
        {
        }
        qsizetype size() const noexcept { return m_anzahl; }
        bool isEmpty() const noexcept { return m_anzahl == 0; }

    protected:
        const Value* m_erstes = nullptr;
        qsizetype m_anzahl = 0;
        const Value* m_ende = nullptr;
    };

public:
    // The elements of an array, in order. Indexing walks from the front.
    class Array : public Kinder
    {
    public:
        class const_iterator
        {
        public:
            using value_type = Value;
            using difference_type = std::ptrdiff_t;
            using reference = const Value&;
            using pointer = const Value*;
            using iterator_category = std::forward_iterator_tag;
            const_iterator() = default;
            explicit const_iterator(const Value* v)
                : m_v(v)
            {
            }
            const Value& operator*() const { return *m_v; }
            const Value* operator->() const { return m_v; }
            const_iterator& operator++()
            {
                m_v = m_v->naechstes();
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator alt = *this;
                ++*this;
                return alt;
            }
            bool operator==(const const_iterator&) const = default;

        private:
            const Value* m_v = nullptr;
        };

        using Kinder::Kinder;
        const_iterator begin() const { return const_iterator(m_erstes); }
        const_iterator end() const { return const_iterator(m_ende); }
        const Value& at(qsizetype i) const;
        const Value& operator[](qsizetype i) const { return at(i); }
    };

    // The members of an object, in the document's order (duplicates included).
    class Object : public Kinder
    {
    public:
        class const_iterator
        {
        public:
            using value_type = Member;
            using difference_type = std::ptrdiff_t;
            using reference = Member;
            using pointer = void;
            using iterator_category = std::input_iterator_tag;
            const_iterator() = default;
            explicit const_iterator(const Value* schluessel)
                : m_schluessel(schluessel)
            {
            }
            Member operator*() const;
            const_iterator& operator++()
            {
                m_schluessel = (m_schluessel + 1)->naechstes();
                return *this;
            }
            bool operator==(const const_iterator&) const = default;

        private:
            const Value* m_schluessel = nullptr;
        };

        using Kinder::Kinder;
        const_iterator begin() const { return const_iterator(m_erstes); }
        const_iterator end() const { return const_iterator(m_ende); }
        Member at(qsizetype i) const;
        Member operator[](qsizetype i) const { return at(i); }
    };
};
static_assert(sizeof(void*) != 8 || sizeof(Value) == 16);

// A parsed document: its root value, which owns the text and the node table. Moving it
// keeps every reference into it valid.
class Dokument : public Value
{
public:
    Dokument(Dokument&& other) noexcept;
    Dokument& operator=(Dokument&& other) noexcept;
    ~Dokument();

    struct Speicher; // the text and the node table, private to the reader

private:
    friend struct Knotenbau;
    Dokument() = default;
    std::unique_ptr<Speicher> m_speicher;
};

// The records of one list, read while the document is parsed: the first error met (with
// its element's place, as the list's codec reports it), or the records of every element.
// Derived per record type; owned by the document.
class Vorgelesen
{
public:
    virtual ~Vorgelesen() = default;
    // Called once the threads that read the list's elements have all finished, before the
    // document is handed out (not when the parse fails first).
    virtual void fertig() { }
    std::optional<QString> fehler;
    qsizetype gelesen = 0; // elements read so far
};

// Hands out one shared QString for each text that repeats across many records (currency
// codes, category ids, counterparties), found by its UTF-8 bytes as the parser has them, so
// that a large list holds such a text once and reading it allocates nothing.
using Textvorrat = TextvorratAus<char, 1024>;

// Reads the elements of chosen lists into records while the document is parsed, each as
// soon as its closing bracket is read, and drops its nodes again. A large list of records
// then never stands in the node table as a whole. Which lists these are follows from the
// path: each container opening gets a role from its parent's role and the key it stands
// under (empty for an array element); `keine` ends the search below it.
class Vorleser
{
public:
    static constexpr int keine = 0;
    static constexpr int anfang = 1; // the parent role of the document's root value

    virtual ~Vorleser() = default;
    virtual int rolle(int eltern, QByteArrayView schluessel, Value::Typ typ) const = 0;
    // Whether the elements of an array of this role are read ahead, and the new list that
    // takes them (asked for at its first element).
    virtual bool liestVoraus(int rolle) const = 0;
    virtual std::unique_ptr<Vorgelesen> liste(int rolle) const = 0;
    // Reads one element (a complete value, container or not) into the list, its repeated
    // texts through the document's `vorrat`. Throws JsonFehler as the record's codec does;
    // the caller adds the element's place.
    virtual void lies(Vorgelesen& liste, const Value& element, Textvorrat& vorrat) const = 0;

    // Reading a list on several threads: `bereite` makes room for the first `anzahl` elements
    // before any of them is read; `liesAn` then reads element `index` into its place, called
    // from any thread, for each place once, while no other call changes the list. Elements
    // after those (read one by one) come through `lies`, after the prepared places. Errors as
    // for `lies`.
    virtual void bereite(Vorgelesen& liste, qsizetype anzahl) const = 0;
    // The bytes one prepared place takes before it is read: a list whose elements are far
    // shorter in the text than that (a hostile "[{},{},…]") is read one by one instead, so
    // that preparing it never takes much more memory than the text.
    virtual qsizetype platzJeElement() const = 0;
    virtual void liesAn(Vorgelesen& liste, qsizetype index, const Value& element, Textvorrat& vorrat) const = 0;
};

// Parses UTF-8 JSON text (RapidJSON SAX, iterative, in place on a private copy, UTF-8
// validated in bulk beforehand, numbers as text). Exactly one value with optional
// surrounding whitespace; throws JsonFehler otherwise. The document holds at most about
// ten bytes per byte of text, whatever its shape.
Dokument parse(QByteArrayView text, const Limits& limits = {});
// The same on the caller's buffer, which is parsed in place without a copy: its bytes are
// overwritten (strings unescaped) and must outlive the document. Meant for decoding a
// large plaintext straight into records, after which the caller wipes the buffer.
Dokument parseImPuffer(QByteArray& text, const Limits& limits = {}, const Vorleser* vorleser = nullptr);
// The same on `n` bytes at `text`, followed by a NUL byte that belongs to the buffer.
Dokument parseAnOrt(char* text, qsizetype n, const Limits& limits = {}, const Vorleser* vorleser = nullptr);

// A value quoted for an error message, shortened so that huge input never ends up in a text.
QString zitiert(QStringView text);
QString zitiert(QByteArrayView text);

// Compact JSON writer (RapidJSON Writer underneath). Nesting deeper than the reader's
// default Limits::maxDepth throws JsonFehler: a document that could not be read back is
// never written.
class Writer
{
public:
    // Takes the text in chunks of about `Writer::stueck` bytes while it is written; the
    // chunk is only valid during the call.
    using Abnehmer = std::function<void(QByteArrayView stueck)>;
    static constexpr qsizetype stueck = 1024 * 1024;

    Writer();
    // A writer that hands its text to `abnehmer` whenever a container closes with at least
    // `stueck` bytes gathered, and the rest at `abschliessen`; it never holds the whole text.
    explicit Writer(Abnehmer abnehmer);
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

    // Hands the text still gathered to the Abnehmer.
    void abschliessen();

    // Without an Abnehmer: the whole text.
    QByteArray result() const;
    // The text written so far, without a copy; valid until the writer changes or goes.
    QByteArrayView text() const;
    // Overwrites the text in memory, for documents that must not linger once written.
    void vergiss();

private:
    void tiefer();
    void gibAb(qsizetype ab);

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
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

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

    // Text fields through a Textvorrat: the same checks and errors as required<QString> and
    // optional<QString>.
    QString requiredText(QStringView key, Textvorrat& vorrat) const;
    std::optional<QString> optionalText(QStringView key, Textvorrat& vorrat) const;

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

    // The members' keys sorted by (length, bytes), ties in document order, so that a lookup
    // is a binary search and the first of duplicate keys still wins.
    struct Eintrag
    {
        const Value* schluessel;
    };
    static constexpr qsizetype eingebaut = 24;
    Eintrag m_eingebaut[eingebaut];
    std::unique_ptr<Eintrag[]> m_mehr;
    const Eintrag* m_tabelle = nullptr;
    qsizetype m_anzahl = 0;
    QStringView m_was;
};

// Reads the members of a record whose keys are known in advance, in one pass: each member's
// key is matched once against the record's names (tried in the order they are written
// first), and the first member of each name is kept. The same rules and errors as
// ObjectReader (missing or null is absent, the first of duplicate keys wins, unknown keys are
// read past), for records read by the hundred thousand. Fields are named by their index in
// `namen`, which must outlive the reader, as must `was`.
class Feldleser
{
public:
    static constexpr qsizetype hoechstens = 32;

    // `namen`: ASCII keys, at most `hoechstens`. Throws JsonFehler when `v` is not an object.
    Feldleser(const Value& v, QStringView was, const QByteArrayView* namen, qsizetype anzahl);
    Feldleser(const Value& v, QString&& was, const QByteArrayView* namen, qsizetype anzahl) = delete;
    Feldleser(const Feldleser&) = delete;
    Feldleser& operator=(const Feldleser&) = delete;

    template <class T> T required(int feld) const
    {
        const Value* v = vorhanden(feld);
        if (!v)
            fehlt(feld);
        return lies<T>(*v, feld);
    }
    template <class T> std::optional<T> optional(int feld) const
    {
        const Value* v = vorhanden(feld);
        if (!v)
            return std::nullopt;
        return lies<T>(*v, feld);
    }
    QString requiredText(int feld, Textvorrat& vorrat) const;
    std::optional<QString> optionalText(int feld, Textvorrat& vorrat) const;

private:
    const Value* vorhanden(int feld) const
    {
        const Value* v = m_werte[feld];
        return v && !v->isNull() ? v : nullptr;
    }
    template <class T> T lies(const Value& v, int feld) const
    {
        try {
            return json::read<T>(v);
        } catch (const JsonFehler& e) {
            throw JsonFehler(e.text() + wo(feld));
        }
    }
    QString wo(int feld) const;
    [[noreturn]] void fehlt(int feld) const;

    const QByteArrayView* m_namen;
    const Value* m_werte[hoechstens] = {};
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

// Lists: an array of records; an element's error names its place.
template <class T> struct ListenCodec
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
        const Value::Array array = v.asArray();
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
template <class T> struct Codec<QList<T>> : ListenCodec<T>
{
};
// Enumerations by their raw text (rawValue / fromRaw, see RawValue.h).
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static void write(Writer& w, E e) { w.string(rawValue(e)); }
    static E read(const Value& v)
    {
        const QString raw = v.asString();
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
// Decodes the caller's buffer in place (see parseImPuffer): afterwards its bytes are no
// longer the text and are only good for wiping.
template <class T> T decodeImPuffer(QByteArray& text, const Limits& limits = {})
{
    return json::read<T>(parseImPuffer(text, limits));
}

} // namespace json
} // namespace pq
