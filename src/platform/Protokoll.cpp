#include "platform/Protokoll.h"

#include "platform/Dateien.h"
#include "platform/Einstellungen.h"
#include "platform/Programmversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pq {

namespace {

const QString hnshaErsatz = QStringLiteral("HNSHA\u2026(Signatur mit PIN und TAN entfernt)");

// Before the store's start the log has no folder of its own yet. The shared temporary
// directory is writable by everyone, so the entries go to a folder there that only we own.
QString vorlaeufigerOrdner()
{
    return QDir::tempPath() + QStringLiteral("/pennyquill-protokoll-") + QString::number(::geteuid());
}

// The folder exists, is a real folder of ours and nobody else may look into it.
bool ordnerBereit(const QString& ordner)
{
    if (!Dateien::legeOrdnerAn(ordner))
        return false;
    struct stat st;
    const QByteArray lokal = QFile::encodeName(ordner);
    if (::lstat(lokal.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(lokal.constData(), 0700) != 0)
        return false;
    return true;
}

bool schreibeAlles(int fd, const QByteArray& bytes)
{
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + pos, static_cast<size_t>(bytes.size() - pos));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        pos += n;
    }
    return true;
}

// Optional sign and decimal digits only, as a whole-number reader that refuses blanks.
std::optional<int> ganzzahl(QStringView text)
{
    static const QRegularExpression muster(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!muster.match(text.toString()).hasMatch())
        return std::nullopt;
    return text.toInt();
}

bool istZeilenende(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Appends one line of an entry with its control characters (other than tab) written as visible
// escapes ("\x00"): the envelope's dummy key is eight NUL bytes, and a file holding them is
// treated as binary by text tools and the log window.
void protokollHaengeSichtbar(QString& ziel, QStringView teil)
{
    for (const QChar c : teil) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F)) {
            ziel += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        } else {
            ziel += c;
        }
    }
}

// FinTS: five upper-case letters, ":", a number, ":" and the rest of the segment.
bool istFinTSSegment(const QString& test)
{
    const qsizetype erster = test.indexOf(u':');
    if (erster != 5)
        return false;
    const qsizetype zweiter = test.indexOf(u':', erster + 1);
    if (zweiter < 0)
        return false;
    for (qsizetype i = 0; i < 5; ++i)
        if (test[i] < u'A' || test[i] > u'Z')
            return false;
    const QStringView nummer = QStringView(test).sliced(erster + 1, zweiter - erster - 1);
    return !nummer.isEmpty() && std::all_of(nummer.begin(), nummer.end(), [](QChar c) { return c.isDigit(); });
}

// Position after a binary element "@n@" plus its n bytes that starts at `i`, or -1 when
// there is none. The length is capped by the text; a malformed count is no binary element.
qsizetype endeBinaer(QStringView text, qsizetype i, qsizetype* inhaltAnfang = nullptr)
{
    qsizetype j = i + 1;
    while (j < text.size() && j - i <= 10 && text[j].isDigit() && text[j].unicode() < 128)
        ++j;
    if (j == i + 1 || j >= text.size() || text[j] != u'@' || j - i > 10)
        return -1;
    const qsizetype laenge = text.sliced(i + 1, j - i - 1).toLongLong();
    if (inhaltAnfang)
        *inhaltAnfang = j + 1;
    return std::min(text.size(), j + 1 + laenge);
}

// Splits at the segment ends "'" of FinTS, honouring the escape "?x" (an apostrophe inside
// a value is written "?'") and binary elements "@n@…" whose bytes may hold anything.
QStringList teileInSegmente(QStringView text)
{
    QStringList stuecke;
    qsizetype anfang = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'?') {
            i += 2;
        } else if (c == u'@') {
            const qsizetype ende = endeBinaer(text, i);
            i = ende < 0 ? i + 1 : ende;
        } else if (c == u'\'') {
            stuecke.append(text.sliced(anfang, i - anfang).toString());
            anfang = ++i;
        } else {
            ++i;
        }
    }
    stuecke.append(text.sliced(std::min(anfang, text.size())).toString());
    return stuecke;
}

QString maskiereText(const QString& text);

// Binary elements of a segment that hold FinTS segments themselves (the encrypted-data
// segment carries the whole signed message, signature closing with PIN and TAN included)
// are masked like a message; their length prefix follows the masked content.
QString maskiereBinaerteile(const QString& segment)
{
    QString ergebnis;
    qsizetype kopiertBis = 0;
    qsizetype i = 0;
    while (i < segment.size()) {
        const QChar c = segment[i];
        if (c == u'?') {
            i += 2;
            continue;
        }
        if (c != u'@') {
            ++i;
            continue;
        }
        qsizetype inhaltAnfang = 0;
        const qsizetype ende = endeBinaer(segment, i, &inhaltAnfang);
        if (ende < 0) {
            ++i;
            continue;
        }
        const QString inhalt = segment.sliced(inhaltAnfang, ende - inhaltAnfang);
        if (istFinTSSegment(inhalt.trimmed().toUpper())) {
            const QString maskiert = maskiereText(inhalt);
            ergebnis += QStringView(segment).sliced(kopiertBis, i - kopiertBis);
            ergebnis += u'@' + QString::number(maskiert.size()) + u'@' + maskiert;
            kopiertBis = ende;
        }
        i = ende;
    }
    if (kopiertBis == 0)
        return segment;
    return ergebnis + QStringView(segment).sliced(kopiertBis);
}

// Where the secret behind a keyword ends: at the closing quote of a quoted value (with
// backslash escapes), else at the end of the line, the next form parameter ("&name=") or
// the next element ("<"). A blank, comma or apostrophe inside a password is part of it.
qsizetype wertEnde(QStringView text, qsizetype anfang)
{
    if (anfang < text.size() && (text[anfang] == u'"' || text[anfang] == u'\'')) {
        const QChar zeichen = text[anfang];
        for (qsizetype i = anfang + 1; i < text.size(); ++i) {
            if (text[i] == u'\\')
                ++i;
            else if (text[i] == zeichen || istZeilenende(text[i]))
                return i;
        }
        return text.size();
    }
    static const QRegularExpression naechsterParameter(QStringLiteral("^&[A-Za-z_][A-Za-z0-9_.-]*="));
    for (qsizetype i = anfang; i < text.size(); ++i) {
        if (istZeilenende(text[i]) || text[i] == u'<')
            return i;
        if (text[i] == u'&' && naechsterParameter.match(text.sliced(i)).hasMatch())
            return i;
    }
    return text.size();
}

// Masks the values of keywords ("PIN: …", "password=…", "\"tan\": \"…\"") and the content
// of elements named like them ("<PIN>…</PIN>") in free text.
QString maskiereSchluesselwerte(QString stueck)
{
    static const QRegularExpression feldMuster(
        QStringLiteral(
            "(?i)(?:<(?:pin|tan|passwort|password|kennwort|secret)\\b[^<>]*>|\\b(?:pin|tan|passwort|password|"
            "kennwort|secret)\\b\"?[^\\S\\n\\r]*[=:][^\\S\\n\\r]*)"),
        QRegularExpression::UseUnicodePropertiesOption);
    struct Bereich
    {
        qsizetype anfang;
        qsizetype ende;
    };
    QList<Bereich> bereiche;
    qsizetype ab = 0;
    for (;;) {
        const QRegularExpressionMatch m = feldMuster.match(stueck, ab);
        if (!m.hasMatch())
            break;
        qsizetype anfang = m.capturedEnd();
        const qsizetype ende = wertEnde(stueck, anfang);
        if (anfang < ende && (stueck[anfang] == u'"' || stueck[anfang] == u'\''))
            ++anfang; // the opening quote stays
        if (anfang < ende)
            bereiche.append({ anfang, ende });
        ab = std::max(ende, m.capturedEnd());
        if (ab >= stueck.size())
            break;
    }
    for (auto it = bereiche.crbegin(); it != bereiche.crend(); ++it)
        stueck.replace(it->anfang, it->ende - it->anfang, QStringLiteral("\u2026"));
    return stueck;
}

// The PIN-change segment carries the new PIN as a plain data element, without any keyword
// before it: wherever its segment id stands, only the header may stay.
const QRegularExpression& pinAenderung()
{
    static const QRegularExpression muster(
        QStringLiteral("HKPAE:\\d+:\\d+"), QRegularExpression::CaseInsensitiveOption);
    return muster;
}

const QRegularExpression& signaturabschluss()
{
    static const QRegularExpression muster(
        QStringLiteral("HNSHA:\\d+:\\d+"), QRegularExpression::CaseInsensitiveOption);
    return muster;
}

QString maskiereStueck(const QString& stueck)
{
    const QString test = stueck.trimmed().toUpper();
    if (test.startsWith(QStringLiteral("HNSHA")))
        return hnshaErsatz;
    // A segment keeps its elements; the secrets inside its binary elements are masked there.
    if (istFinTSSegment(test) && !test.startsWith(QStringLiteral("HKPAE")))
        return maskiereBinaerteile(stueck);
    if (const QRegularExpressionMatch m = pinAenderung().match(stueck); m.hasMatch()) {
        const qsizetype plus = stueck.indexOf(u'+', m.capturedEnd());
        const QString vorn = maskiereSchluesselwerte(stueck.left(m.capturedStart()));
        const QStringView kopf = QStringView(stueck).sliced(m.capturedStart(), m.capturedLength());
        if (plus < 0)
            return vorn + QStringView(stueck).sliced(m.capturedStart());
        return vorn + kopf + QStringView(stueck).sliced(m.capturedEnd(), plus - m.capturedEnd())
            + QStringLiteral("+\u2026");
    }
    // Free text that runs into a signature closing (a capture's heading glued to the
    // message) loses everything from the signature on.
    const QRegularExpressionMatch m = signaturabschluss().match(stueck);
    if (m.hasMatch())
        return maskiereSchluesselwerte(stueck.left(m.capturedStart())) + hnshaErsatz;
    return maskiereSchluesselwerte(stueck);
}

// A part that is neither a FinTS segment nor holds one: its apostrophes are text, so a
// secret in it may run on into the next part.
bool istFreitext(const QString& stueck)
{
    const QString test = stueck.trimmed().toUpper();
    return !test.startsWith(QStringLiteral("HNSHA")) && !istFinTSSegment(test)
        && !pinAenderung().match(stueck).hasMatch() && !signaturabschluss().match(stueck).hasMatch();
}

QString maskiereText(const QString& text)
{
    const QStringList stuecke = teileInSegmente(text);
    QStringList ergebnis;
    std::optional<QString> frei; // consecutive free-text parts, joined again by their apostrophes
    const auto schliesseFreitext = [&] {
        if (frei)
            ergebnis.append(maskiereSchluesselwerte(*std::exchange(frei, std::nullopt)));
    };
    for (const QString& stueck : stuecke) {
        if (istFreitext(stueck)) {
            frei = frei ? *frei + u'\'' + stueck : stueck;
        } else {
            schliesseFreitext();
            ergebnis.append(maskiereStueck(stueck));
        }
    }
    schliesseFreitext();
    return ergebnis.join(u'\'');
}

} // namespace

Protokoll::Protokoll(std::optional<QString> ordner, std::optional<bool> aktiv)
    : m_ordner(ordner ? *ordner : vorlaeufigerOrdner())
    , m_aktiv(aktiv ? *aktiv : vorgabe(Einstellungen::shared()))
{
}

Protokoll& Protokoll::geteilt()
{
    static Protokoll instanz;
    return instanz;
}

bool Protokoll::vorgabe(const Einstellungen& einstellungen)
{
    // Logging stays on unless the user switched it off, whatever defaults this instance knows.
    return !einstellungen.hatWert(schluessel()) || einstellungen.wahrheitswert(schluessel());
}

bool Protokoll::aktiv() const
{
    QMutexLocker lock(&m_sperre);
    return m_aktiv;
}

void Protokoll::setzeAktiv(bool aktiv)
{
    {
        QMutexLocker lock(&m_sperre);
        m_aktiv = aktiv;
    }
    Einstellungen::shared().setzen(schluessel(), aktiv);
}

QString Protokoll::ordner() const
{
    QMutexLocker lock(&m_sperre);
    return m_ordner;
}

void Protokoll::setzeOrdner(const QString& ordner)
{
    QMutexLocker lock(&m_sperre);
    m_ordner = ordner;
}

void Protokoll::schreibe(const QString& text, const QString& bereich, const QDateTime& zeitpunkt)
{
    bool aktiv;
    QString ordner;
    {
        QMutexLocker lock(&m_sperre);
        aktiv = m_aktiv;
        ordner = m_ordner;
    }
    if (!aktiv)
        return;
    const QString eintrag = zeile(zeitpunkt, bereich, maskiere(text));
    QMutexLocker lock(&m_sperre);
    haenge(eintrag, ordner, zeitpunkt);
}

void Protokoll::haenge(const QString& eintrag, const QString& ordner, const QDateTime& zeitpunkt)
{
    if (!ordnerBereit(ordner))
        return;
    const QByteArray pfad = QFile::encodeName(ordner + u'/' + dateiname(zeitpunkt));
    // A new day file is created with 0600 and its header in one go; O_EXCL and O_NOFOLLOW
    // keep us from writing through a link or into a file somebody else put there.
    int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool neu = fd >= 0;
    if (!neu) {
        if (errno != EEXIST)
            return;
        fd = ::open(pfad.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            ::close(fd);
            return;
        }
    }
    const QString text = neu ? kopf(zeitpunkt) + eintrag : eintrag;
    schreibeAlles(fd, text.toUtf8());
    ::close(fd);
    if (neu)
        raeumeAuf(ordner);
}

QString Protokoll::datei(const QDateTime& fuer) const
{
    return ordner() + u'/' + dateiname(fuer);
}

QStringList Protokoll::dateien() const
{
    const QString verzeichnis = ordner();
    QStringList ergebnis;
    for (const QString& name : protokolle(QDir(verzeichnis).entryList(QDir::Files | QDir::Hidden)))
        ergebnis.append(verzeichnis + u'/' + name);
    return ergebnis;
}

qint64 Protokoll::groesse() const
{
    qint64 summe = 0;
    for (const QString& pfad : dateien())
        summe += QFileInfo(pfad).size();
    return summe;
}

void Protokoll::leeren()
{
    QMutexLocker lock(&m_sperre);
    QDir verzeichnis(m_ordner);
    for (const QString& name : protokolle(verzeichnis.entryList(QDir::Files | QDir::Hidden)))
        verzeichnis.remove(name);
}

QString Protokoll::maskiere(const QString& text)
{
    return maskiereText(text);
}

QString Protokoll::zeile(const QDateTime& zeitpunkt, const QString& bereich, const QString& text)
{
    QString ergebnis = zeitpunkt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        + QStringLiteral("  [") + bereich + QStringLiteral("]  ");
    qsizetype anfang = 0;
    bool erste = true;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !istZeilenende(text[i]))
            continue;
        const QStringView teil = QStringView(text).sliced(anfang, i - anfang);
        if (erste) {
            protokollHaengeSichtbar(ergebnis, teil);
            ergebnis += u'\n';
        } else if (!teil.isEmpty()) {
            ergebnis += QStringLiteral("    ");
            protokollHaengeSichtbar(ergebnis, teil);
            ergebnis += u'\n';
        }
        erste = false;
        anfang = i + 1;
    }
    return ergebnis;
}

QString Protokoll::kopf(const QDateTime& zeitpunkt)
{
    const QString name = dateiname(zeitpunkt);
    return QStringLiteral("Pennyquill ") + Programmversion::version().value_or(QStringLiteral("?"))
        + QStringLiteral(" (") + Programmversion::buildnummer().value_or(QStringLiteral("?")) + QStringLiteral(") auf ")
        + QSysInfo::prettyProductName() + u'\n' + QStringLiteral("Protokoll vom ") + name.mid(vorsilbe().size(), 10)
        + u'\n';
}

QString Protokoll::dateiname(const QDateTime& fuer)
{
    const QDate tag = fuer.toLocalTime().date();
    return vorsilbe()
        + QStringLiteral("%1-%2-%3.")
              .arg(tag.year(), 4, 10, QChar(u'0'))
              .arg(tag.month(), 2, 10, QChar(u'0'))
              .arg(tag.day(), 2, 10, QChar(u'0'))
        + endung();
}

std::optional<QDateTime> Protokoll::datum(const QString& name)
{
    const QString schluss = u'.' + endung();
    if (!name.startsWith(vorsilbe()) || !name.endsWith(schluss) || name.size() < vorsilbe().size() + schluss.size())
        return std::nullopt;
    const QString mitte = name.mid(vorsilbe().size(), name.size() - vorsilbe().size() - schluss.size());
    const QStringList teile = mitte.split(u'-', Qt::SkipEmptyParts);
    if (teile.size() != 3)
        return std::nullopt;
    const auto jahr = ganzzahl(teile[0]);
    const auto monat = ganzzahl(teile[1]);
    const auto tag = ganzzahl(teile[2]);
    if (!jahr || !monat || !tag || *monat < 1 || *monat > 12 || *tag < 1 || *tag > 31)
        return std::nullopt;
    const QDate d(*jahr, *monat, *tag);
    if (!d.isValid())
        return std::nullopt;
    return QDateTime(d, QTime(12, 0));
}

QStringList Protokoll::protokolle(const QStringList& namen)
{
    QStringList ergebnis;
    for (const QString& name : namen)
        if (datum(name))
            ergebnis.append(name);
    std::sort(ergebnis.begin(), ergebnis.end(), [](const QString& a, const QString& b) { return b < a; });
    return ergebnis;
}

QStringList Protokoll::zuLoeschen(const QStringList& namen, int behalte)
{
    Q_ASSERT(behalte >= 0);
    const QStringList sortiert = protokolle(namen);
    return sortiert.size() > behalte ? sortiert.mid(behalte) : QStringList();
}

void Protokoll::raeumeAuf(const QString& ordner)
{
    QDir verzeichnis(ordner);
    for (const QString& name : zuLoeschen(verzeichnis.entryList(QDir::Files | QDir::Hidden)))
        verzeichnis.remove(name);
}

} // namespace pq
