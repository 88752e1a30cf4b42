#include "formats/bank/Camt053.h"

#include "formats/bank/Lesehilfen.h"
#include "model/Eingabetext.h"
#include "model/IBAN.h"
#include "platform/Dateien.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

namespace pq::Camt053 {

namespace {

using L = QLatin1StringView;

// Element nesting beyond this is no statement but an attack on the reader. libxml2 stops
// at a smaller depth on its own; both give the same error.
constexpr qsizetype maxTiefe = 512;
constexpr int libxmlTiefe = 256;
// XML spends about a kilobyte per entry, so a camt file may be far larger than an MT940
// file with the same postings. What is kept stays bounded all the same: entries are
// counted against the posting limit, each element's text is cut to hoechstText
// characters and each entry keeps at most hoechstZwecke purpose lines.
constexpr qsizetype maxBytes = 256 * 1024 * 1024;

std::optional<QString> nichtLeer(const QString& s)
{
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

std::optional<QDateTime> tag(const std::optional<QString>& text, lesehilfen::Mittage& mittage);
std::optional<QDateTime> tagAus(const std::optional<lesehilfen::Tagesteile>& t, lesehilfen::Mittage& mittage);

// The amount as `betrag` reads it, unsigned, from trimmed ASCII bytes.
std::optional<Decimal> betragAus(std::string_view t)
{
    if (t.starts_with('+'))
        t.remove_prefix(1);
    const std::optional<Decimal> wert = Decimal::parseErgaenzt(QByteArrayView(t.data(), qsizetype(t.size())));
    if (!wert || wert->isNegative())
        return std::nullopt;
    return wert;
}

std::optional<Decimal> betragAus(const QString& text)
{
    return betrag(text, false);
}

// The element names the reader acts on; every other name is `andere`. Names are compared
// as the parser's UTF-8 bytes, so no element costs a string of its own.
enum class N : quint8 {
    andere,
    BkToCstmrStmt,
    BkToCstmrAcctRpt,
    Stmt,
    Rpt,
    Bal,
    Ntry,
    RtrInf,
    Amt,
    Acct,
    Id,
    IBAN,
    Ccy,
    Nm,
    Ownr,
    Svcr,
    FinInstnId,
    BIC,
    Tp,
    CdOrPrtry,
    Cd,
    CdtDbtInd,
    Dt,
    DtTm,
    Sts,
    BookgDt,
    ValDt,
    AddtlNtryInf,
    NtryRef,
    TxDtls,
    AddtlTxInf,
    AcctSvcrRef,
    Refs,
    RltdPties,
    Dbtr,
    Cdtr,
    Pty,
    DbtrAcct,
    CdtrAcct,
    RmtInf,
    Ustrd,
    EndToEndId,
    BkTxCd,
    Prtry,
};

struct Eintrag
{
    std::string_view name;
    N n;
};

// Sorted by length, then bytes, for the lookup below.
constexpr Eintrag namen[] = {
    { "Cd", N::Cd },
    { "Dt", N::Dt },
    { "Id", N::Id },
    { "Nm", N::Nm },
    { "Tp", N::Tp },
    { "Amt", N::Amt },
    { "BIC", N::BIC },
    { "Bal", N::Bal },
    { "Ccy", N::Ccy },
    { "Pty", N::Pty },
    { "Rpt", N::Rpt },
    { "Sts", N::Sts },
    { "Acct", N::Acct },
    { "Cdtr", N::Cdtr },
    { "Dbtr", N::Dbtr },
    { "DtTm", N::DtTm },
    { "IBAN", N::IBAN },
    { "Ntry", N::Ntry },
    { "Ownr", N::Ownr },
    { "Refs", N::Refs },
    { "Stmt", N::Stmt },
    { "Svcr", N::Svcr },
    { "Prtry", N::Prtry },
    { "Ustrd", N::Ustrd },
    { "ValDt", N::ValDt },
    { "BkTxCd", N::BkTxCd },
    { "RmtInf", N::RmtInf },
    { "RtrInf", N::RtrInf },
    { "TxDtls", N::TxDtls },
    { "BookgDt", N::BookgDt },
    { "NtryRef", N::NtryRef },
    { "CdtrAcct", N::CdtrAcct },
    { "DbtrAcct", N::DbtrAcct },
    { "CdOrPrtry", N::CdOrPrtry },
    { "CdtDbtInd", N::CdtDbtInd },
    { "RltdPties", N::RltdPties },
    { "AddtlTxInf", N::AddtlTxInf },
    { "EndToEndId", N::EndToEndId },
    { "FinInstnId", N::FinInstnId },
    { "AcctSvcrRef", N::AcctSvcrRef },
    { "AddtlNtryInf", N::AddtlNtryInf },
    { "BkToCstmrStmt", N::BkToCstmrStmt },
    { "BkToCstmrAcctRpt", N::BkToCstmrAcctRpt },
};

constexpr bool sortiert()
{
    for (std::size_t i = 1; i < std::size(namen); ++i) {
        const auto& a = namen[i - 1].name;
        const auto& b = namen[i].name;
        if (a.size() > b.size() || (a.size() == b.size() && !(a < b)))
            return false;
    }
    return true;
}
static_assert(sortiert());

// The names packed into two words each, compared as numbers: looking up a name costs a
// few comparisons among the names of its length instead of a search over the strings.
struct Gepackt
{
    std::uint64_t vorn = 0;
    std::uint64_t hinten = 0;
    bool operator==(const Gepackt&) const = default;
};
constexpr std::size_t laengsterName = 16;

constexpr Gepackt packe(std::string_view name)
{
    Gepackt g;
    for (std::size_t i = 0; i < name.size(); ++i)
        (i < 8 ? g.vorn : g.hinten) |= std::uint64_t(static_cast<unsigned char>(name[i])) << (8 * (i % 8));
    return g;
}

constexpr auto gepackteNamen = [] {
    std::array<Gepackt, std::size(namen)> a {};
    for (std::size_t i = 0; i < std::size(namen); ++i)
        a[i] = packe(namen[i].name);
    return a;
}();

// The first index of the names of each length (the table is sorted by length).
constexpr auto abLaenge = [] {
    std::array<std::size_t, laengsterName + 2> a {};
    for (std::size_t laenge = 0; laenge < a.size(); ++laenge) {
        for (const Eintrag& e : namen) {
            if (e.name.size() < laenge)
                ++a[laenge];
        }
    }
    return a;
}();
static_assert(abLaenge[laengsterName + 1] == std::size(namen));

N nameAus(std::string_view name)
{
    // The local part: "Amt" of "ns:Amt", as matching by local names requires.
    const std::size_t doppelpunkt = name.rfind(':');
    if (doppelpunkt != std::string_view::npos)
        name.remove_prefix(doppelpunkt + 1);
    if (name.size() > laengsterName)
        return N::andere;
    const Gepackt g = packe(name);
    for (std::size_t i = abLaenge[name.size()]; i < abLaenge[name.size() + 1]; ++i) {
        if (gepackteNamen[i] == g)
            return namen[i].n;
    }
    return N::andere;
}

std::string_view ansicht(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// The texts of an entry; each is kept as the parser's UTF-8 bytes and made into a string
// only where a posting takes it.
enum class Feld : quint8 {
    waehrung, // the Ccy attribute of the entry's own amount
    zusatztext, // AddtlNtryInf
    eintragsreferenz, // NtryRef
    buchungsinfo, // TxDtls/AddtlTxInf
    auftraggeber,
    empfaenger,
    auftraggeberIBAN,
    empfaengerIBAN,
    referenz, // EndToEndId other than NOTPROVIDED
    bankreferenz, // AcctSvcrRef other than NONREF
    buchungsschluessel, // BkTxCd/Prtry/Cd
    zweck, // the purpose lines joined by " "
    anzahl
};

// One entry as the parser's thread gathers it: what decides whether it becomes a posting,
// and its texts as bytes. The posting is made of it on a second thread, so that strings,
// dates and the content id cost the parser no time. All texts share one buffer, which the
// entry's place keeps from one entry to the next: the second thread reads a few cache
// lines per entry, and nothing is allocated once the places are warm.
struct Rohumsatz
{
    std::optional<Decimal> betrag; // unsigned, as written
    std::optional<lesehilfen::Tagesteile> buchungstag; // only a day that has a noon
    std::optional<lesehilfen::Tagesteile> wertstellung;
    bool soll = false;
    bool ausstehend = false; // the last non-empty status read is PDNG
    bool rueckgabe = false; // the entry carries return information (RtrInf)
    qsizetype zweckzeilen = 0;
    // The statement's currency and account when the entry closed.
    QString auszugswaehrung;
    QString konto;

    bool da(Feld f) const { return m_stuecke[std::size_t(f)].laenge >= 0; }
    std::string_view text(Feld f) const
    {
        const Stueck& s = m_stuecke[std::size_t(f)];
        return s.laenge < 0 ? std::string_view() : std::string_view(m_bytes).substr(s.anfang, std::size_t(s.laenge));
    }
    QByteArrayView bytes(Feld f) const
    {
        const std::string_view t = text(f);
        return QByteArrayView(t.data(), qsizetype(t.size()));
    }

    // The field's text from now on (the last element read wins).
    void setze(Feld f, std::string_view t)
    {
        Stueck& s = m_stuecke[std::size_t(f)];
        if (istLetztes(s))
            m_bytes.resize(s.anfang); // replaced in place
        s.laenge = -1;
        platzFuer(t.size());
        s = { std::uint32_t(m_bytes.size()), std::int32_t(t.size()) };
        m_bytes.append(t);
    }
    // Appends to the field's text, which thus becomes present.
    void haengeAn(Feld f, std::string_view t)
    {
        Stueck& s = m_stuecke[std::size_t(f)];
        platzFuer(std::size_t(std::max(s.laenge, 0)) + t.size());
        if (s.laenge < 0) {
            s = { std::uint32_t(m_bytes.size()), 0 };
        } else if (!istLetztes(s)) {
            // Moved behind the others, so that it grows in place.
            const std::uint32_t neu = std::uint32_t(m_bytes.size());
            m_bytes.append(std::string_view(m_bytes).substr(s.anfang, std::size_t(s.laenge)));
            s.anfang = neu;
        }
        m_bytes.append(t);
        s.laenge += std::int32_t(t.size());
    }

    // Empties the entry for the next one; the buffer keeps its memory unless that grew large.
    void leere()
    {
        betrag.reset();
        buchungstag.reset();
        wertstellung.reset();
        soll = false;
        ausstehend = false;
        rueckgabe = false;
        zweckzeilen = 0;
        // A hostile document's long entries would otherwise leave their memory in every place.
        if (m_bytes.capacity() > reichlich)
            std::string().swap(m_bytes);
        else
            m_bytes.clear();
        m_stuecke.fill(Stueck {});
    }

private:
    static constexpr std::size_t reichlich = 64 * 1024; // far more than a real entry's texts

    struct Stueck
    {
        std::uint32_t anfang = 0;
        std::int32_t laenge = -1; // -1: not read
    };

    bool istLetztes(const Stueck& s) const
    {
        return s.laenge >= 0 && s.anfang + std::size_t(s.laenge) == m_bytes.size();
    }

    // Texts replaced out of order leave their old bytes behind. A hostile entry that
    // alternates two long elements would so grow the buffer without bound; once the
    // buffer is mostly such leftovers, the live texts are copied together.
    void platzFuer(std::size_t dazu)
    {
        if (m_bytes.size() + dazu <= reichlich)
            return;
        std::size_t lebend = 0;
        for (const Stueck& s : m_stuecke)
            lebend += s.laenge > 0 ? std::size_t(s.laenge) : 0;
        if (m_bytes.size() <= 2 * lebend + reichlich)
            return;
        std::string dicht;
        dicht.reserve(lebend + dazu);
        for (Stueck& s : m_stuecke) {
            if (s.laenge < 0)
                continue;
            const std::uint32_t anfang = std::uint32_t(dicht.size());
            dicht.append(std::string_view(m_bytes).substr(s.anfang, std::size_t(s.laenge)));
            s.anfang = anfang;
        }
        m_bytes.swap(dicht);
    }

    std::string m_bytes; // UTF-8
    std::array<Stueck, std::size_t(Feld::anzahl)> m_stuecke {};
};

// Carries the entries from the parser's thread to a second thread that makes postings of
// them, in batches through a small ring: neither thread waits for the other on each entry,
// and the entries' buffers are used again and again instead of allocated anew. The second
// thread starts with the first entry, so a document without entries costs no thread.
class Umsatzband
{
public:
    explicit Umsatzband(std::function<void(Rohumsatz&)> mache)
        : m_mache(std::move(mache))
    {
    }
    ~Umsatzband() { beende(); }
    Umsatzband(const Umsatzband&) = delete;
    Umsatzband& operator=(const Umsatzband&) = delete;

    // The place of the next entry, written in place by the parser's thread (it holds the
    // stale contents of an earlier entry). It stays the same until `nimm` or `warte`.
    Rohumsatz& platz()
    {
        Stapel& s = m_ring[m_geschrieben % ringGroesse];
        if (s.anzahl == s.eintraege.size()) {
            if (s.eintraege.empty())
                s.eintraege.reserve(stapelGroesse); // places never move while in use
            s.eintraege.emplace_back();
        }
        return s.eintraege[s.anzahl];
    }

    // Takes the entry in `platz()` over, to be made into a posting.
    void nimm()
    {
        if (!m_faden.joinable())
            m_faden = std::thread([this] { arbeite(); });
        if (++m_ring[m_geschrieben % ringGroesse].anzahl == stapelGroesse)
            uebergib();
    }

    // Returns once every entry taken so far is made into a posting.
    void warte()
    {
        uebergib();
        std::unique_lock lock(m_mutex);
        m_frei.wait(lock, [&] { return m_verarbeitet == m_geschrieben; });
    }

    // Makes the rest and stops the second thread.
    void beende()
    {
        if (!m_faden.joinable())
            return;
        uebergib();
        {
            const std::lock_guard lock(m_mutex);
            m_ende = true;
        }
        m_arbeit.notify_one();
        m_faden.join();
    }

    // What the second thread threw, once warte or beende returned; it makes nothing after that.
    std::exception_ptr fehler() const { return m_fehler; }

private:
    static constexpr std::size_t stapelGroesse = 512;
    static constexpr std::size_t ringGroesse = 4;
    struct Stapel
    {
        std::vector<Rohumsatz> eintraege;
        std::size_t anzahl = 0;
    };

    void uebergib()
    {
        if (m_ring[m_geschrieben % ringGroesse].anzahl == 0)
            return;
        std::unique_lock lock(m_mutex);
        ++m_geschrieben;
        m_arbeit.notify_one();
        // The next batch of the ring is written only once the second thread is done with it.
        m_frei.wait(lock, [&] { return m_geschrieben - m_verarbeitet < ringGroesse; });
        m_ring[m_geschrieben % ringGroesse].anzahl = 0;
    }

    void arbeite()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_arbeit.wait(lock, [&] { return m_verarbeitet < m_geschrieben || m_ende; });
            if (m_verarbeitet == m_geschrieben)
                return;
            Stapel& s = m_ring[m_verarbeitet % ringGroesse];
            lock.unlock();
            if (!m_fehler) {
                try {
                    for (std::size_t i = 0; i < s.anzahl; ++i)
                        m_mache(s.eintraege[i]);
                } catch (...) {
                    m_fehler = std::current_exception();
                }
            }
            lock.lock();
            ++m_verarbeitet;
            m_frei.notify_one();
        }
    }

    std::function<void(Rohumsatz&)> m_mache;
    std::array<Stapel, ringGroesse> m_ring;
    std::mutex m_mutex;
    std::condition_variable m_arbeit; // the second thread waits for a batch or the end
    std::condition_variable m_frei; // the parser's thread waits for a batch made
    std::size_t m_geschrieben = 0; // batches handed over
    std::size_t m_verarbeitet = 0; // batches made into postings
    bool m_ende = false;
    std::exception_ptr m_fehler;
    std::thread m_faden;
};

// Whether the bytes hold nothing but blanks and line breaks, after a UTF-8 byte order mark.
bool nurLeerraum(const QByteArray& daten)
{
    QByteArrayView rest(daten);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    return std::all_of(
        rest.begin(), rest.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// What libxml2 found wrong, in German: its own messages are English. libxml2 reports an
// empty document also for content that holds no element at all (a CSV or PDF file read as
// camt): `daten` tells the two apart.
QString camtXmlFehlertext(const xmlError& fehler, const QByteArray& daten)
{
    QString text;
    switch (fehler.code) {
    case XML_ERR_DOCUMENT_EMPTY:
        // Where libxml2 gave up says nothing about either case.
        return nurLeerraum(daten) ? QStringLiteral("Die Datei ist leer.")
                                  : QStringLiteral("Die Datei enthält kein XML-Dokument.");
    case XML_ERR_DOCUMENT_START:
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_EXTRA_CONTENT:
        text = QStringLiteral("Vor oder nach dem Dokument steht weiterer Inhalt.");
        break;
    case XML_ERR_TAG_NAME_MISMATCH:
        text = QStringLiteral("Ein Element wird unter einem anderen Namen geschlossen, als es geöffnet wurde.");
        break;
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_LTSLASH_REQUIRED:
    case XML_ERR_GT_REQUIRED:
        text = QStringLiteral("Die Datei endet, bevor alle Elemente geschlossen sind.");
        break;
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_ENCODING:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_INVALID_CHARREF:
        text = QStringLiteral("Die Datei enthält ungültige Zeichen.");
        break;
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING:
        text = QStringLiteral("Die Zeichenkodierung der Datei wird nicht unterstützt.");
        break;
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        text = QStringLiteral("Die Datei verwendet ein unbekanntes Kürzel (Entity).");
        break;
    case XML_ERR_ATTRIBUTE_REDEFINED:
        text = QStringLiteral("Ein Attribut steht doppelt in einem Element.");
        break;
    case XML_ERR_NO_MEMORY:
        text = QStringLiteral("Der Speicher reichte nicht.");
        break;
    default:
        text = QStringLiteral("Die Datei ist kein wohlgeformtes XML.");
        break;
    }
    if (fehler.line > 0)
        text += QStringLiteral(" (Zeile ") + QString::number(fehler.line) + u')';
    return text;
}

// Collects statements from the SAX events of libxml2. It keeps the path of open elements
// and recognises the values it needs by the last names of that path. The postings are made
// on a second thread (`mache`), which alone touches the id assigners and the statement's
// list of postings until the parser's thread waits for it.
class Sammler
{
public:
    explicit Sammler(Kennungsvergaben& kennungen)
        : m_kennungen(kennungen)
    {
    }

    void lies(const QByteArray& daten);
    // How many entries the document holds about, so that a statement's list is allocated once.
    void erwarte(qsizetype eintraege) { m_erwartet = eintraege; }

    QList<Auszug> auszuege;
    int uebersprungen = 0;
    bool sahAuszug = false;

private:
    static void beiBeginn(void* ctx, const xmlChar* lokal, const xmlChar* praefix, const xmlChar* uri,
        int nNamensraeume, const xmlChar** namensraeume, int nAttribute, int nVorgegeben, const xmlChar** attribute);
    static void beiEnde(void* ctx, const xmlChar* lokal, const xmlChar* praefix, const xmlChar* uri);
    static void beiText(void* ctx, const xmlChar* text, int laenge);
    static void beiEntitaet(
        void* ctx, const xmlChar* name, int art, const xmlChar* oeffentlich, const xmlChar* system, xmlChar* inhalt);
    static xmlParserInputPtr keineExterneQuelle(void* ctx, const xmlChar* oeffentlich, const xmlChar* system);
    static void keineMeldung(void* ctx, xmlErrorPtr fehler);
    template <class Fn> static void geschuetzt(void* ctx, Fn&& schritt);

    // libxml2 hands every element name over as its one copy in the parser's dictionary, which
    // lives as long as the parser: within one parse the same pointer is the same name, so each
    // name is looked up once.
    N name(const xmlChar* lokal)
    {
        const auto schluessel = std::uint64_t(reinterpret_cast<quintptr>(lokal)) * 0x9E3779B97F4A7C15u;
        Namensplatz& platz = m_namen[std::size_t(schluessel >> (64 - 7))];
        if (platz.zeiger != lokal)
            platz = { lokal, nameAus(ansicht(lokal)) };
        return platz.n;
    }
    void beginn(N name, int nAttribute, const xmlChar** attribute);
    void ende();
    void textAnhaengen(const char* text, int laenge);
    static qsizetype einheiten(const char* text, qsizetype laenge);
    QString wert() const { return textAus(m_text); }
    static QString textAus(std::string_view utf8)
    {
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).trimmed();
    }
    std::optional<std::string_view> asciiWert() const { return asciiGetrimmt(m_text); }
    static std::optional<std::string_view> asciiGetrimmt(std::string_view t);
    // Keeps the element's text in `ziel` (its UTF-8, made into a string by textAus) when
    // its trimmed text is not empty and not `ausser`; NONREF is compared ignoring case.
    void behalte(Feld ziel, std::string_view ausser, bool ohneGrossKlein);
    void zweckAnhaengen(std::string_view zeile);
    bool istSoll() const;
    std::optional<Decimal> betragAusText() const;
    void statusAusText();
    std::optional<lesehilfen::Tagesteile> tagAusText();
    bool endeBeiAuszug(N name);
    void endeBeiUmsatz(N name);
    void schliesseSaldo();
    void schliesseAuszug();
    void schliesseUmsatz();
    void zaehleEintrag();
    // Lets the second thread make every posting of the entries closed so far.
    void warteAufPostings();

    // The second thread's part.
    void mache(const Rohumsatz& e);
    // textAus for texts that repeat over the entries (names, booking texts and codes): the
    // same text is made once and shared. Absent when the element was not read.
    std::optional<QString> geteilt(const Rohumsatz& e, Feld f);
    struct LetzteIBAN;
    static QString ibanAus(std::string_view roh, LetzteIBAN& letzte);
    // The id assignment of an account, looked up again only when the account changes.
    Kennungsvergabe& vergabe(const QString& konto)
    {
        if (!m_vergabe || m_vergabeKonto != konto) {
            m_vergabe = &m_kennungen.fuer(konto);
            m_vergabe->erwarte(m_erwartet - m_gemacht);
            m_vergabeKonto = konto;
        }
        return *m_vergabe;
    }

    bool endetMit(std::initializer_list<N> namen) const
    {
        if (m_pfad.size() < qsizetype(namen.size()))
            return false;
        return std::equal(namen.begin(), namen.end(), m_pfad.cend() - qsizetype(namen.size()));
    }

    // The parser's thread.
    struct Namensplatz
    {
        const xmlChar* zeiger = nullptr;
        N n = N::andere;
    };
    std::array<Namensplatz, 128> m_namen {};
    const QString m_ohneIBAN;
    lesehilfen::Mittage m_mittage;
    std::exception_ptr m_fehler;
    QVarLengthArray<N, 64> m_pfad;
    std::string m_text; // UTF-8
    bool m_gezaehlt = false; // whether m_textZeichen holds the count (only near the bound)
    qsizetype m_textZeichen = 0; // its length in UTF-16 units, as the limit counts
    int m_inBal = 0; // open Bal elements
    int m_inNtry = 0; // open Ntry elements
    qsizetype m_eintraege = 0;
    qsizetype m_erwartet = 0;
    qsizetype m_umsaetze = 0; // postings of all statements so far

    Auszug m_auszug; // its postings are in m_liste until it closes
    bool m_inAuszug = false;

    // Whether the open statement's currency is settled, by Acct/Ccy or its first balance (an
    // entry's names it only until then: `Auszug::waehrungAngegeben`).
    bool m_waehrungFest = false;
    std::optional<QString> m_saldoArt;
    std::optional<QString> m_saldoBetrag;
    std::optional<QString> m_saldoWaehrung; // the Ccy of the balance's own amount
    bool m_saldoSoll = false;
    std::optional<QString> m_saldoDatum;

    bool m_inUmsatz = false;
    Rohumsatz* m_eintrag = nullptr; // the open entry, in its place in the band; set by the first Ntry
    // The last day text read and its day: an entry's dates and the entries of one day repeat it.
    std::string m_letzterTagText;
    std::optional<lesehilfen::Tagesteile> m_letzterTag;
    json::Textvorrat m_vorrat;

    // The second thread's, until the parser's thread waits for it.
    Kennungsvergaben& m_kennungen;
    Kennungsvergabe* m_vergabe = nullptr; // stays valid while no other account is added
    QString m_vergabeKonto;
    qsizetype m_gemacht = 0; // postings made so far
    QList<Posting> m_liste; // the postings of the open statement
    lesehilfen::Mittage m_mittageZwei;
    json::Textvorrat m_vorratZwei;
    // The last IBAN text normalised and its result, one for each side: a statement names
    // the same debtor and creditor accounts again and again, and with a single memory an
    // alternation of debits and credits would normalise anew on most entries.
    struct LetzteIBAN
    {
        std::string roh;
        QString iban;
    };
    LetzteIBAN m_letzteAuftraggeberIBAN;
    LetzteIBAN m_letzteEmpfaengerIBAN;

    // Last, so that the second thread ends before anything it uses is destroyed.
    Umsatzband m_band { [this](Rohumsatz& e) { mache(e); } };
};

// An exception must not unwind through libxml2's frames: it is kept, the parser stopped,
// and the exception thrown again once the parser has returned.
template <class Fn> void Sammler::geschuetzt(void* ctx, Fn&& schritt)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    auto* sammler = static_cast<Sammler*>(ctxt->_private);
    if (sammler->m_fehler)
        return;
    try {
        schritt(*sammler);
    } catch (...) {
        sammler->m_fehler = std::current_exception();
        xmlStopParser(ctxt);
    }
}

void Sammler::beiBeginn(void* ctx, const xmlChar* lokal, const xmlChar*, const xmlChar*, int, const xmlChar**,
    int nAttribute, int, const xmlChar** attribute)
{
    geschuetzt(ctx, [&](Sammler& s) {
        if (s.m_pfad.size() >= maxTiefe)
            throw LeseFehler::kaputt(QStringLiteral("Die Elemente sind zu tief verschachtelt."));
        s.beginn(s.name(lokal), nAttribute, attribute);
    });
}

void Sammler::beiEnde(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    geschuetzt(ctx, [](Sammler& s) { s.ende(); });
}

void Sammler::beiText(void* ctx, const xmlChar* text, int laenge)
{
    geschuetzt(ctx, [&](Sammler& s) { s.textAnhaengen(reinterpret_cast<const char*>(text), laenge); });
}

// An external entity is declared as an empty internal one: its references read as
// nothing, and nothing is ever fetched, whatever libxml2 would do with it otherwise.
void Sammler::beiEntitaet(
    void* ctx, const xmlChar* name, int art, const xmlChar* oeffentlich, const xmlChar* system, xmlChar* inhalt)
{
    static xmlChar leer[] = "";
    if (art == XML_EXTERNAL_GENERAL_PARSED_ENTITY)
        xmlSAX2EntityDecl(ctx, name, XML_INTERNAL_GENERAL_ENTITY, nullptr, nullptr, leer);
    else if (art == XML_EXTERNAL_PARAMETER_ENTITY)
        xmlSAX2EntityDecl(ctx, name, XML_INTERNAL_PARAMETER_ENTITY, nullptr, nullptr, leer);
    else if (art != XML_EXTERNAL_GENERAL_UNPARSED_ENTITY)
        xmlSAX2EntityDecl(ctx, name, art, oeffentlich, system, inhalt);
}

xmlParserInputPtr Sammler::keineExterneQuelle(void*, const xmlChar*, const xmlChar*)
{
    return nullptr;
}

// Errors are read from the context after parsing; nothing is printed.
void Sammler::keineMeldung(void*, xmlErrorPtr) { }

void Sammler::lies(const QByteArray& daten)
{
    if (daten.isEmpty())
        throw LeseFehler::kaputt(QStringLiteral("Die Datei ist leer."));

    xmlSAXHandler sax;
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = &Sammler::beiBeginn;
    sax.endElementNs = &Sammler::beiEnde;
    sax.characters = &Sammler::beiText;
    sax.ignorableWhitespace = &Sammler::beiText;
    // Values written as CDATA are not taken: banks do not use it for data.
    sax.cdataBlock = [](void*, const xmlChar*, int) {};
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    sax.entityDecl = &Sammler::beiEntitaet;
    sax.unparsedEntityDecl = nullptr;
    sax.externalSubset = nullptr;
    sax.resolveEntity = &Sammler::keineExterneQuelle;
    sax.serror = &Sammler::keineMeldung;
    sax.warning = nullptr;
    sax.error = nullptr;
    sax.fatalError = nullptr;

    xmlParserCtxtPtr ctxt = lesehilfen::xmlParser(daten, sax);
    ctxt->_private = this;
    xmlParseDocument(ctxt);
    const bool wohlgeformt = ctxt->wellFormed != 0;
    QString beschreibung;
    if (!wohlgeformt && !m_fehler) {
        const xmlError* fehler = xmlCtxtGetLastError(ctxt);
        if (fehler && fehler->code == XML_ERR_INTERNAL_ERROR && m_pfad.size() >= libxmlTiefe - 1 && fehler->message
            && std::string_view(fehler->message).starts_with("Excessive depth"))
            beschreibung = QStringLiteral("Die Elemente sind zu tief verschachtelt.");
        else if (fehler)
            beschreibung = camtXmlFehlertext(*fehler, daten);
    }
    lesehilfen::xmlSchliessen(ctxt);
    // The entries read before an error are made too: their ids count in the id assigners,
    // which a fetch shares over its documents.
    m_band.beende();

    if (m_fehler)
        std::rethrow_exception(m_fehler);
    if (const std::exception_ptr fehler = m_band.fehler())
        std::rethrow_exception(fehler);
    if (!wohlgeformt)
        throw LeseFehler::kaputt(beschreibung.isEmpty() ? QStringLiteral("unbekannter Fehler") : beschreibung);
}

// Keeps at most hoechstText UTF-16 units of an element's text, counted on the UTF-8
// bytes: every byte but a continuation byte starts a unit, a four-byte character is two.
// A character that would cross the bound is left out whole.
void Sammler::textAnhaengen(const char* text, int laenge)
{
    // A text has no more units than bytes: while the bytes stay within the bound, nothing
    // is cut and nothing needs counting.
    if (!m_gezaehlt) {
        if (qsizetype(m_text.size()) + laenge <= lesehilfen::hoechstText) {
            m_text.append(text, std::size_t(laenge));
            return;
        }
        m_textZeichen = einheiten(m_text.data(), qsizetype(m_text.size()));
        m_gezaehlt = true;
    }
    if (m_textZeichen >= lesehilfen::hoechstText)
        return;
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    int i = 0;
    while (i < laenge) {
        const unsigned char c = b[i];
        const int bytes = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        const int einheiten = bytes == 4 ? 2 : 1;
        if (m_textZeichen + einheiten > lesehilfen::hoechstText)
            break;
        m_textZeichen += einheiten;
        i += bytes;
    }
    m_text.append(text, std::size_t(std::min(i, laenge)));
}

// The UTF-16 units of UTF-8 text, counted as textAnhaengen counts them.
qsizetype Sammler::einheiten(const char* text, qsizetype laenge)
{
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    qsizetype n = 0;
    for (qsizetype i = 0; i < laenge;) {
        const unsigned char c = b[i];
        const int bytes = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        n += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return n;
}

void Sammler::beginn(N name, int nAttribute, const xmlChar** attribute)
{
    m_pfad.append(name);
    m_text.clear(); // keeps the buffer for the next element
    m_gezaehlt = false;
    switch (name) {
    case N::BkToCstmrStmt:
    case N::BkToCstmrAcctRpt:
        sahAuszug = true;
        break;
    case N::Stmt:
    case N::Rpt:
        zaehleEintrag();
        // Postings of entries outside a statement are dropped, as a statement's own are when
        // another statement opens inside it; their ids stay counted.
        warteAufPostings();
        m_auszug = Auszug {};
        m_waehrungFest = false;
        m_liste = QList<Posting>();
        lesehilfen::reserviere(m_liste, m_erwartet - m_umsaetze);
        m_inAuszug = true;
        break;
    case N::Bal:
        ++m_inBal;
        m_saldoArt.reset();
        m_saldoWaehrung.reset();
        m_saldoBetrag.reset();
        m_saldoDatum.reset();
        m_saldoSoll = false;
        break;
    case N::Ntry:
        ++m_inNtry;
        m_inUmsatz = true;
        m_eintrag = &m_band.platz();
        m_eintrag->leere();
        break;
    case N::RtrInf:
        if (m_inNtry > 0)
            m_eintrag->rueckgabe = true;
        break;
    case N::Amt:
        // Five pointers per attribute: local name, prefix, namespace, value start, value end.
        for (int i = 0; i < nAttribute; ++i) {
            const xmlChar** a = attribute + 5 * i;
            if (a[1] != nullptr || ansicht(a[0]) != "Ccy")
                continue;
            const std::string_view ccy(reinterpret_cast<const char*>(a[3]), std::size_t(a[4] - a[3]));
            if (m_inNtry > 0) {
                // The posting carries the entry's own amount, so only that amount's currency
                // names it. Nested amounts (instructed amount, card transaction in another
                // currency) must not relabel it: 100 EUR booked for a USD purchase stays EUR.
                if (m_pfad.size() >= 2 && m_pfad.at(m_pfad.size() - 2) == N::Ntry) {
                    m_eintrag->setze(Feld::waehrung, ccy);
                    // Without an account's or a balance's currency, the first entry names it.
                    if (m_inAuszug && !m_auszug.waehrungAngegeben && !ccy.empty()) {
                        m_auszug.waehrung = m_vorrat.text(QByteArrayView(ccy.data(), qsizetype(ccy.size())));
                        m_auszug.waehrungAngegeben = true;
                    }
                }
            } else if (m_inBal > 0 && m_pfad.size() >= 2 && m_pfad.at(m_pfad.size() - 2) == N::Bal) {
                // Only the balance's own amount: a credit line or an availability names its own.
                m_saldoWaehrung = m_vorrat.text(QByteArrayView(ccy.data(), qsizetype(ccy.size())));
            }
            break;
        }
        break;
    default:
        break;
    }
}

void Sammler::ende()
{
    const N name = m_pfad.isEmpty() ? N::andere : m_pfad.last();
    if (!endeBeiAuszug(name))
        endeBeiUmsatz(name);
    if (name == N::Bal && m_inBal > 0)
        --m_inBal;
    if (name == N::Ntry && m_inNtry > 0)
        --m_inNtry;
    if (!m_pfad.isEmpty())
        m_pfad.removeLast();
    m_text.clear(); // keeps the buffer for the next element
    m_gezaehlt = false;
}

// The statement-level rules; true when one of them handled the element. Each rule names
// the last element of its path, so the element's name picks the rules to try.
bool Sammler::endeBeiAuszug(N name)
{
    switch (name) {
    case N::IBAN:
        if (endetMit({ N::Acct, N::Id, N::IBAN })) {
            m_auszug.iban = IBAN::normalized(wert());
            return true;
        }
        break;
    case N::Ccy:
        if (endetMit({ N::Acct, N::Ccy })) {
            if (QString w = wert(); !w.isEmpty()) {
                m_auszug.waehrung = std::move(w);
                m_auszug.waehrungAngegeben = true;
                m_waehrungFest = true;
            }
            return true;
        }
        break;
    case N::Nm:
        if (endetMit({ N::Acct, N::Nm })) {
            m_auszug.kontoname = wert();
            return true;
        }
        if (endetMit({ N::Acct, N::Ownr, N::Nm })) {
            m_auszug.inhaber = wert();
            return true;
        }
        break;
    case N::BIC:
        if (endetMit({ N::Acct, N::Svcr, N::FinInstnId, N::BIC })) {
            m_auszug.bic = wert();
            return true;
        }
        break;
    case N::Cd:
        if (m_inBal > 0 && endetMit({ N::Tp, N::CdOrPrtry, N::Cd })) {
            m_saldoArt = wert();
            return true;
        }
        break;
    case N::Amt:
        if (m_inBal > 0) {
            // A credit line's or an availability's amount is not the balance.
            if (endetMit({ N::Bal, N::Amt }))
                m_saldoBetrag = wert();
            return true;
        }
        break;
    case N::CdtDbtInd:
        if (m_inBal > 0) {
            if (endetMit({ N::Bal, N::CdtDbtInd }))
                m_saldoSoll = istSoll();
            return true;
        }
        break;
    case N::Dt:
        if (m_inBal > 0) {
            if (QString w = wert(); !w.isEmpty())
                m_saldoDatum = std::move(w);
            return true;
        }
        break;
    case N::Bal:
        if (m_inBal > 0) {
            schliesseSaldo();
            return true;
        }
        break;
    case N::Stmt:
    case N::Rpt:
        schliesseAuszug();
        return true;
    default:
        break;
    }
    // Outside an entry nothing else is read.
    return m_inNtry == 0;
}

void Sammler::endeBeiUmsatz(N name)
{
    switch (name) {
    case N::Amt:
        if (endetMit({ N::Ntry, N::Amt }))
            m_eintrag->betrag = betragAusText();
        break;
    case N::CdtDbtInd:
        if (endetMit({ N::Ntry, N::CdtDbtInd }))
            m_eintrag->soll = istSoll();
        break;
    case N::Sts:
        if (endetMit({ N::Ntry, N::Sts }))
            statusAusText();
        break;
    case N::Cd:
        if (endetMit({ N::Sts, N::Cd }))
            statusAusText();
        else if (endetMit({ N::BkTxCd, N::Prtry, N::Cd }))
            m_eintrag->setze(Feld::buchungsschluessel, m_text);
        break;
    case N::Dt:
    case N::DtTm:
        if (endetMit({ N::BookgDt, name }))
            m_eintrag->buchungstag = tagAusText();
        else if (endetMit({ N::ValDt, name }))
            m_eintrag->wertstellung = tagAusText();
        break;
    case N::AddtlNtryInf:
        if (endetMit({ N::Ntry, N::AddtlNtryInf }))
            m_eintrag->setze(Feld::zusatztext, m_text);
        break;
    case N::NtryRef:
        if (endetMit({ N::Ntry, N::NtryRef }))
            m_eintrag->setze(Feld::eintragsreferenz, m_text);
        break;
    case N::AddtlTxInf:
        if (endetMit({ N::TxDtls, N::AddtlTxInf }))
            m_eintrag->setze(Feld::buchungsinfo, m_text);
        break;
    case N::AcctSvcrRef:
        if (endetMit({ N::Ntry, N::AcctSvcrRef }) || endetMit({ N::Refs, N::AcctSvcrRef }))
            behalte(Feld::bankreferenz, "NONREF", true);
        break;
    case N::Nm:
        if (endetMit({ N::RltdPties, N::Dbtr, N::Nm }) || endetMit({ N::Dbtr, N::Pty, N::Nm }))
            m_eintrag->setze(Feld::auftraggeber, m_text);
        else if (endetMit({ N::RltdPties, N::Cdtr, N::Nm }) || endetMit({ N::Cdtr, N::Pty, N::Nm }))
            m_eintrag->setze(Feld::empfaenger, m_text);
        break;
    case N::IBAN:
        if (endetMit({ N::DbtrAcct, N::Id, N::IBAN }))
            m_eintrag->setze(Feld::auftraggeberIBAN, m_text);
        else if (endetMit({ N::CdtrAcct, N::Id, N::IBAN }))
            m_eintrag->setze(Feld::empfaengerIBAN, m_text);
        break;
    case N::Ustrd:
        if (endetMit({ N::RmtInf, N::Ustrd }) && m_eintrag->zweckzeilen < lesehilfen::hoechstZwecke) {
            if (const std::optional<std::string_view> t = asciiWert()) {
                if (!t->empty())
                    zweckAnhaengen(*t);
            } else if (const QString w = wert(); !w.isEmpty()) {
                zweckAnhaengen(w.toUtf8().toStdString());
            }
        }
        break;
    case N::EndToEndId:
        if (endetMit({ N::Refs, N::EndToEndId }))
            behalte(Feld::referenz, "NOTPROVIDED", false);
        break;
    case N::Ntry:
        schliesseUmsatz();
        break;
    default:
        break;
    }
}

// The element's text trimmed as QString::trimmed trims, as bytes, when it is ASCII; absent
// for other text, which the callers then take the long way.
std::optional<std::string_view> Sammler::asciiGetrimmt(std::string_view t)
{
    for (const char c : t) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    }
    const auto leer = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!t.empty() && leer(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && leer(t.back()))
        t.remove_suffix(1);
    return t;
}

std::optional<QString> Sammler::geteilt(const Rohumsatz& e, Feld f)
{
    if (!e.da(f))
        return std::nullopt;
    if (const std::optional<std::string_view> t = asciiGetrimmt(e.text(f)))
        return m_vorratZwei.text(QByteArrayView(t->data(), qsizetype(t->size())));
    return textAus(e.text(f));
}

void Sammler::behalte(Feld ziel, std::string_view ausser, bool ohneGrossKlein)
{
    if (const std::optional<std::string_view> t = asciiWert()) {
        // ASCII text equals an ASCII word ignoring case exactly when QString finds it so.
        const bool gleich
            = t->size() == ausser.size() && std::equal(t->begin(), t->end(), ausser.begin(), [&](char a, char b) {
                  return a == b || (ohneGrossKlein && a >= 'a' && a <= 'z' && char(a - 32) == b);
              });
        if (!t->empty() && !gleich)
            m_eintrag->setze(ziel, *t);
        return;
    }
    const QString w = wert();
    const QLatin1StringView wort(ausser.data(), qsizetype(ausser.size()));
    if (!w.isEmpty() && w.compare(wort, ohneGrossKlein ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
        m_eintrag->setze(ziel, m_text);
}

void Sammler::zweckAnhaengen(std::string_view zeile)
{
    if (m_eintrag->zweckzeilen++ > 0)
        m_eintrag->haengeAn(Feld::zweck, " ");
    m_eintrag->haengeAn(Feld::zweck, zeile);
}

QString Sammler::ibanAus(std::string_view roh, LetzteIBAN& letzte)
{
    if (roh != letzte.roh || letzte.iban.isNull()) {
        letzte.iban = IBAN::normalized(textAus(roh));
        letzte.roh = roh;
    }
    return letzte.iban;
}

bool Sammler::istSoll() const
{
    if (const std::optional<std::string_view> t = asciiWert())
        return *t == "DBIT";
    return wert() == L("DBIT");
}

std::optional<Decimal> Sammler::betragAusText() const
{
    if (const std::optional<std::string_view> t = asciiWert())
        return betragAus(*t);
    return betragAus(wert());
}

void Sammler::statusAusText()
{
    if (const std::optional<std::string_view> t = asciiWert()) {
        if (!t->empty())
            m_eintrag->ausstehend = *t == "PDNG";
    } else if (const QString w = wert(); !w.isEmpty()) {
        m_eintrag->ausstehend = w == L("PDNG");
    }
}

// The day of the element's text when tagAus would give it a noon, else absent.
std::optional<lesehilfen::Tagesteile> Sammler::tagAusText()
{
    if (m_text == m_letzterTagText)
        return m_letzterTag;
    const std::optional<std::string_view> ascii = asciiWert();
    std::optional<lesehilfen::Tagesteile> t
        = ascii ? lesehilfen::isoTag(*ascii) : lesehilfen::isoTag(QStringView(wert()));
    if (t && (t->tag > 31 || !lesehilfen::Mittage::hatMittag(t->jahr, t->monat, t->tag)))
        t.reset();
    // Only short texts are kept: a date is ten characters, a date-time some more.
    if (m_text.size() <= 64) {
        m_letzterTagText = m_text;
        m_letzterTag = t;
    }
    return t;
}

void Sammler::schliesseSaldo()
{
    const std::optional<Decimal> wert = m_saldoBetrag ? betrag(*m_saldoBetrag, m_saldoSoll) : std::nullopt;
    const bool anfang = m_saldoArt && (*m_saldoArt == L("PRCD") || *m_saldoArt == L("OPBD"));
    const bool schluss = m_saldoArt && *m_saldoArt == L("CLBD");
    // Every balance names the account's money, also an interim one, which is not taken: a
    // camt.052 report may hold nothing else.
    if (m_saldoWaehrung && !m_saldoWaehrung->isEmpty()) {
        if (!m_waehrungFest) {
            m_auszug.waehrung = *m_saldoWaehrung;
            m_auszug.waehrungAngegeben = true;
            m_waehrungFest = true;
        } else if (m_saldoWaehrung->compare(m_auszug.waehrung, Qt::CaseInsensitive) != 0) {
            // Not the account's money: neither its balance nor a label for its postings.
            if (wert && (anfang || schluss))
                m_auszug.fremdeSaldowaehrungen.append(*m_saldoWaehrung);
            return;
        }
    }
    if (!wert)
        return;
    if (anfang) {
        m_auszug.anfangssaldo = wert;
    } else if (schluss) {
        m_auszug.schlusssaldo = wert;
        m_auszug.schlusssaldoAm = tag(m_saldoDatum, m_mittage);
    }
}

void Sammler::schliesseAuszug()
{
    if (!m_inAuszug)
        return;
    warteAufPostings();
    m_auszug.umsaetze = std::exchange(m_liste, QList<Posting>());
    lesehilfen::gibUeberschussZurueck(m_auszug.umsaetze);
    auszuege.append(std::move(m_auszug));
    m_inAuszug = false;
    m_auszug = Auszug {};
}

void Sammler::zaehleEintrag()
{
    if (++m_eintraege > lesehilfen::maxEintraege)
        throw LeseFehler::zuGross();
}

void Sammler::schliesseUmsatz()
{
    if (!m_inUmsatz)
        return;
    m_inUmsatz = false;
    if (!m_eintrag->betrag || !m_eintrag->buchungstag) {
        ++uebersprungen;
        return;
    }
    zaehleEintrag();
    // Compared by identity, which costs no write to the shared text in the steady state
    // (the entry handed back by the band took the same texts before).
    const QString& konto = m_auszug.iban ? *m_auszug.iban : m_ohneIBAN;
    if (!m_eintrag->konto.isSharedWith(konto))
        m_eintrag->konto = konto;
    if (!m_eintrag->auszugswaehrung.isSharedWith(m_auszug.waehrung))
        m_eintrag->auszugswaehrung = m_auszug.waehrung;
    m_band.nimm();
    ++m_umsaetze;
    // Whatever an enclosing entry still reads goes to a place no posting is made from.
    m_eintrag = &m_band.platz();
}

void Sammler::warteAufPostings()
{
    m_band.warte();
    // An entry open around a statement (only in a broken document) moves to the new place.
    if (m_inNtry > 0 && m_eintrag) {
        Rohumsatz& neu = m_band.platz();
        if (&neu != m_eintrag) {
            neu = *m_eintrag;
            m_eintrag = &neu;
        }
    }
}

void Sammler::mache(const Rohumsatz& e)
{
    Posting& p = m_liste.emplaceBack();
    p.bookingDate = m_mittageZwei.um12(e.buchungstag->jahr, e.buchungstag->monat, e.buchungstag->tag).value();
    if (e.wertstellung)
        p.valueDate = m_mittageZwei.um12(e.wertstellung->jahr, e.wertstellung->monat, e.wertstellung->tag);
    p.amount = e.soll ? -*e.betrag : *e.betrag;
    p.currencyCode = e.da(Feld::waehrung) ? m_vorratZwei.text(e.bytes(Feld::waehrung)) : e.auszugswaehrung;
    // A returned payment names the parties of the original one: on a returned direct debit
    // the creditor is the account owner and the debtor the one who sent it back, on a
    // returned transfer the other way round.
    const bool anEmpfaenger = e.soll != e.rueckgabe;
    const std::optional<QString> zusatztext = geteilt(e, Feld::zusatztext);
    p.counterpartyName
        = gegenpartei(anEmpfaenger, geteilt(e, Feld::auftraggeber), geteilt(e, Feld::empfaenger), zusatztext);
    if (e.da(anEmpfaenger ? Feld::empfaengerIBAN : Feld::auftraggeberIBAN))
        p.counterpartyIBAN
            = nichtLeer(anEmpfaenger ? ibanAus(e.text(Feld::empfaengerIBAN), m_letzteEmpfaengerIBAN)
                                     : ibanAus(e.text(Feld::auftraggeberIBAN), m_letzteAuftraggeberIBAN));
    if (e.zweckzeilen > 0)
        p.purpose = QString::fromUtf8(e.bytes(Feld::zweck));
    p.transactionText = zusatztext && !zusatztext->isEmpty() ? zusatztext : geteilt(e, Feld::buchungsschluessel);
    const auto text = [&](Feld f) { return e.da(f) ? std::optional(textAus(e.text(f))) : std::nullopt; };
    const std::optional<QString> eintragsreferenz = text(Feld::eintragsreferenz);
    if (e.da(Feld::bankreferenz))
        p.bankReference = textAus(e.text(Feld::bankreferenz));
    else if (e.da(Feld::referenz))
        p.bankReference = textAus(e.text(Feld::referenz));
    else
        p.bankReference = eintragsreferenz;
    p.isPending = e.ausstehend;
    // Our own export writes the id where the schemas allow 64 characters (AddtlTxInf);
    // NtryRef (at most 35) held it in files of earlier versions.
    if (const std::optional<QString> eigene = eigeneKennung(eintragsreferenz))
        p.id = *eigene;
    else if (const std::optional<QString> info = eigeneKennung(text(Feld::buchungsinfo)))
        p.id = *info;
    else // the booking date is noon of the day read, in this read's zone: its date is the local day
        p.id = vergabe(e.konto).kennung(p.bookingDate.date(), p);
    // The id is the digest of the texts as read; what is shown and kept is cleaned.
    Eingabetext::bereinigeTexte(p);
    ++m_gemacht;
}

std::optional<QDateTime> tag(const std::optional<QString>& text, lesehilfen::Mittage& mittage)
{
    if (!text)
        return std::nullopt;
    return tagAus(lesehilfen::isoTag(QStringView(*text).trimmed()), mittage);
}

std::optional<QDateTime> tagAus(const std::optional<lesehilfen::Tagesteile>& t, lesehilfen::Mittage& mittage)
{
    if (!t || t->monat < 1 || t->monat > 12 || t->tag < 1 || t->tag > 31)
        return std::nullopt;
    return mittage.um12(t->jahr, t->monat, t->tag);
}

} // namespace

QString Auszug::anzeigename() const
{
    if (kontoname && !kontoname->isEmpty())
        return *kontoname;
    if (iban && !iban->isEmpty())
        return IBAN::formatted(*iban);
    return QStringLiteral("Importiertes Konto");
}

QList<Posting> Ergebnis::umsaetze() const
{
    if (auszuege.size() == 1)
        return auszuege.first().umsaetze; // shared, not copied
    qsizetype anzahl = 0;
    for (const Auszug& a : auszuege)
        anzahl += a.umsaetze.size();
    QList<Posting> alle;
    alle.reserve(anzahl);
    for (const Auszug& a : auszuege)
        alle += a.umsaetze;
    return alle;
}

LeseFehler LeseFehler::kaputt(const QString& detail)
{
    return LeseFehler(Art::kaputt, QStringLiteral("Die XML-Datei ließ sich nicht lesen: ") + detail);
}

LeseFehler LeseFehler::keinCamt()
{
    return LeseFehler(Art::keinCamt,
        QStringLiteral("Die Datei ist kein Kontoauszug im Format camt.053 oder camt.052. Erwartet wird eine XML-Datei "
                       "mit einem Abschnitt <BkToCstmrStmt> oder <BkToCstmrAcctRpt>."));
}

LeseFehler LeseFehler::leer()
{
    return LeseFehler(Art::leer, QStringLiteral("In der Datei steht kein Kontoauszug."));
}

LeseFehler LeseFehler::zuGross()
{
    return LeseFehler(Art::zuGross,
        QStringLiteral("Die Datei ist zu groß, um sie als Kontoauszug zu lesen (höchstens 256 MB und eine Million "
                       "Umsätze)."));
}

Ergebnis lies(const QByteArray& daten)
{
    Kennungsvergaben kennungen;
    return lies(daten, kennungen);
}

Ergebnis lies(const QByteArray& daten, Kennungsvergaben& kennungen)
{
    if (daten.size() > maxBytes)
        throw LeseFehler::zuGross();
    Sammler sammler(kennungen);
    // An entry opens and closes with "Ntry>" ("<Ntry>", "</ns:Ntry>"), which no other element's
    // name ends in.
    sammler.erwarte((lesehilfen::vorkommenGeschaetzt(daten, "Ntry>") + 1) / 2);
    sammler.lies(daten);
    if (!sammler.sahAuszug)
        throw LeseFehler::keinCamt();
    if (sammler.auszuege.isEmpty())
        throw LeseFehler::leer();
    return Ergebnis { std::move(sammler.auszuege), sammler.uebersprungen };
}

Ergebnis liesDatei(const QString& pfad)
{
    return lies(Dateien::lies(pfad, maxBytes));
}

std::optional<Decimal> betrag(const QString& text, bool soll)
{
    QStringView t = QStringView(text).trimmed();
    // xs:decimal allows a leading "+", and digits on one side of the point only.
    if (t.startsWith(u'+'))
        t = t.sliced(1);
    const std::optional<Decimal> wert = Decimal::parseErgaenzt(t);
    if (!wert || wert->isNegative())
        return std::nullopt;
    return soll ? -*wert : *wert;
}

std::optional<QDateTime> tag(const std::optional<QString>& text)
{
    lesehilfen::Mittage mittage;
    return tag(text, mittage);
}

QString gegenpartei(bool soll, const std::optional<QString>& auftraggeber, const std::optional<QString>& empfaenger,
    const std::optional<QString>& ersatz)
{
    const std::optional<QString>* kandidaten[]
        = { soll ? &empfaenger : &auftraggeber, soll ? &auftraggeber : &empfaenger, &ersatz };
    for (const std::optional<QString>* k : kandidaten) {
        if (*k) {
            const QString name = (*k)->trimmed();
            if (!name.isEmpty())
                return name;
        }
    }
    return QStringLiteral("Unbekannt");
}

std::optional<QString> eigeneKennung(const std::optional<QString>& text)
{
    return Posting::eigeneKennung(text);
}

} // namespace pq::Camt053
