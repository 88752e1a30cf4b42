#include "model/Json.h"

#include <openssl/crypto.h>

#include <QStringEncoder>

#include "model/JsonSimd.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "model/json/JsonStapel.h"

namespace pq::json {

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
    Writer::Abnehmer abnehmer;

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

Writer::Writer(Abnehmer abnehmer)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->abnehmer = std::move(abnehmer);
}

// Hands the gathered text over once it reaches `ab` bytes and starts the buffer again; its
// memory is kept (and overwritten by the next chunk).
void Writer::gibAb(qsizetype ab)
{
    auto& puffer = m_impl->buffer;
    if (!m_impl->abnehmer || static_cast<qsizetype>(puffer.GetSize()) < ab)
        return;
    m_impl->abnehmer(QByteArrayView(puffer.GetString(), static_cast<qsizetype>(puffer.GetSize())));
    puffer.Clear();
}

void Writer::abschliessen()
{
    gibAb(1);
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
    gibAb(stueck);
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
    gibAb(stueck);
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

QByteArrayView Writer::text() const
{
    return QByteArrayView(m_impl->buffer.GetString(), static_cast<qsizetype>(m_impl->buffer.GetSize()));
}

void Writer::vergiss()
{
    auto& stapel = m_impl->buffer.stack_;
    if (stapel.GetCapacity() > 0)
        OPENSSL_cleanse(stapel.Bottom<char>(), stapel.GetCapacity());
    OPENSSL_cleanse(m_impl->scratch.data(), static_cast<size_t>(m_impl->scratch.size()));
}

} // namespace pq::json
