#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QMimeData;

namespace pq {

// Takes an invoice from the system clipboard: a copied file, PDF data, an image or text.
// Called on the GUI thread only; keeps the change counter and the text read at the last change.
namespace Zwischenablage {

// What the clipboard offers, in the order they are preferred.
enum class Art { datei, pdf, text, bild };

// What `lies` found.
struct Fund
{
    enum class Art {
        datei, // a local file the clipboard points to; read in place, never deleted here
        abgelegt, // a private temporary file written from pasted data; the caller deletes it
        text, // the pasted text, its first `hoechstensText` characters
    };
    Art art = Art::text;
    QString pfad; // datei, abgelegt
    QString text; // text

    std::optional<QString> url() const { return art == Art::text ? std::nullopt : std::optional<QString>(pfad); }
    bool operator==(const Fund&) const = default;
};

// The paste button's view of the clipboard.
struct Vorschau
{
    Art art = Art::text;
    QString beschreibung;
    bool bankdaten = false; // text holding a valid IBAN

    bool operator==(const Vorschau&) const = default;
};

inline const QString dateiKennung = QStringLiteral("text/uri-list");
inline const QString pdfKennung = QStringLiteral("application/pdf");
inline const QString textKennung = QStringLiteral("text/plain");
inline const QStringList bildKennungen { QStringLiteral("image/png"), QStringLiteral("image/tiff"),
    QStringLiteral("image/jpeg"), QStringLiteral("image/bmp"), QStringLiteral("application/x-qt-image") };
// Characters of pasted text that the IBAN search looks at.
inline constexpr qsizetype hoechstens = 20000;
// Pasted text is read up to this many characters, as an invoice file's text.
inline constexpr qsizetype hoechstensText = 2 * 1024 * 1024;
// Pasted PDF data larger than this is not written.
inline constexpr qsizetype hoechstensBytes = 64 * 1024 * 1024;

// The clipboard's change count: how often it has changed in this process's view.
int stand();

// The kind for the offered types: a file list whose first entry is a local file, PDF data,
// plain text ("text/plain" with any parameters), an image; a file wins over PDF, PDF over
// text, text over an image.
std::optional<Art> art(const QStringList& formate, bool ersteUrlLokal);
std::optional<Art> art(const QMimeData* daten);

// What the clipboard offers, cheaply: only the type list and, for text, the text (whether it
// holds bank data).
std::optional<Vorschau> vorschau(const QMimeData* daten);
// The system clipboard's offer. Another program's text crosses the X connection whole, however
// large, and cannot be cut short: it is fetched once per change of the clipboard, its first
// `hoechstens` characters are searched and its first `hoechstensText` kept, so pasting it
// (`lies()`) fetches nothing again. Called only while a window shows the paste button.
std::optional<Vorschau> vorschau();

// Reads the clipboard; pasted PDF or image data goes to a new file in `ordner`.
std::optional<Fund> lies(const QMimeData* daten, const QString& ordner);
// The system clipboard; text that `vorschau()` fetched at this change count is taken as kept.
std::optional<Fund> lies();
// How often the system clipboard's text was fetched (by `vorschau()` or `lies()`).
qsizetype textAbrufe();

// Whether the first `hoechstens` characters hold a valid IBAN (upper case, groups separated
// by single blanks at most).
bool enthaeltBankdaten(const QString& text);

QString beschreibung(Art art, bool bankdaten);

// Writes the data to a new file "Zwischenablage-<UUID>.<endung>" (0600) in `ordner`; none
// when that fails.
std::optional<QString> ablegen(const QByteArray& daten, const QString& endung, const QString& ordner);

// The private folder (0700) for pasted data: the system's temporary folder is shared.
QString ablageordner();

} // namespace Zwischenablage

} // namespace pq
