#include "store/Kontoauszugsablage.h"

#include "model/Sha256.h"
#include "platform/Dateien.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace pq::Kontoauszugsablage {

namespace {

QString statementsOrdner(const QString& in)
{
    return Programmordner::ordner(Programmordner::Art::kontoauszuege, in);
}

bool hatBuchstabeOderZiffer(const QString& text)
{
    const QList<uint> zeichen = text.toUcs4();
    return std::any_of(zeichen.begin(), zeichen.end(), [](uint c) { return QChar::isLetterOrNumber(c); });
}

// Compares by Unicode scalar values of the canonical (NFC) forms, case-sensitively.
bool namensfolge(const Datei& a, const Datei& b)
{
    const QList<uint> x = a.name().normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.name().normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end());
}

// A PDF counts as filed when a file holds the same bytes, or when a file's name ends in
// "-" and its fingerprint (as a copy renamed by hand may): both go into `abdruecke`.
void merke(QHash<QString, QString>& abdruecke, const QString& pfad, const std::optional<QByteArray>& inhalt)
{
    const QString stamm = QFileInfo(pfad).fileName().chopped(4); // without ".pdf"
    if (stamm.size() >= 9 && stamm.at(stamm.size() - 9) == u'-')
        abdruecke.insert(stamm.right(8), pfad);
    if (inhalt)
        abdruecke.insert(fingerabdruck(*inhalt), pfad);
}

// What marks the PDFs filed in the folder `in` as there, with the file that carries each
// mark; read once per filing.
QHash<QString, QString> fingerabdruecke(const QString& in)
{
    QHash<QString, QString> abdruecke;
    const QDir verzeichnis(in);
    for (const QString& name : verzeichnis.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (!name.endsWith(QStringLiteral(".pdf")))
            continue;
        QFile datei(verzeichnis.filePath(name));
        merke(abdruecke, verzeichnis.filePath(name),
            datei.open(QIODevice::ReadOnly) ? std::optional(datei.readAll()) : std::nullopt);
    }
    return abdruecke;
}

} // namespace

QString Datei::name() const
{
    return QFileInfo(url).completeBaseName();
}

QString unbedenklich(const QString& text)
{
    static const QString verboten = QStringLiteral("/:\\?%*|\"<>");
    QString ergebnis = text;
    for (QChar& c : ergebnis)
        if (verboten.contains(c))
            c = u'-';
    return ergebnis.trimmed();
}

QString ordnername(const BankAccount& fuer)
{
    const QString sicher = unbedenklich(fuer.displayName).normalized(QString::NormalizationForm_C);
    if (hatBuchstabeOderZiffer(sicher) && !sicher.contains(QChar(u'\0')))
        return sicher;
    // The id ("bank code:account") is used as it is, except for what no folder name may
    // hold on this system: a slash would lead into another folder, a NUL cuts the name.
    QString id = fuer.id.normalized(QString::NormalizationForm_C);
    id.replace(u'/', u'-').replace(QChar(u'\0'), u'-');
    if (id.isEmpty() || id == QStringLiteral(".") || id == QStringLiteral(".."))
        id.replace(u'.', u'-');
    return id.isEmpty() ? QStringLiteral("-") : id;
}

QString ordner(const BankAccount& fuer, const QString& in)
{
    return statementsOrdner(in) + u'/' + ordnername(fuer);
}

QString bereiteVor(const std::optional<BankAccount>& fuer, const QString& in)
{
    const QString pfad = fuer ? ordner(*fuer, in) : statementsOrdner(in);
    Dateien::legeOrdnerAn(pfad);
    return pfad;
}

QString dateiname(const QDateTime& am, std::optional<int> nummer, std::optional<int> jahr)
{
    if (nummer && jahr && *nummer >= 1 && *jahr >= 1)
        return QStringLiteral("Kontoauszug %1-%2.pdf").arg(*jahr, 4, 10, QChar(u'0')).arg(*nummer, 3, 10, QChar(u'0'));
    const QDate tag = am.toLocalTime().date();
    return QStringLiteral("Kontoauszug %1-%2-%3.pdf")
        .arg(tag.year(), 4, 10, QChar(u'0'))
        .arg(tag.month(), 2, 10, QChar(u'0'))
        .arg(tag.day(), 2, 10, QChar(u'0'));
}

QString fingerabdruck(const QByteArray& bytes)
{
    return Sha256::hex(bytes).left(8);
}

QString freierName(const QString& vorschlag, const QString& in)
{
    const QDir verzeichnis(in);
    auto frei = [&](const QString& name) { return !Dateien::vorhanden(verzeichnis.filePath(name)); };
    if (frei(vorschlag))
        return vorschlag;
    QString stamm = vorschlag;
    stamm.remove(QStringLiteral(".pdf"));
    for (int n = 2; n <= 99; ++n) {
        const QString name = stamm + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").pdf");
        if (frei(name))
            return name;
    }
    // The fingerprint name may be taken as well; an existing file is never replaced.
    const QString mitAbdruck = stamm + u' ' + fingerabdruck(vorschlag.toUtf8());
    if (frei(mitAbdruck + QStringLiteral(".pdf")))
        return mitAbdruck + QStringLiteral(".pdf");
    for (int n = 2;; ++n) {
        const QString name = mitAbdruck + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").pdf");
        if (frei(name))
            return name;
    }
}

QList<Ablage> lege(
    const QList<FinTS::Kontoauszug>& auszuege, const BankAccount& zu, const QDateTime& am, const QString& in)
{
    const QString verzeichnis = ordner(zu, in);
    if (!Dateien::legeOrdnerAn(verzeichnis))
        throw DateiFehler::ordnerFehlt(verzeichnis);
    // The folder is read once; each file written joins it, so that a statement repeated
    // in the list is filed once.
    QHash<QString, QString> abdruecke = fingerabdruecke(verzeichnis);
    QList<Ablage> ablagen;
    ablagen.reserve(auszuege.size());
    for (const FinTS::Kontoauszug& auszug : auszuege) {
        if (!auszug.istPDF()) {
            ablagen.append({ Ablage::Ausgang::gescheitert, {}, QStringLiteral("Das Dokument ist kein PDF.") });
            continue;
        }
        const QString abdruck = fingerabdruck(auszug.pdf);
        if (const auto da = abdruecke.constFind(abdruck); da != abdruecke.cend()) {
            ablagen.append({ Ablage::Ausgang::schonDa, *da, {} });
            continue;
        }
        const QString name = freierName(dateiname(am, auszug.nummer, auszug.jahr), verzeichnis);
        const QString pfad = verzeichnis + u'/' + name;
        try {
            Dateien::schreibeAtomar(pfad, auszug.pdf);
        } catch (const UserError& fehler) {
            ablagen.append({ Ablage::Ausgang::gescheitert, {}, fehler.text() });
            continue;
        }
        merke(abdruecke, pfad, auszug.pdf);
        ablagen.append({ Ablage::Ausgang::abgelegt, pfad, {} });
    }
    return ablagen;
}

QStringList neu(const QList<Ablage>& ablagen)
{
    QStringList pfade;
    for (const Ablage& ablage : ablagen) {
        if (ablage.ausgang == Ablage::Ausgang::abgelegt)
            pfade.append(ablage.pfad);
    }
    return pfade;
}

QList<Datei> vorhandene(const BankAccount& fuer, const QString& in)
{
    QList<Datei> ergebnis;
    const QDir verzeichnis(ordner(fuer, in));
    for (const QFileInfo& info : verzeichnis.entryInfoList(QDir::Files)) {
        if (info.suffix().toLower() != QStringLiteral("pdf"))
            continue;
        ergebnis.append({ info.absoluteFilePath(), info.lastModified().toUTC(), info.size() });
    }
    std::sort(ergebnis.begin(), ergebnis.end(), namensfolge);
    return ergebnis;
}

} // namespace pq::Kontoauszugsablage
