#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace pq::Plist {

// One value of an XML property list. Numbers keep their text, so that an amount is never
// taken through a binary fraction.
struct Wert
{
    enum class Art { text, ganzzahl, reell, wahrheit, datum, daten, feld, verzeichnis };

    Art art = Art::text;
    QString text; // a string, or the text of an integer or real
    bool wahr = false;
    QDateTime datum; // UTC
    QByteArray daten;
    std::vector<Wert> feld; // array elements; dictionary values
    std::vector<QString> schluessel; // dictionary keys, one per element of `feld`

    // The value of a dictionary's key (the last one when a key repeats), or null.
    const Wert* wert(QStringView name) const;
    bool istFeld() const { return art == Art::feld; }
    bool istVerzeichnis() const { return art == Art::verzeichnis; }
};

struct Grenzen
{
    qsizetype bytes = qsizetype(256) * 1024 * 1024;
    int tiefe = 64;
};

// Reads an XML property list (with or without its <plist> element). On failure the German
// reason: malformed XML, an unknown element, a value that does not fit its element, nesting
// deeper or input larger than the limits.
std::variant<Wert, QString> lies(QByteArrayView bytes, const Grenzen& grenzen = {});

} // namespace pq::Plist
