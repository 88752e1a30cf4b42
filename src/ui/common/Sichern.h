#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace pq {

class Arbeitsplatz;

// The type of a file offered for saving: its extension and the filter text of the dialog.
struct Dateityp
{
    QString endung; // without the dot; empty: the name is left as it is
    QString beschreibung;

    bool operator==(const Dateityp&) const = default;

    // "CSV-Text (*.csv)"; all files for a type without an extension.
    QString filter() const;

    static Dateityp xml() { return { QStringLiteral("xml"), QStringLiteral("XML-Dokument") }; }
    static Dateityp sta() { return { QStringLiteral("sta"), QStringLiteral("MT940-Kontoauszug") }; }
    static Dateityp ofx() { return { QStringLiteral("ofx"), QStringLiteral("OFX-Datei") }; }
    static Dateityp csv() { return { QStringLiteral("csv"), QStringLiteral("CSV-Text") }; }
    static Dateityp xlsx() { return { QStringLiteral("xlsx"), QStringLiteral("Excel-Arbeitsmappe") }; }
    static Dateityp pdf() { return { QStringLiteral("pdf"), QStringLiteral("PDF-Dokument") }; }
};

// The save panel: offers content that is already complete under a proposed name and writes it
// in one atomic step when the user confirms; a failed write shows its own alert. The caller is
// not told.
class Sichern
{
public:
    virtual ~Sichern() = default;
    virtual void zeige(QWidget& eltern, const QByteArray& daten, const QString& name, const Dateityp& typ) = 0;

    // The proposed file name: blanks and line breaks trimmed, "/", ":" and "\" as "-",
    // "Ohne Titel" when nothing remains, "." and the type's extension appended unless the name
    // already ends so (compared case-sensitively: "A.OFX" becomes "A.OFX.ofx").
    static QString dateiname(const QString& name, const Dateityp& typ);
    // The program's save dialog (through Arbeitsplatz::system()).
    static Sichern& system();
};

// Asks where to save (Arbeitsplatz::waehleSpeicherort), then writes with Dateien::schreibeAtomar. A name typed
// without the type's extension gets it in the dialog, which then asks before replacing a file;
// where the extension can only be added afterwards (a name with another dot in it) and a file
// of that name exists, "… gibt es schon." asks the same. A failed write shows the window-modal
// warning "Die Datei ließ sich nicht sichern." with the file's name and the reason, and leaves
// no file behind.
class SystemSichern final : public Sichern
{
public:
    // `geschrieben`: true once the file is written; false when cancelled, or once the
    // warning of a failed write has been dismissed.
    using Fertig = std::function<void(bool geschrieben)>;

    explicit SystemSichern(Arbeitsplatz& arbeitsplatz);

    void zeige(QWidget& eltern, const QByteArray& daten, const QString& name, const Dateityp& typ) override;
    void zeige(QWidget& eltern, const QByteArray& daten, const QString& name, const Dateityp& typ, Fertig fertig);

    // The chosen path with the type's extension when the name given lacks it.
    static QString mitEndung(const QString& pfad, const Dateityp& typ);
    // Asks, window-modal over `eltern`, whether the file at `pfad` is to be replaced ("„name“
    // gibt es schon.", "Ersetzen" or "Abbrechen", the name as plain text); `antwort` gets true
    // for "Ersetzen". Gives the question, which is open and deletes itself when it closes.
    static QMessageBox* frageVorDemErsetzen(QWidget& eltern, const QString& pfad, std::function<void(bool)> antwort);

private:
    static void schreibe(const QPointer<QWidget>& fenster, const QByteArray& daten, const QString& pfad, Fertig fertig);

    Arbeitsplatz& m_arbeitsplatz;
};

} // namespace pq
