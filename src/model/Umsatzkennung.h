#pragma once

#include "model/Json.h"
#include "model/Sha256.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <variant>

namespace pq {

// A posting's id as the text it was made from. Most ids are a SHA-256 digest written as 64
// lower-case hex digits; those are kept as the digest's 32 bytes inside the object, since a
// list of 100,000 postings would otherwise hold a heap block of 160 bytes for every id. Any
// other id (a UUID text, a source's own id, an upper-case digest) is kept as its text. The
// form is decided by the text alone, so two ids are equal exactly when their texts are.
class Umsatzkennung
{
public:
    Umsatzkennung() = default;
    Umsatzkennung(const QString& text); // NOLINT(google-explicit-constructor): an id is its text
    Umsatzkennung(QStringView text); // NOLINT(google-explicit-constructor)
    Umsatzkennung(const char16_t* text) // NOLINT(google-explicit-constructor)
        : Umsatzkennung(QStringView(text))
    {
    }
    // The id of a content digest, without its hex text.
    static Umsatzkennung ausDigest(const Sha256::Roh& digest)
    {
        Umsatzkennung k;
        k.m_form = digest;
        return k;
    }
    // From UTF-8 as it stands in a document; a digest's text never becomes a QString.
    static Umsatzkennung ausUtf8(QByteArrayView utf8);

    QString text() const;
    operator QString() const { return text(); } // NOLINT(google-explicit-constructor)

    bool isEmpty() const noexcept;
    // The digest when the id is one (64 lower-case hex digits), otherwise nullptr.
    const Sha256::Roh* digest() const noexcept { return std::get_if<Sha256::Roh>(&m_form); }
    // Hands the text to `f` as a view; a digest's text is written on the stack for the call,
    // without a heap block.
    template <class F> decltype(auto) mitText(F&& f) const
    {
        if (const auto* roh = digest()) {
            char16_t ziel[64];
            hexNach(*roh, ziel);
            return f(QStringView(ziel, 64));
        }
        return f(QStringView(std::get<QString>(m_form)));
    }

    friend bool operator==(const Umsatzkennung& a, const Umsatzkennung& b) noexcept { return a.m_form == b.m_form; }
    friend bool operator==(const Umsatzkennung& a, const QString& b) noexcept { return a.gleich(b); }
    friend bool operator==(const Umsatzkennung& a, QStringView b) noexcept { return a.gleich(b); }
    friend bool operator==(const Umsatzkennung& a, const char16_t* b) noexcept { return a.gleich(QStringView(b)); }
    friend bool operator<(const Umsatzkennung& a, const Umsatzkennung& b) { return a.text() < b.text(); }

    friend size_t qHash(const Umsatzkennung& k, size_t seed) noexcept;

private:
    static void hexNach(const Sha256::Roh& roh, char16_t* ziel) noexcept;
    bool gleich(QStringView text) const noexcept;

    std::variant<QString, Sha256::Roh> m_form;
};

namespace json {
template <> struct Codec<Umsatzkennung>
{
    static void write(Writer& w, const Umsatzkennung& k)
    {
        k.mitText([&](QStringView text) { w.string(text); });
    }
    static Umsatzkennung read(const Value& v) { return Umsatzkennung::ausUtf8(v.asUtf8()); }
};
} // namespace json

} // namespace pq

// The text or the digest move by a plain memory copy.
Q_DECLARE_TYPEINFO(pq::Umsatzkennung, Q_RELOCATABLE_TYPE);
