#pragma once

#include "formats/files/Camt053Export.h"
#include "formats/files/MT940Export.h"
#include "formats/files/OFXExport.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "reports/Berichtsausgabe.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

class QWidget;

namespace pq {

// The type of a file offered for saving: its extension and the filter text of the panel.
struct Dateityp
{
    QString endung; // without the dot
    QString beschreibung;

    bool operator==(const Dateityp&) const = default;

    static Dateityp xml() { return { QStringLiteral("xml"), QStringLiteral("XML-Dokument") }; }
    static Dateityp sta() { return { QStringLiteral("sta"), QStringLiteral("MT940-Kontoauszug") }; }
    static Dateityp ofx() { return { QStringLiteral("ofx"), QStringLiteral("OFX-Datei") }; }
    static Dateityp csv() { return { QStringLiteral("csv"), QStringLiteral("CSV-Text") }; }
    static Dateityp xlsx() { return { QStringLiteral("xlsx"), QStringLiteral("Excel-Arbeitsmappe") }; }
    static Dateityp pdf() { return { QStringLiteral("pdf"), QStringLiteral("PDF-Dokument") }; }
};

// The save panel: offers the content under a proposed name and writes it in one atomic step
// when the user confirms; a failed write shows its own alert. The caller is not told.
class Sichern
{
public:
    virtual ~Sichern() = default;
    virtual void zeige(QWidget& eltern, const QByteArray& daten, const QString& name, const Dateityp& typ) = 0;

    // The proposed file name: blanks and line breaks trimmed, "/", ":" and "\" as "-",
    // "Ohne Titel" when nothing remains, the type's extension appended unless it ends so.
    static QString dateiname(const QString& name, const Dateityp& typ);
    // The system's: a QFileDialog, then an atomic write.
    static Sichern& system();
};

// The export sheet's choice of format.
struct Exportformat
{
    enum class Art { camt, mt940, ofx, csv, xlsx };

    Art art = Art::csv;
    Camt053Export::Fassung camt = Camt053Export::Fassung::zwei;
    MT940Export::Einstellungen mt940;
    OFXExport::Fassung ofx = OFXExport::Fassung::eins;

    bool operator==(const Exportformat&) const = default;

    Dateityp typ() const;
};

namespace Ausgabe {

// The name every export file is offered under.
inline QString exportname()
{
    return QStringLiteral("Pennyquill-Umsaetze");
}

// The chosen accounts in tree order.
QList<BankAccount> gewaehlteKonten(const QList<BankAccount>& alle, const QSet<QString>& ids);
// The file of the format over the accounts, made now.
QByteArray exportdaten(const Exportformat& format, const QList<BankAccount>& konten, const QList<Category>& kategorien,
    const QDateTime& jetzt = QDateTime::currentDateTimeUtc());

} // namespace Ausgabe
} // namespace pq
