#include "model/Posting.h"

#include "model/Sha256.h"
#include "platform/Arbeitsspeicher.h"

#include <QTimeZone>
#include <QVarLengthArray>
#include <algorithm>

namespace pq {

namespace {

} // namespace

QString Posting::tagText(const QDate& tag)
{
    const int jahr = tag.year();
    if (jahr < 1 || jahr > 9999)
        return QString::asprintf("%04d-%02d-%02d", jahr, tag.month(), tag.day());
    // Written by hand: every read statement computes this for each posting, and
    // QString::asprintf cost more than the rest of the id's text.
    const auto ziffer = [](int wert) { return QChar(static_cast<char16_t>(u'0' + wert % 10)); };
    const QChar text[10] = { ziffer(jahr / 1000), ziffer(jahr / 100), ziffer(jahr / 10), ziffer(jahr), u'-',
        ziffer(tag.month() / 10), ziffer(tag.month()), u'-', ziffer(tag.day() / 10), ziffer(tag.day()) };
    return QString(text, 10);
}

namespace {

// The joined text of a content id in UTF-8, on the stack for the usual posting.
using Inhaltsbytes = QVarLengthArray<char, 512>;

// Appends the UTF-8 form of the text, byte for byte what QString::toUtf8 gives; text with
// a surrogate is left to toUtf8 itself, so that unpaired ones come out as they always did.
void utf8Anhaengen(Inhaltsbytes& ziel, QStringView text)
{
    const qsizetype anfang = ziel.size();
    ziel.resize(anfang + text.size() * 3);
    char* out = ziel.data() + anfang;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xc0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (!QChar::isSurrogate(c)) {
            *out++ = char(0xe0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else {
            const QByteArray utf8 = text.toUtf8();
            ziel.resize(anfang);
            ziel.append(utf8.constData(), utf8.size());
            return;
        }
    }
    ziel.resize(out - ziel.constData());
}

// The joined text of the content id as UTF-8: "day|amount|trimmed name|trimmed purpose|reference".
void inhaltsBytes(Inhaltsbytes& text, const QDate& tag, const Decimal& amount, QStringView counterpartyName,
    QStringView purpose, const std::optional<QString>& bankReference)
{
    const QStringView name = counterpartyName.trimmed();
    const QStringView zweck = purpose.trimmed();
    const QStringView referenz = bankReference ? QStringView(*bankReference) : QStringView();
    text.reserve(10 + 4 + 48 + 3 * (name.size() + zweck.size() + referenz.size()) + 12);
    int jahr = 0;
    int monat = 0;
    int tagImMonat = 0;
    tag.getDate(&jahr, &monat, &tagImMonat);
    if (jahr >= 1 && jahr <= 9999) {
        // The day's digits straight into the bytes, as tagText writes them.
        const auto ziffer = [](int wert) { return char('0' + wert % 10); };
        const char tagtext[10] = { ziffer(jahr / 1000), ziffer(jahr / 100), ziffer(jahr / 10), ziffer(jahr), '-',
            ziffer(monat / 10), ziffer(monat), '-', ziffer(tagImMonat / 10), ziffer(tagImMonat) };
        text.append(tagtext, 10);
    } else {
        utf8Anhaengen(text, Posting::tagText(tag));
    }
    text.append('|');
    const QByteArray betrag = amount.toUtf8(); // ASCII
    text.append(betrag.constData(), betrag.size());
    text.append('|');
    utf8Anhaengen(text, name);
    text.append('|');
    utf8Anhaengen(text, zweck);
    text.append('|');
    utf8Anhaengen(text, referenz);
}

QByteArrayView ansicht(const Inhaltsbytes& text)
{
    return QByteArrayView(text.constData(), text.size());
}

bool istKleinesHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

} // namespace

// The day in the system's current time zone, so that a booking at 23:30 UTC the evening
// before counts as the next day in Berlin.
QString Posting::tagText(const QDateTime& zeitpunkt)
{
    return tagText(zeitpunkt.toLocalTime().date());
}

QString Posting::tagText(const QDateTime& zeitpunkt, const QTimeZone& zone)
{
    return tagText(zeitpunkt.toTimeZone(zone).date());
}

QString Posting::inhaltsText(const QDateTime& bookingDate, const Decimal& amount, const QString& counterpartyName,
    const QString& purpose, const std::optional<QString>& bankReference)
{
    // No escaping of "|" inside the texts: the ids of existing databases depend on this exact form.
    const QChar trenner = u'|';
    return tagText(bookingDate) + trenner + amount.toString() + trenner + counterpartyName.trimmed() + trenner
        + purpose.trimmed() + trenner + bankReference.value_or(QString());
}

QString Posting::stableID(const QDateTime& bookingDate, const Decimal& amount, const QString& counterpartyName,
    const QString& purpose, const std::optional<QString>& bankReference)
{
    Inhaltsbytes text;
    inhaltsBytes(text, bookingDate.toLocalTime().date(), amount, counterpartyName, purpose, bankReference);
    return Sha256::hex(Sha256::roh(ansicht(text)));
}

std::optional<QString> Posting::eigeneKennung(const std::optional<QString>& kandidat)
{
    if (!kandidat)
        return std::nullopt;
    const QString text = kandidat->trimmed();
    if (text.size() != 64 || !std::all_of(text.cbegin(), text.cend(), istKleinesHex))
        return std::nullopt;
    return text;
}

QString Posting::inhaltsKennung() const
{
    return stableID(bookingDate, amount, counterpartyName, purpose, bankReference);
}

Umsatzkennung Kennungsvergabe::kennung(const QDateTime& bookingDate, const Decimal& amount,
    const QString& counterpartyName, const QString& purpose, const std::optional<QString>& bankReference)
{
    return kennungAmTag(bookingDate.toLocalTime().date(), amount, counterpartyName, purpose, bankReference);
}

Umsatzkennung Kennungsvergabe::kennung(const QDate& lokalerTag, const Posting& p)
{
    return kennungAmTag(lokalerTag, p.amount, p.counterpartyName, p.purpose, p.bankReference);
}

Umsatzkennung Kennungsvergabe::kennungAmTag(const QDate& tag, const Decimal& amount, const QString& counterpartyName,
    const QString& purpose, const std::optional<QString>& bankReference)
{
    Inhaltsbytes text;
    inhaltsBytes(text, tag, amount, counterpartyName, purpose, bankReference);
    const Sha256::Roh erster = Sha256::roh(ansicht(text));
    const int n = ++m_anzahl[Inhalt { erster }];
    if (n == 1)
        return Umsatzkennung::ausDigest(erster);
    const QByteArray nummer = '|' + QByteArray::number(n);
    text.append(nummer.constData(), nummer.size());
    return Umsatzkennung::ausDigest(Sha256::roh(ansicht(text)));
}

namespace json {

void Codec<Posting>::write(Writer& w, const Posting& p)
{
    w.startObject();
    w.field(u"id", p.id);
    w.field(u"bookingDate", p.bookingDate);
    w.optionalField(u"valueDate", p.valueDate);
    w.field(u"amount", p.amount);
    w.field(u"currencyCode", p.currencyCode);
    w.field(u"counterpartyName", p.counterpartyName);
    w.optionalField(u"counterpartyIBAN", p.counterpartyIBAN);
    w.field(u"purpose", p.purpose);
    w.optionalField(u"transactionText", p.transactionText);
    w.field(u"isPending", p.isPending);
    w.optionalField(u"categoryID", p.categoryID);
    w.optionalField(u"bankReference", p.bankReference);
    w.optionalField(u"addedAt", p.addedAt);
    w.endObject();
}

namespace {

// The keys in the order `write` puts them.
enum Feld {
    id,
    bookingDate,
    valueDate,
    amount,
    currencyCode,
    counterpartyName,
    counterpartyIBAN,
    purpose,
    transactionText,
    isPending,
    categoryID,
    bankReference,
    addedAt,
    felder
};
constexpr QByteArrayView feldnamen[felder]
    = { "id", "bookingDate", "valueDate", "amount", "currencyCode", "counterpartyName", "counterpartyIBAN", "purpose",
          "transactionText", "isPending", "categoryID", "bankReference", "addedAt" };

// Texts that repeat over many postings come from the vorrat when there is one. Fills `p`, a
// fresh posting, so that a list can read each posting straight into its own place.
template <class Vorrat> void liesUmsatz(const Value& v, Vorrat* vorrat, Posting& p)
{
    const Feldleser r(v, u"Umsatz", feldnamen, felder);
    const auto text = [&](Feld f) { return vorrat ? r.requiredText(f, *vorrat) : r.required<QString>(f); };
    const auto vielleicht = [&](Feld f) { return vorrat ? r.optionalText(f, *vorrat) : r.optional<QString>(f); };
    p.id = r.required<Umsatzkennung>(id);
    p.bookingDate = r.required<QDateTime>(bookingDate);
    p.valueDate = r.optional<QDateTime>(valueDate);
    p.amount = r.required<Decimal>(amount);
    p.currencyCode = text(currencyCode);
    p.counterpartyName = text(counterpartyName);
    p.counterpartyIBAN = vielleicht(counterpartyIBAN);
    p.purpose = text(purpose);
    p.transactionText = vielleicht(transactionText);
    p.isPending = r.required<bool>(isPending);
    p.categoryID = vielleicht(categoryID);
    p.bankReference = vielleicht(bankReference);
    p.addedAt = r.optional<QDateTime>(addedAt);
}

} // namespace

Posting Codec<Posting>::read(const Value& v)
{
    Posting p;
    liesUmsatz<Textvorrat>(v, nullptr, p);
    return p;
}

void Codec<Posting>::read(const Value& v, Textvorrat& vorrat, Posting& p)
{
    liesUmsatz(v, &vorrat, p);
}

VorgeleseneUmsaetze::~VorgeleseneUmsaetze()
{
    raeume();
}

void VorgeleseneUmsaetze::bereite(qsizetype anzahl)
{
    raeume();
    if (anzahl <= 0)
        return;
    auto [kopf, daten] = QTypedArrayData<Posting>::allocate(anzahl);
    if (!kopf)
        throw std::bad_alloc();
    m_platz = QArrayDataPointer<Posting>(kopf, daten, 0);
    // Huge pages before the first touch: a page fault per 4 KiB costs more than the read.
    // The lists of one read lie one after the other: several small ones share their pages.
    Arbeitsspeicher::grosseSeitenInFolge(daten, std::size_t(anzahl) * sizeof(Posting));
    m_gebaut.assign(std::size_t(anzahl), 0);
}

Posting& VorgeleseneUmsaetze::baue(qsizetype index)
{
    Q_ASSERT(index >= 0 && std::size_t(index) < m_gebaut.size() && !m_gebaut[std::size_t(index)]);
    Posting* p = new (m_platz.data() + index) Posting();
    m_gebaut[std::size_t(index)] = 1;
    return *p;
}

void VorgeleseneUmsaetze::fertig()
{
    if (m_gebaut.empty())
        return;
    if (std::find(m_gebaut.cbegin(), m_gebaut.cend(), 0) != m_gebaut.cend()) {
        raeume();
        return;
    }
    m_platz.size = qsizetype(m_gebaut.size());
    m_gebaut.clear();
    liste = QList<Posting>(std::move(m_platz));
    m_platz = {};
}

void VorgeleseneUmsaetze::raeume() noexcept
{
    // The room's size is 0 until `fertig`: what was built is destroyed here, the room
    // itself goes with the data pointer.
    for (std::size_t i = 0; i < m_gebaut.size(); ++i) {
        if (m_gebaut[i])
            m_platz.data()[i].~Posting();
    }
    m_gebaut.clear();
    m_platz = {};
}

QList<Posting> Codec<QList<Posting>>::read(const Value& v)
{
    const Vorgelesen* vorgelesen = v.vorgelesen();
    if (!vorgelesen)
        return ListenCodec<Posting>::read(v);
    const auto& umsaetze = static_cast<const VorgeleseneUmsaetze&>(*vorgelesen);
    if (umsaetze.fehler)
        throw JsonFehler(*umsaetze.fehler);
    return umsaetze.liste;
}

} // namespace json

void sortiereNachBuchungsdatum(QList<Posting>& postings)
{
    std::stable_sort(postings.begin(), postings.end(),
        [](const Posting& a, const Posting& b) { return a.bookingDate > b.bookingDate; });
}

} // namespace pq
