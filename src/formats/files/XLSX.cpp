/*
 * Reads a spreadsheet archive's worksheet into rows of cell texts, and converts column letters,
 * cell references and serial day numbers. lies finds the zip entries, reads the shared strings and
 * the date styles first, and passes both to tabelle for the worksheet XML. Blattleser turns reader
 * events into sparse cells (Duenn), and verdichte expands those into full rows. A large sheet is
 * split before rows and read on several threads; when any chunk fails, the whole sheet is read at
 * once. Failures surface as LeseFehler, and csv joins finished rows into CSV text.
 */
#include "formats/files/XLSX.h"

#include "formats/files/Schreibhilfen.h"

namespace pq::XLSX {

// Letters count in base 26 with digits 1 to 26. "AB12" gives 1·26 + 2 = 28; reading stops at the
// first non-letter.
qint64 spalte(QStringView bezug)
{
    qint64 wert = 0;
    for (const QChar c : bezug) {
        if (!c.isLetter())
            break;
        // After toUpper, 'A' to 'Z' map to 1 to 26.
        const qint64 ziffer = qint64(c.toUpper().unicode()) - 64;
        // Past any real column; the caller refuses it, the value only must not overflow.
        if (wert > (std::numeric_limits<qint64>::max() - ziffer) / 26)
            return std::numeric_limits<qint64>::max();
        wert = wert * 26 + ziffer;
    }
    return wert;
}

QString bezug(qint64 spalte, qint64 zeile)
{
    QString buchstaben;
    while (spalte > 0) {
        // Inverse of spalte: 28 gives (27 % 26) + 65 = 'B', then spalte becomes 27 / 26 = 1,
        // giving 'A', so (28, 12) yields "AB12". A column of 0 or less yields only the row number.
        buchstaben.prepend(QChar(char16_t((spalte - 1) % 26 + 65)));
        spalte = (spalte - 1) / 26;
    }
    return buchstaben + QString::number(zeile);
}

double seriennummer(const QDateTime& zeitpunkt)
{
    // Whole days from bezugstag to the local calendar day of the instant; the time of day is
    // dropped.
    return double(bezugstag.daysTo(schreibhilfen::lokalerTag(zeitpunkt)));
}

} // namespace pq::XLSX

#include "formats/files/XmlLeser.h"
#include "formats/files/Zip.h"
#include "model/CSV.h"
#include "platform/Abgebrochen.h"
#include "platform/Dateien.h"

#include <QHash>
#include <QRegularExpression>
#include <QThread>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <future>
#include <vector>

namespace pq::XLSX {

// Built-in number format ids that datumsStile counts as dates or times without a formatCode in the
// styles part.
const QSet<int> eingebauteDatumsformate = { 14, 15, 16, 17, 18, 19, 20, 21, 22, 45, 46, 47 };

LeseFehler LeseFehler::keinXLSX()
{
    return LeseFehler(Art::keinXLSX, QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe."));
}
LeseFehler LeseFehler::keinBlatt()
{
    return LeseFehler(Art::keinBlatt, QStringLiteral("In der Arbeitsmappe steht kein Tabellenblatt."));
}
LeseFehler LeseFehler::leer()
{
    return LeseFehler(Art::leer, QStringLiteral("Das Tabellenblatt ist leer."));
}
LeseFehler LeseFehler::zuGross()
{
    return LeseFehler(Art::zuGross, QStringLiteral("Die Tabelle ist zu groß, um sie einzulesen."));
}

namespace {

bool istZiffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "+" or "-" alone, blanks or any non-ASCII digit give nothing. A value outside int fails toInt
// and also gives nothing.
std::optional<int> ganzzahl(QStringView text)
{
    // An optional sign, then ASCII digits only.
    const QStringView ziffern = text.startsWith(u'+') || text.startsWith(u'-') ? text.sliced(1) : text;
    if (ziffern.isEmpty() || !std::all_of(ziffern.begin(), ziffern.end(), istZiffer))
        return std::nullopt;
    bool ok = false;
    const int wert = text.toInt(&ok);
    return ok ? std::optional<int>(wert) : std::nullopt;
}

} // namespace

// All <t> texts inside one <si> are joined, so a run-split string comes back whole. An <si>
// without text still appends an empty string, which keeps list positions equal to the
// shared-string indexes cells use.
QStringList gemeinsameZeichenketten(const QByteArray& xml)
{
    XmlLeser xmlLeser(xml);
    QXmlStreamReader& leser = xmlLeser.leser;
    QStringList werte;
    std::optional<QString> laufend;
    QString text;
    bool inT = false;
    while (!leser.atEnd()) {
        switch (leser.readNext()) {
        case QXmlStreamReader::StartElement:
            if (leser.qualifiedName() == u"si")
                laufend = QString();
            else if (leser.qualifiedName() == u"t") {
                text.clear();
                inT = true;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inT)
                text += leser.text();
            break;
        case QXmlStreamReader::EndElement:
            if (leser.qualifiedName() == u"t") {
                // A <t> outside any <si> is joined into laufend as well and carried into the next
                // <si>'s value.
                laufend = laufend.value_or(QString()) + text;
                text.clear();
                inT = false;
            } else if (leser.qualifiedName() == u"si") {
                werte.append(laufend.value_or(QString()));
                laufend.reset();
            }
            break;
        default:
            break;
        }
    }
    if (leser.hasError())
        throw LeseFehler::keinXLSX();
    return werte;
}

// Collects the positions, counted from 0, of cellXfs entries whose number format is a date. Custom
// formats count only when their numFmt comes before cellXfs in the document.
QSet<int> datumsStile(const QByteArray& xml)
{
    XmlLeser xmlLeser(xml);
    QXmlStreamReader& leser = xmlLeser.leser;
    QSet<int> stile;
    QSet<int> eigene;
    bool inZellstilen = false;
    int stilnummer = 0;
    while (!leser.atEnd()) {
        const auto art = leser.readNext();
        if (art == QXmlStreamReader::StartElement) {
            const auto name = leser.qualifiedName();
            const auto attribute = leser.attributes();
            if (name == u"numFmt") {
                const auto id = ganzzahl(attribute.value(QStringLiteral("numFmtId")));
                if (id && attribute.hasAttribute(QStringLiteral("formatCode"))
                    && istDatumsformat(attribute.value(QStringLiteral("formatCode"))))
                    eigene.insert(*id);
            } else if (name == u"cellXfs") {
                inZellstilen = true;
                stilnummer = 0;
            } else if (name == u"xf" && inZellstilen) {
                // An xf without a readable numFmtId counts as format 0, which is in neither set.
                const int id = ganzzahl(attribute.value(QStringLiteral("numFmtId"))).value_or(0);
                if (eingebauteDatumsformate.contains(id) || eigene.contains(id))
                    stile.insert(stilnummer);
                ++stilnummer;
            }
        } else if (art == QXmlStreamReader::EndElement && leser.qualifiedName() == u"cellXfs") {
            inZellstilen = false;
        }
    }
    if (leser.hasError())
        throw LeseFehler::keinXLSX();
    return stile;
}

// A code is a date when d, m, y, h or s appears outside quotes and brackets and not right after a
// backslash. "dd.mm.yyyy" is true; "0.00", "[Red]0" and "\d0" are false.
bool istDatumsformat(QStringView code)
{
    bool inAnfuehrung = false;
    bool inKlammern = false;
    std::optional<QChar> vorher;
    for (const QChar c : code) {
        if (c == u'"')
            inAnfuehrung = !inAnfuehrung;
        else if (c == u'[')
            inKlammern = true;
        else if (c == u']')
            inKlammern = false;
        else if (inAnfuehrung || inKlammern) {
        } else if (vorher == u'\\') {
            // The escaped character is skipped, and vorher is cleared so that it cannot escape the
            // next one.
            vorher.reset();
            continue;
        } else {
            const QChar klein = c.toLower();
            if (klein == u'd' || klein == u'm' || klein == u'y' || klein == u'h' || klein == u's')
                return true;
        }
        vorher = c;
    }
    return false;
}

QString datumText(double seriennummer, const QString& text)
{
    // Years 1 to 9999 lie well within these bounds; anything outside stays text.
    if (!std::isfinite(seriennummer) || std::abs(seriennummer) > 3'000'000.0)
        return text.isEmpty() ? QString::number(seriennummer) : text;
    // Fractions are floored to the day: 45292.75 and 45292 give the same day, and -0.5 gives the
    // day before bezugstag.
    const QDate tag = bezugstag.addDays(qint64(std::floor(seriennummer)));
    if (!tag.isValid() || tag.year() < 1 || tag.year() > 9999)
        return text.isEmpty() ? QString::number(seriennummer) : text;
    // Written as dd.MM.yyyy with leading zeros.
    return QStringLiteral("%1.%2.%3")
        .arg(tag.day(), 2, 10, QChar(u'0'))
        .arg(tag.month(), 2, 10, QChar(u'0'))
        .arg(tag.year(), 4, 10, QChar(u'0'));
}

// Turns a cell's number into the decimal text CSV::decimalString makes, or returns the text
// unchanged when it is not a number the two paths below understand.
QString zahlText(const QString& text)
{
    // Most cells hold a plain decimal ("-12.5"), which needs no exponent handling.
    {
        const QStringView t = text.startsWith(u'-') ? QStringView(text).sliced(1) : QStringView(text);
        const qsizetype punkt = t.indexOf(u'.');
        const QStringView ganz = punkt < 0 ? t : t.first(punkt);
        const QStringView bruch = punkt < 0 ? QStringView() : t.sliced(punkt + 1);
        // "-12.5" and "45292" pass. "12." (empty fraction), ".5" (empty integer part) and "1e5" go
        // on to the pattern below.
        if (!ganz.isEmpty() && ganz.size() <= 30 && bruch.size() <= 30
            && std::all_of(ganz.begin(), ganz.end(), istZiffer) && std::all_of(bruch.begin(), bruch.end(), istZiffer)
            && (punkt < 0 || !bruch.isEmpty())) {
            if (const auto wert = Decimal::parse(text))
                return CSV::decimalString(*wert);
        }
    }
    static const QRegularExpression muster(
        QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?$"));
    const auto treffer = muster.match(text);
    if (!treffer.hasMatch() || (treffer.captured(2).isEmpty() && treffer.captured(3).isEmpty()))
        return text;
    // Plain decimal text from mantissa and exponent, so that the value is read exactly.
    QString ziffern = treffer.captured(2) + treffer.captured(3);
    // punkt is the decimal point's position within the joined digits. For "1.5E3": digits "15",
    // punkt 1 + 3 = 4, padded to "1500". For "2.5e-3": punkt 1 - 3 = -2, four zeros are
    // prepended... see trace below.
    qsizetype punkt = treffer.captured(2).size() + treffer.captured(4).toInt();
    // These bounds keep the padding small; numbers beyond them stay as written.
    if (punkt < -40 || punkt > 60 || ziffern.size() > 60)
        return text;
    if (punkt <= 0) {
        // For "2.5e-3", three zeros give "00025" with punkt 1, which becomes "0.0025". A leading
        // "+" is not carried into plain.
        ziffern.prepend(QString(-punkt + 1, u'0'));
        punkt = 1;
    }
    if (punkt > ziffern.size())
        ziffern.append(QString(punkt - ziffern.size(), u'0'));
    QString plain = treffer.captured(1) == u"-" ? QStringLiteral("-") : QString();
    plain += ziffern.left(punkt);
    if (punkt < ziffern.size())
        plain += u'.' + ziffern.mid(punkt);
    const auto wert = Decimal::parse(plain);
    return wert ? CSV::decimalString(*wert) : text;
}

namespace {

// The number in a cell's text as QStringView::toDouble reads it; a plain decimal of up to 30
// digits ("-12.5", "45292") is read without it, which costs a conversion through the locale.
double schnelleZahl(QStringView text, bool& ok)
{
    char ziffern[40];
    const qsizetype n = text.size();
    if (n > 0 && n < qsizetype(sizeof ziffern)) {
        bool einfach = true;
        bool punkt = false;
        qsizetype anzahl = 0;
        for (qsizetype i = 0; i < n && einfach; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= u'0' && c <= u'9')
                ++anzahl;
            else if (c == u'.' && !punkt && i > 0 && i + 1 < n)
                punkt = true;
            else if (!(c == u'-' && i == 0))
                einfach = false;
            ziffern[i] = char(c);
        }
        double wert = 0;
        if (einfach && anzahl > 0) {
            const auto [ende, fehler] = std::from_chars(ziffern, ziffern + n, wert);
            if (fehler == std::errc() && ende == ziffern + n) {
                ok = true;
                return wert;
            }
        }
    }
    return text.toDouble(&ok);
}

// The filled cells of a sheet's finished rows, flat: a row padded out to a far column takes no
// room for its empty cells until the whole sheet is known to stay within the cell limit.
struct Duenn
{
    // werte and spalten run in parallel: one entry per stored value, with spalten giving the
    // 0-based column. zellen also counts empty and padding cells, so that the meisteZellen limit
    // sees each row's full width.
    QList<QString> werte;
    QList<qsizetype> spalten;
    // Per row its length and the end of its cells in `werte`.
    QList<std::pair<qsizetype, qsizetype>> zeilen;
    qint64 zellen = 0;
};

// The cells of a sheet from the events of a reader. Each row starts from a clean state, so that
// a sheet read in several chunks split before rows gives the same cells as read at once.
class Blattleser
{
public:
    Blattleser(const QStringList& zeichenketten, const QSet<int>& datumsstile, Duenn& aus)
        : m_zeichenketten(zeichenketten)
        , m_datumsstile(datumsstile)
        , m_aus(aus)
    {
    }

    void verarbeite(const QXmlStreamReader& leser, QXmlStreamReader::TokenType token)
    {
        // Text is gathered only inside <v> or <t>. At their end, deute interprets the text for the
        // current cell.
        if (token == QXmlStreamReader::Characters) {
            if (m_inWert)
                m_puffer += leser.text();
        } else if (token == QXmlStreamReader::StartElement) {
            const QStringView name = leser.qualifiedName();
            if (name == u"c")
                beginneZelle(leser);
            else if (name == u"v" || name == u"t") {
                m_inWert = true;
                m_puffer.resize(0);
            } else if (name == u"row") {
                beginneZeile();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = leser.qualifiedName();
            if (name == u"v" || name == u"t") {
                m_inWert = false;
                setze(deute());
                m_puffer.resize(0);
            } else if (name == u"c") {
                // A cell with a column reference but no value still takes its column. For example,
                // <c r="C1"/> in an empty row makes the row three cells long with nothing stored.
                if (m_spalte > 0 && m_laenge < m_spalte)
                    setze(QString());
            } else if (name == u"row") {
                // Records the row's length and the end of its values. The next row's cells start
                // after them.
                m_aus.zeilen.append({ m_laenge, m_aus.werte.size() });
                m_zeilenbeginn = m_aus.werte.size();
                m_laenge = 0;
            }
        }
    }

private:
    // The cell's t attribute; any other kind (none, "n", "d") is read as a number.
    enum class Art { zahl, geteilt, text, wahrheit, fehler };

    void beginneZeile()
    {
        // Cells before the row's start belong to no row.
        m_aus.werte.resize(m_zeilenbeginn);
        m_aus.spalten.resize(m_zeilenbeginn);
        m_laenge = 0;
        m_spalte = 0;
        m_art = Art::zahl;
        m_stil.reset();
        m_inWert = false;
    }

    // Resets the kind, style and column for each <c>. Only the first occurrence of each attribute
    // counts, and a column past letzteSpalte ends the read as not a spreadsheet.
    void beginneZelle(const QXmlStreamReader& leser)
    {
        m_art = Art::zahl;
        m_stil.reset();
        m_spalte = 0;
        const QXmlStreamAttributes attribute = leser.attributes();
        bool t = false;
        bool s = false;
        bool r = false;
        for (const QXmlStreamAttribute& a : attribute) {
            const QStringView name = a.qualifiedName();
            if (name == u"t" && !t) {
                t = true;
                const QStringView wert = a.value();
                m_art = wert == u"s"                            ? Art::geteilt
                    : wert == u"inlineStr" || wert == u"str" ? Art::text
                    : wert == u"b"                            ? Art::wahrheit
                    : wert == u"e"                            ? Art::fehler
                                                              : Art::zahl;
            } else if (name == u"s" && !s) {
                s = true;
                m_stil = ganzzahl(a.value());
            } else if (name == u"r" && !r) {
                r = true;
                m_spalte = XLSX::spalte(a.value());
            }
        }
        if (m_spalte > letzteSpalte)
            throw LeseFehler::keinXLSX();
        m_puffer.resize(0);
    }

    void fuegeAn(qsizetype index, QString&& wert)
    {
        m_aus.spalten.append(index);
        m_aus.werte.append(std::move(wert));
    }

    // Without a column reference, the value goes to the next position. With one, skipped columns
    // are counted as cells for the limit. Example: m_laenge 1 and r="D" (m_spalte 4) count 2 gap
    // cells, set m_laenge to 3, and then the cell itself makes 4.
    void setze(QString&& wert)
    {
        qint64& zellen = m_aus.zellen;
        if (m_spalte <= 0) {
            if (++zellen > meisteZellen)
                throw LeseFehler::zuGross();
            if (!wert.isEmpty())
                fuegeAn(m_laenge, std::move(wert));
            ++m_laenge;
            return;
        }
        if (m_spalte > letzteSpalte)
            throw LeseFehler::keinXLSX();
        if (m_laenge < m_spalte - 1) {
            zellen += m_spalte - 1 - m_laenge;
            if (zellen > meisteZellen)
                throw LeseFehler::zuGross();
            m_laenge = m_spalte - 1;
        }
        if (m_laenge == m_spalte - 1) {
            if (++zellen > meisteZellen)
                throw LeseFehler::zuGross();
            ++m_laenge;
            if (!wert.isEmpty())
                fuegeAn(m_spalte - 1, std::move(wert));
        } else {
            // A column given again: the later cell wins, also when it is empty.
            fuegeAn(m_spalte - 1, std::move(wert));
        }
    }

    // Shared-string indexes must be unsigned digits within the list; anything else shows the
    // trimmed text. Inline and formula strings keep their untrimmed text, and a boolean is WAHR
    // only for "1".
    QString deute()
    {
        const QStringView t = QStringView(m_puffer).trimmed();
        switch (m_art) {
        case Art::geteilt: {
            const auto index = ganzzahl(t);
            if (index && *index >= 0 && *index < m_zeichenketten.size() && !t.startsWith(u'-') && !t.startsWith(u'+'))
                return m_zeichenketten[*index];
            return t.toString();
        }
        case Art::text:
            return std::exchange(m_puffer, QString());
        case Art::wahrheit: {
            static const QString wahr = QStringLiteral("WAHR");
            static const QString falsch = QStringLiteral("FALSCH");
            return t == u"1" ? wahr : falsch;
        }
        case Art::fehler:
            return t.toString();
        case Art::zahl:
            break;
        }
        bool ok = false;
        const double zahl = schnelleZahl(t, ok);
        if (!ok)
            return t.toString();
        if (m_stil && m_datumsstile.contains(*m_stil)) {
            // Days repeat from row to row: each of 1899 to 9999 is written out once.
            if (zahl >= 0 && zahl < 2'958'466.0) {
                const qint64 tag = qint64(std::floor(zahl));
                auto gefunden = m_tage.constFind(tag);
                if (gefunden == m_tage.cend())
                    gefunden = m_tage.insert(tag, datumText(zahl, t.toString()));
                return *gefunden;
            }
            return datumText(zahl, t.toString());
        }
        // Numbers without a date style go through zahlText, which ignores any style.
        return zahlText(t.toString());
    }

    // References only: the caller's lists and output must outlive the reader.
    const QStringList& m_zeichenketten;
    const QSet<int>& m_datumsstile;
    Duenn& m_aus;
    QHash<qint64, QString> m_tage;
    QString m_puffer;
    qsizetype m_zeilenbeginn = 0;
    qsizetype m_laenge = 0;
    qint64 m_spalte = 0;
    Art m_art = Art::zahl;
    std::optional<int> m_stil;
    bool m_inWert = false;
};

// Rows in sheet order from the chunks' cells.
Zeilen verdichte(QList<Duenn>& stuecke)
{
    qsizetype anzahl = 0;
    for (const Duenn& d : stuecke)
        anzahl += d.zeilen.size();
    Zeilen zeilen;
    zeilen.reserve(anzahl);
    // Each row becomes a list of its length with empty strings, filled from spalten. A repeated
    // column overwrites the earlier value because entries are applied in order.
    for (Duenn& d : stuecke) {
        qsizetype zelle = 0;
        for (const auto& [laenge, ende] : d.zeilen) {
            QStringList voll(laenge);
            for (; zelle < ende; ++zelle)
                voll[d.spalten[zelle]] = std::move(d.werte[zelle]);
            zeilen.append(std::move(voll));
        }
        // Releases each chunk as soon as its rows are built, before the next chunk is expanded.
        d = Duenn();
    }
    return zeilen;
}

Duenn liesAmStueck(const QByteArray& blatt, const QStringList& zeichenketten, const QSet<int>& datumsstile)
{
    // Reads the whole sheet with one reader. An XML error means the archive is not a valid
    // spreadsheet.
    XmlLeser xmlLeser(blatt);
    QXmlStreamReader& leser = xmlLeser.leser;
    Duenn aus;
    Blattleser zellen(zeichenketten, datumsstile, aus);
    while (!leser.atEnd())
        zellen.verarbeite(leser, leser.readNext());
    if (leser.hasError())
        throw LeseFehler::keinXLSX();
    return aus;
}

// A large sheet is read in chunks on several threads, split before rows. A chunk that does
// not stand on its own (a split inside a comment or CDATA, a document type with entities, an
// encoding other than UTF-8) or any error sends the whole sheet back to the reading at once,
// which then decides: the chunks give the same rows or nothing.
constexpr qsizetype kleinstesStueck = 4 * 1024 * 1024;
// Appended after a chunk so the reader can report which elements are still open where the chunk
// ends.
constexpr auto stueckende = QByteArrayView("<pq.stueckende/>");

bool istUnserName(QStringView name)
{
    // Cell-level element names. A chunk that ends inside one of them does not end between rows.
    return name == u"row" || name == u"c" || name == u"v" || name == u"t";
}

// The elements open before the first row: their names, and start tags with their namespace
// declarations that put a later chunk into the same place.
struct Kopf
{
    QStringList namen;
    QByteArray auf;
    QByteArray zu;
};

// Escapes a namespace URI for use as a quoted attribute value in a rebuilt start tag.
QByteArray maskiert(QStringView text)
{
    return text.toString()
        .replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'"', QStringLiteral("&quot;"))
        .toUtf8();
}

// Reads `stueck` followed by a marker; the names of the elements open at the marker, or
// nothing when the chunk does not end between two elements. `zellen` sees every event before
// the marker; `kopf`, when given, gets the start tags of the open elements.
std::optional<QStringList> liesBisZurMarke(QByteArrayView stueck, Blattleser* zellen, Kopf* kopf)
{
    // offen holds open element names by depth, with entries past tiefe left over from closed
    // siblings and overwritten as needed. After the marker's start, only its own end element may
    // follow. The reader must then stop with a premature end, because the chunk's elements stay
    // unclosed.
    XmlLeser xmlLeser({ stueck, stueckende });
    QXmlStreamReader& leser = xmlLeser.leser;
    QStringList offen;
    QList<QByteArray> tags;
    qsizetype tiefe = 0;
    std::optional<QStringList> amEnde;
    bool geschlossen = false;
    while (!leser.atEnd()) {
        const auto token = leser.readNext();
        // A document type could declare entities a later chunk would lack. The loop stops, and the
        // result is nothing.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartDocument) {
            const QStringView kodierung = leser.documentEncoding();
            // A declaration without an encoding is taken as UTF-8.
            if (!kodierung.isEmpty() && kodierung.compare(u"UTF-8", Qt::CaseInsensitive) != 0)
                return std::nullopt;
        }
        if (amEnde) {
            if (token == QXmlStreamReader::EndElement && !geschlossen)
                geschlossen = true;
            else
                return std::nullopt;
            continue;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = leser.qualifiedName();
            if (name == u"pq.stueckende") {
                amEnde = offen.first(tiefe);
                continue;
            }
            if (tiefe < offen.size()) {
                if (offen[tiefe] != name)
                    offen[tiefe] = name.toString();
            } else {
                offen.append(name.toString());
            }
            if (kopf) {
                QByteArray tag = '<' + name.toUtf8();
                for (const QXmlStreamNamespaceDeclaration& d : leser.namespaceDeclarations()) {
                    tag += " xmlns";
                    if (!d.prefix().isEmpty())
                        tag += ':' + d.prefix().toUtf8();
                    tag += "=\"" + maskiert(d.namespaceUri()) + '"';
                }
                // tags stays in step with offen: one start tag per open depth.
                tags.resize(tiefe);
                tags.append(tag + '>');
            }
            ++tiefe;
        } else if (token == QXmlStreamReader::EndElement) {
            --tiefe;
        }
        // The marker's own events never reach zellen because of the continue statements above.
        if (zellen)
            zellen->verarbeite(leser, token);
    }
    if (!amEnde || !geschlossen || leser.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return std::nullopt;
    // Ending at top level, with nothing open, leaves no place to continue. Ending inside a row or
    // cell means the split is not before a row.
    if (amEnde->isEmpty() || std::any_of(amEnde->cbegin(), amEnde->cend(), istUnserName))
        return std::nullopt;
    if (kopf) {
        kopf->namen = *amEnde;
        // auf lists the tags outermost first and zu closes them innermost first. For worksheet and
        // sheetData, auf is "<worksheet xmlns=…><sheetData>" and zu is "</sheetData></worksheet>".
        for (qsizetype i = 0; i < amEnde->size(); ++i) {
            kopf->auf += tags[i];
            kopf->zu.prepend("</" + (*amEnde)[i].toUtf8() + '>');
        }
    }
    return amEnde;
}

bool liesStueck(QList<QByteArrayView> teile, Blattleser& zellen)
{
    // The pieces are read as one document: the head's start tags, the chunk, and for middle chunks
    // the closing tags.
    XmlLeser xmlLeser(std::move(teile));
    QXmlStreamReader& leser = xmlLeser.leser;
    while (!leser.atEnd()) {
        const auto token = leser.readNext();
        if (token == QXmlStreamReader::DTD)
            return false;
        zellen.verarbeite(leser, token);
    }
    return !leser.hasError();
}

// The start of the next row at or after `stelle`, or -1.
qsizetype naechsteZeile(const QByteArray& blatt, qsizetype stelle)
{
    for (;;) {
        stelle = blatt.indexOf("<row", stelle);
        if (stelle < 0)
            return -1;
        const char danach = stelle + 4 < blatt.size() ? blatt[stelle + 4] : '\0';
        // Only "<row" followed by a blank, ">" or "/" counts, so names such as "<rowBreaks" are
        // skipped.
        if (danach == ' ' || danach == '>' || danach == '/' || danach == '\t' || danach == '\n' || danach == '\r')
            return stelle;
        stelle += 4;
    }
}

std::optional<Zeilen> liesInStuecken(
    const QByteArray& blatt, const QStringList& zeichenketten, const QSet<int>& datumsstile)
{
    // Example: a 20 MiB sheet on 16 cores gives min(16, 8, 5) = 5 threads. Below 8 MiB there are
    // fewer than 2 threads, and the sheet is read at once.
    const qsizetype faeden
        = std::min<qsizetype>({ qsizetype(QThread::idealThreadCount()), 8, blatt.size() / kleinstesStueck });
    // UTF-8 only: a byte-order mark of UTF-16 or UTF-32, or none before the first '<'.
    if (faeden < 2 || !(blatt.startsWith('<') || blatt.startsWith("\xEF\xBB\xBF<")))
        return std::nullopt;
    const qsizetype ersteZeile = naechsteZeile(blatt, 0);
    if (ersteZeile < 0)
        return std::nullopt;
    Kopf kopf;
    // The part before the first row must end with elements open, such as worksheet and sheetData.
    // Their tags become kopf.
    if (!liesBisZurMarke(QByteArrayView(blatt).first(ersteZeile), nullptr, &kopf))
        return std::nullopt;

    QList<qsizetype> grenzen { 0 };
    for (qsizetype k = 1; k < faeden; ++k) {
        // Targets are equal byte shares moved forward to the next row start, and each lies past
        // the previous boundary. For 20 MiB and 5 threads, the targets are 4, 8, 12 and 16 MiB.
        const qsizetype stelle = naechsteZeile(blatt, std::max(grenzen.last() + 1, blatt.size() / faeden * k));
        if (stelle < 0)
            break;
        grenzen.append(stelle);
    }
    grenzen.append(blatt.size());
    const qsizetype anzahl = grenzen.size() - 1;
    // When the row starts gave only one chunk, splitting gains nothing.
    if (anzahl < 2)
        return std::nullopt;

    const QByteArrayView alles(blatt);
    const auto stueck = [&](qsizetype i) { return alles.sliced(grenzen[i], grenzen[i + 1] - grenzen[i]); };
    // Each thread writes only its own entry, and the list is not resized while they run, so felder
    // stays valid.
    QList<Duenn> ergebnisse(anzahl);
    Duenn* felder = ergebnisse.data();
    // Every chunk after the first stands in the elements open before the first row; the last
    // closes them itself.
    const auto lies = [&](qsizetype i) {
        Blattleser zellen(zeichenketten, datumsstile, felder[i]);
        try {
            if (i == 0)
                return liesBisZurMarke(stueck(0), &zellen, nullptr) == kopf.namen;
            if (i + 1 == anzahl)
                return liesStueck({ QByteArrayView(kopf.auf), stueck(i) }, zellen);
            return liesStueck({ QByteArrayView(kopf.auf), stueck(i), QByteArrayView(kopf.zu) }, zellen);
        } catch (const LeseFehler&) {
            return false;
        }
    };
    std::vector<std::future<bool>> andere;
    for (qsizetype i = 1; i < anzahl; ++i)
        andere.push_back(std::async(std::launch::async, lies, i));
    // Chunk 0 runs on this thread. f.get() comes first in the conjunction, so every thread is
    // waited for even after a failure.
    bool gut = lies(0);
    for (auto& f : andere)
        gut = f.get() && gut;
    if (!gut)
        return std::nullopt;
    // Each chunk kept the cell limit alone; the whole sheet is checked here and refused without a
    // second read.
    qint64 zellen = 0;
    for (const Duenn& d : ergebnisse)
        zellen += d.zellen;
    if (zellen > meisteZellen)
        throw LeseFehler::zuGross();
    return verdichte(ergebnisse);
}

} // namespace

Zeilen tabelle(const QByteArray& blatt, const QStringList& zeichenketten, const QSet<int>& datumsstile)
{
    // The chunked read when it applies and succeeds, otherwise one reader for the whole sheet.
    if (auto zeilen = liesInStuecken(blatt, zeichenketten, datumsstile))
        return std::move(*zeilen);
    QList<Duenn> ganz { liesAmStueck(blatt, zeichenketten, datumsstile) };
    return verdichte(ganz);
}

Zeilen lies(const QByteArray& archiv)
{
    QList<Zip::Eintrag> liste;
    try {
        // Any zip failure is reported as not being a spreadsheet.
        liste = Zip::eintraege(archiv);
    } catch (const Zip::ZipFehler&) {
        throw LeseFehler::keinXLSX();
    }
    const auto finde = [&](const QString& name) -> const Zip::Eintrag* {
        for (const Zip::Eintrag& e : liste) {
            if (e.name == name)
                return &e;
        }
        return nullptr;
    };
    // An archive without this content-types part is refused as not being a spreadsheet.
    if (!finde(QStringLiteral("[Content_Types].xml")))
        throw LeseFehler::keinXLSX();
    const Zip::Eintrag* blatt = nullptr;
    for (const Zip::Eintrag& e : liste) {
        // Takes the worksheet whose name sorts first by string order, so "sheet10.xml" comes
        // before "sheet2.xml".
        if (e.name.startsWith(u"xl/worksheets/") && e.name.endsWith(u".xml") && (!blatt || e.name < blatt->name))
            blatt = &e;
    }
    if (!blatt)
        throw LeseFehler::keinBlatt();

    // A present but unreadable shared-strings or styles part would show indexes instead of
    // texts or numbers instead of days: refused rather than read wrongly.
    QStringList zeichenketten;
    QSet<int> stile;
    try {
        if (const auto* e = finde(QStringLiteral("xl/sharedStrings.xml")))
            zeichenketten = gemeinsameZeichenketten(Zip::inhalt(archiv, *e));
        if (const auto* e = finde(QStringLiteral("xl/styles.xml")))
            stile = datumsStile(Zip::inhalt(archiv, *e));
    } catch (const Zip::ZipFehler&) {
        throw LeseFehler::keinXLSX();
    }
    // Between the steps of a long read, a cancelled import ends (Stoppbereich).
    pruefeStopp();
    const QByteArray inhalt = Zip::inhalt(archiv, *blatt);
    pruefeStopp();
    const Zeilen zeilen = tabelle(inhalt, zeichenketten, stile);
    // A sheet without a single row counts as empty.
    if (zeilen.isEmpty())
        throw LeseFehler::leer();
    return zeilen;
}

Zeilen lies(const QString& datei)
{
    // Reads at most groessteDatei bytes of the file.
    return lies(Dateien::lies(datei, groessteDatei));
}

QString csv(const Zeilen& zeilen)
{
    QString aus;
    for (const QStringList& z : zeilen) {
        aus += CSV::line(z);
        aus += u'\n';
    }
    // Each row becomes one CSV line ending in LF; no rows give a single "\n".
    return zeilen.isEmpty() ? QStringLiteral("\n") : aus;
}

} // namespace pq::XLSX
