#pragma once

#include "ui/orders/invoice/GiroCode.h"

#include <QImage>
#include <QList>
#include <QString>
#include <optional>
#include <stop_token>

namespace pq {

// Looks for a GiroCode in an image file or in the first pages of a PDF. Blocks its caller
// (a worker thread); reports nothing: whatever cannot be read gives none.
namespace GiroCodeScanner {

// Pages of a PDF that are looked at.
inline constexpr int seiten = 5;
// Pages render at twice their size, but never longer than this on the long side: a page of
// 14,400 points would otherwise ask for gigabytes.
inline constexpr int hoechstensPixel = 4000;

// What a file held: its first GiroCode, else why the first credit-transfer code found was not
// read (GiroCode::abgelehnt), else nothing.
struct Treffer
{
    std::optional<GiroCodeDaten> daten;
    std::optional<QString> abgelehnt;
};

// The first GiroCode of the file: a file whose name ends in ".pdf" (any case) is read as a
// PDF through Qt PDF only, any other as an image. Stops early when asked to.
std::optional<GiroCodeDaten> finde(const QString& pfad, std::stop_token stopp = {});
// The same, with the refusal of a code of an unknown version when no code could be read.
Treffer suche(const QString& pfad, std::stop_token stopp = {});

// The first GiroCode among the QR codes of the picture, in the detector's order.
std::optional<GiroCodeDaten> findeInBild(const QImage& bild);

// The raw payloads of the QR codes in the picture.
QList<QByteArray> qrCodes(const QImage& bild);

// The render size of a page of `punkte` points: twice as large, scaled down to the bound.
QSize renderGroesse(const QSizeF& punkte);

} // namespace GiroCodeScanner

} // namespace pq
