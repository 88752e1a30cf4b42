#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// Real invoices for the tests of invoice reading: GiroCode pictures made by the qrencode
// program from raw bytes, and PDFs written with QPdfWriter.
namespace pq::test::Rechnungen {

inline const QString qrencode = QStringLiteral("/usr/bin/qrencode");

// A GiroCode payload (version 002, the given character set line) with LF line ends.
QByteArray giroCode(const QString& name, const QString& iban, const QString& betragszeile, const QString& zweck,
    const QByteArray& zeichensatz = "1", const QString& bic = {});

// The QR code of the raw bytes as a PNG file (qrencode -8 -l M); the error text, empty on
// success.
QString qrPng(const QByteArray& nutzlast, const QString& pfad);
// The same as a picture; null on failure.
QImage qrBild(const QByteArray& nutzlast);

// One page of a generated PDF.
struct Seite
{
    QStringList zeilen; // text drawn as a text layer (or as a picture with `nurBild`)
    std::optional<QImage> code; // drawn at the top right, 160 points wide
    bool nurBild = false; // the lines drawn into a picture: a scan without text layer
    QSizeF punkte { 595, 842 }; // A4
};

// Writes the pages as a PDF; false on failure.
bool schreibePdf(const QString& pfad, const QList<Seite>& seiten);

} // namespace pq::test::Rechnungen
