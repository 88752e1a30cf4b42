#pragma once

#include "formats/files/FehlerMitArt.h"
#include "formats/files/XLSX.h"

#include <QByteArray>
#include <QString>

// The first table of a Numbers document in the older single-file format (a ZIP archive whose
// "index.xml" holds the whole document) as rows of texts; numbers as German decimal texts,
// dates as German day texts. Documents in the newer format are recognised and refused.
namespace pq::NumbersTabelle {

enum class LeseFehlerArt { keinNumbers, neueresFormat, leer };

class LeseFehler : public FehlerMitArt<LeseFehler, LeseFehlerArt>
{
public:
    static LeseFehler keinNumbers();
    static LeseFehler neueresFormat();
    static LeseFehler leer();

private:
    using FehlerMitArt::FehlerMitArt;
};

// A file that cannot be read (a document saved as a folder, or one over 100 MiB) throws DateiFehler.
XLSX::Zeilen lies(const QString& datei);
// Throws LeseFehler or Zip::ZipFehler.
XLSX::Zeilen lies(const QByteArray& archiv);
XLSX::Zeilen tabelle(const QByteArray& indexXML);
// Seconds from 1 January 2001 UTC as "dd.MM.yyyy" in UTC; outside the years 1 to 9999 the
// given text stays.
QString datumText(double sekunden, const QString& text = QString());

} // namespace pq::NumbersTabelle
